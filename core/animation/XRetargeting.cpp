/*
 * Drives the joints of one character from those of another through a retarget node in the scene.
 * Attach takes two hierarchies from the selection, removes the retarget nodes the source already
 * feeds, and builds a new one: source local matrices go in, and target matrices come out through
 * one matrix conversion per joint to the rotation and translation channels. Each joint carries a
 * child parameters object with its centre pose, reference joint and limits, which is reused by
 * later builds and edited by the origin and referent operations. Public operations clear m_results
 * first, resolve a null scene to the active one, and pass the selected joints to the private
 * steps.
 */
#include "core/animation/XRetargeting.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransformObjects.h"

#include <unordered_map>
#include <utility>

namespace KQX {

XRetargeting XRetargeting::Instance;

namespace {

/// The members of a joint's retarget "Parameters" compound this engine writes.
struct RetargetParamsField {
    // Each value is a child position in the compound, passed straight to Attribute(), so the
    // numbers must agree with the compound's layout. The positions left out are not written here.
    enum : int {
        Tag = 0,
        ReferenceJoint = 1,
        CentrePose = 3,
        IsRigid = 4,
        LimitType = 13,
        LimitFrame = 14,
        LimitOffset = 15,
        Swing1Limited = 16,
        Swing1Limit = 17,
        Swing2Limited = 18,
        Swing2Limit = 19,
        TwistLimited = 20,
        TwistLimit = 21,
        TwistLimitOffset = 22,
    };
};

/// The first child of `joint` of exactly the type "JointRetargetParams";
/// empty when it has none.
XJointRetargetParams existingParameters(const XObject& joint)
{
    KQutils::Vector<XObject> found;
    joint.ChildObjects(found, XJointRetargetParams::TypeID, IsObjectType);
    return found.empty() ? XJointRetargetParams() : XJointRetargetParams(found.front());
}

/// Gives a new parameters object the values of `joint`, and the limit
/// fields of its joint limit, set and connected so that later limit edits
/// flow in.
void initialiseParameters(XJointRetargetParams& params, const XJoint& joint, bool rigid)
{
    using F = RetargetParamsField;
    // A new object starts with the joint as its own reference and the joint's present local matrix
    // as its centre pose, so the pose held when the parameters are first made is the one
    // SetJointsToOrigin returns to until SetJointOrigins replaces it.
    const XAttribute fields = params.Parameters();
    params.SetName(joint.Name() + XJointRetargetParams::DefaultSuffix);
    fields.Attribute(F::ReferenceJoint).SetObjectRef(joint);
    params.SetLocalMatrix(XMatrix());
    fields.Attribute(F::Tag).SetString(joint.Name());
    fields.Attribute(F::CentrePose).SetMatrix(joint.LocalMatrix().Matrix());
    fields.Attribute(F::IsRigid).SetBoolean(rigid);

    // Without a limit the three flags are switched off and the type is set to 0. The angle, frame
    // and offset fields are left as they are, and nothing is connected.
    const XJointLimit limit = joint.JointLimit();
    if (!limit.IsValid()) {
        for (const int flag : {F::Swing1Limited, F::Swing2Limited, F::TwistLimited})
            fields.Attribute(flag).SetBoolean(false);
        fields.Attribute(F::LimitType).SetEnumeration(0);
        return;
    }
    // Pairs each limit field with the joint limit's attribute that supplies it. A new limit field
    // needs an entry here and, if it is a flag, one in the list for joints without a limit.
    const std::pair<int, XAttribute> connected[] = {
        {F::LimitType, limit.LimitType()},         {F::LimitFrame, limit.LocalMatrix()},
        {F::LimitOffset, limit.MovingOffsetMatrix()}, {F::Swing1Limited, limit.Swing1Active()},
        {F::Swing2Limited, limit.Swing2Active()},  {F::TwistLimited, limit.TwistActive()},
        {F::Swing1Limit, limit.Swing1Angle()},     {F::Swing2Limit, limit.Swing2Angle()},
        {F::TwistLimit, limit.TwistAngle()},       {F::TwistLimitOffset, limit.TwistOffset()},
    };
    for (const auto& [field, source] : connected) {
        XAttribute to = fields.Attribute(field);
        // The copy gives the field the limit's present value before the connection takes over.
        to.CopyValue(source);
        to.ConnectInputTo(source);
    }
}

/// The parameters of `joint`: its existing ones, else new ones made under
/// it (empty when they could not be made).
XJointRetargetParams parametersOf(const XJoint& joint, bool rigid)
{
    // Existing parameters are returned unchanged, so a joint keeps its centre pose and referent
    // when it is attached again, and `rigid` counts only when the object is made here.
    XJointRetargetParams params = existingParameters(joint);
    if (params.IsValid())
        return params;
    params = XJointRetargetParams(joint.CreateObject(XJointRetargetParams::TypeID));
    if (params.IsValid())
        initialiseParameters(params, joint, rigid);
    return params;
}

/// A driven joint's limit moves with the joint, so a limit frame connected
/// from it would feed the retarget node from its own output and leave the
/// target stuck at the pose of its first evaluation: the frame keeps its
/// value and loses that input.
void holdDrivenLimitFrame(const XJointRetargetParams& params, const XJoint& joint)
{
    const XJointLimit limit = joint.JointLimit();
    XAttribute frame = params.Parameters().Attribute(RetargetParamsField::LimitFrame);
    // The input is cut only when it comes from this joint's own limit; a frame fed from elsewhere
    // stays connected.
    if (limit.IsValid() && frame.InputAttribute() == limit.LocalMatrix())
        frame.DisconnectInput();
}

/// Undoes holdDrivenLimitFrame once nothing drives the joint any more: its
/// shared parameters take their limit frame from the limit again, so that
/// the joint can be a source whose limit edits flow into a retarget node.
void releaseLimitFrame(const XJoint& joint)
{
    const XJointLimit limit = joint.JointLimit();
    const XJointRetargetParams params = existingParameters(joint);
    // An input on RotationX is taken as the sign that a conversion still drives the joint, in
    // which case the frame must stay held.
    if (!limit.IsValid() || !params.IsValid() || joint.RotationX().IsConnectedInput())
        return;
    XAttribute frame = params.Parameters().Attribute(RetargetParamsField::LimitFrame);
    // A frame that already has an input is left alone, so calling this twice for a joint changes
    // nothing the second time.
    if (!frame.IsConnectedInput()) {
        frame.CopyValue(limit.LocalMatrix());
        frame.ConnectInputTo(limit.LocalMatrix());
    }
}

/// For each joint of `joints`, the first position in the list of its parent
/// joint, or -1. One pass with a table, so long skeletons stay linear.
KQutils::Vector<int> parentPositions(const KQutils::Vector<XObject>& joints)
{
    // Maps object ids to list positions. emplace keeps the entry already there, so a joint listed
    // twice is found at its first position.
    std::unordered_map<int, int> firstPosition;
    firstPosition.reserve(joints.size());
    for (int k = 0; k < int(joints.size()); ++k)
        firstPosition.emplace(joints[k].ObjectID(), k);
    KQutils::Vector<int> parents;
    for (const XObject& joint : joints) {
        const XJoint parent = XJoint(joint).ParentJoint();
        // A parent outside the list counts as no parent, which makes the top joint of a partial
        // skeleton a root. For hips, spine and chest in one chain, in that order, the result is
        // -1, 0, 1.
        const auto found = parent.IsValid() ? firstPosition.find(parent.ObjectID()) : firstPosition.end();
        parents.push_back(found == firstPosition.end() ? -1 : found->second);
    }
    return parents;
}

/// Empties every per-joint array of `retarget` after cutting the
/// connections of its matrix and parameter elements, and deletes the
/// conversions of the previous build (last first).
void emptyRetarget(XRetarget& retarget)
{
    // Connections belong to the single elements, so they are cut while the elements still exist;
    // after Clear() there would be nothing left to address.
    for (const XAttribute& array : {retarget.InputSourceGeometry(), retarget.OutputTargetGeometry(),
                                    retarget.SourceJointParams(), retarget.TargetJointParams()})
        for (int i = 0; i < array.ArraySize(); ++i)
            array.Attribute(i).Disconnect();
    for (XAttribute array : {retarget.SourceJoints(), retarget.TargetJoints(), retarget.InputSourceGeometry(),
                             retarget.OutputTargetGeometry(), retarget.SourceHierarchy(), retarget.TargetHierarchy(),
                             retarget.SourceJointParams(), retarget.TargetJointParams()})
        array.Clear();
    XAttribute associated = retarget.AssociatedObjects();
    // The references are copied into a list first, so that deleting the helpers does not disturb
    // the loop. A reference that no longer leads to a valid object is passed over.
    const KQutils::Vector<XObject> helpers = associated.ObjectRefs();
    for (int k = int(helpers.size()) - 1; k >= 0; --k)
        if (XObject helper = helpers[k]; helper.IsValid())
            helper.Delete();
    associated.Clear();
}

/// Wires a new matrix conversion under `retarget` from output element `i`
/// to the channels of target joint `joint`, in the joint's own pre- and
/// post-rotation convention.
void driveTargetJoint(XScene& scene, XRetarget& retarget, int i, const XJoint& joint)
{
    XMatrixConversion conversion(scene.CreateObject(XMatrixConversion::TypeID));
    // Without a conversion the joint is left undriven, and the rest of the rig is still built.
    if (!conversion.IsValid())
        return;
    conversion.SetParent(retarget, false, true);
    // This record is what emptyRetarget later uses to find and delete the conversion.
    retarget.AssociatedObjects().AddObjectRef(conversion);
    conversion.InputMatrix().ConnectInputTo(retarget.OutputTargetGeometry().Attribute(i));
    // The pre- and post-rotations are connected, not copied, so a later change to them on the
    // joint reaches the conversion.
    const std::pair<XAttribute, XAttribute> inputs[] = {
        {conversion.PreRotationX(), joint.PreRotationX()},   {conversion.PreRotationY(), joint.PreRotationY()},
        {conversion.PreRotationZ(), joint.PreRotationZ()},   {conversion.PostRotationX(), joint.PostRotationX()},
        {conversion.PostRotationY(), joint.PostRotationY()}, {conversion.PostRotationZ(), joint.PostRotationZ()},
    };
    for (auto [to, from] : inputs)
        to.ConnectInputTo(from);
    // Scale has no pair here: the retarget node drives only the joint's rotation and translation.
    const std::pair<XAttribute, XAttribute> outputs[] = {
        {conversion.RotationX(), joint.RotationX()},       {conversion.RotationY(), joint.RotationY()},
        {conversion.RotationZ(), joint.RotationZ()},       {conversion.TranslationX(), joint.TranslationX()},
        {conversion.TranslationY(), joint.TranslationY()}, {conversion.TranslationZ(), joint.TranslationZ()},
    };
    for (auto [from, to] : outputs)
        from.ConnectOutputTo(to);
}

} // namespace

// Public operations.

XRetargeting& XRetargeting::Attach(XScene* scene)
{
    m_results.clear();
    XScene& working = sceneOf(scene);
    KQutils::Vector<XObject> source, target;
    // With fewer than two transforms selected both lists stay empty, and the two steps below then
    // do nothing.
    getSelectedCharacters(working, source, target);
    // Detaching first means a source feeds one retarget node at a time: attaching it to a second
    // target releases the first.
    detach(source);
    attach(working, source, target);
    return *this;
}

XRetargeting& XRetargeting::Detach(XScene* scene)
{
    m_results.clear();
    // The first selected hierarchy is treated as the source side, because detach looks for the
    // retarget nodes that its local matrices feed.
    detach(firstSelectedJoints(sceneOf(scene)));
    return *this;
}

XRetargeting& XRetargeting::SetJointsToOrigin(XScene* scene)
{
    m_results.clear();
    setJointsToOrigin(firstSelectedJoints(sceneOf(scene)));
    return *this;
}

XRetargeting& XRetargeting::SetJointOrigins(XScene* scene)
{
    m_results.clear();
    setJointOrigins(firstSelectedJoints(sceneOf(scene)));
    return *this;
}

XRetargeting& XRetargeting::SetJointReferent(XScene* scene)
{
    m_results.clear();
    const XSelection selection = sceneOf(scene).Selection();
    if (selection.Count() < 1)
        return *this;
    // The first two selected objects are used by position, so a first or second object that is no
    // transform ends the operation. With one object selected the joint becomes its own referent.
    const XTransform joint(selection.Object(0));
    const XTransform referent(selection.Count() >= 2 ? selection.Object(1) : selection.Object(0));
    if (joint.IsValid() && referent.IsValid())
        setJointReferent(joint, referent);
    return *this;
}

XRetargeting& XRetargeting::SetJointReferentToWorld(XScene* scene)
{
    m_results.clear();
    const XSelection selection = sceneOf(scene).Selection();
    if (selection.Count() < 1)
        return *this;
    if (const XTransform joint(selection.Object(0)); joint.IsValid())
        setJointReferent(joint, XTransform());
    return *this;
}

XRetargeting& XRetargeting::ResetJointReferents(XScene* scene)
{
    m_results.clear();
    // Each joint is made its own referent, the same state new parameters start in.
    for (const XObject& joint : firstSelectedJoints(sceneOf(scene)))
        if (const XTransform transform(joint); transform.IsValid())
            setJointReferent(transform, transform);
    return *this;
}

XScene& XRetargeting::Scene() const { return XApplication::Instance().ActiveScene(); }

const XRetargeting& XRetargeting::Results(KQutils::Vector<XObject>& out) const
{
    out = m_results;
    return *this;
}

// Steps.

void XRetargeting::getSelectedCharacters(XScene& scene, KQutils::Vector<XObject>& source,
                                         KQutils::Vector<XObject>& target) const
{
    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    XTransform first, second;
    // Selection order sets the roles: the first transform is the source, the second is the target.
    // Other kinds of object are passed over, and the search stops at the second transform.
    for (const XObject& object : selected) {
        const XTransform transform(object);
        if (!transform.IsValid())
            continue;
        if (!first.IsValid()) {
            first = transform;
        } else {
            second = transform;
            break;
        }
    }
    // Both characters are collected or neither is, so callers never see a source without a
    // selected target.
    if (!second.IsValid())
        return;
    getCharacterJoints(source, first);
    getCharacterJoints(target, second);
}

// Collects joints depth first, so a parent always precedes its children and position 0 holds the
// topmost joint found first. Transforms that are not joints are left out but still searched: a
// group holding hips with children spine and leg gives hips, spine, leg.
void XRetargeting::getCharacterJoints(KQutils::Vector<XObject>& list, const XTransform& transform)
{
    // Adds the starting transform itself. In the recursive calls a child joint has already been
    // added by the loop, so the list is not empty and the joint is not added twice. A caller must
    // therefore pass an empty list.
    if (list.empty() && XJoint(transform).IsValid())
        list.push_back(transform);
    KQutils::Vector<XObject> children;
    transform.ChildTransforms(children);
    for (const XObject& child : children) {
        if (XJoint(child).IsValid())
            list.push_back(child);
        getCharacterJoints(list, XTransform(child));
    }
}

void XRetargeting::detach(const KQutils::Vector<XObject>& joints)
{
    for (const XObject& joint : joints) {
        const XTransform transform(joint);
        if (!transform.IsValid())
            continue;
        // The fed objects are gathered into a list before any is deleted, and each is checked for
        // validity again when its turn comes.
        KQutils::Vector<XObject> fed;
        transform.LocalMatrix().OutputObjects(fed);
        for (XObject& object : fed) {
            if (!object.IsValid() || object.ObjectType() != XRetarget::TypeID)
                continue;
            // The driven joints are read before the deletion, because the list is held by the node
            // being deleted.
            const KQutils::Vector<XObject> driven = XRetarget(object).TargetJoints().ObjectRefs();
            object.Delete();
            // Released only after the deletion: releaseLimitFrame refuses a joint whose RotationX
            // still has an input, which is the case while a conversion drives it.
            for (const XObject& target : driven)
                if (const XJoint targetJoint(target); targetJoint.IsValid())
                    releaseLimitFrame(targetJoint);
        }
    }
}

void XRetargeting::attach(XScene& scene, const KQutils::Vector<XObject>& source,
                          const KQutils::Vector<XObject>& target)
{
    if (source.empty() || target.empty())
        return;
    XRetarget retarget(scene.CreateObject(XRetarget::TypeID));
    initialiseRetargetNode(scene, retarget, source, target);
    m_results.push_back(retarget);
}

void XRetargeting::initialiseRetargetNode(XScene& scene, XRetarget& retarget, const KQutils::Vector<XObject>& source,
                                          const KQutils::Vector<XObject>& target)
{
    if (!retarget.IsValid() || source.empty() || target.empty())
        return;
    retarget.SetName(XRetarget::DefaultName, true);
    // Computation is off while the arrays are being sized and wired, so that the node does not
    // evaluate a half-built rig and push the result onto the target.
    retarget.AllowCompute().SetBoolean(false);
    // Clears the arrays and conversions of an earlier build, so this routine can also run on a
    // node that has been set up before.
    emptyRetarget(retarget);

    const int sourceCount = int(source.size());
    const int targetCount = int(target.size());
    // Sized before filling, because the loops below address elements by list position: element i
    // of each source array describes source joint i.
    for (XAttribute array : {retarget.SourceJoints(), retarget.InputSourceGeometry(), retarget.SourceHierarchy(),
                             retarget.SourceJointParams()})
        array.SetArraySize(sourceCount);
    for (XAttribute array : {retarget.TargetJoints(), retarget.OutputTargetGeometry(), retarget.TargetHierarchy(),
                             retarget.TargetJointParams()})
        array.SetArraySize(targetCount);

    // The source is read live: its local matrices feed the node.
    KQutils::Vector<XObject> sourceJoints;
    for (int i = 0; i < sourceCount; ++i) {
        const XJoint joint(source[i]);
        if (!joint.IsValid())
            continue;
        retarget.SourceJoints().SetObjectRef(joint, i);
        sourceJoints.push_back(joint);
        XAttribute geometry = retarget.InputSourceGeometry().Attribute(i);
        // The element takes the present matrix first and then follows the joint through the
        // connection.
        geometry.SetMatrix(joint.LocalMatrix().Matrix());
        geometry.ConnectInputTo(joint.LocalMatrix());
        // New parameters are marked rigid for each joint except the one at position 0, which is
        // the first joint met in the hierarchy. The same rule is used for the target.
        if (const XJointRetargetParams params = parametersOf(joint, i != 0); params.IsValid())
            retarget.SourceJointParams().Attribute(i).ConnectInputTo(params.Parameters());
    }
    // Parents are given as positions in the joint list, with -1 for a joint whose parent is not in
    // it.
    retarget.SourceHierarchy().SetInteger(parentPositions(sourceJoints));

    // The target is driven: its channels become outputs of the conversions.
    static constexpr XAttribute (XTransform::*ClearedChannels[])() const = {
        &XTransform::RotationX,     &XTransform::RotationY,     &XTransform::RotationZ,
        &XTransform::PreRotationX,  &XTransform::PreRotationY,  &XTransform::PreRotationZ,
        &XTransform::PostRotationX, &XTransform::PostRotationY, &XTransform::PostRotationZ,
        &XTransform::ScaleX,        &XTransform::ScaleY,        &XTransform::ScaleZ,
        &XTransform::TranslationX,  &XTransform::TranslationY,  &XTransform::TranslationZ,
    };
    KQutils::Vector<XObject> targetJoints;
    for (int i = 0; i < targetCount; ++i) {
        const XJoint joint(target[i]);
        if (!joint.IsValid())
            continue;
        retarget.TargetJoints().SetObjectRef(joint, i);
        targetJoints.push_back(joint);
        // The output starts from the joint's present pose, so the element holds a usable matrix
        // before the node first computes.
        retarget.OutputTargetGeometry().Attribute(i).SetMatrix(joint.LocalMatrix().Matrix());
        // Existing animation on the target is removed so that it does not compete with the
        // conversion. This has to come before driveTargetJoint, which connects the rotation and
        // translation channels and reads the pre- and post-rotations.
        for (const auto channel : ClearedChannels)
            (joint.*channel)().ClearAnimation();
        driveTargetJoint(scene, retarget, i, joint);
        if (const XJointRetargetParams params = parametersOf(joint, i != 0); params.IsValid()) {
            // Needed for new and reused parameters alike: new ones have just had their frame
            // connected to the limit, and reused ones may still carry that link from a time when
            // the joint was a source.
            holdDrivenLimitFrame(params, joint);
            retarget.TargetJointParams().Attribute(i).ConnectInputTo(params.Parameters());
        }
    }
    retarget.TargetHierarchy().SetInteger(parentPositions(targetJoints));

    // Runs once both sides are complete, since it works on the filled node; computation is allowed
    // again only afterwards.
    retarget.Initialise();
    retarget.AllowCompute().SetBoolean(true);
}

void XRetargeting::setJointsToOrigin(const KQutils::Vector<XObject>& joints)
{
    for (const XObject& joint : joints) {
        XTransform transform(joint);
        const XJointRetargetParams params = existingParameters(joint);
        // A joint without parameters has no stored pose and stays where it is.
        if (transform.IsValid() && params.IsValid())
            transform.SetLocalMatrix(params.Parameters().Attribute(RetargetParamsField::CentrePose).Matrix());
    }
}

void XRetargeting::setJointOrigins(const KQutils::Vector<XObject>& joints)
{
    for (const XObject& joint : joints) {
        const XTransform transform(joint);
        const XJointRetargetParams params = existingParameters(joint);
        // The reverse of setJointsToOrigin: the present local matrix becomes the centre pose.
        // Joints that were never attached have no parameters, and none are made for them here.
        if (transform.IsValid() && params.IsValid())
            params.Parameters().Attribute(RetargetParamsField::CentrePose).SetMatrix(transform.LocalMatrix().Matrix());
    }
}

void XRetargeting::setJointReferent(const XTransform& joint, const XTransform& referent)
{
    // A valid referent must be the joint itself or a parent of it; another choice leaves the
    // reference unchanged. An empty referent passes this test on purpose, as it asks for the
    // world.
    if (referent.IsValid() && !referent.Is(joint) && !referent.IsParentOf(joint))
        return;
    const XJointRetargetParams params = existingParameters(joint);
    if (!params.IsValid())
        return;
    XAttribute reference = params.Parameters().Attribute(RetargetParamsField::ReferenceJoint);
    // The world is stored as a cleared reference, not as an object.
    if (referent.IsValid())
        reference.SetObjectRef(referent);
    else
        reference.ClearObjectRef();
}

XScene& XRetargeting::sceneOf(XScene* scene) const { return scene ? *scene : Scene(); }

KQutils::Vector<XObject> XRetargeting::firstSelectedJoints(XScene& scene)
{
    KQutils::Vector<XObject> joints;
    const XSelection selection = scene.Selection();
    if (selection.Count() < 1)
        return joints;
    // Only the first selected object counts. If it is no transform, or nothing is selected, the
    // list comes back empty and the callers' loops do nothing.
    if (const XTransform transform(selection.Object(0)); transform.IsValid())
        getCharacterJoints(joints, transform);
    return joints;
}

} // namespace KQX
