#include "core/creation/XConstraintCommands.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransformObjects.h"
#include "numerics/ik/IKSolver.h"
#include "scenegraph/nodetypes/TransformNode.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace KQX {

namespace {

/// The selected objects that are transforms, in selection order.
std::vector<XTransform> selectedTransforms(const XScene& scene)
{
    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    std::vector<XTransform> transforms;
    for (const XObject& object : selected)
        if (XTransform transform(object); transform.IsValid())
            transforms.push_back(transform);
    return transforms;
}

/// The transforms below the object (a child, then its descendants, not
/// walking through objects that are no transforms) followed by the object
/// itself when it is a transform.
std::vector<XTransform> hierarchyOf(const XObject& top)
{
    std::vector<sg::Node*> nodes;
    if (sg::Node* node = top.getNode())
        node->getDescendents(nodes, sg::TransformNode::Def);
    std::vector<XTransform> hierarchy;
    for (sg::Node* node : nodes)
        hierarchy.emplace_back(XObject(node));
    if (XTransform transform(top); transform.IsValid())
        hierarchy.push_back(transform);
    return hierarchy;
}

/// A new kinematics constraint at the top of the scene that drives every
/// channel of `constrained` directly (no pre- or post-rotation is taken
/// into account); empty when the type is not registered.
XKinematicsConstraint createDrivingConstraint(XScene& scene, const XTransform& constrained)
{
    XKinematicsConstraint constraint(scene.CreateObject(XKinematicsConstraint::TypeID));
    if (!constraint.IsValid())
        return constraint;
    constraint.ParentWorldIn().ConnectInputTo(constrained.ParentWorldMatrix());
    const std::pair<XAttribute, XAttribute> channels[] = {
        {constraint.LocalTranslationOutX(), constrained.TranslationX()},
        {constraint.LocalTranslationOutY(), constrained.TranslationY()},
        {constraint.LocalTranslationOutZ(), constrained.TranslationZ()},
        {constraint.LocalEulerOutX(), constrained.RotationX()},
        {constraint.LocalEulerOutY(), constrained.RotationY()},
        {constraint.LocalEulerOutZ(), constrained.RotationZ()},
    };
    for (const auto& [output, channel] : channels)
        XAttribute(output).ConnectOutputTo(channel);
    return constraint;
}

/// Each transform is the other or lies above or below it: one branch.
bool onOneBranch(const std::vector<XTransform>& transforms)
{
    for (std::size_t i = 0; i < transforms.size(); ++i)
        for (std::size_t j = i + 1; j < transforms.size(); ++j) {
            const XTransform& a = transforms[i];
            const XTransform& b = transforms[j];
            if (a != b && !a.IsParentOf(b) && !b.IsParentOf(a))
                return false;
        }
    return true;
}

/// The pole vector's local matrix under the root R: the control
/// transform's placement relative to R; with an end transform, its rotation
/// is followed by the shortest turn of the chain plane's normal onto Y.
KQP::Matrix34 poleVectorPlacement(const XTransform& root, const XTransform& control, const XTransform& end)
{
    KQP::Matrix34 toRoot;
    toRoot.setInverseFast(root.WorldMatrix().Matrix().AsMatrix());
    KQP::Matrix34 placement = control.WorldMatrix().Matrix().AsMatrix() * toRoot;
    if (!end.IsValid())
        return placement;
    const KQP::Matrix34 endPlacement = end.WorldMatrix().Matrix().AsMatrix() * toRoot;
    KQP::Vector3 normal;
    normal.cross(placement.rows[3], endPlacement.rows[3]);
    if (normal.magnitude() == 0.0f)
        normal.set(1.0f, 0.0f, 0.0f);
    else
        normal.normalise();
    const KQP::Quat turn = KQP::IKSolver::rotationBetween(normal, KQP::Vector3(0.0f, 1.0f, 0.0f));
    KQP::Quat rotation;
    placement.toQuat(rotation);
    rotation.normalise();
    placement.fromQuat(rotation * turn);
    return placement;
}

} // namespace

void XCreateKinematicsConstraint::onInitialize()
{
    XCommand::onInitialize();
    LockTranslation().SetBoolean(true);
    LockRotation().SetBoolean(true);
}

void XCreateKinematicsConstraint::onRun()
{
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    if (selected.size() < 2)
        return;
    const XTransform constrained(selected[0]);
    if (!constrained.IsValid())
        return;
    KQutils::Vector<XObject> targets;
    for (std::size_t i = 1; i < selected.size(); ++i)
        if (XTransform(selected[i]).IsValid())
            targets.push_back(selected[i]);
    if (targets.empty())
        return;
    XKinematicsConstraint constraint(Scene().CreateObject(XKinematicsConstraint::TypeID));
    if (!constraint.IsValid())
        return;
    constraint.Constrain(constrained, targets, LockTranslation().Boolean(), LockRotation().Boolean());
    addResult(constraint);
}

