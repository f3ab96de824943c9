// The group editor's tree: its columns, its items built from the scene's
// group tree, the two-way focus and selection, and the scene callbacks.
#include "editors/groups/XObjectGroupEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"
#include "core/objects/XObjectDef.h"
#include "core/objects/XObjectGroupPolicy.h"
#include "editors/groups/GroupTreeItemTypes.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/menus/KQMenu.h"

#include <cmath>

namespace KQXUI {

const wxString XObjectGroupEditor::ItemType = "ObjectGroupType";
const wxString XObjectGroupEditor::FolderType = "ObjectGroupFolderType";
const wxString XObjectGroupEditor::SeparatorType = "ObjectGroupSeparatorType";
const wxString XObjectGroupEditor::ImageFolder = "Images/";
const wxString XObjectGroupEditor::ImageGroupItem = "GroupItem16.png";
const wxString XObjectGroupEditor::ImageGroupFolderExpanded = "GroupFolderExpanded16.png";
const wxString XObjectGroupEditor::ImageGroupFolderCollapsed = "GroupFolderCollapsed16.png";
const wxString XObjectGroupEditor::NewItemPrefix = "New ";
const wxString XObjectGroupEditor::NewFolderSuffix = "Folder";
const wxString XObjectGroupEditor::ColourColumnTitle = "";
const wxString XObjectGroupEditor::IsActiveColumnTitle = "A";
const wxString XObjectGroupEditor::IsVisibleColumnTitle = "V";
const wxString XObjectGroupEditor::IsSelectableColumnTitle = "S";
const wxString XObjectGroupEditor::IsEditableColumnTitle = "E";
const wxString XObjectGroupEditor::NameColumnTitle = "Name";
// Indexed by Command, so the order must follow the enumeration. The first label ends in a blank
// because the group type's display name is appended to it.
const std::array<wxString, XObjectGroupEditor::CommandCount> XObjectGroupEditor::CommandLabels = {
    "New ",   "New Folder", "New Separator", "Rename",     "Delete",
    "Move Up", "Move Down", "Select",        "Clear Items", "Add Selected Items",
    "Remove Selected Items"};

namespace {

/// Several items selected, labels drawn in the name column, images from
/// the item types, no expansion boxes or connectors, the hidden root.
constexpr long GroupTreeStyle = 0x5E202000;

using CheckState = wxUtils::KQColumnItemAttr::CheckState;

/// A flag box: no box is 0; unchecked when the group's own flag is off,
/// checked when it and every parent's are on, indeterminate when a parent
/// switches it off.
CheckState flagState(bool own, bool recursive)
{
    // The group's own flag is tested first: a group that is off itself shows unchecked even when a
    // parent is off too.
    if (!own)
        return wxUtils::KQColumnItemAttr::CheckStateUnchecked;
    return recursive ? wxUtils::KQColumnItemAttr::CheckStateChecked : wxUtils::KQColumnItemAttr::CheckStateMixed;
}

unsigned char colourByte(float channel) { return static_cast<unsigned char>(std::trunc(channel * 255.0f)); }

} // namespace

XObjectGroupEditor::XObjectGroupEditor(KQX::XScene& scene, const std::wstring& groupType,
                                       KQX::XObjectGroupPolicy& policy)
    : XEditor(scene),
      m_groupType(groupType),
      m_itemMap(std::make_unique<KQutils::TwoWayMapHelper<int, wxUtils::TreeItem*>>()),
      m_policy(&policy)
{
    KQX::XApplication::Instance().AddSceneObserver(this);
    initializeCommands();
}

XObjectGroupEditor::~XObjectGroupEditor()
{
    // Existing() may give null, and then there is no observer list left to leave.
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
}

bool XObjectGroupEditor::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    if (!NavigatorTree::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, GroupTreeStyle, "NavigatorTree"))
        return false;
    bindRenameHandlers();
    // The item types have to be known before the first Reload, because createTreeItems makes its
    // items by type name.
    registerTreeItemTypes();
    initializeTreeControl();
    return true;
}

void XObjectGroupEditor::Reload()
{
    // The columns come first, since the rows that doReload builds put their colour, check boxes
    // and label into them by column number.
    initializeTreeControl();
    doReload();
}

void XObjectGroupEditor::registerTreeItemTypes()
{
    registerNavigatorItemType(new GroupItemType(this));
    registerNavigatorItemType(new GroupFolderType(this));
    registerNavigatorItemType(new GroupSeparatorType(this));
}

