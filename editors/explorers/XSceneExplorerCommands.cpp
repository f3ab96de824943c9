// The scene explorer's item types, its context menu and the commands the
// menu entries run on the focus item's object.
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSelection.h"
#include "editors/explorers/XSceneExplorer.h"
#include "editors/explorers/XSceneExplorerItemTypes.h"
#include "widgets/menus/KQMenu.h"

#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>

namespace KQXUI {

// Item types --------------------------------------------------------------

wxImage SceneExplorerItemType::getTypeIcon(wxUtils::TreeControl::TreeItemState) const
{
    // Icons leave this method at 16 by 16 pixels on every path, whether loaded, scaled or blank,
    // so the rows line up.
    constexpr int size = XSceneExplorer::ImageSize;
    const wxString file = XSceneExplorer::iconFile(m_typeName);
    if (!file.empty() && wxFileName::FileExists(file)) {
        // Loading a PNG needs its handler registered in wxImage. The check keeps a second icon
        // from adding it again, and wxImage owns the handler once added, so it is not deleted
        // here.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage icon;
        // Quietly: a broken file is as good as a missing one.
        wxLogNull quiet;
        // A file of another size is scaled rather than refused: a 32 by 32 image comes back as 16
        // by 16.
        if (icon.LoadFile(file, wxBITMAP_TYPE_PNG) && icon.IsOk())
            return icon.GetWidth() == size && icon.GetHeight() == size ? icon
                                                                        : icon.Scale(size, size, wxIMAGE_QUALITY_HIGH);
    }
    wxImage blank(size, size);
    // InitAlpha makes the image fully opaque, so it would show as a black square. Zeroing the 16 *
    // 16 = 256 alpha bytes afterwards makes it transparent.
    blank.InitAlpha();
    std::fill_n(blank.GetAlpha(), size * size, 0);
    return blank;
}

void SceneExplorerItemType::onContextMenuShown(wxUtils::TreeEvent& event, wxUtils::NavigatorTree* tree,
                                               wxUtils::NavigatorTreeItem* item)
{
    // An item type that was given no explorer shows no menu.
    if (m_explorer && tree)
        m_explorer->showContextMenu(item, event.GetPoint());
}

// The context menu ----------------------------------------------------------

void XSceneExplorer::showContextMenu(wxUtils::TreeItem* item, const wxPoint& point)
{
    // This has to come before the popup: the handlers receive only a menu event and find their
    // object through the focus item.
    SetFocusItem(item);
    const KQX::XObject object = Scene().Object(getObjectPath(item));
    const auto entry = [this](wxUtils::KQMenu& menu, Command command) {
        menu.add(commandId(command), CommandLabels[command]);
    };
    // The menu is held in a member so that it outlives this call. The next call destroys it, so a
    // pointer from lastContextMenu is good only until then.
    m_lastMenu = std::make_unique<wxUtils::KQMenu>(-1);
    wxUtils::KQMenu& menu = *m_lastMenu;
    // An item whose path leads to no valid object is titled as the scene root.
    menu.addTitle(object.IsValid() ? wxString(object.Name()) : SceneNodeName);
    for (Command command : {CopyPathCommand, RenameCommand, RemoveCommand, DeleteCommand, SelectTypeCommand})
        entry(menu, command);
    if (object.ChildCount() != 0) {
        wxUtils::KQMenu branch(-1);
        for (Command command : {BranchSelectCommand, BranchExpandCommand, BranchCollapseCommand})
            entry(branch, command);
        menu.addSeparator();
        menu.addSubMenu(branch, BranchSubMenu);
    }
    KQX::XSelection selection = Scene().Selection();
    // With one object selected or none, the item's own commands are enough and the selection part
    // is left out.
    if (selection.Count() > 1) {
        KQutils::Vector<KQX::XObject> selected;
        selection.Objects(selected);
        // The clicked object itself is not asked.
        const auto allOthers = [&](bool (KQX::XObject::*supports)() const) {
            // Example: with A, B and C selected and the menu opened on A, only B and C are asked.
            // For reparenting, A is the new parent and does not move itself.
            return std::all_of(selected.begin(), selected.end(), [&](const KQX::XObject& other) {
                return other.ObjectID() == object.ObjectID() || (other.*supports)();
            });
        };
        menu.addTitle(SelectionTitle);
        entry(menu, SelectionExpandCommand);
        if (object.IsValid() && object.SupportsChildObjects() && allOthers(&KQX::XObject::SupportsReparenting))
            entry(menu, SelectionReparentCommand);
        if (allOthers(&KQX::XObject::SupportsDeletion)) {
            if (menu.getItemCount() > 0)
                menu.addSeparator();
            entry(menu, SelectionDeleteCommand);
        }
    }
    popupMenu(menu, point);
}

void XSceneExplorer::bindCommands()
{
    using Handler = void (XSceneExplorer::*)(wxCommandEvent&);
    // The position in this table is the Command value, so the order must match the enum: onRename
    // stands at index 4 because RenameCommand is 4. A handler left out would still compile,
    // shifting those after it and leaving a null pointer at the end.
    static constexpr Handler handlers[CommandCount] = {
        &XSceneExplorer::onCopyPath,        &XSceneExplorer::onSelect,         &XSceneExplorer::onDeselect,
        &XSceneExplorer::onSelectType,      &XSceneExplorer::onRename,         &XSceneExplorer::onDelete,
        &XSceneExplorer::onRemove,          &XSceneExplorer::onBranchSelect,   &XSceneExplorer::onBranchDeselect,
        &XSceneExplorer::onBranchExpand,    &XSceneExplorer::onBranchCollapse, &XSceneExplorer::onSelectionExpand,
        &XSceneExplorer::onSelectionReparent, &XSceneExplorer::onSelectionDelete};
    // The identifiers must already be in m_commandIds, since Bind copies the value it is given
    // here.
    for (int command = 0; command < CommandCount; ++command)
        Bind(wxEVT_MENU, handlers[command], this, m_commandIds[command]);
    Bind(wxUtils::wxUTILS_EVT_TREE_BEGIN_LABEL_EDIT, &XSceneExplorer::onBeginRename, this);
    Bind(wxUtils::wxUTILS_EVT_TREE_END_LABEL_EDIT, &XSceneExplorer::onEndRename, this);
}

// Commands ----------------------------------------------------------------

KQX::XObject XSceneExplorer::focusObject() const { return Scene().Object(focusPath()); }

std::wstring XSceneExplorer::focusPath() const { return getObjectPath(GetFocusItem()); }

void XSceneExplorer::inChangeBlock(const wchar_t* label, const std::function<void()>& edit)
{
    // The block is a local object, so it ends when this function returns, after the edit has run,
    // and also if the edit throws. The edit runs before the return, which lets callers capture
    // their locals by reference.
    KQX::XChangeBlock block(Scene(), label);
    edit();
}

void XSceneExplorer::onCopyPath(wxCommandEvent&)
{
    const std::wstring path = focusPath();
    inChangeBlock(L"copy path", [&] {
        if (wxTheClipboard->Open()) {
            // The clipboard takes ownership of the data object, so it is not deleted here. Close
            // belongs only to an Open that succeeded.
            wxTheClipboard->SetData(new wxTextDataObject(path));
            wxTheClipboard->Close();
        }
    });
}

void XSceneExplorer::onSelect(wxCommandEvent&)
{
    inChangeBlock(L"select", [this] { Scene().Selection().Select(focusPath()); });
}

void XSceneExplorer::onDeselect(wxCommandEvent&)
{
    inChangeBlock(L"deselect", [this] { Scene().Selection().Deselect(focusPath()); });
}

void XSceneExplorer::onSelectType(wxCommandEvent&)
{
    const KQX::XObject object = focusObject();
    // Returning before the change block opens keeps a click without a valid object from starting
    // an undo step.
    if (!object.IsValid())
        return;
    inChangeBlock(L"select type",
                  [&] { Scene().Selection().SelectByType(object.ObjectType(), KQX::IsObjectType); });
}

void XSceneExplorer::onRename(wxCommandEvent&)
{
    // This only opens the label editor. The scene's name changes later, in onEndRename, which has
    // its own change block.
    if (wxUtils::TreeItem* item = GetFocusItem())
        EditLabel(item);
}

void XSceneExplorer::onDelete(wxCommandEvent&)
{
    // Only the scene is edited here. The items follow through the scene observer, so the handler
    // must not remove them itself.
    inChangeBlock(L"delete", [this] { Scene().DeleteObjects(focusPath()); });
}

void XSceneExplorer::onRemove(wxCommandEvent&)
{
    inChangeBlock(L"remove", [this] { Scene().RemoveObjects(focusPath()); });
}

void XSceneExplorer::onBranchSelect(wxCommandEvent&)
{
    inChangeBlock(L"select branch", [this] { selectBranch(focusPath()); });
}

void XSceneExplorer::onBranchDeselect(wxCommandEvent&)
{
    inChangeBlock(L"deselect branch", [this] { deselectBranch(focusPath()); });
}

// Opening and closing rows changes the view and not the scene, so these handlers use no change
// block.
void XSceneExplorer::onBranchExpand(wxCommandEvent&) { expandBranch(focusPath()); }

void XSceneExplorer::onBranchCollapse(wxCommandEvent&) { collapseBranch(focusPath()); }

// Starting at the scene's origin makes the walk cover the items of the whole scene, whatever item
// has the focus.
void XSceneExplorer::onSelectionExpand(wxCommandEvent&) { expandSelection(Scene().Origin()); }

void XSceneExplorer::onSelectionReparent(wxCommandEvent&)
{
    // The focus item is the new parent and the selected objects are what moves.
    inChangeBlock(L"reparent selection", [this] { Scene().ReparentSelection(focusPath()); });
}

void XSceneExplorer::onSelectionDelete(wxCommandEvent&)
{
    inChangeBlock(L"delete selection", [this] { Scene().DeleteSelection(); });
}

// Skip lets the event travel on to other handlers, so editing starts as usual.
void XSceneExplorer::onBeginRename(wxUtils::TreeEvent& event) { event.Skip(); }

void XSceneExplorer::onEndRename(wxUtils::TreeEvent& event)
{
    // The core may refuse the name or make it unique: the label shows the
    // name the object really has.
    wxUtils::TreeItem* item = event.GetItem() ? event.GetItem() : GetFocusItem();
    KQX::XObject object = findObjectInMap(item);
    if (!object.IsValid())
        return;
    inChangeBlock(L"rename", [&] { object.SetName(event.GetLabel().ToStdWstring()); });
    // The label is taken from the object after SetName, not from the typed text. If "Arm" was
    // typed and the core made it "Arm1", the row reads "Arm1".
    renameTreeItem(object);
}

// Branches ----------------------------------------------------------------

void XSceneExplorer::recursiveListChildren(const wxUtils::TreeItem* item, std::vector<std::wstring>& out) const
{
    // A path without an item gives null here, so the caller's list stays empty.
    if (!item)
        return;
    // An item with an empty path is left out, but its children are still visited.
    if (std::wstring path = getObjectPath(item); !path.empty())
        out.push_back(std::move(path));
    // For A with children B and D, and C below B, the list becomes A, B, C, D.
    for (const wxUtils::TreeItem* child : item->GetChildren())
        recursiveListChildren(child, out);
}

void XSceneExplorer::selectBranch(const std::wstring& path)
{
    std::vector<std::wstring> paths;
    recursiveListChildren(findTreeItemInMap(path), paths);
    // The paths are gathered first and passed in one call, so the tree is not being walked while
    // the selection changes.
    Scene().Selection().Select(paths);
}

void XSceneExplorer::deselectBranch(const std::wstring& path)
{
    std::vector<std::wstring> paths;
    recursiveListChildren(findTreeItemInMap(path), paths);
    Scene().Selection().Deselect(paths);
}

void XSceneExplorer::expandBranch(const std::wstring& path)
{
    if (wxUtils::TreeItem* item = findTreeItemInMap(path))
        ExpandAll(item);
}

void XSceneExplorer::collapseBranch(const std::wstring& path)
{
    if (wxUtils::TreeItem* item = findTreeItemInMap(path))
        CollapseAll(item);
}

void XSceneExplorer::expandSelection(const KQX::XObject& object)
{
    const KQX::XSelection selection = Scene().Selection();
    // The lambda calls itself, so it needs a named std::function, captured by reference.
    const std::function<void(wxUtils::TreeItem*)> walk = [&](wxUtils::TreeItem* item) {
        const KQX::XObject shown = findObjectInMap(item);
        // EnsureVisible also opens the rows above the item, so each selected object is uncovered
        // even though only the last one decides the scroll position.
        if (shown.IsValid() && selection.IsSelected(shown))
            EnsureVisible(item);
        for (wxUtils::TreeItem* child : item->GetChildren())
            walk(child);
    };
    if (wxUtils::TreeItem* item = findTreeItemInMap(object.ObjectID()))
        walk(item);
}

void XSceneExplorer::deleteItem(const std::wstring& path)
{
    // The cursor is restored when this object goes out of scope, after the removal is done.
    wxBusyCursor busy;
    Scene().RemoveObjects(path);
}

} // namespace KQXUI
