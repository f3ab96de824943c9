// KQX::XSceneObject: selecting through the scene's selection object.

#include "core/objects/XSceneObject.h"

#include "core/application/XScene.h"
#include "core/objects/XSelection.h"

namespace KQX {

namespace {

/// The selection of the object's scene when the object supports selection;
/// an empty handle otherwise.
XSelection sceneSelectionFor(const XSceneObject& object)
{
    return object.SupportsSelection() ? object.Scene().Selection() : XSelection();
}

} // namespace

void XSceneObject::Select()
{
    if (XSelection selection = sceneSelectionFor(*this); selection.IsValid())
        selection.Select(*this);
}

void XSceneObject::SelectAppend()
{
    if (XSelection selection = sceneSelectionFor(*this); selection.IsValid())
        selection.Append(*this);
}

void XSceneObject::Deselect()
{
    if (XSelection selection = sceneSelectionFor(*this); selection.IsValid())
        selection.Deselect(*this);
}

} // namespace KQX
