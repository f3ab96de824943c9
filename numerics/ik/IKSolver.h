#pragma once
/// \file
/// KQP::IKSolver: a multi-effector cyclic-coordinate-descent IK solver.
///
/// Set-up (IKSolverSetup.cpp): the solver state is placed once per hierarchy
/// into a caller-owned 16-byte-aligned block (IKBlock.h). The end effectors
/// are grouped by root joint; each group gets a chain record with the joint
/// lists from its root down to each effector and the working records of the
/// solve. A hierarchy is an array of parent indices, -1 for none.
///
/// Solve (IKSolve.cpp, IKGroupSolve.cpp): a starting pose blended from pose
/// samples, iterations of an end-to-root and a root-to-end sweep over the
/// chain levels per group, a bias-weighted blend at joints that several chains share, derived targets
/// for auto-target effectors and an optional translation of the top root.
/// The joint steps (IKJointSteps.cpp, IKTwoBone.cpp) rotate one joint of one
/// chain at a time; joint limits go through JointLimits.
///
/// Targets are in pose space: the space of the transforms of joints without
/// parent. A solve allocates nothing: every state lives in the caller's
/// blocks or on the stack. One solver block serves one solve at a time; the
/// two-bone step keeps its working transforms on the stack, so solves on
/// different blocks may run at the same time.
///
/// Degenerate geometry (targets at a joint, zero-length bones, directions
/// along an axis) is absorbed by thresholds and normalisations: no NaN leaves
/// a solve. A chain of one joint carries its whole rotation, and a sample set
/// whose samples all weigh nothing leaves the starting pose as it is.

#include "numerics/Math3D.h"
#include "numerics/ik/IKBlock.h"
#include "numerics/ik/IKDebugLineBuffer.h"
#include "numerics/ik/IKParams.h"
#include "numerics/ik/JointTransform.h"

#include <cstdint>
#include <iosfwd>

namespace KQP {

/// Settings of the analytic two-bone solve.
struct alignas(16) IKTwoBoneParams {
    /// Strength of the end orientation correction.
    float orientationWeight;
    /// Extra rotation of the whole pair about the target direction, radians.
    float twistAngle;
    /// Bend axis of the middle joint, in the top joint's frame.
    Vector3 hingeAxis;
    IKPoleVectorParams midPoleVector;
    IKPoleVectorParams endPoleVector;
    /// Enforce minHingeAngle.
    bool preventBackwards;
    /// Smallest signed bend angle about hingeAxis.
    float minHingeAngle;
    /// When > 1e-6, bends less while a bone lies near the hinge axis.
    float hingeSoftening;

    void setDefaults();
};

/// Per-joint record of a group: the state of the blend at shared joints.
struct alignas(16) IKSharedJoint {
    Quat savedRotation;
    Quat accumulator;
    bool accumulating;
    /// Number of the group's effector chains that pass through the joint.
    uint32_t chainCount;
};

/// Per-effector working record of a group.
struct alignas(16) IKEffectorWork {
    /// Effector relative to the current joint's frame.
    JointTransform effectorLocal;
    /// Pose-space frame at the current joint's pivot with its parent's rotation.
    JointTransform pivot;
    /// Inverse of the shared sub-chain below a two-bone joint.
    JointTransform sharedBelow;
    /// Effector transform at the start of the iteration (pose space).
    JointTransform previous;
    /// Translation: target minus effector in pose-space axes.
    JointTransform error;
    /// Joints from the group root to the effector, both included.
    uint32_t chainLength;
    /// On target (or disabled) after the last level step.
    bool done;
    /// Sum over enabled chain joints of chain weight x joint weight.
    float weightSum;
    /// Point-at distribution state.
    float remaining;
    float applied;
};

/// The chain record of one group: one root with effectors below it.
struct alignas(16) IKChainGroup {
    IKChainParams chainParams;
    IKSharedJoint* shared;
    IKEffectorWork* work;
    uint32_t numJoints;
    int32_t root;
    int32_t* parents;
    uint32_t numEffectors;
    int32_t* effectorJoints;
    /// Per effector, the joints from root down to the effector joint.
    int32_t** chain;
};

/// The groups built by buildEffectorChains.
struct alignas(16) IKGroupSet {
    /// Working copy of the solver settings, one effector slot per grouped
    /// position (perEndEffectorParams points at the slots).
    IKSolverParams working;
    int32_t* effectorOfSlot;
    int32_t* jointOfSlot;
    /// Target copies per grouped position (and the derived auto targets).
    JointTransform* targetOfSlot;
    int32_t numGroups;
    /// The first root after root-first ordering, -1 with no roots.
    int32_t topRoot;
    int32_t* groupStart;
    IKChainGroup** group;
};

class alignas(16) IKSolver {
public:
    uint32_t numEndEffectors;
    /// Per effector, the nearest effector above it, -1 if none.
    int32_t* parentEffector;
    uint8_t* savedEnabled;
    uint8_t* savedOrientationEnabled;
    /// Per effector, its position in the grouped order.
    int32_t* effectorSlot;
    /// Per effector, its group and index in it (-1 when in no group).
    int32_t* groupOf;
    int32_t* indexInGroup;
    IKGroupSet groups;

