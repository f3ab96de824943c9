/*
 * Turns the events of a tree control into calls on the type object of the item concerned, and
 * manages the top-level branches called groups. Types and groups are registered first; items are
 * then created from a registered type and keep a plain pointer to it. Handlers cast the event's or
 * the selected item to a navigator item and pass over those that are not, such as group roots. A
 * context menu is built in one pass: the group or type adds commands through the tree, their ids
 * are bound, and the choice arrives later at the remembered group or item.
 */
#include "widgets/tree/NavigatorTree.h"

#include "widgets/dnd/KQUserDataObject.h"
#include "widgets/menus/KQMenu.h"

#include <wx/dc.h>
#include <wx/dnd.h>
#include <wx/imaglist.h>

#include <algorithm>

namespace wxUtils {

const wxString NavigatorTree::DragFormat = "NavigatorTreeSelection";

NavigatorGroup::NavigatorGroup() : m_showHideId(wxNewId()) {}

// Called by registerNavigatorGroup before onRegister, so a group can already use its root item and
// tree there.
void NavigatorGroup::init(TreeItem* root, NavigatorTree* tree)
{
    m_root = root;
    m_tree = tree;
}

// The type comes in as a reference, so getItemType is not null and handlers call through it
// unchecked. The item does not own it; the tree's m_types does.
NavigatorTreeItem::NavigatorTreeItem(const wxString& label, NavigatorTree& tree, NavigatorItemType& type)
    : TreeItem(label, tree, false), m_type(&type)
{
}

// What preDrawItem paints lies under the item's own drawing, and what postDrawItem paints lies
// over it.
void NavigatorTreeItem::DrawTreeItem(wxDC& dc)
{
    m_type->preDrawItem(this, dc);
    TreeItem::DrawTreeItem(dc);
    m_type->postDrawItem(this, dc);
}

NavigatorTree::NavigatorTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

bool NavigatorTree::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name)
{
    // A failed base creation returns before init, so no image lists, root item or handlers are set
    // up.
    if (!TreeControl::Create(parent, id, pos, size, style, name))
        return false;
    init();
    return true;
}

NavigatorTree::~NavigatorTree()
{
    // The root of a hidden group hangs in no tree, so it is deleted here; a shown one is left to
    // the tree. This has to run while the tree's root still exists, because isInTree compares
    // against it.
    for (NavigatorGroup* group : m_groups) {
        if (!isInTree(group->getGroupRootItem()))
            delete group->getGroupRootItem();
        delete group;
    }
    m_groups.clear();
    m_types.clear();
}

void NavigatorTree::init()
{
    AssignImageList(new wxImageList(16, 16, true), 0);
    AssignImageList(new wxImageList(16, 16, true), 1);
    SetRoot(new TreeItem("Root", *this));
    // The flag starts as false, so this call really connects the selection handlers.
    enableSelectionUpdate(true);
    Bind(wxUTILS_EVT_TREE_ITEM_CONTEXT_MENU, &NavigatorTree::onContextMenu, this);
    Bind(wxUTILS_EVT_TREE_ITEM_ACTIVATED, &NavigatorTree::onItemActivated, this);
    Bind(wxUTILS_EVT_TREE_BEGIN_DRAG, &NavigatorTree::onBeginDrag, this);
    Bind(wxUTILS_EVT_TREE_SET_ENABLED_STATES, &NavigatorTree::onSetTreeItemsEnabledStates, this);
    Bind(wxUTILS_EVT_TREE_DRAGGING_LEAVING_WINDOW, &NavigatorTree::onDragLeaveWindow, this);
    Bind(wxUTILS_EVT_TREE_END_DRAG, &NavigatorTree::onEndDrag, this);
    Bind(wxUTILS_EVT_TREE_BEGIN_LABEL_EDIT, &NavigatorTree::onRenameStart, this);
    Bind(wxUTILS_EVT_TREE_END_LABEL_EDIT, &NavigatorTree::onRenameEnd, this);
}

void NavigatorTree::enableSelectionUpdate(bool enable)
{
    // Connected once: a second connection would make every type hear each
    // selection twice.
    if (enable == m_selectionUpdate)
        return;
    m_selectionUpdate = enable;
    if (enable) {
        Bind(wxUTILS_EVT_TREE_ITEM_SELECTED, &NavigatorTree::onItemSelected, this);
        Bind(wxUTILS_EVT_TREE_ITEM_DESELECTED, &NavigatorTree::onItemDeselected, this);
        Bind(wxUTILS_EVT_TREE_SEL_CHANGED, &NavigatorTree::onSelectionChangedEvent, this);
    } else {
        // Unbind finds a connection only by the same event, method and object that were given to
        // Bind.
        Unbind(wxUTILS_EVT_TREE_ITEM_SELECTED, &NavigatorTree::onItemSelected, this);
        Unbind(wxUTILS_EVT_TREE_ITEM_DESELECTED, &NavigatorTree::onItemDeselected, this);
        Unbind(wxUTILS_EVT_TREE_SEL_CHANGED, &NavigatorTree::onSelectionChangedEvent, this);
    }
}