void XCreateAimConstraint::onRun()
{
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    if (selected.size() < 3)
        return;
    const XTransform target(selected[0]);
    const XTransform up(selected[1]);
    const XTransform constrained(selected[2]);
    if (!target.IsValid() || !up.IsValid() || !constrained.IsValid())
        return;
    XAimConstraint constraint(Scene().CreateObject(XAimConstraint::TypeID));
    if (!constraint.IsValid())
        return;
    constraint.ParentWorldIn().ConnectInputTo(constrained.ParentWorldMatrix());
    constraint.WorldIn().ConnectInputTo(target.WorldMatrix());
    constraint.UpVectorIn().ConnectInputTo(up.WorldMatrix());
    constraint.LocalEulerOutX().ConnectOutputTo(constrained.RotationX());
    constraint.LocalEulerOutY().ConnectOutputTo(constrained.RotationY());
    constraint.LocalEulerOutZ().ConnectOutputTo(constrained.RotationZ());
    addResult(constraint);
}

void XCreatePoleVector::onRun()
{
    std::vector<XTransform> listed = selectedTransforms(Scene());
    if (listed.size() < 2 || listed.size() > 3) {
        XApplication::Instance().LogError(L"Select 2 or 3 transforms");
        return;
    }
    if (!onOneBranch(listed)) {
        XApplication::Instance().LogError(L"Selected transforms must be in same hierarchy branch");
        return;
    }

    // The root: the highest listed ancestor of the first listed transform.
    std::size_t rootIndex = 0;
    for (XTransform up = listed[0].ParentTransform(); up.IsValid(); up = up.ParentTransform()) {
        const auto found = std::find(listed.begin(), listed.end(), up);
        if (found != listed.end())
            rootIndex = static_cast<std::size_t>(found - listed.begin());
    }
    const XTransform root = listed[rootIndex];
    const bool withEnd = listed.size() == 3;
    listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(rootIndex));
    XTransform control = listed[0];
    XTransform end = withEnd ? listed[1] : XTransform();
    if (end.IsValid() && end.IsParentOf(control))
        std::swap(control, end);

    XPoleVector pole(root.CreateObject(XPoleVector::TypeID));
    if (!pole.IsValid())
        return;
    pole.ControlJoint().SetObjectRef(control);
    if (end.IsValid())
        pole.EndEffector().SetObjectRef(end);
    pole.SetName(control.Name() +
                 (end.IsValid() ? XPoleVector::DefaultControlPoleSuffix : XPoleVector::DefaultReferencePoleSuffix));
    pole.SetLocalMatrix(XMatrix(poleVectorPlacement(root, control, end)));

    // The pole vector stays at the control transform; its rotation stays
    // as placed.
    XKinematicsConstraint follow(root.CreateObject(XKinematicsConstraint::TypeID));
    if (follow.IsValid()) {
        follow.AddTarget(control);
        follow.ParentWorldIn().ConnectInputTo(pole.ParentWorldMatrix());
        follow.LocalTranslationOutX().ConnectOutputTo(pole.TranslationX());
        follow.LocalTranslationOutY().ConnectOutputTo(pole.TranslationY());
        follow.LocalTranslationOutZ().ConnectOutputTo(pole.TranslationZ());
    }
    pole.Select();
    addResult(pole);
}

void XCreateSkeletalConstraint::onRun()
{
    const std::vector<std::wstring> paths = Scene().Selection().Paths();
    if (paths.size() < 2)
        return;
    const XTransform first(Scene().Object(paths[0]));
    if (!first.IsValid())
        return;
    std::vector<std::vector<XTransform>> others;
    for (std::size_t i = 1; i < paths.size(); ++i)
        others.push_back(hierarchyOf(Scene().Object(paths[i])));

    for (const XTransform& constrained : hierarchyOf(first)) {
        XKinematicsConstraint constraint;
        for (const std::vector<XTransform>& hierarchy : others)
            for (const XTransform& match : hierarchy) {
                // The transform itself, or one below it, whose world matrix
                // depends on it (selected hierarchies that overlap, as the
                // joints of one chain): following it would feed the
                // constraint its own output, a cycle whose evaluated pose is
                // not defined.
                if (match.Name() != constrained.Name() || match == constrained || constrained.IsParentOf(match))
                    continue;
                if (!constraint.IsValid()) {
                    constraint = createDrivingConstraint(Scene(), constrained);
                    if (!constraint.IsValid())
                        return;
                    addResult(constraint);
                }
                constraint.AddTarget(match);
            }
    }
}

} // namespace KQX
