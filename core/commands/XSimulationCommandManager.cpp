/*
 * Bakes physics joints in two stages and clears their animation. The source option first yields a
 * list of joints, and each is then handled by target option and update mode. Trajectory handles
 * are finished inside that loop, while targets that need keys are only queued and are sampled
 * together after it. Constraints are therefore replaced before the keyed motion is read. Clearing
 * is separate: it walks the whole tree under the scene's origin.
 */
#include "core/commands/XSimulationCommandManager.h"

#include "core/animation/XTrajectories.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/commands/XSimulationCommands.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <algorithm>
#include <set>
#include <vector>

namespace KQX {

namespace {

/// The joint's constraints made way for a new one by the update mode, then
/// the new constraint, enabled.
XPhysicsConstraint replaceConstraints(XPhysicsJoint& joint, int updateMode)
{
    // Old constraints must go before the new one is created, or it would be disabled or deleted
    // with them. Under PreserveExisting the callers get here only when the joint has no
    // constraint, so the delete branch finds none to remove.
    if (updateMode == XBakeSimulation::CreateNew)
        joint.DisablePhysicsConstraints();
    else
        joint.DeletePhysicsConstraints();
    XPhysicsConstraint constraint = joint.CreatePhysicsConstraint();
    constraint.ConstraintEnabled().SetBoolean(true);
    return constraint;
}

/// One of the channel groups a kinematics bake would write is animated.
bool bakedChannelsAnimated(const XTransform& transform, bool translation, bool rotation)
{
    // One animated channel is enough, but a group whose flag is off is ignored: with only
    // TranslationX animated, translation false and rotation true, the answer is false.
    const XAttribute translations[] = {transform.TranslationX(), transform.TranslationY(), transform.TranslationZ()};
    const XAttribute rotations[] = {transform.RotationX(), transform.RotationY(), transform.RotationZ()};
    const auto animated = [](const XAttribute& channel) { return channel.IsAnimated(); };
    return (translation && std::any_of(std::begin(translations), std::end(translations), animated)) ||
           (rotation && std::any_of(std::begin(rotations), std::end(rotations), animated));
}

} // namespace

XSimulationCommandManager& XSimulationCommandManager::Instance()
{
    static XSimulationCommandManager instance;
    return instance;
}

void XSimulationCommandManager::BakeSimulation(const XBakeSimulation& command)
{
    XScene& scene = command.Scene();
    KQutils::Vector<XObject> joints;
    // A value outside the three sources leaves the list empty, so no joint is baked.
    switch (command.SourceObjects().Enumeration()) {
    case XBakeSimulation::AllCharacters:
        identifyPhysicsJointsAll(scene, joints);
        break;
    case XBakeSimulation::SelectedCharacters:
        identifyPhysicsJointsSelectedCharacters(scene, joints);
        break;
    case XBakeSimulation::SelectedObjects:
        identifyPhysicsJointsSelected(scene, joints);
        break;
    default:
        break;
    }
    // Shared by all joints of the run. Its rate is the same for each, as it comes from the command
    // and scene alone, and its pairs stay empty for a trajectory bake. The copy options narrow
    // only the kinematics bake, which is keyed in the local frame; constraint targets take both
    // channel groups in the world frame.
    KeyedBake keyed;
    for (const XObject& object : joints) {
        XPhysicsJoint joint(object);
        bakePhysicsJoint(command, scene, joint, keyed);
    }
    // The keyed targets are sampled together: the time moves through the
    // range once for all of them (XTransform::BakeAnimations).
    if (command.TargetObjects().Enumeration() == XBakeSimulation::KinematicsJoints)
        XTransform::BakeAnimations(keyed.pairs, keyed.rate, LocalWorkingFrame, command.CopyTranslation().Boolean(),
                                   command.CopyRotation().Boolean());
    else
        XTransform::BakeAnimations(keyed.pairs, keyed.rate, WorldWorkingFrame, true, true);
}

// Appends without clearing, because the callers gather several characters into one list; each of
// them clears it once beforehand.
void XSimulationCommandManager::identifyPhysicsJointsCharacter(const XCharacter& character,
                                                               KQutils::Vector<XObject>& joints)
{
    const XPhysicsCharacter physics = character.PhysicsCharacter();
    // A character without a physics character adds nothing.
    if (!physics.IsValid())
        return;
    KQutils::Vector<XObject> descendants;
    physics.DescendantObjects(descendants, XPhysicsJoint::TypeID, IsObjectType);
    for (const XObject& object : descendants)
        if (XPhysicsJoint(object).IsValid())
            joints.push_back(object);
}

void XSimulationCommandManager::identifyPhysicsJointsAll(XScene& scene, KQutils::Vector<XObject>& joints)
{
    joints.clear();
    KQutils::Vector<XObject> characters;
    scene.Objects(XCharacter::TypeID, IsObjectType, characters);
    for (const XObject& character : characters)
        identifyPhysicsJointsCharacter(XCharacter(character), joints);
}

void XSimulationCommandManager::identifyPhysicsJointsSelectedCharacters(XScene& scene,
                                                                        KQutils::Vector<XObject>& joints)
{
    joints.clear();
    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    // The set makes a character count once however many of its objects are selected. Otherwise its
    // joints would be listed twice, and under ResetExisting the second trajectory bake would
    // delete the constraint made by the first.
    std::set<XObject> characters;
    for (const XObject& object : selected)
        if (const XCharacter character = object.Character(); character.IsValid())
            characters.insert(character);
    for (const XObject& character : characters)
        identifyPhysicsJointsCharacter(XCharacter(character), joints);
}

void XSimulationCommandManager::identifyPhysicsJointsSelected(XScene& scene, KQutils::Vector<XObject>& joints)
{
    joints.clear();
    const XSelection selection = scene.Selection();
    // A joint can be reached directly, through its body and through its kinematics joint;
    // selecting all three still bakes it once.
    std::set<XObject> found;
    // Drops failed lookups, such as a body that yields no valid physics joint.
    const auto keep = [&found](const XPhysicsJoint& joint) {
        if (joint.IsValid())
            found.insert(joint);
    };
    KQutils::Vector<XObject> objects;
    selection.Objects(XPhysicsJoint::TypeID, objects);
    for (const XObject& object : objects)
        keep(XPhysicsJoint(object));
    objects.clear();
    selection.Objects(XPhysicsBody::TypeID, objects);
    for (const XObject& object : objects)
        keep(XPhysicsBody(object).PhysicsJoint());
    objects.clear();
    selection.Objects(XJoint::TypeID, objects);
    // A kinematics joint is translated to its physics counterpart through its character, so one
    // outside any character is passed over.
    for (const XObject& object : objects)
        if (const XCharacter character = object.Character(); character.IsValid())
            keep(character.EquivalentPhysicsJoint(XJoint(object)));
    joints.insert(joints.end(), found.begin(), found.end());
}

void XSimulationCommandManager::bakePhysicsJoint(const XBakeSimulation& command, XScene& scene,
                                                  XPhysicsJoint& joint, KeyedBake& keyed)
{
    // Tested before anything is replaced, so a joint with motion off keeps its constraints and
    // keys.
    if (!joint.MotionEnabled().Boolean())
        return;
    const int updateMode = command.UpdateMode().Enumeration();
    const bool preserve = updateMode == XBakeSimulation::PreserveExisting;
    // Only the upper end is limited here. A frame rate of 24 with a factor of 2 gives a rate of
    // 48.
    const float factor = std::min(command.SamplingFactor().Float(), XTrajectories::MaxSamplingFactor);
    const XSceneSettings settings = scene.SceneSettings();
    const float rate = settings.FrameRate().Float() * factor;
    keyed.rate = rate;

    switch (command.TargetObjects().Enumeration()) {
    case XBakeSimulation::TrajectoryHandles: {
        if (preserve && joint.PhysicsConstraintCount() > 0)
            return;
        // The generator is a shared instance, so this command's factor has to be set before
        // Generate. Generate also runs before the constraints are replaced, which lets a joint
        // without a trajectory leave early with its constraints intact.
        XTrajectories& generator = XTrajectories::Instance();
        generator.SetSamplingFactor(factor);
        XTrajectory trajectory;
        generator.Generate(joint, trajectory);
        // A joint that does not move keeps what it has: no constraint is
        // replaced by one that would follow nothing.
        if (!trajectory.IsValid())
            return;
        replaceConstraints(joint, updateMode).ConnectTarget(trajectory);
        break;
    }
    // The negated comparisons also reject NaN. A start and end time both at 10 give a length of 0,
    // so nothing is replaced or queued.
    case XBakeSimulation::AnimatedHandles: {
        if (preserve && joint.PhysicsConstraintCount() > 0)
            return;
        // Checked before the constraints go: a bake that cannot run would
        // leave a target without motion in their place.
        if (!(rate > 0.0f) || !(settings.EndTime().Float() - settings.StartTime().Float() > 0.0f))
            return;
        // The new constraint exists from here on, but its target gets its keys only after the loop
        // over the joints.
        keyed.pairs.push_back({replaceConstraints(joint, updateMode).PhysicsConstraintTarget(), joint});
        break;
    }
    case XBakeSimulation::KinematicsJoints: {
        XJoint kinematics = joint.Character().EquivalentKinematicsJoint(joint);
        if (!kinematics.IsValid())
            return;
        // PreserveExisting looks only at the groups this bake would write: with CopyRotation off,
        // existing rotation keys do not hold it back.
        const bool translation = command.CopyTranslation().Boolean();
        const bool rotation = command.CopyRotation().Boolean();
        // A kinematics joint already queued counts as animated, as it would
        // be had each joint been baked in turn.
        if (preserve && (bakedChannelsAnimated(kinematics, translation, rotation) ||
                         keyed.targets.contains(kinematics)))
            return;
        // If two physics joints lead to the same kinematics joint, PreserveExisting queues only
        // the first; the other modes queue both pairs.
        keyed.targets.insert(kinematics);
        keyed.pairs.push_back({kinematics, joint});
        break;
    }
    default:
        break;
    }
}

void XSimulationCommandManager::ClearSimulation(XScene& scene)
{
    // Depth first, parents before children, without recursion: a deep
    // hierarchy cannot exhaust the stack.
    std::vector<XObject> pending{scene.Origin()};
    while (!pending.empty()) {
        // Copied out, since a reference to the last element would dangle after pop_back.
        const XObject object = pending.back();
        pending.pop_back();
        if (object.IsType(XPhysicsJoint::TypeID)) {
            const XPhysicsJoint joint(object);
            for (XAttribute channel : {joint.TranslationX(), joint.TranslationY(), joint.TranslationZ(),
                                       joint.RotationX(), joint.RotationY(), joint.RotationZ()})
                channel.ClearAnimation();
        }
        const KQutils::Vector<XObject> children = object.ChildObjects();
        // Pushed in reverse so that the first child is popped first: children A and B go on as B,
        // A, and A's whole subtree is handled before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

} // namespace KQX