// A null item and a plain TreeItem both give null, which is how the handlers skip the tree's root
// and the group roots.
NavigatorTreeItem* NavigatorTree::asNavigatorItem(TreeItem* item) { return dynamic_cast<NavigatorTreeItem*>(item); }

bool NavigatorTree::isInTree(const TreeItem* item) const
{
    // The root counts as being in the tree. A null item, or a tree without a root, gives false.
    return item && (item == GetRoot() || (GetRoot() && item->IsDescendantOf(GetRoot())));
}

void NavigatorTree::registerNavigatorItemType(NavigatorItemType* type)
{
    if (!type)
        return;
    // A type already held must not go into a second unique_ptr, or it would be deleted twice.
    const bool known = std::any_of(m_types.begin(), m_types.end(), [type](const auto& t) { return t.get() == type; });
    if (!known)
        m_types.emplace_back(type);
    // Such a type gets no entry in m_typeImages, so items created by its name receive the image
    // index -1.
    if (!type->supportsImages())
        return;
    for (int slot = 0; slot < 2; ++slot) {
        const wxImage icon = type->getTypeIcon(static_cast<TreeItemState>(slot));
        const int index = GetImageList(slot)->Add(wxBitmap(icon));
        if (slot == 0)
            m_typeImages[type] = index;
        if (hasKQStyle(KQNT_CUSTOM_DRAW_IMAGES))
            GetCustomDrawImageList(slot).push_back(icon);
    }
}

void NavigatorTree::registerNavigatorGroup(NavigatorGroup* group, bool show)
{
    if (!group)
        return;
    // The destructor deletes each entry of this list, so a group may stand in it only once.
    if (std::find(m_groups.begin(), m_groups.end(), group) == m_groups.end())
        m_groups.push_back(group);
    const int image = GetImageList(0)->Add(wxBitmap(group->getGroupIcon()));
    auto* root = new TreeItem(group->getGroupName(), *this, false);
    root->SetImageIndex(image);
    group->init(root, this);
    group->onRegister();
    // A group that cannot be hidden is added even when show is false. Otherwise the root stays
    // detached, reachable through the group alone, until toggleGroup inserts it.
    if (show || !group->canHideGroup())
        GetRoot()->AddChild(root);
    if (group->canHideGroup())
        Bind(wxEVT_MENU, &NavigatorTree::onGroupShowHideToggle, this, group->getShowHideCommandId());
}

NavigatorItemType* NavigatorTree::getNavigatorItemType(const wxString& name) const
{
    for (const auto& type : m_types)
        if (type->getTypeName() == name)
            return type.get();
    return nullptr;
}

NavigatorTreeItem* NavigatorTree::createNavigatorItem(const wxString& typeName, const wxString& label)
{
    NavigatorItemType* type = getNavigatorItemType(typeName);
    if (!type)
        return nullptr;
    // The type was just found in m_types, so the overload's own check passes and the result needs
    // no null test.
    NavigatorTreeItem* item = createNavigatorItem(type, label);
    const auto image = m_typeImages.find(type);
    item->SetImageIndex(image != m_typeImages.end() ? image->second : -1);
    return item;
}

NavigatorTreeItem* NavigatorTree::createNavigatorItem(NavigatorItemType* type, const wxString& label)
{
    // An unregistered type is refused because the item would keep a pointer to an object this tree
    // does not own.
    const bool known = std::any_of(m_types.begin(), m_types.end(), [type](const auto& t) { return t.get() == type; });
    if (!type || !known)
        return nullptr;
    return new NavigatorTreeItem(label, *this, *type);
}

KQMenuItem* NavigatorTree::addMenuItem(int id, const wxString& label)
{
    // The menu pointer is set only while onContextMenu runs the callbacks, so a call at another
    // time adds nothing and returns null.
    if (!m_collectingMenu)
        return nullptr;
    // Each id is listed once, so that binding and unbinding match one to one. Adding id 10 twice
    // and 11 once gives three menu entries but the list 10, 11.
    if (std::find(m_collectingCommands->begin(), m_collectingCommands->end(), id) == m_collectingCommands->end())
        m_collectingCommands->push_back(id);
    return m_collectingMenu->add(id, label, false, false, wxString());
}

