#pragma once
/// \file
/// wxUtils::NavigatorTree: a tree control whose items carry a type and
/// whose top level is made of groups. The application registers item types
/// (name, icons, and callbacks for selection, activation, context menu,
/// drag and drop, renaming and drawing) and groups (named top-level
/// branches the user may show or hide), creates items by type, and hears
/// every user action as a call on the type of the item concerned. Items
/// dragged out of the window continue as a system drag of the format
/// "NavigatorTreeSelection", readable only inside this process.

#include "widgets/tree/TreeControl.h"

#include <wx/image.h>

#include <map>
#include <memory>
#include <vector>

namespace wxUtils {

class KQMenu;
class KQMenuItem;
class NavigatorTree;
class NavigatorTreeItem;

class NavigatorItemType {
public:
    virtual ~NavigatorItemType() = default;
    virtual wxString getTypeName() const = 0;
    /// The icon for image-list slot 0 (expanded or leaf) and 1 (collapsed).
    virtual wxImage getTypeIcon(TreeControl::TreeItemState state) const = 0;
    virtual void onItemSelected(NavigatorTreeItem*) {}
    virtual void onItemDeselected(NavigatorTreeItem*) {}
    virtual void onItemActivated(NavigatorTreeItem*) {}
    /// Adds the type's commands with the tree's menu operations.
    virtual void onContextMenuShown(TreeEvent&, NavigatorTree*, NavigatorTreeItem*) {}
    virtual void onContextMenuItemSelected(NavigatorTreeItem*, int /*id*/) {}
    /// Whether the dragged item may be dropped onto the target (none: cancelled).
    virtual bool canItemDropOntoItem(NavigatorTreeItem* /*dragged*/, TreeItem* /*target*/) { return false; }
    virtual void onItemDropOntoItem(NavigatorTreeItem* /*dragged*/, TreeItem* /*target*/) {}
    virtual bool canItemRename(NavigatorTreeItem*) { return false; }
    /// Applies the name to the application's object; true shows the new label.
    virtual bool onItemRename(NavigatorTreeItem*, const wxString& /*newLabel*/) { return true; }
    virtual void preDrawItem(NavigatorTreeItem*, wxDC&) {}
    virtual void postDrawItem(NavigatorTreeItem*, wxDC&) {}
    virtual bool supportsImages() { return true; }
};

class NavigatorGroup {
public:
    NavigatorGroup();
    NavigatorGroup(const NavigatorGroup&) = default;
    NavigatorGroup& operator=(const NavigatorGroup&) = default;
    virtual ~NavigatorGroup() = default;

    /// The label of the group's root item and of its show-hide entry.
    virtual wxString getGroupName() = 0;
    virtual wxImage getGroupIcon() = 0;
    virtual void onRegister() {}
    virtual void onContextMenuShown(TreeEvent&, NavigatorTree*) {}
    virtual void onContextMenuItemSelected(int /*id*/) {}
    virtual bool canHideGroup() { return true; }

    TreeItem* getGroupRootItem() const { return m_root; }
    NavigatorTree* getNavigatorTree() const { return m_tree; }
    int getShowHideCommandId() const { return m_showHideId; }
    void init(TreeItem* root, NavigatorTree* tree);

private:
    TreeItem* m_root = nullptr;
    NavigatorTree* m_tree = nullptr;
    int m_showHideId;
};

class NavigatorTreeItem : public TreeItem {
public:
    NavigatorItemType* getItemType() const { return m_type; }
    /// The type's pre- and post-drawing around the tree column's part.
    void DrawTreeItem(wxDC& dc) override;

private:
    friend class NavigatorTree;
    NavigatorTreeItem(const wxString& label, NavigatorTree& tree, NavigatorItemType& type);

    NavigatorItemType* m_type;
};

class NavigatorTree : public TreeControl {
public:
    enum NavigatorStyle : unsigned long {
        KQNT_CUSTOM_DRAW_IMAGES = 0x40000000,
        KQNT_GROUP_VISIBILITY_MENU = 0x80000000,
    };
    /// The format of items dragged out of the window.
    static const wxString DragFormat;

    NavigatorTree() = default;
    NavigatorTree(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "NavigatorTree");
    ~NavigatorTree() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "NavigatorTree");

    /// Takes ownership; its icons join the image lists.
    void registerNavigatorItemType(NavigatorItemType* type);
    /// Takes ownership; a group that cannot be hidden is always shown.
    void registerNavigatorGroup(NavigatorGroup* group, bool show);
    NavigatorItemType* getNavigatorItemType(const wxString& name) const;
    /// With the type's icon; null for an unknown type name.
    NavigatorTreeItem* createNavigatorItem(const wxString& typeName, const wxString& label);
    /// Without an image; null for a type not registered.
    NavigatorTreeItem* createNavigatorItem(NavigatorItemType* type, const wxString& label);

    // While a group or type builds a context menu; null at any other time.
    KQMenuItem* addMenuItem(int id, const wxString& label);
    KQMenuItem* addCheckedMenuItem(int id, const wxString& label, bool checked);
    KQMenuItem* addSeparator();

    /// Connects or disconnects the selection handlers (connected at first).
    void enableSelectionUpdate(bool enable);
    virtual void onSelectionChanged() {}
    bool onCustomDrawTreeItemImage(wxDC& dc, const TreeItem& item) override;

    const std::vector<NavigatorGroup*>& getGroups() const { return m_groups; }
    /// Shows a hidden group or hides a shown one, as its menu entry does.
    void toggleGroup(NavigatorGroup& group);
    /// The context menu the last context-menu event built (for inspection).
    const KQMenu* getLastContextMenu() const { return m_lastMenu.get(); }

private:
    void init();
    void onItemSelected(TreeEvent& event);
    void onItemDeselected(TreeEvent& event);
    void onSelectionChangedEvent(TreeEvent& event);
    void onItemActivated(TreeEvent& event);
    void onContextMenu(TreeEvent& event);
    void onBeginDrag(TreeEvent& event);
    void onSetTreeItemsEnabledStates(TreeEvent& event);
    void onDragLeaveWindow(TreeEvent& event);
    void onEndDrag(TreeEvent& event);
    void onRenameStart(TreeEvent& event);
    void onRenameEnd(TreeEvent& event);
    void onGroupShowHideToggle(wxCommandEvent& event);
    void onGroupMenuItemSelected(wxCommandEvent& event);
    void onItemMenuItemSelected(wxCommandEvent& event);
    void flushContextMenuCommands();
    /// The item as a navigator item, or null.
    static NavigatorTreeItem* asNavigatorItem(TreeItem* item);
    bool isInTree(const TreeItem* item) const;

    std::vector<std::unique_ptr<NavigatorItemType>> m_types;
    std::vector<NavigatorGroup*> m_groups;
    std::map<const NavigatorItemType*, int> m_typeImages;
    std::vector<int> m_groupCommands;
    std::vector<int> m_itemCommands;
    KQMenu* m_collectingMenu = nullptr;
    std::vector<int>* m_collectingCommands = nullptr;
    NavigatorGroup* m_contextGroup = nullptr;
    NavigatorTreeItem* m_contextItem = nullptr;
    bool m_selectionUpdate = false;
    std::unique_ptr<KQMenu> m_lastMenu;
};

} // namespace wxUtils
