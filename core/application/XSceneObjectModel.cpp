// What the object model asks of a scene: the children of a removed object,
// and copyability.

#include "core/application/XScene.h"

namespace KQX {

void XScene::ReparentChildObjects(XObject& object)
{
    const XObject parent = object.Parent();
    XObject target = parent.IsValid() ? parent : XObject(Origin());
    if (!target.IsValid())
        return;
    KQutils::Vector<XObject> children;
    object.ChildObjects(children);
    for (XObject& child : children)
        if (child.IsValid())
            child.SetParent(target);
}

bool XScene::queryIsCopyable(const XObject& object) const { return !object.Is(Origin()) || !Origin().IsValid(); }

bool XScene::querySupportsEditMode(const XObject& object, int mode) const
{
    const XObjectController* controller = FindObjectController(object);
    return controller && controller->SupportsEditMode(mode);
}

} // namespace KQX
