#pragma once
/// \file
/// The parameter records handed to the IK solver. They are plain data that
/// the caller places with IKParams::init into one 16-byte-aligned block it
/// allocates, owns and frees whole (see IKBlock.h); parameters are rewritten
/// freely between solves. Booleans are one byte.
///
/// Every record can write itself to a text stream as assignment statements
/// in the program's own source syntax (dump): nested records are written by
/// their own dump with a longer prefix, so each line names the full path of
/// its field. A dump returns false at the first statement or prefix that does
/// not fit its buffer, or when the stream fails; what was written stays.

#include "numerics/Math3D.h"
#include "numerics/ik/IKBlock.h"
#include "numerics/ik/JointLimits.h"
#include "numerics/ik/JointTransform.h"

#include <cstdint>
#include <iosfwd>

namespace KQP {

/// A pole-vector control: turns a chain so that a pole direction of the
/// joint (or effector) points along a control direction.
struct alignas(16) IKPoleVectorParams {
    /// Direction the pole should point to.
    Vector3 controlPoleVector;
    /// The pole direction in the joint's (or effector's) own frame.
    Vector3 referencePoleVector;
    bool activeControlPoleVector;
    /// For a redundancy control: referencePoleVector is in the frame of the
    /// joint's parent in the chain rather than in the target's frame.
    bool localReferencePoleVector;
    /// Strength of the correction, 0 to 1.
    float weight;

    /// weight 1, both switches false; the vectors keep their contents.
    void setDefaults();
    bool dump(const char* prefix, std::ostream& stream) const;
};

/// Per-joint settings.
struct alignas(16) IKJointParams {
    /// When non-zero, the rotation the joint is reset to at each group solve.
    Quat startOrientation;
    /// Axis of a hinge joint, in the joint's parent frame.
    Vector3 hingeAxis;
    bool isHinge;
    /// A hinge may not bend past zeroHingeAngle.
    bool preventBackwardsRotation;
    /// Smallest allowed signed hinge angle, radians.
    float zeroHingeAngle;
    /// Pole-vector control this joint exerts on the joints above it.
    IKPoleVectorParams redundancyControlParams;
    /// Fraction of each computed rotation applied; 0 freezes the joint.
    float weight;
    float endEffectorPoleVectorWeight;
    float orientationWeight;
    /// Solve this joint together with the joints below it analytically.
    bool doTwoBoneSolve;
    bool isLimited;
    JointLimits limits;
    bool enabled;

    /// The defaults: zero start orientation, no hinge, weights 1, enabled,
    /// default limits; hingeAxis and the pole vectors keep their contents.
    void setDefaults();
    /// Sets hingeAxis and zeroHingeAngle of a hinge from the rig's current
    /// pose: `joint` is the joint's transform in its parent's frame and
    /// `childTranslation` its first child's translation in the joint's frame.
    /// The axis is the limit frame's x axis; the zero angle is the distance,
    /// in the quarter-angle tangents of the limits, from the current bend to
    /// the nearer end of the twist range, and the axis is reversed when the
    /// upper end is the nearer one. Reads limits (frame, offset, lower.x,
    /// upper.x), which must already hold their current values.
    void initialiseHinge(const JointTransform& joint, const Vector3& childTranslation);
    bool dump(const char* prefix, std::ostream& stream) const;
};

/// Per-end-effector settings.
struct alignas(16) IKEndEffectorParams {
    bool enabled;
    /// The target orientation is solved for as well.
    bool orientationEnabled;
    /// Aim pointingVector at the target position instead of reaching it.
    bool pointAt;
    /// The target is derived from the effectors below this one.
    bool autoTarget;
    /// Priority effector in the root pass.
    bool hasPriority;
    /// Weight of this effector's rotation at joints shared with others.
    float bias;
    /// Slope of the aiming rotation's distribution along the chain.
    float pointAtBias;
    IKPoleVectorParams poleVectorParams;
    /// Aiming direction in the effector joint's frame.
    Vector3 pointingVector;

