/*
 * Describes creation settings as constexpr tables and binds them to node types. An options struct
 * pairs an enum of attribute indices with a Rows array that gives name, default, range and unit
 * for those indices; the declarations at the end join a struct to a node type and its base. Along
 * a base chain the index blocks follow on from one another without gaps, so the first enumerator
 * of a derived struct depends on the length of its base's enum. The small helpers in the creation
 * namespace keep the common ranges and the degree conversion in one place.
 */
#pragma once
/// \file
/// The option node types of the creation commands, declared as option
/// tables (OptionTable.h).
///
/// Transform-like objects share one chain: the transform options (visibility,
/// colour, transform values, display) come first, and a joint, joint limit
/// or physics constraint adds its own after them; the physical joint and
/// joint limit add theirs after the joint's and the joint limit's. So every
/// node of the chain has `Colour` at index 9, and a more specific node's
/// options start where its base's end. Likewise the physics-body options
/// follow the primitive options. The kinematics-constraint, mirror-constraint
/// and automatic-physics options stand alone below the command base.
///
/// Angular limits are degrees converted to radians in single precision
/// (degrees x 3.1415927 / 180). The joint limit's swing angles default to 0,
/// which their range raises to 0.1 degrees.

#include "scenegraph/nodetypes/CommandOptionNodes.h"
#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

namespace creation {

/// Radians of an angle in degrees, as single-precision arithmetic gives them.
constexpr float radians(float degrees) { return degrees * 3.1415927f / 180.0f; }

/// A float option that cannot go below 0.
constexpr OptionRow nonNegativeOption(unsigned index, const wchar_t* name, float defaultValue, int unit = UnitNone)
{
    // FLT_MAX serves as the upper end because a range needs two bounds; in effect only the lower
    // one restricts a finite value. The default is passed on as given, so a caller should keep it
    // at 0 or above.
    return floatOption(index, name, defaultValue).range(0, FLT_MAX).units(unit);
}

/// A float option from 0 to 1, default 0.
constexpr OptionRow ratioOption(unsigned index, const wchar_t* name) { return floatOption(index, name, 0).range(0, 1); }

} // namespace creation

// ---- transform, joint and constraint creation ------------------------------

