/*
 * Computes a transform's local factors at a given time straight from its animation curves, without
 * moving the scene's time. Of first checks that the transform depends on nothing but constant
 * channels and plain curves of the given time attribute; it returns nothing as soon as one check
 * fails. It keeps the channel values and an entry per fed channel. FactorsAt then replaces the fed
 * channels in a copy of those values and hands them to localFactors. The entries refer to the
 * scene's curve nodes, so the pose is valid only while those nodes and their connections stay as
 * they were.
 */
#include "plugins/zrf/export/ZRFCurveDrivenPose.h"

#include "core/objects/XTransform.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/scene/Scene.h"

namespace zrfplugin {

namespace {

using Channels = sg::TransformAttributes;
using Curve = sg::AnimationAttributes;

// The channels between these two must be contiguous and in the order of kChannelVectors: eight
// vectors of three, 24 channels.
constexpr unsigned kFirstChannel = Channels::TranslationX;
constexpr unsigned kLastChannel = Channels::PostRotationZ;
/// The node's "AllowCompute" and the transform's "LocalMatrix".
constexpr unsigned kAllowCompute = 1;
constexpr unsigned kLocalMatrix = 18;

/// The channels in attribute order, three to a vector.
constexpr KQP::Vector3 sg::TransformChannels::* kChannelVectors[] = {
    &sg::TransformChannels::translation,  &sg::TransformChannels::rotation,
    &sg::TransformChannels::scale,        &sg::TransformChannels::scalePivot,
    &sg::TransformChannels::scalePivotTranslation, &sg::TransformChannels::preTranslation,
    &sg::TransformChannels::preRotation,  &sg::TransformChannels::postRotation,
};

float& channelValue(sg::TransformChannels& channels, unsigned channel)
{
    // Channel 7, for example, is vector 7 / 3 = 2, the scale, and component 7 % 3 = 1, its y. The
    // channel counts from kFirstChannel, not from the node's first attribute.
    return (channels.*kChannelVectors[channel / 3])[static_cast<int>(channel % 3)];
}

/// True when `attribute` or any attribute inside it is fed by a connection.
bool fedAnywhere(db::Attribute& attribute)
{
    if (sg::Scene::getInputAttribute(&attribute))
        return true;
    // A connection may feed just one component of a composite, which a look at the composite alone
    // would miss.
    if (db::CompositeAttribute* members = attribute.asComposite())
        for (unsigned i = 0, count = members->size(); i < count; ++i)
            if (db::Attribute* member = members->getAttribute(i); member && fedAnywhere(*member))
                return true;
    return false;
}

/// The node computes: "AllowCompute" is on and unfed.
bool computes(db::CompositeAttribute& node)
{
    db::Attribute* allow = node.getAttribute(kAllowCompute);
    // A fed switch is refused even if it is on now, because its source could turn it off at
    // another time.
    return allow && allow->asBool() && !sg::Scene::getInputAttribute(allow) && allow->asBool()->getValue();
}

const db::FloatAttributeDef* floatDef(db::Attribute* attribute)
{
    // The definition is wanted for its clamp; a missing or non-float attribute gives null, which
    // Of treats as a refusal.
    return attribute && attribute->asFloat() ? attribute->getDef().asFloat() : nullptr;
}

/// The transform node when its local matrix is the channel composition of
/// the transform node itself and nothing but its channels is fed.
sg::TransformNode* plainTransform(const KQX::XTransform& transform)
{
    sg::Node* node = transform.getNode();
    if (!node)
        return nullptr;
    const void* type = &node->getNodeDef();
    // Compares the address of the definition, so only these two node types pass and the cast below
    // is valid for both.
    if (type != &sg::TransformNode::Def && type != &sg::JointNode::Def)
        return nullptr;
    auto* transformNode = static_cast<sg::TransformNode*>(node);
    // A connection into the local matrix would supply it in place of the channels' composition.
    if (!computes(*transformNode) || sg::Scene::getInputAttribute(transformNode->getAttribute(kLocalMatrix)))
        return nullptr;
    // These inputs are read once and then held for all times, so a connection into any of them, or
    // into a part of one, rules the node out. A missing attribute does too.
    for (unsigned index : {unsigned(Channels::TransformDataSource), unsigned(Channels::RotationQuaternion),
                           unsigned(Channels::RotationInterpolation), unsigned(Channels::RotationEulerOrder),
                           unsigned(Channels::LocalMatrixInput)})
        if (db::Attribute* attribute = transformNode->getAttribute(index); !attribute || fedAnywhere(*attribute))
            return nullptr;
    // With this source the local matrix does not come from the channels.
    if (transformNode->getDataSource().getValue() == Channels::MatrixSource)
        return nullptr;
    return transformNode;
}

/// The curve node owning `output` when it is a plain curve of `time`: its
/// only input is "InputValue", fed by `time`.
sg::AnimationNode* plainCurve(db::Attribute& output, db::Attribute& time)
{
    db::Node* owner = output.getParentNode();
    if (!owner || &owner->getNodeDef() != static_cast<const void*>(&sg::AnimationNode::Def))
        return nullptr;
    auto* curve = static_cast<sg::AnimationNode*>(owner);
    if (!computes(*curve))
        return nullptr;
    db::Attribute* input = curve->option<Curve::InputValue>();
    // The input must be this very attribute; another one that happens to hold the same time does
    // not count.
    if (sg::Scene::getInputAttribute(input) != &time)
        return nullptr;
    // Keys or options fed from elsewhere could change with time. The input itself is skipped
    // because its connection was just checked.
    for (unsigned i = 0, count = curve->size(); i < count; ++i)
        if (db::Attribute* attribute = curve->getAttribute(i); attribute && attribute != input && fedAnywhere(*attribute))
            return nullptr;
    return curve;
}

} // namespace

std::optional<CurveDrivenPose> CurveDrivenPose::Of(const KQX::XTransform& transform, db::Attribute& time)
{
    sg::TransformNode* node = plainTransform(transform);
    // A time attribute that is itself fed could hold something other than the time handed to
    // FactorsAt.
    if (!node || !time.asFloat() || sg::Scene::getInputAttribute(&time))
        return std::nullopt;
    CurveDrivenPose pose;
    for (unsigned index = kFirstChannel; index <= kLastChannel; ++index) {
        db::Attribute* channel = node->getAttribute(index);
        db::Attribute* output = channel ? sg::Scene::getInputAttribute(channel) : nullptr;
        // An unfed channel keeps its constant value from m_plain. With no fed channel at all the
        // pose is still valid and gives the same factors at every time.
        if (!output)
            continue;
        sg::AnimationNode* curve = plainCurve(*output, time);
        if (!curve)
            return std::nullopt;
        // The float output computes in float mode only, the Euler outputs
        // in rotation mode only.
        const bool rotationMode = curve->option<Curve::OutputMode>()->getValue() == Curve::RotationOutputMode;
        // -1 stands for the float output; 0, 1 and 2 pick x, y and z of the Euler outputs.
        int axis = -1;
        if (output == curve->option<Curve::OutputValueEulerX>())
            axis = 0;
        else if (output == curve->option<Curve::OutputValueEulerY>())
            axis = 1;
        else if (output == curve->option<Curve::OutputValueEulerZ>())
            axis = 2;
        else if (output != curve->option<Curve::OutputValue>())
            return std::nullopt;
        const DrivenChannel driven{index - kFirstChannel,  curve,           axis,
                                   floatDef(curve->option<Curve::InputValue>()), floatDef(output),
                                   floatDef(channel)};
        // Refuses an output that the curve's mode does not compute: an Euler output in float mode
        // (true against false) or the float output in rotation mode (false against true). valueAt
        // relies on this and on the three definitions being there.
        if ((axis >= 0) != rotationMode || !driven.input || !driven.output || !driven.target)
            return std::nullopt;
        pose.m_driven.push_back(driven);
    }
    // Values of the fed channels are copied too, but FactorsAt overwrites them before use.
    pose.m_plain = node->getChannelValues();
    return pose;
}

float CurveDrivenPose::DrivenChannel::valueAt(float time) const
{
    // Each value as the connections and the curve's compute pass it on:
    // clamped by the attribute it is stored in.
    const float at = input->clamp(time);
    float value = 0.0f;
    if (eulerAxis < 0) {
        curve->compute(at, value);
    } else {
        KQP::Quat rotation;
        // A curve feeding all three axes is computed once for each of them, as every entry stands
        // alone.
        curve->compute(at, rotation);
        value = sg::AnimationNode::rotationOutputAngles(rotation)[eulerAxis];
    }
    // The order follows the connection: a value of 12 with an output limit of 10 and a channel
    // limit of 8 becomes 10, then 8.
    return target->clamp(output->clamp(value));
}

LocalFactors CurveDrivenPose::FactorsAt(float time) const
{
    // Working on a copy leaves the pose unchanged, so times can be asked for in any order.
    sg::TransformChannels channels = m_plain;
    for (const DrivenChannel& driven : m_driven)
        channelValue(channels, driven.channel) = driven.valueAt(time);
    return localFactors(channels);
}

} // namespace zrfplugin
