#pragma once
/// \file
/// "CreateJoint": adds one joint under the first selected transform; with
/// none selected it founds a new, editable character (option
/// `Characterize`, on by default) or goes under the scene's origin
/// transform. It takes the transform options except the identity reset and
/// the pre-translation, and the joint's display options; it is named
/// "joint", selected and returned. Each run selects the new joint, so
/// repeated runs build a chain, 0.2 apart along the parent's X by default.

#include "core/creation/XCreateTransform.h"

namespace KQX {

class XJoint;

#define KQX_JOINT_OPTION(Name)                                                                                     \
    XAttribute Name() const { return Attribute(sg::CreateJointOptions::Name); }

KQX_OPTIONS_COMMAND(CreateJoint, XCreateTransform, CreateJointNode,
    KQX_JOINT_OPTION(Characterize)
    KQX_JOINT_OPTION(BoneRadius)
    KQX_JOINT_OPTION(LocatorRadius)
    KQX_JOINT_OPTION(BoneStyle)
    KQX_JOINT_OPTION(LocatorStyle)
    KQX_JOINT_OPTION(AxesStyle)
protected:
    /// The transform defaults, then the joint's own display defaults, its
    /// bone colour, a 0.2 offset along X and Characterize on.
    void onInitialize() override;
    void onRun() override;
    /// Puts `joint` under `parent` when `parentTakesIt`, else roots a new
    /// editable character (`Characterize`) or puts it under the scene's
    /// origin; then gives it the transform options (without the identity
    /// reset and the pre-translation) and the joint display options.
    void placeAndDress(XJoint& joint, const XObject& parent, bool parentTakesIt);
)

#undef KQX_JOINT_OPTION

} // namespace KQX
