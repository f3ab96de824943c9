#pragma once
/// \file
/// The copy of an IK rig's parameters into the IK solver's records, run by
/// the IK solver node on every evaluation of a built solver: the node's
/// solver-wide settings, one sg::IKHandleParamsAttribute per end effector
/// and one sg::JointIKParamsAttribute per joint. Fields of the records that
/// are not copied keep the values KQP::IKParams::setDefaults gave them.
///
/// Two conversions happen on the way. A joint's limit angles become its
/// limit record (tangents of quarter angles; the twist range is centred on
/// "TwistLimitOffset" and "TwistLimit" wide, and the record's y bound holds
/// "Swing2Limit", its z bound "Swing1Limit"). A hinge joint gets its hinge
/// axis and zero angle from the rig's current pose
/// (KQP::IKJointParams::initialiseHinge, with the translation of the joint's
/// first child in rig order), reversed when "FlipHingeAxis" is on, and an
/// unlimited swing.

#include "numerics/ik/IKParams.h"

#include <cstdint>
#include <span>

namespace sg {

class IKHandleParamsAttribute;
class JointIKParamsAttribute;

/// The solver-wide settings of an IK solver node.
struct IKGlobalSettings {
    bool continuousMode = true;
    bool rootLocked = true;
    bool lockRootX = false;
    bool lockRootY = false;
    bool lockRootZ = false;
    int maxIterations = 100;
    /// Drives the solver's one-way traversal.
    bool moreBias = false;
    /// Drives the solver's reversed direction of solve.
    bool reverseBias = false;
    float positionAccuracy = 0.0001f;
    float orientationAccuracy = 0.0001f;
    bool disableAllLimits = false;
};

/// The iteration counts the solver is run with: a stored "MaxIterations"
/// outside [0, 1000] is clamped into it. A solve costs one sweep over the
/// rig per iteration and runs on the GUI thread; a thousand already lies
/// far past any count that still improves a pose, while a count read from
/// a file could otherwise stall the program for minutes on a rig that keeps
/// moving (and near the int maximum overflow the solver's count of sweeps
/// when it solves in reverse).
inline constexpr int kMinSolverIterations = 0;
inline constexpr int kMaxSolverIterations = 1000;

/// The settings into `params` and its solver record; "MaxIterations"
/// clamped as above.
void copyGlobalSettings(const IKGlobalSettings& settings, KQP::IKParams& params);

/// One end effector's parameters. "Fixed" and "Auto" enable the effector,
/// "Free" and any other value disable it; "Auto" also sets autoTarget.
void copyEndEffectorParams(IKHandleParamsAttribute& source, KQP::IKEndEffectorParams& out);

/// The pose a hinge is set up from: the current transforms of the rig's
/// joints and the parent index of each (negative for none), both of the
/// same length.
struct IKRigPose {
    std::span<const KQP::JointTransform> transforms;
    std::span<const int32_t> parents;
};

/// Joint `joint`'s parameters (`joint` < the pose's length). The limit
/// record is rewritten only when one of the three limit switches is on;
/// `disableAllLimits` then still clears isLimited. A hinge without a child
/// keeps its hinge axis and zero angle.
void copyJointParams(JointIKParamsAttribute& source, bool disableAllLimits, const IKRigPose& pose, uint32_t joint,
                     KQP::IKJointParams& out);

/// The first joint (lowest index) whose parent is `joint`, or -1.
int32_t firstChildOf(std::span<const int32_t> parents, uint32_t joint);

} // namespace sg