// Scene callbacks ---------------------------------------------------------------

void XObjectGroupEditor::OnSceneLoaded(KQX::XScene*)
{
    // A hidden editor skips the work and keeps its old rows until the next Reload.
    if (IsVisible())
        Reload();
}

void XObjectGroupEditor::OnSceneChanged(const KQX::XSceneChange& change, bool transient)
{
    // A transient change is undone before it is committed; a change of
    // another scene says nothing about this one's groups.
    if (transient || !IsVisible() || &change.Scene() != &Scene())
        return;
    const KQX::XObjectDef* definition = change.Scene().ObjectDefinition(m_groupType);
    if (!definition)
        return;
    if (change.IsTypeChanged(definition))
        reloadForChange();
    if (!change.IsObjectDeleted())
        return;
    // A node gone with the change can no longer say its type: a deletion
    // of one reloads as a group's does.
    KQutils::Vector<KQX::XObject> deleted;
    change.DeletedObjects(deleted);
    for (const KQX::XObject& object : deleted)
        if (!object.IsValid() || object.IsType(definition->ObjectType())) {
            // One reload covers the whole change, so the search ends at the first deleted object
            // that counts.
            reloadForChange();
            return;
        }
}

// Columns and items ---------------------------------------------------------------

void XObjectGroupEditor::initializeTreeControl()
{
    showColumnHeader(true);
    // Column 0 is only given its title, while columns 1 to 5 are added below.
    setColumnHeaderText(ColourColumn, ColourColumnTitle);
    const std::pair<int, const wxString*> titles[] = {{IsActiveColumn, &IsActiveColumnTitle},
                                                      {IsVisibleColumn, &IsVisibleColumnTitle},
                                                      {IsSelectableColumn, &IsSelectableColumnTitle},
                                                      {IsEditableColumn, &IsEditableColumnTitle},
                                                      {NameColumn, &NameColumnTitle}};
    for (const auto& [column, title] : titles)
        addColumn(column, *title);
    const KQX::XObjectGroupPolicy& policy = *m_policy;
    // Indexed by column number, so the order must match the constants from ColourColumn (0) to
    // NameColumn (5). The name column is shown under every policy.
    const bool shown[] = {policy.AffectsColour(), policy.AffectsActivity(), policy.AffectsVisibility(),
                          policy.AffectsSelectability(), policy.AffectsEditability(), true};
    for (int column = ColourColumn; column <= NameColumn; ++column) {
        showColumn(column, shown[column]);
        const bool name = column == NameColumn;
        // The name column alone can be resized and sizes itself; the colour column is fixed at 28
        // and the flag columns at 20.
        if (!name)
            setColumnWidth(column, column == ColourColumn ? ColourColumnWidth : FlagColumnWidth);
        setColumnAllowResize(column, name);
        setColumnAutosize(column, name);
    }
    SetTreeControlColumnIndex(NameColumn);
    initializeTreeItem(GetRoot(), KQX::XObjectGroup());
}

void XObjectGroupEditor::createTreeItems(const KQX::XObjectGroup& root)
{
    // Selection and focus handling start from this handle and do nothing to the groups until a
    // valid root has been stored.
    if (root.IsValid())
        m_rootGroup = root;
    // The focus item names the group the context menu's commands act on:
    // a rebuild between the right click and the choice keeps it.
    const int focusedId = m_itemMap->getKey(GetFocusItem());
    // Emptied before the items are deleted, so that no entry is left pointing at a deleted item.
    // The focused identifier is read earlier because it is found through this map.
    m_itemMap->clear();
    wxUtils::TreeItem* top = GetRoot();
    if (top)
        top->DeleteAllChildren();
    // The scene's root group becomes a row of its own below the tree's hidden root, and it is a
    // folder item whatever its flags say.
    if (top && root.IsValid())
        if (wxUtils::TreeItem* item = createNavigatorItem(FolderType, root.Label().String())) {
            initializeTreeItem(item, root);
            m_itemMap->add(root.ObjectID(), item);
            top->AddChild(item);
            recursiveAddTreeItems(root, item);
        }
    // Identifier 0 stands for no group, here as in findObjectGroupInMap. A focused group that has
    // left the tree finds no item, and the focus is not set.
    if (wxUtils::TreeItem* focus = focusedId ? m_itemMap->getValue(focusedId) : nullptr)
        SetFocusItem(focus);
    // The old selection went with the old items; the groups' focus flags bring it back.
    updateSelectionFromFocus();
}

