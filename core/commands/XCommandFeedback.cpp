/*
 * Decides whether a command's run had any effect and, when it had none, logs a message that says
 * why. A watch built before the run records the scene's undo revision, its selection and the
 * application's error count. After the run, ReportIfNothingDone looks up the command's message and
 * compares the three recorded values with fresh ones; a missing message or a single difference
 * ends it without logging. The watch must therefore be built before the run and asked after it.
 */
#include "core/commands/XCommandFeedback.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSelection.h"

#include <string_view>

namespace KQX {

namespace {

// Both members refer to string literals, which live as long as the program, so the table owns no
// memory and can be constexpr.
struct Reason {
    std::wstring_view command;
    const wchar_t* why;
};

/// Each menu command whose run can find nothing to work on, in the order of
/// the menus. The wording names the menu entry and what to select.
constexpr Reason kReasons[] = {
    // Edit
    {L"Undo", L"There is nothing to undo"},
    {L"Redo", L"There is nothing to redo"},
    {L"Copy", L"Copy is not available in this version: objects are not copied"},
    {L"Paste", L"Paste is not available in this version: Copy keeps nothing to paste"},
    {L"Delete", L"Delete needs the objects to delete selected"},
    {L"Remove", L"Remove needs the objects to remove selected"},
    {L"SelectParent", L"Select Parent needs a selected object that has a parent"},
    {L"SelectChild", L"Select Child needs a selected object that has children"},
    {L"SelectPrevious", L"Select Previous needs a selected object with a sibling before it"},
    {L"SelectNext", L"Select Next needs a selected object with a sibling after it"},
    {L"Parent", L"Parent needs the children and then the new parent selected"},
    {L"Unparent", L"Unparent needs selected objects that have a parent"},
    // Create
    {L"CreateJointLimit", L"Joint Limit needs the joints to limit selected"},
    {L"CreatePhysicsBody", L"Physics Body needs shapes or joints selected"},
    {L"CreatePhysicsJointLimit", L"Physics Joint Limit needs a physics joint selected"},
    {L"CreatePhysicsConstraint", L"Physics Constraint needs physics bodies selected"},
    {L"CreateKinematicsConstraint",
     L"Kinematics Constraint needs the transform to constrain and then its targets selected"},
    {L"CreateAimConstraint",
     L"Aim Constraint needs three transforms selected: the target, the up object and the one to turn"},
    {L"CreatePoleVector", L"Pole Vector needs two or three transforms of one branch selected"},
    {L"CreateSkeletalConstraint",
     L"Skeletal Constraint needs the root of the hierarchy to constrain and then the roots it follows selected"},
    {L"CreateMirrorConstraints", L"Mirror Constraints needs the roots of two skeletons selected"},
    {L"CreateIKRig", L"IK Rig needs the root and the end joint selected"},
    {L"Mirror", L"Mirror needs the root of the hierarchy to mirror selected"},
    // Animate
    {L"BakeAnimation", L"Bake Animation needs selected objects that move during the playback range"},
    {L"GenerateTrajectory", L"Generate Trajectory needs a selected transform that moves during the playback range"},
    {L"FitTrajectory", L"Fit Trajectory needs a trajectory selected"},
    {L"SampleTrajectoryUniformly", L"Sample Trajectory Uniformly needs a trajectory selected"},
    {L"SampleTrajectoryAdaptively", L"Sample Trajectory Adaptively needs a trajectory selected"},
    {L"ToSplineTrajectory", L"To Spline Trajectory needs a sampled trajectory selected"},
    // Physics
    {L"AutoCreatePhysics", L"Auto Create Physics needs characters with joints selected"},
    {L"BakeSimulation", L"Bake Simulation needs characters with physics joints that moved in the simulation"},
    {L"ClearSimulation", L"Clear Simulation needs a baked simulation in the scene"},
    // Rig
    {L"SetIKRootJoints", L"Set IK Root Joints needs joints and a joint of their IK rig selected"},
    {L"SetIKEndEffectors", L"Set IK End Effectors needs joints and a joint of their IK rig selected"},
    {L"SetIKPoleVectorPairs", L"Set IK Pole Vector Pairs needs a joint and the IK handle of its rig selected"},
    {L"SetIKBindPose", L"Set IK Bind Pose needs a joint of an IK rig selected"},
    {L"ClearLastIKBindPose", L"Clear Last IK Bind Pose needs a joint of an IK rig that has a bind pose selected"},
    {L"ClearAllIKBindPoses", L"Clear All IK Bind Poses needs a joint of an IK rig that has a bind pose selected"},
    {L"RetargetAttach", L"Retarget Attach needs the source character and then the target character selected"},
    {L"RetargetDetach", L"Retarget Detach needs a retargeted character selected"},
    {L"RetargetSetJointsToOrigin", L"Retarget: Joints To Origin needs joints of a retargeted character selected"},
    {L"RetargetSetJointOrigins", L"Retarget: Store Joint Origins needs joints of a retargeted character selected"},
    {L"RetargetSetJointReferent", L"Retarget: Set Joint Referent needs joints of a retargeted character selected"},
    {L"RetargetSetJointReferentToWorld",
     L"Retarget: Referent To World needs joints of a retargeted character selected"},
    {L"RetargetResetJointReferents", L"Retarget: Reset Referents needs joints of a retargeted character selected"},
    {L"AlignAxis", L"Align Axis needs the joints to align selected"},
    {L"AlignJointLimit", L"Align Joint Limit needs joint limits selected"},
    {L"AlignHingeOffset", L"Align Hinge Offset needs hinge joint limits selected"},
    {L"FreezeTransform", L"Freeze Transform needs transforms with moved, turned or scaled channels selected"},
};

} // namespace

// Whole names are compared, with case: L"Undo" gives its message, L"undo" gives null. The returned
// pointer refers to a literal in the table, so a caller may keep it and must not free it.
const wchar_t* NothingDoneReason(const std::wstring& commandType)
{
    // The first match wins, so a second entry with the same command name would not be reached.
    for (const Reason& reason : kReasons)
        if (reason.command == commandType)
            return reason.why;
    return nullptr;
}

// Members are initialised in the order the class declares them, and revision() reads m_scene, so
// m_scene must stay declared before m_revision. The scene is held by reference and has to outlive
// the watch.
XNothingDoneWatch::XNothingDoneWatch(XScene& scene)
    : m_scene(scene), m_revision(revision()), m_errors(XApplication::Instance().ErrorsLogged())
{
    m_scene.Selection().Objects(m_selection);
}

int XNothingDoneWatch::revision() const
{
    const XSceneGraph* graph = m_scene.SceneGraph();
    // Without a graph the revision counts as 0. A scene that has none both before and after the
    // run thus compares as unchanged, and the selection and the error count decide.
    return graph ? graph->getRevision() : 0;
}

bool XNothingDoneWatch::ReportIfNothingDone(const std::wstring& commandType) const
{
    // The lookup comes first, so a command that is not listed returns false even when its run
    // changed nothing.
    const wchar_t* why = NothingDoneReason(commandType);
    if (!why)
        return false;
    XApplication& application = XApplication::Instance();
    // An error logged since the watch was built already tells the user something, so no second one
    // follows: a count that went from 3 to 4 returns false. A revision that differs in either
    // direction means the run did something.
    if (application.ErrorsLogged() != m_errors || revision() != m_revision)
        return false;
    // Commands such as SelectParent have their effect on the selection, so a changed selection
    // counts as work done even where the revision stands still.
    KQutils::Vector<XObject> selection;
    m_scene.Selection().Objects(selection);
    if (selection != m_selection)
        return false;
    application.Log(KQutils::BasicLogger::ERR, why);
    return true;
}

} // namespace KQX
