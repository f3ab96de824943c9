// What the object model asks of a scene: its empty stand-in, the children of
// a removed object, and copyability.

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneObject.h"

namespace KQX {

XScene XScene::Undefined;

namespace {

/// The scene's origin transform, or an empty handle when it has none.
XObject originOf(const XScene& scene)
{
    if (!scene.SceneGraph())
        return XObject();
    const XSceneObject origin(scene.SceneGraph()->Node(XSceneObject::OriginName));
    return origin.IsSceneOrigin() ? XObject(origin) : XObject();
}

} // namespace

void XScene::ReparentChildObjects(XObject& object)
{
    const XObject parent = object.Parent();
    XObject target = parent.IsValid() ? parent : originOf(*this);
    if (!target.IsValid())
        return;
    KQutils::Vector<XObject> children;
    object.ChildObjects(children);
    for (XObject& child : children)
        if (child.IsValid())
            child.SetParent(target);
}

bool XScene::queryIsCopyable(const XObject& object) const { return !XSceneObject(object).IsSceneOrigin(); }

} // namespace KQX