    /// Leaves every field unset (init places and fills the state).
    IKSolver() = default;
    IKSolver(const IKSolver&) = delete;
    IKSolver& operator=(const IKSolver&) = delete;

    // --- Set-up ---------------------------------------------------------

    /// Size of the solver state for this hierarchy; each root's chain record
    /// is sized for all effectors below it.
    static IKMemoryRequirements getMemoryRequirements(uint32_t numJoints, const int32_t* parents, uint32_t numRoots,
                                                      const int32_t* roots, uint32_t numEndEffectors,
                                                      const int32_t* effectorJoints);
    /// Places the solver state into block, builds the groups and the effector
    /// maps; returns the solver.
    static IKSolver* init(void* block, uint32_t numJoints, const int32_t* parents, uint32_t numRoots,
                          const int32_t* roots, uint32_t numEndEffectors, const int32_t* effectorJoints);
    /// Builds the group set, placing its arrays at the cursor.
    void buildEffectorChains(IKBlockCursor& cursor, uint32_t numJoints, const int32_t* parents, uint32_t numRoots,
                             const int32_t* roots, uint32_t numEndEffectors, const int32_t* effectorJoints);
    /// Reorders joints in place so that every joint comes after the listed
    /// joints that are its ancestors; unrelated joints keep their order.
    static void orderJointsRootFirst(uint32_t count, int32_t* joints, const int32_t* parents);
    /// Fills every sample's endEffectorPositions: the reference pose's
    /// translations with the sample's rotations, composed up to stopJoint
    /// (-1: through the top root, into pose space).
    static void computeSampleEffectorPositions(IKPoseSampleData& samples, const JointTransform* referencePose,
                                               const int32_t* parents, const int32_t* effectorJoints,
                                               int32_t stopJoint);

    // --- Solve ------------------------------------------------------------

    /// Moves the rotations of pose (and the top root's translation when
    /// samples are blended or the root is unlocked) so that the effectors
    /// reach targets (pose space, per effector). sampleSpace, when given, is
    /// the frame of the samples' effector positions. Writes the effectors'
    /// enabled switches during the auto-target pass and restores them; the
    /// root pass writes joints' enabled without restoring them.
    void solve(IKParams& params, JointTransform* pose, const JointTransform* targets,
               const JointTransform* sampleSpace, IKDebugLineBuffer* debug);

    /// Starting pose blended from the samples (see IKSolve.cpp). A set whose
    /// samples all weigh nothing leaves the pose unchanged.
    static void blendPoseSamples(const IKParams& params, const IKPoseSampleData& samples, JointTransform* pose,
                                 const JointTransform* targets, int32_t root, const JointTransform* sampleSpace);
    /// (2 bias i / (n - 1) + 1 - bias) / n: a ramp over the n joints of a
    /// chain summing to 1; a chain of one joint has weight 1.
    static float chainWeight(uint32_t i, uint32_t n, float bias);

    // --- Joint steps (pose[j].q for the chain's joint j at level L) ---------

    /// The cyclic-coordinate-descent step with hinge, redundancy and
    /// end-effector pole vectors and orientation. chain may be null for the
    /// plain index range. A is the effector in j's frame, C the target in
    /// j's pivot frame.
    static void solveJoint(IKChainParams& params, JointTransform* pose, uint32_t L, const int32_t* chain, uint32_t n,
                           JointTransform& A, const JointTransform& C, const JointTransform& pivot,
                           IKDebugLineBuffer* debug);
    /// j solved analytically with each joint below it on the chain; also
    /// rewrites the rotations of those joints and A.
    static void solveJointTwoBone(IKChainParams& params, JointTransform* pose, uint32_t L, const int32_t* chain,
                                  uint32_t n, JointTransform& A, const JointTransform& C, const JointTransform& pivot,
                                  IKDebugLineBuffer* debug);
    /// Aims the effector's pointingVector at the target by fraction of the
    /// rotation; returns the fraction applied (0 for a disabled or weightless
    /// joint).
    static float solveJointPointAt(const Vector3& pointingVector, IKJointParams* joints, JointTransform* pose,
                                   uint32_t L, const int32_t* chain, uint32_t n, float fraction,
                                   const JointTransform& A, const JointTransform& C, const JointTransform& pivot,
                                   IKDebugLineBuffer* debug);
    /// Rewrites the rotations of transforms[0] (top, in the target's frame)
    /// and transforms[1] (middle relative to top) so that the end
    /// (transforms[2], relative to the middle) reaches target.
    static void solveTwoBone(const IKTwoBoneParams& settings, JointTransform* transforms, const JointTransform& target,
                             IKDebugLineBuffer* debug);

