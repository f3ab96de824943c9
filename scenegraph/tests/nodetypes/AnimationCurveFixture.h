#pragma once
/// \file
/// A scene fixture that builds animation curves from lists of keys, for the
/// curve node's tests and those of its point lists and tangent handles.

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <vector>

namespace sg::test {

/// One float key: time, value, interpolation of the segment it starts, and
/// its in and out handle offsets.
struct CurveKey {
    float x = 0;
    float y = 0;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    float inX = 0, inY = 0, outX = 0, outY = 0;
};

class AnimationCurveFixture : public SceneFixture {
protected:
    using A = AnimationNode;

    /// A top-level curve holding `keys` in the given (key index) order.
    AnimationNode* makeCurve(const std::vector<CurveKey>& keys, int preInfinity = 0, int postInfinity = 0)
    {
        auto* node = new AnimationNode(L"Curve");
        scene.getRootNodes().add(node);
        setKeys(*node, keys);
        node->option<A::PreInfinity>()->setValue(preInfinity);
        node->option<A::PostInfinity>()->setValue(postInfinity);
        return node;
    }

    static void setKeys(AnimationNode& node, const std::vector<CurveKey>& keys)
    {
        std::vector<float> x, y, inX, inY, outX, outY;
        std::vector<int> interpolation;
        for (const CurveKey& k : keys) {
            x.push_back(k.x);
            y.push_back(k.y);
            inX.push_back(k.inX);
            inY.push_back(k.inY);
            outX.push_back(k.outX);
            outY.push_back(k.outY);
            interpolation.push_back(int(k.interpolation));
        }
        node.option<A::KeyframeYArray>()->setValue(y);
        node.option<A::KeyframeInTangentX>()->setValue(inX);
        node.option<A::KeyframeInTangentY>()->setValue(inY);
        node.option<A::KeyframeOutTangentX>()->setValue(outX);
        node.option<A::KeyframeOutTangentY>()->setValue(outY);
        node.option<A::KeyframeInterpolationArray>()->setValue(interpolation);
        node.option<A::KeyframeContinuityArray>()->setValue(std::vector<int>(keys.size(), 1));
        node.option<A::KeyframeXArray>()->setValue(x);
    }

    static float valueAt(AnimationNode& node, float x)
    {
        float out = -12345.0f;
        node.compute(x, out);
        return out;
    }
};

} // namespace sg::test
