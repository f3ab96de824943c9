#pragma once
/// \file
/// zrfplugin::CurveDrivenPose: the local factors of a transform whose
/// channels only plain curves of the scene time drive, worked out at a time
/// from the curves and the channel values alone.
///
/// Sampling an export frame by frame through the scene pulls every channel,
/// every factor matrix and the local matrix through the scene graph. For a
/// transform as an import or plain keying leaves it (each driven channel fed
/// straight by an animation curve whose only input is the scene's Time,
/// everything else plain values) the pose is known without that walk: the
/// curves are evaluated with the animation node's own evaluation and the
/// factors composed with the transform node's own composition
/// (LocalMatrixComposition.h), each value clamped by the attributes it
/// would pass through, so that the pose agrees bit for bit with the one
/// read through the scene. Any other transform is not taken (Of answers
/// nothing) and is read through the scene.
///
/// A pose refers to the scene's nodes: it serves one sampling, during
/// which the scene's structure and its plain values do not change.

#include "plugins/zrf/export/ZRFBonePose.h"
#include "scenegraph/nodetypes/LocalMatrixComposition.h"

#include <optional>
#include <vector>

namespace db {
class Attribute;
class FloatAttributeDef;
} // namespace db

namespace sg {
class AnimationNode;
}

namespace zrfplugin {

class CurveDrivenPose {
public:
    /// The pose of `transform` when it qualifies; `time` is the scene's
    /// "Time", which must have no input itself.
    static std::optional<CurveDrivenPose> Of(const KQX::XTransform& transform, db::Attribute& time);

    /// The local factors when the scene's Time holds `time`.
    LocalFactors FactorsAt(float time) const;

private:
    /// A channel fed by a curve: its place among the channels (0 for
    /// "TranslationX" to 23 for "PostRotationZ"), the curve, which output
    /// feeds it (-1 the float output, 0 to 2 a rotation output's Euler
    /// angle) and the limits of the curve's input, of that output and of
    /// the channel.
    struct DrivenChannel {
        unsigned channel;
        sg::AnimationNode* curve;
        int eulerAxis;
        const db::FloatAttributeDef* input;
        const db::FloatAttributeDef* output;
        const db::FloatAttributeDef* target;

        float valueAt(float time) const;
    };

    /// The channel values as they stood when the pose was made; the driven
    /// ones are written over at each time.
    sg::TransformChannels m_plain;
    std::vector<DrivenChannel> m_driven;
};

} // namespace zrfplugin