    // --- Rotation helpers ---------------------------------------------------

    /// The joint rotation that aims the effector at the target.
    static Quat rotateJointTowards(const IKJointParams& P, const JointTransform& jointTransform,
                                   const JointTransform& childTransform, const Quat& q, const JointTransform& A,
                                   const JointTransform& C);
    /// Turns q about the hinge axis so that the hinge angle is at least
    /// zeroHingeAngle.
    static void preventBackwardsRotation(const IKJointParams& P, const JointTransform& jointTransform,
                                         const JointTransform& childTransform, Quat& q);
    /// Shortest-arc rotation taking direction u to v (identity for a zero
    /// vector; through a perpendicular axis for opposite directions).
    static Quat rotationBetween(const Vector3& u, const Vector3& v);
    /// Rotation about the unit axis taking u's projection to v's.
    static Quat rotationAboutAxis(const Vector3& u, const Vector3& v, const Vector3& axis);
    /// rotationAboutAxis plus its usefulness factor.
    static Quat hingeRotation(const Vector3& u, const Vector3& v, const Vector3& axis, float& factor);
    /// The part of r about the unit axis.
    static Quat twistComponent(const Quat& r, const Vector3& axis);
    static Quat twistComponent(const Quat& r, const Vector3& axis, float& factor);
    /// A unit vector perpendicular to v.
    static Vector3 perpendicularTo(const Vector3& v);

    // --- Joint limits ---------------------------------------------------------

    /// False when P is not limited; else whether q is outside P's limits
    /// scaled by scale.
    static bool isLimitViolated(const IKJointParams& P, const Quat& q, float scale);
    /// Pulls newRotation back into P's limits: clamped onto them, or, when
    /// the old rotation reaches closer to the target, the largest part of
    /// the move from the old rotation that stays inside.
    static void clampJointToLimits(const IKJointParams& P, const Quat& oldRotation, Quat& newRotation,
                                   const JointTransform& effectorLocal, const JointTransform& target);

    // --- Dumps ------------------------------------------------------------------

    /// "name[i] = value;" for every element of three index arrays.
    static bool dumpIndexArrays(std::ostream& stream, const char* name0, uint32_t count0, const int32_t* array0,
                                const char* name1, uint32_t count1, const int32_t* array1, const char* name2,
                                uint32_t count2, const int32_t* array2);
    /// ".t.set(...)" and ".q.setXYZW(...)" for every element of two arrays.
    static bool dumpTransforms(std::ostream& stream, const char* name0, uint32_t count0, const JointTransform* array0,
                               const char* name1, uint32_t count1, const JointTransform* array1);

    /// Whether the effector, at effectorLocal in the frame of a joint with
    /// jointTransform, is within accuracy of target (in the joint's pivot
    /// frame), with its pole vector and orientation within the tolerance
    /// when those are solved for.
    static bool isEffectorOnTarget(const JointTransform& jointTransform, const JointTransform& effectorLocal,
                                   const JointTransform& target, float accuracy, float orientationAccuracy,
                                   bool solveForOrientation, const IKPoleVectorParams& pole);
    /// Whether the effector's pointingVector points at the target within
    /// tolerance (1 - cosine).
    static bool isEffectorPointingAtTarget(const JointTransform& jointTransform, const JointTransform& effectorLocal,
                                           const JointTransform& target, const Vector3& pointingVector,
                                           float tolerance);

private:
    /// Copies the settings and targets into the working area and solves
    /// every group; the root pass lets priority effectors alone move roots.
    void solveGroups(IKParams& params, JointTransform* pose, const JointTransform* targets, bool rootPass,
                     bool keepTargets, IKDebugLineBuffer* debug);
    /// The iterations of sweeps of one group (IKGroupSolve.cpp).
    void solveGroup(IKChainGroup& group, IKSolverParams& working, IKEndEffectorParams* slots, JointTransform* pose,
                    const JointTransform* targets, const JointTransform& parentWorld, IKDebugLineBuffer* debug);
    /// Targets of the auto-target effectors from the remaining errors of the
    /// effectors below them, solved again until no feed changes.
    void deriveAutoTargets(IKParams& params, JointTransform* pose, IKDebugLineBuffer* debug);
    /// Moves the top root by the mean remaining error and solves again.
    void translateRoot(IKParams& params, JointTransform* pose, IKDebugLineBuffer* debug);
    /// Pose-space transform of joint (composed up to and including topRoot).
    JointTransform poseSpaceTransform(const JointTransform* pose, int32_t joint) const;
};

} // namespace KQP
