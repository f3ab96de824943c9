#pragma once
/// \file
/// Freezing and alignment of transforms:
/// - "FreezeTransform" moves each selected transform's translation and
///   rotation (a shape's: its transform's) into the pre-channels, so it stays
///   in place while its channels read zero;
/// - "AlignAxis" turns each selected transform's axis at its children
///   ("AverageChild": their average position, "FirstChild": the first one),
///   keeping the children in place;
/// - "AlignJointLimit" turns each selected joint limit's axis along its
///   joint's bone and stores the turn as its moving offset;
/// - "AlignHingeOffset" sets the moving offset of every physics hinge limit
///   of the application's active scene from its rotation relative to its
///   joint; other limits are left alone.
/// None hands back results.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_OPTIONS_COMMAND(FreezeTransform, XCommand, FreezeTransformNode,
    XAttribute FreezeTranslation() const { return Attribute(sg::FreezeTransformOptions::FreezeTranslation); }
    XAttribute FreezeRotation() const { return Attribute(sg::FreezeTransformOptions::FreezeRotation); }
protected:
    void onInitialize() override;
    void onRun() override;
)

KQX_OPTIONS_COMMAND(AlignAxis, XCommand, AlignAxisNode,
    XAttribute Axis() const { return Attribute(sg::AlignAxisOptions::Axis); }
    XAttribute Direction() const { return Attribute(sg::AlignAxisOptions::Direction); }
protected:
    void onInitialize() override;
    void onRun() override;
)

KQX_OPTIONS_COMMAND(AlignJointLimit, XCommand, AlignJointLimitNode,
    XAttribute JointLimitAxis() const { return Attribute(sg::AlignJointLimitOptions::JointLimitAxis); }
    XAttribute AlignmentDirection() const { return Attribute(sg::AlignJointLimitOptions::AlignmentDirection); }
protected:
    void onInitialize() override;
    void onRun() override;
)

KQX_PLAIN_COMMAND(AlignHingeOffset, KQX_COMMAND_RUNS)

} // namespace KQX
