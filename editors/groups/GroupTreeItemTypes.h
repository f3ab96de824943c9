#pragma once
/// \file
/// The item types of the object-group trees: `GroupManagerType`, the base
/// that holds the group editor the type belongs to and opens its context
/// menu, and its three kinds of item: plain groups (`GroupItemType`), folders
/// and the root group (`GroupFolderType`) and separators
/// (`GroupSeparatorType`). Their names and icon files are constants of the
/// editor. Every item may be renamed in place.

#include "widgets/tree/NavigatorTree.h"

namespace KQXUI {

class XObjectGroupEditor;

class GroupManagerType : public wxUtils::NavigatorItemType {
public:
    explicit GroupManagerType(XObjectGroupEditor* editor) : m_editor(editor) {}
    GroupManagerType(const GroupManagerType&) = default;
    GroupManagerType& operator=(const GroupManagerType&) = default;

    XObjectGroupEditor* Editor() const { return m_editor; }
    /// The editor's menu for the item: creation entries, then move, rename,
    /// delete and membership entries as the item's kind allows.
    void onContextMenuShown(wxUtils::TreeEvent& event, wxUtils::NavigatorTree* tree,
                            wxUtils::NavigatorTreeItem* item) override;
    void onContextMenuItemSelected(wxUtils::NavigatorTreeItem*, int) override {}
    bool canItemRename(wxUtils::NavigatorTreeItem*) override { return true; }

    /// The icon file under the resources' image folder as a 16-pixel
    /// image; a black one when the folder or the file is missing.
    static wxImage loadIcon(const wxString& fileName);

private:
    XObjectGroupEditor* m_editor;
};

class GroupItemType : public GroupManagerType {
public:
    using GroupManagerType::GroupManagerType;
    wxString getTypeName() const override;
    wxImage getTypeIcon(wxUtils::TreeControl::TreeItemState state) const override;
    /// Replaces the scene selection with the group's objects.
    void onItemActivated(wxUtils::NavigatorTreeItem* item) override;
};

class GroupFolderType : public GroupManagerType {
public:
    using GroupManagerType::GroupManagerType;
    wxString getTypeName() const override;
    /// The expanded or the collapsed folder icon.
    wxImage getTypeIcon(wxUtils::TreeControl::TreeItemState state) const override;
    /// Toggles the item's expansion.
    void onItemActivated(wxUtils::NavigatorTreeItem* item) override;
};

class GroupSeparatorType : public GroupManagerType {
public:
    using GroupManagerType::GroupManagerType;
    wxString getTypeName() const override;
    /// An empty image: separators have no icon.
    wxImage getTypeIcon(wxUtils::TreeControl::TreeItemState) const override { return wxImage(); }
    bool supportsImages() override { return false; }
};

} // namespace KQXUI
