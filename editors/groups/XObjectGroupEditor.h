#pragma once
/// \file
/// KQXUI::XObjectGroupEditor: the base of the editors that show one of the
/// scene's trees of object groups (display, collision or selection groups)
/// in a navigator tree. A concrete editor passes the object type name of its
/// groups and its membership policy, and implements `doReload` by building
/// the tree of its kind's root group with `createTreeItems`.
///
/// The tree mirrors the group tree depth first in the groups' own order:
/// the root group and every folder as folder items, separators as separator
/// items without a label, other groups as group items labelled with their
/// `Label`. Beside the label each row shows the group's colour and a check
/// box per flag the policy drives (active, visible, selectable, editable).
/// Everything shown lives in the scene's group objects: every flag, colour,
/// expansion, order and focus edit goes through them (one undo step each)
/// and the tree is rebuilt from them, so nothing of the editor's own
/// outlives a reload. The tree selection and the groups' `IsFocused` flags
/// follow each other both ways.

#include "core/objects/XObjectGroup.h"
#include "editors/base/XEditor.h"
#include "platform/kqutils/TwoWayMapHelper.h"
#include "platform/kqutils/Vector.h"
#include "widgets/tree/NavigatorTree.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace KQXUI {

class XObjectGroupEditor : public wxUtils::NavigatorTree, public XEditor {
public:
    // Item type names.
    static const wxString ItemType;      ///< "ObjectGroupType"
    static const wxString FolderType;    ///< "ObjectGroupFolderType"
    static const wxString SeparatorType; ///< "ObjectGroupSeparatorType"
    // Icons, under the resources folder.
    static const wxString ImageFolder;               ///< "Images/"
    static const wxString ImageGroupItem;            ///< "GroupItem16.png"
    static const wxString ImageGroupFolderExpanded;  ///< "GroupFolderExpanded16.png"
    static const wxString ImageGroupFolderCollapsed; ///< "GroupFolderCollapsed16.png"
    static const wxString NewItemPrefix;   ///< "New "
    static const wxString NewFolderSuffix; ///< "Folder"
    // Column headers.
    static const wxString ColourColumnTitle;       ///< empty
    static const wxString IsActiveColumnTitle;     ///< "A"
    static const wxString IsVisibleColumnTitle;    ///< "V"
    static const wxString IsSelectableColumnTitle; ///< "S"
    static const wxString IsEditableColumnTitle;   ///< "E"
    static const wxString NameColumnTitle;         ///< "Name"
    static constexpr int ImageSize = 16;
    static constexpr int ColourColumnWidth = 28;
    static constexpr int FlagColumnWidth = 20;
    static constexpr int ColourColumn = 0;
    static constexpr int IsActiveColumn = 1;
    static constexpr int IsVisibleColumn = 2;
    static constexpr int IsSelectableColumn = 3;
    static constexpr int IsEditableColumn = 4;
    static constexpr int NameColumn = 5;

    /// The commands, in the order of their identifiers and menu labels.
    enum Command {
        NewGroupCommand, NewFolderCommand, NewSeparatorCommand, RenameCommand, DeleteCommand, MoveUpCommand,
        MoveDownCommand, SelectCommand, ClearItemsCommand, AddSelectedItemsCommand, RemoveSelectedItemsCommand,
        CommandCount
    };
    /// "New ", "New Folder", …, "Remove Selected Items"; the first is
    /// completed with the display name of the group type.
    static const std::array<wxString, CommandCount> CommandLabels;

    /// Keeps the group type name and the policy (not owned); joins the
    /// application's scene observers and makes the command identifiers.
    XObjectGroupEditor(KQX::XScene& scene, const std::wstring& groupType, KQX::XObjectGroupPolicy& policy);
    ~XObjectGroupEditor() override;

    /// The tree window under `parent`, with the three group item types and
    /// the columns set up; it stays empty until the first `Reload`.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);
    /// Sets the columns up again and rebuilds the tree from the scene.
    void Reload();

    const std::wstring& GroupType() const { return m_groupType; }
    KQX::XObjectGroupPolicy& Policy() const { return *m_policy; }
    /// The tree window itself: a hidden pane does no work.
    wxWindow* Window() const override { return const_cast<XObjectGroupEditor*>(this); }

    // Scene observer.
    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;

