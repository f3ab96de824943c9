#include "core/commands/XHierarchyCommands.h"

#include "core/application/XApplication.h"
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

/// A run that found nothing to work on says why (the program shows the
/// error in its status bar), instead of ending silently.
void reportNothingDone(const wchar_t* why)
{
    if (XApplication* application = XApplication::Existing())
        application->Log(KQutils::BasicLogger::ERR, why);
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
    bool keyed = false;
    for (const XObject& object : selectedObjects(Scene())) {
        if (XTransform transform(object); transform.IsValid())
            transform.AutoSetKeyframe();
        else if (const XShape shape(object); shape.IsValid())
            shape.Transform().AutoSetKeyframe();
        else
            continue;
        keyed = true;
    }
    if (!keyed)
        reportNothingDone(L"Set Key needs a transform, joint or shape selected");
}

void XCharacterize::onRun()
{
    bool characterized = false;
    for (const XObject& object : selectedObjects(Scene()))
        if (XTransform transform(object); transform.IsValid()) {
            transform.Characterize();
            characterized = true;
        }
    if (!characterized)
        reportNothingDone(L"Characterize needs the root transform or joint of a hierarchy selected");
}

void XSetConstraintTarget::onRun()
{
    KQutils::Vector<XObject> objects = selectedObjects(Scene());
    const XTransform target(objects.empty() ? XObject() : objects.back());
    if (objects.size() < 2 || !target.IsValid()) {
        reportNothingDone(L"Set Constraint Target needs the constrained objects and then the target transform selected");
        return;
    }
    objects.pop_back();
    for (const XObject& object : objects)
        constraintOf(object).ConnectTarget(target);
}

void XClearConstraintTarget::onRun()
{
    const KQutils::Vector<XObject> objects = selectedObjects(Scene());
    if (objects.empty())
        reportNothingDone(L"Clear Constraint Target needs the constrained objects selected");
    for (const XObject& object : objects)
        constraintOf(object).DisconnectTarget();
}

} // namespace KQX
