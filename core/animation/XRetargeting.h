#pragma once
/// \file
/// KQX::XRetargeting: the engine behind the retarget commands. It makes one
/// character's skeleton follow another's: `Attach` builds a retarget node
/// ("Retargeter") from the joints of the first selected transform (the
/// source) to those of the second (the target), `Detach` removes the nodes
/// a character's joints feed, and the other operations store and restore
/// the joints' origin poses and set the reference joint ("referent") of
/// their retarget parameters.
///
/// What an attach builds:
/// - the retarget object, whose "InputSourceGeometry" element i is
///   connected from source joint i's "LocalMatrix" and whose
///   "OutputTargetGeometry" element i drives target joint i through a
///   matrix conversion (a child of the retarget object, listed in its
///   "AssociatedObjects"): the conversion takes the joint's pre- and
///   post-rotations and feeds its rotation and translation channels, whose
///   animation is cleared first;
/// - for every joint of both sides without one, a child "<joint>_retarget"
///   of type "JointRetargetParams" (tag: the joint's name, referent: the
///   joint itself, centre pose: its local matrix, rigid for every joint but
///   the first of its side, limits copied from and connected to the joint's
///   limit), whose "Parameters" feed the retarget node. A target joint's
///   limit moves with the driven joint, so its limit frame is held as a
///   value: connected, it would feed the node from its own output. Parameters outlive
///   the retarget nodes and are reused, with their edits, by a later attach.
/// The node solves on evaluation: reading a target joint runs the retarget.
///
/// A character's joints are the joints under its transform, depth first,
/// parents before children (the transform itself first when it is a joint);
/// other transforms are passed through.
///
/// Scenes: each operation works on the scene it is given (null: the
/// application's active scene), its selection and its objects alike, inside
/// the caller's change block. A command passes the scene it runs on, so
/// that its bracket, its mode test and these edits agree.
///
/// Failures are quiet: an empty selection, too few transforms, a first
/// selected object that is no transform or a character without joints
/// changes nothing.

#include "core/objects/XObject.h"
#include "platform/kqutils/Vector.h"

namespace KQX {

class XRetarget;
class XScene;
class XTransform;

class XRetargeting {
public:
    /// The one engine of the program, built when the library loads.
    static XRetargeting Instance;

    XRetargeting() = default;
    XRetargeting(const XRetargeting&) = default;
    XRetargeting& operator=(const XRetargeting&) = default;
    virtual ~XRetargeting() = default;

    // Each operation empties the result list first and answers the engine.
    /// Detaches the nodes the first selected transform's joints feed, then
    /// attaches a new retarget node from them to the second selected
    /// transform's joints; the new retarget object is the one result (the
    /// empty handle when it could not be made).
    XRetargeting& Attach(XScene* scene = nullptr);
    /// Deletes every retarget node that the joints of the first selected
    /// transform feed (with its conversions); a node that only drives them
    /// stays.
    XRetargeting& Detach(XScene* scene = nullptr);
    /// Sets the local matrix of each joint of the first selected transform
    /// to its parameters' "CentrePose"; joints without parameters stay.
    XRetargeting& SetJointsToOrigin(XScene* scene = nullptr);
    /// Stores the local matrix of each joint of the first selected
    /// transform as its parameters' "CentrePose".
    XRetargeting& SetJointOrigins(XScene* scene = nullptr);
    /// The first selected transform's referent becomes the second selected
    /// one (itself when only one is selected), which must be the joint or
    /// one of its ancestors.
    XRetargeting& SetJointReferent(XScene* scene = nullptr);
    /// The first selected transform's referent becomes the world (empty).
    XRetargeting& SetJointReferentToWorld(XScene* scene = nullptr);
    /// Every joint of the first selected transform becomes its own referent.
    XRetargeting& ResetJointReferents(XScene* scene = nullptr);

    /// The application's active scene.
    XScene& Scene() const;
    /// Replaces the contents of `out` with the last operation's results.
    const XRetargeting& Results(KQutils::Vector<XObject>& out) const;

protected:
    /// The joints of the first and the next selected transform; both stay
    /// empty unless two transforms are selected.
    void getSelectedCharacters(XScene& scene, KQutils::Vector<XObject>& source,
                               KQutils::Vector<XObject>& target) const;
    /// Appends the joints of `transform` (see the file comment).
    static void getCharacterJoints(KQutils::Vector<XObject>& list, const XTransform& transform);
    /// Deletes the retarget nodes that the local matrices of `joints` feed.
    static void detach(const KQutils::Vector<XObject>& joints);
    /// A new retarget node between the two lists, appended to the results;
    /// nothing unless both lists hold joints.
    void attach(XScene& scene, const KQutils::Vector<XObject>& source, const KQutils::Vector<XObject>& target);
    /// Empties `retarget` (its conversions deleted) and wires it between the
    /// two lists; nothing when it is invalid or a list is empty.
    static void initialiseRetargetNode(XScene& scene, XRetarget& retarget, const KQutils::Vector<XObject>& source,
                                       const KQutils::Vector<XObject>& target);
    static void setJointsToOrigin(const KQutils::Vector<XObject>& joints);
    static void setJointOrigins(const KQutils::Vector<XObject>& joints);
    /// Sets the referent of `joint`'s parameters; an empty referent is the
    /// world, any other must be the joint or one of its ancestors.
    static void setJointReferent(const XTransform& joint, const XTransform& referent);

private:
    /// The scene an operation works on: `scene`, else the active scene.
    XScene& sceneOf(XScene* scene) const;
    /// The joints of the first selected object viewed as a transform; empty
    /// when it is none.
    static KQutils::Vector<XObject> firstSelectedJoints(XScene& scene);

    KQutils::Vector<XObject> m_results;
};

} // namespace KQX