    // The tree and its map of group identifiers to items.
    /// The group an item shows; an empty handle for an item not in the map.
    virtual KQX::XObjectGroup findObjectGroupInMap(const wxUtils::TreeItem* item) const;
    virtual wxUtils::TreeItem* findTreeItemInMap(const KQX::XObjectGroup& group) const;
    int commandId(Command command) const { return m_commandIds[command]; }
    /// The context menu for `item` (its item type's), popped up at `point`
    /// (the tree's logical coordinates); the item becomes the focus item.
    void showContextMenu(wxUtils::TreeItem* item, const wxPoint& point);
    /// The menu the last `showContextMenu` built (for inspection).
    const wxUtils::KQMenu* lastContextMenu() const { return m_lastMenu.get(); }
    /// Replaces the scene selection with the group's objects, one step; the
    /// tree selection stays.
    void selectGroupObjects(const KQX::XObjectGroup& group);

    /// "DisplayGroup" → "Display Group": a blank before each capital that
    /// follows a character that is no capital; "IKHandle" stays.
    static std::wstring convertToDisplayName(const std::wstring& name);
    /// The folder or group base label and the count of its kind in the tree.
    std::wstring getGroupLabel(const KQX::XObjectGroup& group) const;

    /// The tree selection goes into the groups' focus, one step.
    void onSelectionChanged() override;
    bool requiresUpperSeparator(const wxUtils::TreeItem&) override { return false; }
    bool requiresLowerSeparator(const wxUtils::TreeItem&) override { return false; }

protected:
    virtual void onBeginRename(wxUtils::TreeEvent&) {}
    virtual void onEndRename(wxUtils::TreeEvent& event);
    /// Rebuilds the tree from the scene's root group of the editor's kind.
    virtual void doReload() = 0;
    /// Replaces the tree's items by those of `root` and its descendants;
    /// an invalid group leaves the tree empty. Ends by selecting the items
    /// of the focused groups.
    virtual void createTreeItems(const KQX::XObjectGroup& root);
    virtual void registerTreeItemTypes();

    void initializeTreeControl();
    void initializeTreeItem(wxUtils::TreeItem* item, const KQX::XObjectGroup& group);
    void recursiveAddTreeItems(const KQX::XObjectGroup& group, wxUtils::TreeItem* item);
    KQX::XObjectGroup getFocusedObjectGroup() const;
    /// Focuses the group alone (inside the caller's change block) and
    /// selects its item.
    void setFocus(const KQX::XObjectGroup& group);
    void setSelectionFromFocus();
    /// The items of the focused groups become the tree selection, without
    /// selection events.
    void updateSelectionFromFocus();

private:
    void initializeCommands();
    void bindRenameHandlers();
    void renameTreeItem(const KQX::XObjectGroup& group);
    /// Runs `first`, then `edit` on the group of each selected item, in one
    /// change block.
    template <class Edit>
    void forEachSelectedGroup(Edit edit, const std::function<void()>& first = {});
    /// Rebuilds the tree once the tree's current event is over (the tree
    /// still uses the item it reported).
    void requestReload();
    /// Reload at once, or after the tree's event while one is handled.
    void reloadForChange();
    /// Marks the handling of a tree event for its scope: the edits it makes
    /// rebuild the tree only after the event.
    class TreeEventScope {
    public:
        explicit TreeEventScope(XObjectGroupEditor& editor) : m_editor(editor) { ++m_editor.m_treeEventDepth; }
        ~TreeEventScope() { --m_editor.m_treeEventDepth; }
        TreeEventScope(const TreeEventScope&) = delete;
        TreeEventScope& operator=(const TreeEventScope&) = delete;

    private:
        XObjectGroupEditor& m_editor;
    };

    void onCreateGroup(wxCommandEvent&);
    void onCreateFolder(wxCommandEvent&);
    void onCreateSeparator(wxCommandEvent&);
    void onRename(wxCommandEvent&);
    void onDelete(wxCommandEvent&);
    void onMoveUp(wxCommandEvent&);
    void onMoveDown(wxCommandEvent&);
    void onSelectItems(wxCommandEvent&);
    void onClearItems(wxCommandEvent&);
    void onAddSelectedItems(wxCommandEvent&);
    void onRemoveSelectedItems(wxCommandEvent&);
    void onToggleFlag(wxUtils::TreeEvent& event);
    void onToggleExpansion(wxUtils::TreeEvent& event);
    void onEditColour(wxUtils::TreeEvent& event);

    std::array<int, CommandCount> m_commandIds{};
    std::wstring m_groupType;
    KQX::XObjectGroup m_rootGroup;
    std::unique_ptr<KQutils::TwoWayMapHelper<int, wxUtils::TreeItem*>> m_itemMap;
    KQX::XObjectGroupPolicy* m_policy;
    KQutils::Vector<KQX::XObject> m_selectedGroups;
    std::unique_ptr<wxUtils::KQMenu> m_lastMenu;
    bool m_reloadPending = false;
    /// A flag click's first event switched every selected group.
    bool m_flagGestureDone = false;
    int m_treeEventDepth = 0;
};

} // namespace KQXUI