void XObjectGroupEditor::recursiveAddTreeItems(const KQX::XObjectGroup& group, wxUtils::TreeItem* item)
{
    if (!group.IsValid() || !item || !group.IsFolder())
        return;
    for (int i = 0; i < group.ChildGroupCount(); ++i) {
        const KQX::XObjectGroup child = group.ChildGroup(i);
        if (!child.IsValid())
            continue;
        const bool separator = child.IsSeparator();
        // The folder test comes first, so it decides for a group that answers yes to both. The
        // item type chosen here later decides the icon and what activation does.
        wxUtils::TreeItem* childItem =
            child.IsFolder() ? createNavigatorItem(FolderType, child.Label().String())
            : separator      ? createNavigatorItem(SeparatorType, wxString())
                             : createNavigatorItem(ItemType, child.Label().String());
        if (!childItem)
            continue;
        initializeTreeItem(childItem, child);
        childItem->SetIsSeparator(separator);
        item->AddChild(childItem);
        // An identifier already mapped keeps its first item.
        if (!m_itemMap->getValue(child.ObjectID()))
            m_itemMap->add(child.ObjectID(), childItem);
        // Called for every kind of child: the test at the top ends the descent at groups that are
        // no folders.
        recursiveAddTreeItems(child, childItem);
    }
}

void XObjectGroupEditor::initializeTreeItem(wxUtils::TreeItem* item, const KQX::XObjectGroup& group)
{
    if (!item)
        return;
    // Done before the validity test, because initializeTreeControl passes the tree's own root with
    // an empty group: that item needs its columns but has nothing to show in them.
    item->setNumberOfColumns();
    if (!group.IsValid())
        return;
    if (!group.IsFolder()) {
        const KQX::XColour colour = group.GroupColour();
        item->setColumnColour(ColourColumn,
                              wxColour(colourByte(colour.Red), colourByte(colour.Green), colourByte(colour.Blue)));
    }
    // A separator keeps the colour set above but has no boxes in columns 1 to 4. Returning here
    // also leaves its expansion alone.
    if (group.IsSeparator()) {
        for (int column = IsActiveColumn; column <= IsEditableColumn; ++column)
            item->setColumnCheckboxState(column, wxUtils::KQColumnItemAttr::CheckStateNone);
        return;
    }
    // All four boxes are set whatever the policy says; a flag it does not drive is out of sight
    // because its column is hidden.
    item->setColumnCheckboxState(IsActiveColumn,
                                 flagState(group.IsActive().Boolean(), group.IsActiveRecursive()));
    item->setColumnCheckboxState(IsVisibleColumn,
                                 flagState(group.IsVisible().Boolean(), group.IsVisibleRecursive()));
    item->setColumnCheckboxState(IsSelectableColumn,
                                 flagState(group.IsSelectable().Boolean(), group.IsSelectableRecursive()));
    item->setColumnCheckboxState(IsEditableColumn,
                                 flagState(group.IsEditable().Boolean(), group.IsEditableRecursive()));
    // Expansion is read from the group, so a rebuild brings back the folders as they were recorded
    // there.
    if (group.IsExpanded().Boolean())
        item->Expand();
    else
        item->Collapse();
}

KQX::XObjectGroup XObjectGroupEditor::findObjectGroupInMap(const wxUtils::TreeItem* item) const
{
    // The map's keys are non-const pointers, hence the cast; the item is only looked up. The map
    // holds identifiers instead of handles, so the group is fetched from the scene at each call.
    const int id = m_itemMap->getKey(const_cast<wxUtils::TreeItem*>(item));
    return id ? KQX::XObjectGroup(Scene().Object(id)) : KQX::XObjectGroup();
}

wxUtils::TreeItem* XObjectGroupEditor::findTreeItemInMap(const KQX::XObjectGroup& group) const
{
    return group.IsValid() ? m_itemMap->getValue(group.ObjectID()) : nullptr;
}

void XObjectGroupEditor::renameTreeItem(const KQX::XObjectGroup& group)
{
    if (wxUtils::TreeItem* item = findTreeItemInMap(group))
        item->SetLabel(group.Label().String());
}

// Focus and selection ---------------------------------------------------------------