struct CreateTransformOptions {
    // Runs from 8 to 32, which is 25 options. Adding one here moves the end, so the three structs
    // that start at 33 must move with it, and after them the ones that start at 39 and 53.
    enum : unsigned {
        Visible = 8,
        Colour,
        ShowHierarchy,
        // Translations, here and in the pre-translation, carry the linear unit and rotations the
        // angular one. Scale has no unit and defaults to 1, so the default transform values leave
        // an object unmoved, unrotated and unscaled.
        TranslationX,
        TranslationY,
        TranslationZ,
        RotationX,
        RotationY,
        RotationZ,
        ScaleX,
        ScaleY,
        ScaleZ,
        PreTranslationX,
        PreTranslationY,
        PreTranslationZ,
        PreRotationX,
        PreRotationY,
        PreRotationZ,
        PostRotationX,
        PostRotationY,
        PostRotationZ,
        // Index 29. The order of the names in its item list matters, because a choice is
        // identified by its place there.
        RotationInterpolation,
        RotationEulerOrder,
        ShowTrajectory,
        // The last index, 32. A new option placed after it would collide with the first option of
        // the joint, joint limit and physics constraint structs unless those are renumbered.
        ShowAxis,
    };
    static constexpr const wchar_t* RotationInterpolationItems[] = {L"Quaternion", L"Euler"};
    // The six possible orders of three distinct axes, listed alphabetically. Inserting or
    // reordering a name would change which order an existing position stands for.
    static constexpr const wchar_t* RotationEulerOrderItems[] = {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"};
    // The rows follow the enum's order, one for each enumerator. The item arrays have to be
    // declared above this table, since an in-class initialiser can only use members already
    // declared.
    static constexpr OptionRow Rows[] = {
        boolOption(Visible, L"Visible", true),
        colourOption(Colour, L"Colour"),
        boolOption(ShowHierarchy, L"ShowHierarchy", true),
        floatOption(TranslationX, L"TranslationX", 0).units(UnitLinear),
        floatOption(TranslationY, L"TranslationY", 0).units(UnitLinear),
        floatOption(TranslationZ, L"TranslationZ", 0).units(UnitLinear),
        floatOption(RotationX, L"RotationX", 0).units(UnitAngular),
        floatOption(RotationY, L"RotationY", 0).units(UnitAngular),
        floatOption(RotationZ, L"RotationZ", 0).units(UnitAngular),
        floatOption(ScaleX, L"ScaleX", 1),
        floatOption(ScaleY, L"ScaleY", 1),
        floatOption(ScaleZ, L"ScaleZ", 1),
        floatOption(PreTranslationX, L"PreTranslationX", 0).units(UnitLinear),
        floatOption(PreTranslationY, L"PreTranslationY", 0).units(UnitLinear),
        floatOption(PreTranslationZ, L"PreTranslationZ", 0).units(UnitLinear),
        floatOption(PreRotationX, L"PreRotationX", 0).units(UnitAngular),
        floatOption(PreRotationY, L"PreRotationY", 0).units(UnitAngular),
        floatOption(PreRotationZ, L"PreRotationZ", 0).units(UnitAngular),
        floatOption(PostRotationX, L"PostRotationX", 0).units(UnitAngular),
        floatOption(PostRotationY, L"PostRotationY", 0).units(UnitAngular),
        floatOption(PostRotationZ, L"PostRotationZ", 0).units(UnitAngular),
        enumOption(RotationInterpolation, L"RotationInterpolation", RotationInterpolationItems),
        enumOption(RotationEulerOrder, L"RotationEulerOrder", RotationEulerOrderItems),
        boolOption(ShowTrajectory, L"ShowTrajectory", false),
        boolOption(ShowAxis, L"ShowAxis", true),
    };
};

// Adds six options, 33 to 38, directly after the transform's last index of 32. The physical joint
// continues at 39, so a seventh option here means renumbering that struct.
struct CreateJointOptions {
    enum : unsigned { Characterize = 33, BoneRadius, LocatorRadius, BoneStyle, LocatorStyle, AxesStyle };
    static constexpr const wchar_t* BoneStyleItems[] = {L"Wireframe", L"Solid"};
    // Not the same order as the bone styles: "Solid" and "Wireframe" are at positions 1 and 2 here
    // but at 1 and 0 there. A position taken from one list must not be used with the other.
    static constexpr const wchar_t* LocatorStyleItems[] = {L"Hidden", L"Solid", L"Wireframe", L"WireframeAxes"};
    static constexpr const wchar_t* AxesStyleItems[] = {L"ShowSelected", L"Show", L"Hide"};
    // Both radii default to 0 and have no range, so unlike the lengths of a primitive they are not
    // held at 0 or above by this table.
    static constexpr OptionRow Rows[] = {
        boolOption(Characterize, L"Characterize", false),
        floatOption(BoneRadius, L"BoneRadius", 0).units(UnitLinear),
        floatOption(LocatorRadius, L"LocatorRadius", 0).units(UnitLinear),
        enumOption(BoneStyle, L"BoneStyle", BoneStyleItems),
        enumOption(LocatorStyle, L"LocatorStyle", LocatorStyleItems),
        enumOption(AxesStyle, L"AxesStyle", AxesStyleItems),
    };
};

/// The swing and twist springs stop at 100000; the drive springs do not.
struct CreatePhysicsJointOptions {
    // Twenty options, 39 to 58. The start is the joint's last index, 38, plus one; a physical
    // joint therefore spans 8 to 58 without a gap, with 25 transform, 6 joint and 20 physical
    // options.
    enum : unsigned {
        MotionEnabled = 39,
        LinearDamping,
        AngularDamping,
        SwingSpring,
        TwistSpring,
        SwingDamping,
        TwistDamping,
        // The six velocity components have no range, since a component may point either way along
        // or around its axis. Linear and angular ones differ in unit.
        LinearVelocityX,
        LinearVelocityY,
        LinearVelocityZ,
        AngularVelocityX,
        AngularVelocityY,
        AngularVelocityZ,
        DriveEnabled,
        // Bounded only from below, so a weight above 1 is accepted. This differs from
        // TargetBlendWeight of the physics constraint, which is held between 0 and 1.
        DriveBlendWeight,
        DriveSwingSpring,
        DriveTwistSpring,
        DriveSwingDamping,
        DriveTwistDamping,
        ShowActiveDrive,
    };
    // The capped springs are written out with floatOption because nonNegativeOption has no
    // parameter for an upper bound. Dampings and drive springs use the helper and stay open at the
    // top.
    static constexpr OptionRow Rows[] = {
        boolOption(MotionEnabled, L"MotionEnabled", true),
        creation::nonNegativeOption(LinearDamping, L"LinearDamping", 0, UnitDamping),
        creation::nonNegativeOption(AngularDamping, L"AngularDamping", 0, UnitAngularDamping),
        floatOption(SwingSpring, L"SwingSpring", 0).range(0, 100000).units(UnitAngularStiffness),
        floatOption(TwistSpring, L"TwistSpring", 0).range(0, 100000).units(UnitAngularStiffness),
        creation::nonNegativeOption(SwingDamping, L"SwingDamping", 0, UnitAngularDamping),
        creation::nonNegativeOption(TwistDamping, L"TwistDamping", 0, UnitAngularDamping),
        floatOption(LinearVelocityX, L"LinearVelocityX", 0).units(UnitVelocity),
        floatOption(LinearVelocityY, L"LinearVelocityY", 0).units(UnitVelocity),
        floatOption(LinearVelocityZ, L"LinearVelocityZ", 0).units(UnitVelocity),
        floatOption(AngularVelocityX, L"AngularVelocityX", 0).units(UnitAngularVelocity),
        floatOption(AngularVelocityY, L"AngularVelocityY", 0).units(UnitAngularVelocity),
        floatOption(AngularVelocityZ, L"AngularVelocityZ", 0).units(UnitAngularVelocity),
        boolOption(DriveEnabled, L"DriveEnabled", false),
        creation::nonNegativeOption(DriveBlendWeight, L"DriveBlendWeight", 0),
        creation::nonNegativeOption(DriveSwingSpring, L"DriveSwingSpring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(DriveTwistSpring, L"DriveTwistSpring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(DriveSwingDamping, L"DriveSwingDamping", 0, UnitAngularDamping),
        creation::nonNegativeOption(DriveTwistDamping, L"DriveTwistDamping", 0, UnitAngularDamping),
        boolOption(ShowActiveDrive, L"ShowActiveDrive", false),
    };
};

// Twenty options, 33 to 52, followed by the physical joint limit at 53. Index 33 is
// InitialRotation here, Characterize in a joint and ConstraintEnabled in a physics constraint, so
// an index is meaningful only together with the node type.
struct CreateJointLimitOptions {
    enum : unsigned {
        InitialRotation = 33,
        // The moving offsets are angles: their rows carry the angular unit, not the linear one.
        MovingOffsetX,
        MovingOffsetY,
        MovingOffsetZ,
        LimitType,
        Swing1Active,
        Swing1Angle,
        // The lower bound is 0.1 x 3.1415927 / 180, about 0.001745 radians, and the upper one is
        // about 3.14159. The declared default of 0 lies below that range. Swing2Angle follows the
        // same rule.
        Swing2Active,
        Swing2Angle,
        TwistActive,
        // Reaches 360 degrees, about 6.28319 radians, twice the swing maximum, and unlike the
        // swing angles it may be exactly 0.
        TwistAngle,
        // The one angle of this struct whose range is signed, from -180 to 180 degrees, about
        // -3.14159 to 3.14159 radians.
        TwistOffset,
        SoftSwingActive,
        // A ratio has no unit and stays between 0 and 1. Both swings have their own ratio but
        // share the single switch SoftSwingActive.
        SoftSwing1Ratio,
        SoftSwing2Ratio,
        SoftTwistActive,
        SoftTwistRatio,
        DisplayScale,
        ShowFixedAxes,
        ShowMovingAxes,
    };
    static constexpr const wchar_t* InitialRotationItems[] = {L"AlignAutomatic", L"AlignXAxis", L"AlignYAxis",
                                                              L"AlignZAxis", L"AlignCustom"};
    static constexpr const wchar_t* LimitTypeItems[] = {L"BallSocket", L"Hinge"};
    // Limits are written in degrees and converted while compiling, so the stored bounds are in
    // radians. The swing and twist switches default to on, while the soft ones default to off.
    static constexpr OptionRow Rows[] = {
        enumOption(InitialRotation, L"InitialRotation", InitialRotationItems),
        floatOption(MovingOffsetX, L"MovingOffsetX", 0).units(UnitAngular),
        floatOption(MovingOffsetY, L"MovingOffsetY", 0).units(UnitAngular),
        floatOption(MovingOffsetZ, L"MovingOffsetZ", 0).units(UnitAngular),
        enumOption(LimitType, L"LimitType", LimitTypeItems),
        boolOption(Swing1Active, L"Swing1Active", true),
        floatOption(Swing1Angle, L"Swing1Angle", 0)
            .range(creation::radians(0.1f), creation::radians(180))
            .units(UnitAngular),
        boolOption(Swing2Active, L"Swing2Active", true),
        floatOption(Swing2Angle, L"Swing2Angle", 0)
            .range(creation::radians(0.1f), creation::radians(180))
            .units(UnitAngular),
        boolOption(TwistActive, L"TwistActive", true),
        floatOption(TwistAngle, L"TwistAngle", 0).range(0, creation::radians(360)).units(UnitAngular),
        floatOption(TwistOffset, L"TwistOffset", 0)
            .range(creation::radians(-180), creation::radians(180))
            .units(UnitAngular),
        boolOption(SoftSwingActive, L"SoftSwingActive", false),
        creation::ratioOption(SoftSwing1Ratio, L"SoftSwing1Ratio"),
        creation::ratioOption(SoftSwing2Ratio, L"SoftSwing2Ratio"),
        boolOption(SoftTwistActive, L"SoftTwistActive", false),
        creation::ratioOption(SoftTwistRatio, L"SoftTwistRatio"),
        floatOption(DisplayScale, L"DisplayScale", 1),
        boolOption(ShowFixedAxes, L"ShowFixedAxes", false),
        boolOption(ShowMovingAxes, L"ShowMovingAxes", false),
    };
};

// Fifteen options, 53 to 67, after the joint limit's last index of 52. Spring, damping and
// restitution repeat in that order for swing 1, swing 2, lower twist and upper twist; then come
// three soft springs.
struct CreatePhysicsJointLimitOptions {
    enum : unsigned {
        Swing1Spring = 53,
        Swing1Damping,
        Swing1Restitution,
        Swing2Spring,
        Swing2Damping,
        Swing2Restitution,
        // Twist has separate settings for its lower and upper end, although the base struct
        // describes the twist with one angle and one offset.
        LowerTwistSpring,
        LowerTwistDamping,
        LowerTwistRestitution,
        UpperTwistSpring,
        UpperTwistDamping,
        UpperTwistRestitution,
        // The soft limits have a spring only, with no damping or restitution beside it. There is
        // one soft twist spring, not a lower and an upper one.
        SoftSwing1Spring,
        SoftSwing2Spring,
        SoftTwistSpring,
    };
    // Restitution uses ratioOption and so cannot exceed 1, whereas the physics body's Restitution
    // has no such upper bound.
    static constexpr OptionRow Rows[] = {
        creation::nonNegativeOption(Swing1Spring, L"Swing1Spring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(Swing1Damping, L"Swing1Damping", 0, UnitAngularDamping),
        creation::ratioOption(Swing1Restitution, L"Swing1Restitution"),
        creation::nonNegativeOption(Swing2Spring, L"Swing2Spring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(Swing2Damping, L"Swing2Damping", 0, UnitAngularDamping),
        creation::ratioOption(Swing2Restitution, L"Swing2Restitution"),
        creation::nonNegativeOption(LowerTwistSpring, L"LowerTwistSpring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(LowerTwistDamping, L"LowerTwistDamping", 0, UnitAngularDamping),
        creation::ratioOption(LowerTwistRestitution, L"LowerTwistRestitution"),
        creation::nonNegativeOption(UpperTwistSpring, L"UpperTwistSpring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(UpperTwistDamping, L"UpperTwistDamping", 0, UnitAngularDamping),
        creation::ratioOption(UpperTwistRestitution, L"UpperTwistRestitution"),
        creation::nonNegativeOption(SoftSwing1Spring, L"SoftSwing1Spring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(SoftSwing2Spring, L"SoftSwing2Spring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(SoftTwistSpring, L"SoftTwistSpring", 0, UnitAngularStiffness),
    };
};

// Twenty-four options, 33 to 56, again directly after the transform's. No struct continues from
// here, so appending at the end needs no renumbering elsewhere.
struct CreatePhysicsConstraintOptions {
    enum : unsigned {
        ConstraintEnabled = 33,
        ConstraintMode,
        // Defaults to 1, the top of its range. It is built from floatOption because ratioOption
        // fixes the default at 0.
        TargetBlendWeight,
        MaximumRange,
        ShowCurrentFrame,
        ShowTargetFrame,
        WorkingRotationX,
        WorkingRotationY,
        WorkingRotationZ,
        // One switch for each of the three translation and three rotation axes, all on by default.
        // The springs and dampings further down are not split by axis: there is one for
        // translation and one for rotation.
        TranslationXActive,
        TranslationYActive,
        TranslationZActive,
        RotationXActive,
        RotationYActive,
        RotationZActive,
        TranslationSpring,
        RotationSpring,
        TranslationDamping,
        RotationDamping,
        ForceLimit,
        TorqueLimit,
        // Has no unit and defaults to 1, unlike the force, torque and speed limits around it,
        // which default to 0.
        SpeedMultiplier,
        SpeedLimit,
        // Has no unit, while SpeedLimit just above is a velocity; the two numbers cannot be
        // compared directly.
        RelativeSpeedLimit,
    };
    static constexpr const wchar_t* ConstraintModeItems[] = {L"Physical", L"Soft", L"Hard"};
    static constexpr OptionRow Rows[] = {
        boolOption(ConstraintEnabled, L"ConstraintEnabled", true),
        enumOption(ConstraintMode, L"ConstraintMode", ConstraintModeItems),
        floatOption(TargetBlendWeight, L"TargetBlendWeight", 1).range(0, 1),
        creation::nonNegativeOption(MaximumRange, L"MaximumRange", 1, UnitLinear),
        boolOption(ShowCurrentFrame, L"ShowCurrentFrame", true),
        boolOption(ShowTargetFrame, L"ShowTargetFrame", true),
        floatOption(WorkingRotationX, L"WorkingRotationX", 0).units(UnitAngular),
        floatOption(WorkingRotationY, L"WorkingRotationY", 0).units(UnitAngular),
        floatOption(WorkingRotationZ, L"WorkingRotationZ", 0).units(UnitAngular),
        boolOption(TranslationXActive, L"TranslationXActive", true),
        boolOption(TranslationYActive, L"TranslationYActive", true),
        boolOption(TranslationZActive, L"TranslationZActive", true),
        boolOption(RotationXActive, L"RotationXActive", true),
        boolOption(RotationYActive, L"RotationYActive", true),
        boolOption(RotationZActive, L"RotationZActive", true),
        creation::nonNegativeOption(TranslationSpring, L"TranslationSpring", 0, UnitStiffness),
        creation::nonNegativeOption(RotationSpring, L"RotationSpring", 0, UnitAngularStiffness),
        creation::nonNegativeOption(TranslationDamping, L"TranslationDamping", 0, UnitDamping),
        creation::nonNegativeOption(RotationDamping, L"RotationDamping", 0, UnitAngularDamping),
        creation::nonNegativeOption(ForceLimit, L"ForceLimit", 0, UnitForce),
        creation::nonNegativeOption(TorqueLimit, L"TorqueLimit", 0, UnitTorque),
        creation::nonNegativeOption(SpeedMultiplier, L"SpeedMultiplier", 1),
        creation::nonNegativeOption(SpeedLimit, L"SpeedLimit", 0, UnitVelocity),
        creation::nonNegativeOption(RelativeSpeedLimit, L"RelativeSpeedLimit", 0),
    };
};

// ---- primitive, physics body and rigging creation --------------------------

/// The two display enumerations hold the same five names in different
/// orders.
struct CreatePrimitiveOptions {
    // Fourteen options, 8 to 21. Visible, Colour and ShowHierarchy have the same indices as in the
    // transform options, although a primitive does not derive from them. The match ends at 11,
    // which is Shape here and TranslationX there.
    enum : unsigned {
        Visible = 8,
        Colour,
        ShowHierarchy,
        Shape,
        // The four sizes exist whatever Shape is selected; each defaults to 1 in the linear unit
        // and cannot go below 0.
        Width,
        Height,
        Length,
        Radius,
        InheritColour,
        InheritScale,
        DisplayStyle,
        HighlightStyle,
        // Defaults to 48 within 4 to 255; ArcSegments defaults to 12 within 1 to 255. The lower
        // bounds keep both counts from reaching 0.
        RadialSegments,
        ArcSegments,
    };
    static constexpr const wchar_t* ShapeItems[] = {L"Box", L"Capsule", L"Cylinder", L"Sphere"};
    static constexpr const wchar_t* DisplayStyleItems[] = {L"Shaded", L"ShadedEdges", L"ShadedWireframe", L"Edges",
                                                           L"Wireframe"};
    // Position 0 is "Edges" here but "Shaded" in the display list, so a position has to be
    // converted by name before it is carried from one option to the other.
    static constexpr const wchar_t* HighlightStyleItems[] = {L"Edges", L"Wireframe", L"Shaded", L"ShadedEdges",
                                                             L"ShadedWireframe"};
    static constexpr OptionRow Rows[] = {
        boolOption(Visible, L"Visible", true),
        colourOption(Colour, L"Colour"),
        boolOption(ShowHierarchy, L"ShowHierarchy", true),
        enumOption(Shape, L"Shape", ShapeItems),
        creation::nonNegativeOption(Width, L"Width", 1, UnitLinear),
        creation::nonNegativeOption(Height, L"Height", 1, UnitLinear),
        creation::nonNegativeOption(Length, L"Length", 1, UnitLinear),
        creation::nonNegativeOption(Radius, L"Radius", 1, UnitLinear),
        boolOption(InheritColour, L"InheritColour", false),
        boolOption(InheritScale, L"InheritScale", true),
        enumOption(DisplayStyle, L"DisplayStyle", DisplayStyleItems),
        enumOption(HighlightStyle, L"HighlightStyle", HighlightStyleItems),
        intOption(RadialSegments, L"RadialSegments", 48).range(4, 255),
        intOption(ArcSegments, L"ArcSegments", 12).range(1, 255),
    };
};

// Eight options, 22 to 29, after the primitive's last index of 21. A new primitive option would
// push this start up by one.
struct CreatePhysicsBodyOptions {
    enum : unsigned {
        // Shares its name with the joint option at index 33, but defaults to true here and to
        // false there.
        Characterize = 22,
        CreateChain,
        AutoSize,
        Density,
        // Has no unit and no upper limit, like the two friction values that follow. SkinWidth is
        // the one length in this struct.
        Restitution,
        StaticFriction,
        DynamicFriction,
        SkinWidth,
    };
    static constexpr OptionRow Rows[] = {
        boolOption(Characterize, L"Characterize", true),
        boolOption(CreateChain, L"CreateChain", true),
        boolOption(AutoSize, L"AutoSize", true),
        creation::nonNegativeOption(Density, L"Density", 1000, UnitDensity),
        creation::nonNegativeOption(Restitution, L"Restitution", 0),
        creation::nonNegativeOption(StaticFriction, L"StaticFriction", 0),
        creation::nonNegativeOption(DynamicFriction, L"DynamicFriction", 0),
        creation::nonNegativeOption(SkinWidth, L"SkinWidth", 0, UnitLinear),
    };
};

// Starts at 8 because the node derives straight from the command base and so has no creation
// options before its own. Both locks default to on.
struct CreateKinematicsConstraintOptions {
    enum : unsigned { LockTranslation = 8, LockRotation };
    static constexpr OptionRow Rows[] = {
        boolOption(LockTranslation, L"LockTranslation", true),
        boolOption(LockRotation, L"LockRotation", true),
    };
};

/// Every option takes its value from an attribute connected to it, when
/// there is one (flag 8). The axes are the mirror command's.
struct CreateMirrorConstraintsOptions {
    enum : unsigned { LeftName = 8, RightName, MirrorAxis };
    // The flag has to be set on the rows one by one, so a row added without it would not take its
    // value from a connected attribute. The axis names come from a list shared with the mirror
    // command, not from an array in this struct.
    static constexpr OptionRow Rows[] = {
        stringOption(LeftName, L"LeftName", L"Left").flags(db::ATTRDEF_REFERENCED_VALUE),
        stringOption(RightName, L"RightName", L"Right").flags(db::ATTRDEF_REFERENCED_VALUE),
        enumOption(MirrorAxis, L"MirrorAxis", MirrorAxisItems).flags(db::ATTRDEF_REFERENCED_VALUE),
    };
};

// Seven switches, 8 to 14. By default bodies, joints and joint limits are on and both kinds of
// constraint are off; of the two matching checks, only the one for names is on.
struct AutoCreatePhysicsOptions {
    enum : unsigned {
        PhysicsBodies = 8,
        PhysicsJoints,
        PhysicsJointLimits,
        KinematicsConstraints,
        PhysicsConstraints,
        EnsureMatchingNames,
        EnsureMatchingLimits,
    };
    static constexpr OptionRow Rows[] = {
        boolOption(PhysicsBodies, L"PhysicsBodies", true),
        boolOption(PhysicsJoints, L"PhysicsJoints", true),
        boolOption(PhysicsJointLimits, L"PhysicsJointLimits", true),
        boolOption(KinematicsConstraints, L"KinematicsConstraints", false),
        boolOption(PhysicsConstraints, L"PhysicsConstraints", false),
        boolOption(EnsureMatchingNames, L"EnsureMatchingNames", true),
        boolOption(EnsureMatchingLimits, L"EnsureMatchingLimits", false),
    };
};

SG_OPTION_NODE_TYPE(CreateTransformNode, CommandBaseNode, CreateTransformOptions);
SG_OPTION_NODE_TYPE(CreateJointNode, CreateTransformNode, CreateJointOptions);
// The deepest joint type: its indices come from three structs, 8 to 32, 33 to 38 and 39 to 58.
SG_OPTION_NODE_TYPE(CreatePhysicsJointNode, CreateJointNode, CreatePhysicsJointOptions);
SG_OPTION_NODE_TYPE(CreateJointLimitNode, CreateTransformNode, CreateJointLimitOptions);
// Built like the physical joint but through the joint limit: 25, 20 and 15 options give 60 in all,
// 8 to 67.
SG_OPTION_NODE_TYPE(CreatePhysicsJointLimitNode, CreateJointLimitNode, CreatePhysicsJointLimitOptions);
SG_OPTION_NODE_TYPE(CreatePhysicsConstraintNode, CreateTransformNode, CreatePhysicsConstraintOptions);
SG_OPTION_NODE_TYPE(CreatePrimitiveNode, CommandBaseNode, CreatePrimitiveOptions);
// Derives from the primitive rather than the transform, so it has shape and size options but no
// translation, rotation or scale ones; 14 and 8 options fill 8 to 29.
SG_OPTION_NODE_TYPE(CreatePhysicsBodyNode, CreatePrimitiveNode, CreatePhysicsBodyOptions);
SG_OPTION_NODE_TYPE(CreateKinematicsConstraintNode, CommandBaseNode, CreateKinematicsConstraintOptions);
SG_OPTION_NODE_TYPE(CreateMirrorConstraintsNode, CommandBaseNode, CreateMirrorConstraintsOptions);
SG_OPTION_NODE_TYPE(AutoCreatePhysicsNode, CommandBaseNode, AutoCreatePhysicsOptions);

} // namespace sg
