#include "core/commands/XHierarchyCommands.h"

#include "core/application/XScene.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

namespace KQX {

namespace {

/// The selection, taken once: the walks below do not follow later changes.
KQutils::Vector<XObject> selectedObjects(const XScene& scene)
{
    KQutils::Vector<XObject> objects;
    scene.Selection().Objects(objects);
    return objects;
}

/// The physics constraint that a selected object stands for: a physics
/// joint's constraint, a constraint itself, or the object fed by the world
/// matrix of a transform (or of a shape's transform). Physics joints and
/// constraints are transforms too, so they are tested first.
XPhysicsConstraint constraintOf(const XObject& object)
{
    if (object.IsType(XPhysicsJoint::TypeID))
        return XPhysicsJoint(object).PhysicsConstraint();
    if (object.IsType(XPhysicsConstraint::TypeID))
        return XPhysicsConstraint(object);
    if (const XTransform transform(object); transform.IsValid())
        return XPhysicsConstraint(transform.WorldMatrix().OutputObject(0));
    if (const XShape shape(object); shape.IsValid())
        return XPhysicsConstraint(shape.Transform().WorldMatrix().OutputObject(0));
    return XPhysicsConstraint();
}

} // namespace

void XDelete::onRun() { Scene().DeleteSelection(); }

void XRemove::onRun() { Scene().RemoveSelection(); }

void XParent::onRun() { Scene().ReparentSelection(); }

void XUnparent::onRun() { Scene().UnparentSelection(); }

void XZoomToFit::onRun() { Scene().ZoomToFit(); }

void XGroup::onRun()
{
    XScene& scene = Scene();
    const KQutils::Vector<XObject> objects = selectedObjects(scene);
    XObject group = scene.CreateObject(XTransform::TypeID);
    group.SetName(L"group");
    for (const XObject& object : objects) {
        if (!object.SupportsReparenting())
            continue;
        XObject moved = object.SupportsType(XShape::TypeID) ? object.Parent() : object;
        moved.SetParent(group);
    }
}

void XSetKey::onRun()
{
    for (const XObject& object : selectedObjects(Scene())) {
        if (XTransform transform(object); transform.IsValid())
            transform.AutoSetKeyframe();
        else if (const XShape shape(object); shape.IsValid())
            shape.Transform().AutoSetKeyframe();
    }
}

void XCharacterize::onRun()
{
    for (const XObject& object : selectedObjects(Scene()))
        if (XTransform transform(object); transform.IsValid())
            transform.Characterize();
}

void XSetConstraintTarget::onRun()
{
    KQutils::Vector<XObject> objects = selectedObjects(Scene());
    if (objects.size() < 2)
        return;
    const XTransform target(objects.back());
    if (!target.IsValid())
        return;
    objects.pop_back();
    for (const XObject& object : objects)
        constraintOf(object).ConnectTarget(target);
}

void XClearConstraintTarget::onRun()
{
    for (const XObject& object : selectedObjects(Scene()))
        constraintOf(object).DisconnectTarget();
}

} // namespace KQX