    void setDefaults();
    bool dump(const char* prefix, std::ostream& stream) const;
};

/// Solver settings with the per-joint and per-effector arrays.
struct alignas(16) IKSolverParams {
    int32_t maxIterations;
    /// Start each iteration with the root-to-end sweep; one extra iteration.
    bool reverseDirectionOfSolve;
    /// Rotate joints in one sweep direction only.
    bool traverseOneWayOnly;
    /// Distance below which an end effector counts as on target.
    float accuracy;
    /// Tolerance of the orientation and pointing tests, as 1 - cosine.
    float orientationAccuracy;
    IKJointParams* perJointParams;
    IKEndEffectorParams* perEndEffectorParams;

    static IKMemoryRequirements getMemoryRequirements(uint32_t numJoints, uint32_t numEndEffectors);
    /// Places the record and its two arrays at the cursor.
    static IKSolverParams* place(IKBlockCursor& cursor, uint32_t numJoints, uint32_t numEndEffectors);
    static IKSolverParams* init(void* block, uint32_t numJoints, uint32_t numEndEffectors);
    /// The defaults of the record, every joint and every effector.
    void setDefaults(uint32_t numJoints, uint32_t numEndEffectors);
    bool dump(const char* prefix, std::ostream& stream, uint32_t numJoints, uint32_t numEndEffectors) const;
};

/// The per-step settings a group solve hands to the joint steps.
struct alignas(16) IKChainParams {
    int32_t maxIterations;
    /// The processed effector's orientationEnabled.
    bool solveForOrientation;
    /// The processed effector's poleVectorParams.
    IKPoleVectorParams endEffectorPoleVectorParams;
    bool reverseDirectionOfSolve;
    bool traverseOneWayOnly;
    float accuracy;
    float orientationAccuracy;
    IKJointParams* perJointParams;

    bool dump(const char* prefix, std::ostream& stream, uint32_t numJoints) const;
};

/// One stored example pose.
struct alignas(16) IKPoseSample {
    /// Translation of the top root joint in this sample.
    Vector3 position;
    /// Each joint's local rotation (points into the sample set's storage).
    Quat* pose;
    /// Effector positions of this sample (computeSampleEffectorPositions).
    Vector3* endEffectorPositions;
    /// Blend weight rule: > 0 inverse-distance weight, <= 0 constant weight.
    float influence;
};

/// The stored example poses.
struct alignas(16) IKPoseSampleData {
    IKPoseSample* samples;
    uint32_t numJoints;
    uint32_t numEndEffectors;
    uint32_t capacity;
    /// Samples in use: capacity at init; the caller may lower it.
    uint32_t count;
    Quat* poseStorage;
    Vector3* positionStorage;

    /// With sharePoses no pose storage is counted (nor placed): the caller
    /// points each sample's pose at rotations it keeps elsewhere.
    static IKMemoryRequirements getMemoryRequirements(uint32_t numJoints, uint32_t numEndEffectors,
                                                      uint32_t numSamples, bool sharePoses = false);
    static IKPoseSampleData* place(IKBlockCursor& cursor, uint32_t numJoints, uint32_t numEndEffectors,
                                   uint32_t numSamples, bool sharePoses = false);
    static IKPoseSampleData* init(void* block, uint32_t numJoints, uint32_t numEndEffectors, uint32_t numSamples,
                                  bool sharePoses = false);
    bool dump(const char* prefix, std::ostream& stream) const;
};

/// The top record handed to a solve.
struct alignas(16) IKParams {
    /// When false, every solve first blends the starting pose from samples.
    bool continuousMode;
    /// When false, the top root is translated by the mean remaining error.
    bool rootLocked;
    bool lockRootX;
    bool lockRootY;
    bool lockRootZ;
    IKPoseSampleData* poseSampleData;
    IKSolverParams* solverParams;

    static IKMemoryRequirements getMemoryRequirements(uint32_t numJoints, uint32_t numEndEffectors,
                                                      uint32_t numSamples);
    /// Places IKParams, the sample set and the solver params, in this order.
    static IKParams* init(void* block, uint32_t numJoints, uint32_t numEndEffectors, uint32_t numSamples);
    /// IKSolverParams::setDefaults, then the defaults of this record.
    void setDefaults(uint32_t numJoints, uint32_t numEndEffectors);
    bool dump(const char* prefix, std::ostream& stream, uint32_t numJoints, uint32_t numEndEffectors) const;
};

} // namespace KQP