KQMenuItem* NavigatorTree::addCheckedMenuItem(int id, const wxString& label, bool checked)
{
    if (!m_collectingMenu)
        return nullptr;
    if (std::find(m_collectingCommands->begin(), m_collectingCommands->end(), id) == m_collectingCommands->end())
        m_collectingCommands->push_back(id);
    return m_collectingMenu->addChecked(id, label, checked, wxString());
}

KQMenuItem* NavigatorTree::addSeparator()
{
    return m_collectingMenu ? m_collectingMenu->addSeparator() : nullptr;
}

void NavigatorTree::onItemSelected(TreeEvent& event)
{
    if (NavigatorTreeItem* item = asNavigatorItem(event.GetItem()))
        item->getItemType()->onItemSelected(item);
}

void NavigatorTree::onItemDeselected(TreeEvent& event)
{
    if (NavigatorTreeItem* item = asNavigatorItem(event.GetItem()))
        item->getItemType()->onItemDeselected(item);
}

void NavigatorTree::onSelectionChangedEvent(TreeEvent&) { onSelectionChanged(); }

void NavigatorTree::onItemActivated(TreeEvent&)
{
    if (NavigatorTreeItem* item = asNavigatorItem(GetSelectedItem()))
        item->getItemType()->onItemActivated(item);
}

// The handlers are unbound before the lists are cleared, since the lists are the only record of
// which ids were bound. Dropping the two context pointers ends the previous menu's claim on its
// target.
void NavigatorTree::flushContextMenuCommands()
{
    for (int id : m_groupCommands)
        Unbind(wxEVT_MENU, &NavigatorTree::onGroupMenuItemSelected, this, id);
    for (int id : m_itemCommands)
        Unbind(wxEVT_MENU, &NavigatorTree::onItemMenuItemSelected, this, id);
    m_groupCommands.clear();
    m_itemCommands.clear();
    m_contextGroup = nullptr;
    m_contextItem = nullptr;
}

void NavigatorTree::onContextMenu(TreeEvent& event)
{
    flushContextMenuCommands();
    TreeItem* item = event.GetItem();
    NavigatorGroup* owningGroup = nullptr;
    // Only a click on the group's root item itself counts; an item further down the branch leaves
    // owningGroup null.
    for (NavigatorGroup* group : m_groups)
        if (item && group->getGroupRootItem() == item) {
            owningGroup = group;
            break;
        }
    m_lastMenu = std::make_unique<KQMenu>(-1);
    KQMenu& menu = *m_lastMenu;
    // The visibility entries appear for a click on empty space or on a group root, not on other
    // items. Their ids are not collected here, because registerNavigatorGroup has already bound
    // them to onGroupShowHideToggle.
    if (hasKQStyle(KQNT_GROUP_VISIBILITY_MENU) && (!item || owningGroup))
        for (NavigatorGroup* group : m_groups) {
            KQMenuItem* entry = menu.addChecked(group->getShowHideCommandId(), group->getGroupName(),
                                                isInTree(group->getGroupRootItem()), wxString());
            entry->enable(group->canHideGroup());
        }
    m_collectingMenu = &menu;
    if (owningGroup) {
        m_contextGroup = owningGroup;
        m_collectingCommands = &m_groupCommands;
        owningGroup->onContextMenuShown(event, this);
    }
    if (NavigatorTreeItem* navigatorItem = asNavigatorItem(item)) {
        m_contextItem = navigatorItem;
        m_collectingCommands = &m_itemCommands;
        navigatorItem->getItemType()->onContextMenuShown(event, this, navigatorItem);
    }
    // Closes the building phase; from here on addMenuItem and its relatives return null again.
    m_collectingMenu = nullptr;
    m_collectingCommands = nullptr;
    for (int id : m_groupCommands)
        Bind(wxEVT_MENU, &NavigatorTree::onGroupMenuItemSelected, this, id);
    for (int id : m_itemCommands)
        Bind(wxEVT_MENU, &NavigatorTree::onItemMenuItemSelected, this, id);
    // The popup shows a copy and returns at once; the chosen command comes
    // later, to the handlers bound above.
    popupMenu(menu, event.GetPoint());
}

void NavigatorTree::onGroupMenuItemSelected(wxCommandEvent& event)
{
    if (m_contextGroup)
        m_contextGroup->onContextMenuItemSelected(event.GetId());
}

