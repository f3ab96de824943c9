#pragma once
/// \file
/// KQX::XSimulationCommandManager: the work of "BakeSimulation" and
/// "ClearSimulation" on the scene the command runs on. Neither calls the
/// simulation: the bake reads the physics joints' motion by moving the
/// scene time, through the trajectory generator (XTrajectories) or the
/// transform bake (XTransform::BakeAnimations, which samples every keyed
/// target in one pass of the time).
///
/// Baking, per physics joint with MotionEnabled on, in the order the
/// source option lists them (a set of characters or joints is ordered by
/// node identifier):
/// - trajectory handles: a trajectory of the joint's motion named
///   <joint>_trajectory becomes the target of a new enabled physics
///   constraint of the joint; a joint that does not move keeps its
///   constraints as they are;
/// - animated handles: a new enabled constraint whose target transform is
///   keyed with the joint's world motion; nothing when no bake can run
///   (a sampling rate or time range not above 0);
/// - kinematics joints: the joint's local motion is keyed onto the
///   kinematics joint its character pairs with it (translation and
///   rotation as the options say); the joint's constraints stay.
/// UpdateMode decides what a joint's existing handles become: "CreateNew"
/// keeps its constraints but disables them, "ResetExisting" deletes them
/// (with their plain targets), "PreserveExisting" leaves a joint that has
/// a constraint (or a kinematics joint whose baked channels are animated)
/// untouched and bakes nothing for it.
///
/// One static instance, no state. GUI thread only.

#include "core/objects/XTransform.h"
#include "platform/kqutils/Vector.h"

#include <set>

namespace KQX {

class XBakeSimulation;
class XCharacter;
class XObject;
class XPhysicsJoint;
class XScene;

class XSimulationCommandManager {
public:
    static XSimulationCommandManager& Instance();

    XSimulationCommandManager() = default;
    virtual ~XSimulationCommandManager() = default;
    XSimulationCommandManager(const XSimulationCommandManager&) = default;
    XSimulationCommandManager& operator=(const XSimulationCommandManager&) = default;

    /// Bakes the joints the command's options name (see the file comment)
    /// in the scene the command runs on.
    void BakeSimulation(const XBakeSimulation& command);
    /// Clears the translation and rotation animation of every physics joint
    /// under the scene's origin, parents before children; other objects'
    /// animation stays.
    void ClearSimulation(XScene& scene);

private:
    /// Fill `joints` (cleared first) with the physics joints of every
    /// character, of the selected objects' characters, or named by the
    /// selection.
    void identifyPhysicsJointsAll(XScene& scene, KQutils::Vector<XObject>& joints);
    void identifyPhysicsJointsSelectedCharacters(XScene& scene, KQutils::Vector<XObject>& joints);
    void identifyPhysicsJointsSelected(XScene& scene, KQutils::Vector<XObject>& joints);
    /// Appends the physics joints of the character's physics character,
    /// depth first.
    void identifyPhysicsJointsCharacter(const XCharacter& character, KQutils::Vector<XObject>& joints);
    /// The transforms a bake keys, with their sources, and the sampling
    /// rate of the command.
    struct KeyedBake {
        KQutils::Vector<XBakePair> pairs;
        std::set<XObject> targets;
        float rate = 0.0f;
    };
    /// Bakes a joint onto a trajectory handle at once; for the targets
    /// keyed from its motion, makes way for the keys and queues the pair in
    /// `keyed`.
    void bakePhysicsJoint(const XBakeSimulation& command, XScene& scene, XPhysicsJoint& joint, KeyedBake& keyed);
};

} // namespace KQX
