// The group tree's item types: icons, activation and the context menu.
#include "editors/groups/GroupTreeItemTypes.h"

#include "editors/groups/XObjectGroupEditor.h"
#include "framework/env/EnvData.h"
#include "framework/app/VEKglobals.h"
#include "widgets/menus/KQMenu.h"

#include <wx/bitmap.h>
#include <wx/dir.h>
#include <wx/log.h>

namespace KQXUI {

// Each failure returns the same black square, so callers get a drawable image and need no check of
// their own.
wxImage GroupManagerType::loadIcon(const wxString& fileName)
{
    constexpr int size = XObjectGroupEditor::ImageSize;
    wxImage black(size, size, true);
    const VEK::EnvData* env = VEK::gVEK.envData;
    if (!env)
        return black;
    const wxString folder = env->getAppResourcesDir() + XObjectGroupEditor::ImageFolder;
    // An empty name would leave only the folder to load. GroupFolderType passes one on purpose, to
    // get the black image for a state it has no icon for.
    if (!wxDir::Exists(folder) || fileName.empty())
        return black;
    // The image library takes ownership of the handler and keeps it for the whole program, so it
    // is added only when none is registered yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet; // a missing or broken file gives the black icon
    wxImage icon;
    if (!icon.LoadFile(folder + fileName, wxBITMAP_TYPE_PNG) || !icon.IsOk())
        return black;
    return icon;
}

void GroupManagerType::onContextMenuShown(wxUtils::TreeEvent& event, wxUtils::NavigatorTree* tree,
                                          wxUtils::NavigatorTreeItem* item)
{
    if (m_editor && tree)
        m_editor->showContextMenu(item, event.GetPoint());
}

wxString GroupItemType::getTypeName() const { return XObjectGroupEditor::ItemType; }

wxImage GroupItemType::getTypeIcon(wxUtils::TreeControl::TreeItemState) const
{
    return loadIcon(XObjectGroupEditor::ImageGroupItem);
}

// The item type knows no group: one instance serves all items of its kind, and the editor's map
// tells which group the item stands for.
void GroupItemType::onItemActivated(wxUtils::NavigatorTreeItem* item)
{
    if (Editor() && item)
        Editor()->selectGroupObjects(Editor()->findObjectGroupInMap(item));
}

wxString GroupFolderType::getTypeName() const { return XObjectGroupEditor::FolderType; }

wxImage GroupFolderType::getTypeIcon(wxUtils::TreeControl::TreeItemState state) const
{
    switch (state) {
    case wxUtils::TreeControl::TreeItemExpanded: return loadIcon(XObjectGroupEditor::ImageGroupFolderExpanded);
    case wxUtils::TreeControl::TreeItemCollapsed: return loadIcon(XObjectGroupEditor::ImageGroupFolderCollapsed);
    }
    return loadIcon(wxString());
}

void GroupFolderType::onItemActivated(wxUtils::NavigatorTreeItem* item)
{
    // Reported as the expansion box reports it, so that the group keeps the
    // state over the next rebuild.
    if (item && Editor()) {
        // Toggled first, so that whoever handles the event finds the item in its new state.
        item->ToggleExpansion();
        Editor()->FireCollapseStateChangeEvent(item);
    }
}

wxString GroupSeparatorType::getTypeName() const { return XObjectGroupEditor::SeparatorType; }

// The editor's menu ---------------------------------------------------------------

void XObjectGroupEditor::showContextMenu(wxUtils::TreeItem* item, const wxPoint& point)
{
    // The menu's commands carry an identifier but no item, so the focus item has to name the
    // clicked group before the menu opens.
    SetFocusItem(item);
    const KQX::XObjectGroup group = findObjectGroupInMap(item);
    // Handles are compared by object identifier: the root is the group whose own root has the same
    // identifier.
    const bool root = group.IsValid() && group.RootGroup().ObjectID() == group.ObjectID();
    const bool separator = group.IsSeparator();
    const bool folder = group.IsFolder();
    // The editor owns the menu, which outlives this call so that lastContextMenu() can return it;
    // the next call replaces it.
    m_lastMenu = std::make_unique<wxUtils::KQMenu>(-1);
    wxUtils::KQMenu& menu = *m_lastMenu;
    // Only the first label is completed: for the group type DisplayGroup, "New " becomes "New
    // Display Group".
    const auto entry = [&](Command command) {
        const wxString label =
            command == NewGroupCommand ? CommandLabels[command] + convertToDisplayName(m_groupType) : CommandLabels[command];
        menu.add(commandId(command), label, false, false, wxString());
    };
    menu.addSeparator();
    for (Command command : {NewGroupCommand, NewFolderCommand, NewSeparatorCommand})
        entry(command);
    // The root group can be neither moved, renamed nor deleted from the menu. A separator shows no
    // label, so it gets the other three entries without Rename.
    if (!root) {
        menu.addSeparator();
        entry(MoveUpCommand);
        entry(MoveDownCommand);
        menu.addSeparator();
        if (!separator)
            entry(RenameCommand);
        entry(DeleteCommand);
    }
    // Plain groups get the membership entries and Select, folders Select alone, and separators
    // nothing more.
    if (!folder && !separator) {
        menu.addSeparator();
        for (Command command : {AddSelectedItemsCommand, RemoveSelectedItemsCommand, ClearItemsCommand})
            entry(command);
        menu.addSeparator();
        entry(SelectCommand);
    } else if (folder) {
        menu.addSeparator();
        entry(SelectCommand);
    }
    popupMenu(menu, point);
}

} // namespace KQXUI
