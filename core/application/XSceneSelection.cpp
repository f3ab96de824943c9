// KQX::XScene: the edits of whatever is selected (rename, unparent, remove,
// delete, copy, reparent), each one undo step, and undo and redo.

#include "core/application/XScene.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"

namespace KQX {

namespace {

enum class AfterEdit { KeepSelection, ClearSelection };

/// Runs `edit` on each object selected at the call, in selection order,
/// inside one change block of the scene. Clearing the selection of objects
/// the edit took away belongs to the same block: one undo step gives back
/// the objects and their selection.
template <class Edit>
void editSelection(XScene& scene, const std::wstring& label, Edit&& edit,
                   AfterEdit after = AfterEdit::KeepSelection)
{
    KQutils::Vector<XObject> objects;
    scene.Selection().Objects(objects);
    const XChangeBlock block(scene, label);
    for (XObject& object : objects)
        edit(object);
    if (after == AfterEdit::ClearSelection)
        scene.Selection().Clear();
}

} // namespace

XScene& XScene::RenameSelection(const std::wstring& name)
{
    editSelection(*this, std::wstring(), [&name](XObject& object) { object.SetName(name); });
    return *this;
}

XScene& XScene::UnparentSelection()
{
    editSelection(*this, std::wstring(), [](XObject& object) { object.Unparent(); });
    return *this;
}

XScene& XScene::RemoveSelection()
{
    editSelection(*this, std::wstring(), [](XObject& object) { object.Remove(); }, AfterEdit::ClearSelection);
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    return UpdateViewports();
}

XScene& XScene::DeleteSelection()
{
    editSelection(*this, std::wstring(), [](XObject& object) { object.Delete(); }, AfterEdit::ClearSelection);
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    return UpdateViewports();
}

XScene& XScene::CopySelection()
{
    const XChangeBlock block(*this, std::wstring());
    const XSelection selection = Selection();
    if (!selection.IsValid())
        return *this;
    const int count = selection.Count();
    for (int index = 0; index < count; ++index)
        selection.Object(index).Copy();
    return *this;
}

XScene& XScene::ReparentSelection(std::wstring path)
{
    const XChangeBlock block(*this, L"Reparenting objects");
    KQutils::Vector<XObject> objects;
    Selection().Objects(objects);
    // No path: the last selected object is the parent (looking up the empty
    // path would log a lookup failure the user never asked for).
    XObject target;
    if (!path.empty())
        target = XObject(getNode(path));
    if (!target.IsValid() && objects.size() > 1) {
        target = objects.back();
        objects.pop_back();
    }
    if (target.IsValid())
        for (XObject& object : objects)
            object.SetParent(target);
    return *this;
}

XScene& XScene::Undo()
{
    if (SceneGraph())
        SceneGraph()->Undo();
    return *this;
}

XScene& XScene::Redo()
{
    if (SceneGraph())
        SceneGraph()->Redo();
    return *this;
}

} // namespace KQX
