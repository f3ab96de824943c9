#pragma once
/// \file
/// KQX::XInverseKinematics: builds IK rigs from the selected joints of a
/// scene and edits them: the IK solver object, one IK handle per joint on
/// each chain from a selected end effector up to the rig's main root, the
/// pins, copy and conversion nodes that feed the solver and drive the
/// joints, per-joint IK parameters taken from the joints' limits, and bind
/// poses. Rigs solve on evaluation (sg::IKSolverNode): moving a handle
/// pulls its chain.
///
/// Every operation works on the selection of the scene it is given (the
/// application's active scene in the forms without one) and edits only that
/// scene, inside the caller's change block; the IK commands pass the scene
/// they run on, so each run is one undo step of that scene. An operation
/// whose selection does not fit changes nothing and reports nothing.
///
/// A joint shared by two chains (or met again when end effectors are
/// added to a rig) keeps the one handle it has: only a selected end
/// effector is made primary. Rebuilding keeps the handles with their pins,
/// makes handles only for new end-effector transforms, and rebuilds the
/// joint order, the geometry arrays, the conversions and one bind pose.
///
/// Every public operation but Scene and Results clears the results first;
/// only CreateRig leaves one (the new solver). GUI thread only; the one
/// instance is not re-entrant.

#include "core/objects/XObject.h"
#include "platform/kqutils/Vector.h"

#include <vector>

namespace KQX {

class XIKHandle;
class XIKSolver;
class XScene;
class XTransform;

class XInverseKinematics {
public:
    /// The instance the IK commands use.
    static XInverseKinematics Instance;

    XInverseKinematics() = default;
    XInverseKinematics(const XInverseKinematics&) = default;
    XInverseKinematics& operator=(const XInverseKinematics&) = default;
    virtual ~XInverseKinematics() = default;

    /// The application's active scene.
    XScene& Scene() const;
    /// Replaces the contents of `out` with the results of the last operation.
    XInverseKinematics& Results(KQutils::Vector<XObject>& out);

    /// Finds the roots (the highest selected joint above each selected
    /// transform) and the end effectors (the other selected transforms) and
    /// builds a new rig: the solver (the one result), the handles, the last
    /// handle selected, one bind pose. Nothing without a root and an end
    /// effector; end effectors below no root are left out.
    XInverseKinematics& CreateRig(XScene& scene);
    XInverseKinematics& CreateRig();
    /// Adds the selected transforms as root joints (or end effectors) of the
    /// selected rig (a selected solver, or the solver of a selected handle)
    /// and rebuilds it. Nothing with fewer than two selected objects or
    /// without a rig.
    XInverseKinematics& SetRootJoints(XScene& scene);
    XInverseKinematics& SetRootJoints();
    XInverseKinematics& SetEndEffectors(XScene& scene);
    XInverseKinematics& SetEndEffectors();
    /// Records the selected rig's present joint matrices as a bind pose,
    /// drops its last bind pose, or drops them all; the rig is rebuilt in
    /// every case. Nothing without a selected rig.
    XInverseKinematics& SetBindPose(XScene& scene);
    XInverseKinematics& SetBindPose();
    XInverseKinematics& ClearLastBindPose(XScene& scene);
    XInverseKinematics& ClearLastBindPose();
    XInverseKinematics& ClearAllBindPoses(XScene& scene);
    XInverseKinematics& ClearAllBindPoses();
    /// With a rig, one of its handles and a joint selected: runs
    /// "CreatePoleVector" on the scene for the joint, its parent and the
    /// handle's end effector (the control pole vector) and for the joint
    /// and the handle's parent (the reference pole vector, given the
    /// control's world matrix), and connects both into the joint's IK
    /// parameters when it has them. Stops when a pole vector is not made.
    XInverseKinematics& SetPoleVectorPairs(XScene& scene);
    XInverseKinematics& SetPoleVectorPairs();

private:
    enum BindPoseMode { NewBindPose = 0, DropLastBindPose = 1, DropAllBindPoses = 2 };

    static void identifyIKJoints(XScene& scene, std::vector<XTransform>& roots, std::vector<XTransform>& effectors);
    void createIKRig(XScene& scene, const std::vector<XTransform>& roots, const std::vector<XTransform>& effectors);
    static void initialiseIKSolver(XScene& scene, XIKSolver& solver, const std::vector<XTransform>& roots,
                                   const std::vector<XTransform>& effectors);
    /// The selected transforms (IK handles left out) as roots or end
    /// effectors of the selected rig.
    static void extendRig(XScene& scene, bool asRoots);
    static void setIKBindPose(XScene& scene, BindPoseMode mode);
    static void setIKBindPose(XIKSolver& solver, BindPoseMode mode);
    /// The first selected IK handle, or the handle of a selected handle
    /// primitive; empty when none.
    static XIKHandle getSelectedIKHandle(const XScene& scene);
    /// The first selected solver, else the solver of getSelectedIKHandle.
    static XIKSolver getSelectedIKSolver(const XScene& scene);

    KQutils::Vector<XObject> m_results;
};

} // namespace KQX