void NavigatorTree::onItemMenuItemSelected(wxCommandEvent& event)
{
    if (m_contextItem)
        m_contextItem->getItemType()->onContextMenuItemSelected(m_contextItem, event.GetId());
}

void NavigatorTree::onGroupShowHideToggle(wxCommandEvent& event)
{
    for (NavigatorGroup* group : m_groups)
        if (group->getShowHideCommandId() == event.GetId()) {
            toggleGroup(*group);
            return;
        }
}

void NavigatorTree::toggleGroup(NavigatorGroup& group)
{
    TreeItem* root = group.getGroupRootItem();
    // Remove only detaches the root: the group keeps the pointer and the same item is inserted
    // again when the group is next shown.
    if (isInTree(root)) {
        root->Remove();
        return;
    }
    // Shown groups keep their registration order.
    const auto self = std::find(m_groups.begin(), m_groups.end(), &group);
    TreeItem* before = nullptr;
    // Looks for the nearest later group that is shown. With groups A, B, C and only C shown,
    // showing A puts it before C. The test for end keeps an unregistered group from stepping past
    // the end of the list.
    for (auto later = self == m_groups.end() ? self : self + 1; later != m_groups.end(); ++later)
        if (isInTree((*later)->getGroupRootItem())) {
            before = (*later)->getGroupRootItem();
            break;
        }
    GetRoot()->InsertChild(root, before);
    Refresh();
}

void NavigatorTree::onBeginDrag(TreeEvent& event) { event.Skip(); }

void NavigatorTree::onSetTreeItemsEnabledStates(TreeEvent&)
{
    for (TreeItem* item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
        // One willing item in the selection is enough to enable a target. Of three dragged items
        // with one that accepts, the target is enabled, and onEndDrag asks again so that only that
        // one is dropped.
        const bool accepted = std::any_of(GetSelection().begin(), GetSelection().end(), [item](TreeItem* selected) {
            NavigatorTreeItem* dragged = asNavigatorItem(selected);
            return dragged && dragged->getItemType()->canItemDropOntoItem(dragged, item);
        });
        item->Enable(accepted);
    }
}

void NavigatorTree::onEndDrag(TreeEvent& event)
{
    TreeItem* target = event.GetItem();
    // A copy, because a type's drop callback may move items or change the selection while this
    // loop is running.
    const ItemList selection = GetSelection();
    for (TreeItem* selected : selection) {
        NavigatorTreeItem* dragged = asNavigatorItem(selected);
        if (dragged && dragged->getItemType() && dragged->getItemType()->canItemDropOntoItem(dragged, target))
            dragged->getItemType()->onItemDropOntoItem(dragged, target);
    }
    event.Skip();
}

void NavigatorTree::onDragLeaveWindow(TreeEvent&)
{
    // The data object receives the address of the live selection. DoDragDrop returns only when the
    // drag is over, so the local data and source last as long as they are needed.
    KQUserDataObject data(DragFormat, const_cast<ItemList*>(&GetSelection()));
    wxDropSource source(data, this);
    source.DoDragDrop(0);
}

void NavigatorTree::onRenameStart(TreeEvent& event)
{
    NavigatorTreeItem* item = asNavigatorItem(GetSelectedItem());
    // The default canItemRename is false, so editing is vetoed unless the type overrides it. Items
    // without a type are not vetoed here.
    if (item && !item->getItemType()->canItemRename(item))
        event.Veto();
}

void NavigatorTree::onRenameEnd(TreeEvent& event)
{
    NavigatorTreeItem* item = asNavigatorItem(GetSelectedItem());
    // Skipping lets the event go on so that the new label takes effect; a type that returns false
    // stops it here.
    if (item && item->getItemType()->onItemRename(item, event.GetLabel()))
        event.Skip();
}

bool NavigatorTree::onCustomDrawTreeItemImage(wxDC& dc, const TreeItem& item)
{
    if (!hasKQStyle(KQNT_CUSTOM_DRAW_IMAGES))
        return false;
    // A collapsed item draws from list 1, an expanded one or a leaf from list 0. An index of -1 or
    // one past the end returns false, meaning that nothing was drawn here.
    const std::vector<wxImage>& images = GetCustomDrawImageList(item.IsCollapsed() ? 1 : 0);
    const int index = item.GetImageIndex();
    if (index < 0 || index >= static_cast<int>(images.size()))
        return false;
    const wxRect rect = item.GetImageRect();
    dc.DrawBitmap(wxBitmap(images[index]), rect.x, rect.y, false);
    return true;
}

} // namespace wxUtils
