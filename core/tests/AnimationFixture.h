#pragma once
/// \file
/// Test set-up for animation curves: a new scene, and helpers that make
/// float and rotation curves in it and read their key arrays.

#include "core/tests/CoreTestSupport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"

#include <string>
#include <vector>

namespace KQX::test {

/// One float key as the curve stores it.
struct KeyRow {
    float input, output;
    int interpolation, continuity;
    float inX, inY, outX, outY;
    bool operator==(const KeyRow&) const = default;
};

class AnimationFixture : public SceneFixture {
protected:
    /// A float curve with keys at (inputs[i], outputs[i]), appended in that
    /// order (equal inputs included), "linear"/"linear", made in one change
    /// block.
    XAnimation makeCurve(const std::vector<float>& inputs, const std::vector<float>& outputs = {});
    /// A rotation curve without keys.
    XAnimation makeRotationCurve();
    /// Every float key in array order.
    static std::vector<KeyRow> keys(const XAnimation& curve);
    /// The key inputs in array order.
    static std::vector<float> inputs(const XAnimation& curve);
};

} // namespace KQX::test