void XObjectGroupEditor::onSelectionChanged()
{
    m_selectedGroups.clear();
    if (!m_rootGroup.IsValid())
        return;
    // Declared before the change block and so destroyed after it: while the block closes, the
    // event still counts as being handled and a rebuild is put off. A rebuild in the middle would
    // delete items the tree and the loop below still use.
    TreeEventScope scope(*this);
    KQX::XChangeBlock block(Scene(), std::wstring());
    // All flags are cleared before the selected ones are set. With A and B focused and B and C now
    // selected, A loses its flag and B and C end up with theirs.
    m_rootGroup.ClearFocusGroups();
    for (const wxUtils::TreeItem* item : GetSelection()) {
        KQX::XObjectGroup group = findObjectGroupInMap(item);
        if (!group.IsValid())
            continue;
        group.IsFocused().SetBoolean(true);
        m_selectedGroups.push_back(group);
    }
}

void XObjectGroupEditor::updateSelectionFromFocus()
{
    // Without this, selecting items here would run onSelectionChanged, which clears and rewrites
    // the very focus flags being shown.
    wxUtils::KQTreeControlSelectionEventDisabler quiet(this);
    ClearSelection();
    if (!m_rootGroup.IsValid())
        return;
    KQutils::Vector<KQX::XObject> focused;
    m_rootGroup.FocusGroups(focused);
    // A focused group without a row is passed over and keeps its flag.
    for (const KQX::XObject& group : focused)
        if (wxUtils::TreeItem* item = m_itemMap->getValue(group.ObjectID()))
            Select(item, true);
}

KQX::XObjectGroup XObjectGroupEditor::getFocusedObjectGroup() const { return findObjectGroupInMap(GetFocusItem()); }

void XObjectGroupEditor::setFocus(const KQX::XObjectGroup& group)
{
    if (!group.IsValid())
        return;
    // The parameter is const, so a second handle to the same group does the editing. The other
    // flags are cleared first, leaving this group as the only focused one.
    KQX::XObjectGroup focused = group;
    focused.RootGroup().ClearFocusGroups();
    focused.IsFocused().SetBoolean(true);
    updateSelectionFromFocus();
}

// Makes the focus item the only selected one. Without a focus item the group is invalid, and
// setFocus leaves the selection as it is.
void XObjectGroupEditor::setSelectionFromFocus() { setFocus(getFocusedObjectGroup()); }

// Texts ---------------------------------------------------------------

std::wstring XObjectGroupEditor::convertToDisplayName(const std::wstring& name)
{
    if (name.size() < 2)
        return name;
    // Only the letters A to Z count as capitals; an accented capital is treated like a small
    // letter.
    const auto capital = [](wchar_t c) { return c >= L'A' && c <= L'Z'; };
    std::wstring out;
    // Walks backwards and inserts at the front, so the indices into the name stay valid as blanks
    // are added. In "DisplayGroup" the G at 7 follows a y and gets a blank, while the D at 0 has
    // nothing before it. In "IKHandle" both K and H follow capitals, so no blank is added.
    for (std::size_t i = name.size(); i-- > 0;) {
        out.insert(out.begin(), name[i]);
        if (capital(name[i]) && i > 0 && !capital(name[i - 1]))
            out.insert(out.begin(), L' ');
    }
    // Removes outer blanks that come from the name itself: " Group" would otherwise end up with
    // two in front.
    KQutils::trimLeadingAndTrailingWhitespace(out);
    return out;
}

std::wstring XObjectGroupEditor::getGroupLabel(const KQX::XObjectGroup& group) const
{
    const bool folder = group.IsFolder();
    const bool separator = group.IsSeparator();
    int count = 0;
    if (!separator) {
        KQutils::Vector<KQX::XObject> descendants;
        // Counting starts at the root of the group's own tree, so groups in other folders are
        // included, and so is this group once it has been added.
        group.RootGroup().DescendantGroups(descendants);
        for (const KQX::XObject& object : descendants) {
            const KQX::XObjectGroup other(object);
            // Each match adds 1. With two plain groups, one folder and one separator below the
            // root, a plain group gets the number 2. A separator skips the count and gets 0.
            count += folder ? other.IsFolder() : !other.IsFolder() && !other.IsSeparator();
        }
    }
    const std::wstring base = folder ? NewFolderSuffix.ToStdWstring() : convertToDisplayName(m_groupType);
    return base + L" " + std::to_wstring(count);
}

} // namespace KQXUI
