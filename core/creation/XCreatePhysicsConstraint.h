#pragma once
/// \file
/// "CreatePhysicsConstraint": attaches a new physics constraint to every
/// selected physics joint (or the joint of a selected physics body), with a
/// hidden target transform and a visible handle to move it by. The
/// constraint takes the options but keeps the joint's world matrix. Each
/// run adds another constraint; the last made ends up selected, and each
/// joint returns its constraint, target and handle.

#include "core/creation/XCreateTransform.h"

namespace KQX {

// The stored options of the "Stiffness" accessors are named "Spring".
#define KQX_PHYSICS_CONSTRAINT_OPTION(Name, Stored)                                                               \
    XAttribute Name() const { return Attribute(sg::CreatePhysicsConstraintOptions::Stored); }

KQX_OPTIONS_COMMAND(CreatePhysicsConstraint, XCreateTransform, CreatePhysicsConstraintNode,
    KQX_PHYSICS_CONSTRAINT_OPTION(ConstraintEnabled, ConstraintEnabled)
    KQX_PHYSICS_CONSTRAINT_OPTION(ConstraintMode, ConstraintMode)
    KQX_PHYSICS_CONSTRAINT_OPTION(TargetBlendWeight, TargetBlendWeight)
    KQX_PHYSICS_CONSTRAINT_OPTION(MaximumRange, MaximumRange)
    KQX_PHYSICS_CONSTRAINT_OPTION(ShowCurrentFrame, ShowCurrentFrame)
    KQX_PHYSICS_CONSTRAINT_OPTION(ShowTargetFrame, ShowTargetFrame)
    KQX_PHYSICS_CONSTRAINT_OPTION(WorkingRotationX, WorkingRotationX)
    KQX_PHYSICS_CONSTRAINT_OPTION(WorkingRotationY, WorkingRotationY)
    KQX_PHYSICS_CONSTRAINT_OPTION(WorkingRotationZ, WorkingRotationZ)
    KQX_PHYSICS_CONSTRAINT_OPTION(TranslationXActive, TranslationXActive)
    KQX_PHYSICS_CONSTRAINT_OPTION(TranslationYActive, TranslationYActive)
    KQX_PHYSICS_CONSTRAINT_OPTION(TranslationZActive, TranslationZActive)
    KQX_PHYSICS_CONSTRAINT_OPTION(RotationXActive, RotationXActive)
    KQX_PHYSICS_CONSTRAINT_OPTION(RotationYActive, RotationYActive)
    KQX_PHYSICS_CONSTRAINT_OPTION(RotationZActive, RotationZActive)
    KQX_PHYSICS_CONSTRAINT_OPTION(TranslationStiffness, TranslationSpring)
    KQX_PHYSICS_CONSTRAINT_OPTION(RotationStiffness, RotationSpring)
    KQX_PHYSICS_CONSTRAINT_OPTION(TranslationDamping, TranslationDamping)
    KQX_PHYSICS_CONSTRAINT_OPTION(RotationDamping, RotationDamping)
    KQX_PHYSICS_CONSTRAINT_OPTION(ForceLimit, ForceLimit)
    KQX_PHYSICS_CONSTRAINT_OPTION(TorqueLimit, TorqueLimit)
    KQX_PHYSICS_CONSTRAINT_OPTION(SpeedMultiplier, SpeedMultiplier)
    KQX_PHYSICS_CONSTRAINT_OPTION(SpeedLimit, SpeedLimit)
    KQX_PHYSICS_CONSTRAINT_OPTION(RelativeSpeedLimit, RelativeSpeedLimit)
protected:
    /// The transform defaults, then the constraint colour, both frames
    /// shown, enabled, all six axes active and the constraint's default
    /// mode, range, springs, damping and limits.
    void onInitialize() override;
    void onRun() override;
)

#undef KQX_PHYSICS_CONSTRAINT_OPTION

} // namespace KQX
