// The group editor's commands (its context menu's entries) and its reactions
// to the tree's check boxes, colour swatches, expansion and renaming. Every
// edit is one change block of the scene: one undo step with the empty label.
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSelection.h"
#include "editors/groups/XObjectGroupEditor.h"
#include "widgets/menus/KQMenu.h"

namespace KQXUI {

void XObjectGroupEditor::initializeCommands()
{
    using Handler = void (XObjectGroupEditor::*)(wxCommandEvent&);
    static constexpr Handler handlers[CommandCount] = {
        &XObjectGroupEditor::onCreateGroup,      &XObjectGroupEditor::onCreateFolder,
        &XObjectGroupEditor::onCreateSeparator,  &XObjectGroupEditor::onRename,
        &XObjectGroupEditor::onDelete,           &XObjectGroupEditor::onMoveUp,
        &XObjectGroupEditor::onMoveDown,         &XObjectGroupEditor::onSelectItems,
        &XObjectGroupEditor::onClearItems,       &XObjectGroupEditor::onAddSelectedItems,
        &XObjectGroupEditor::onRemoveSelectedItems};
    for (int command = 0; command < CommandCount; ++command) {
        m_commandIds[command] = wxNewId();
        Bind(wxEVT_MENU, handlers[command], this, m_commandIds[command]);
    }
    Bind(wxUtils::wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGED, &XObjectGroupEditor::onToggleFlag, this);
    Bind(wxUtils::wxUTILS_EVT_TREE_ITEM_COLLAPSE_STATE_CHANGE, &XObjectGroupEditor::onToggleExpansion, this);
    Bind(wxUtils::wxUTILS_EVT_TREE_COLOUR_SWATCH_CHANGED, &XObjectGroupEditor::onEditColour, this);
    // The toolkit has no child-kill-focus event; both pass the focus on.
    Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent& event) { event.Skip(true); });
}

void XObjectGroupEditor::bindRenameHandlers()
{
    // Bound after the tree's own handlers, so that they run first: the
    // editor, not the tree's selection, decides what an end of a label edit
    // does. The tree's own begin handler may still veto the edit.
    Bind(wxUtils::wxUTILS_EVT_TREE_BEGIN_LABEL_EDIT, [this](wxUtils::TreeEvent& event) {
        onBeginRename(event);
        event.Skip();
    });
    Bind(wxUtils::wxUTILS_EVT_TREE_END_LABEL_EDIT, [this](wxUtils::TreeEvent& event) { onEndRename(event); });
}

template <class Edit>
void XObjectGroupEditor::forEachSelectedGroup(Edit edit, const std::function<void()>& first)
{
    KQX::XChangeBlock block(Scene(), std::wstring());
    if (first)
        first();
    // The edits may rebuild the tree: the groups are read first.
    std::vector<KQX::XObjectGroup> groups;
    for (const wxUtils::TreeItem* item : GetSelection())
        groups.push_back(findObjectGroupInMap(item));
    for (KQX::XObjectGroup& group : groups)
        if (group.IsValid())
            edit(group);
}

// Creation: the core opens the change block and picks the label.

void XObjectGroupEditor::onCreateGroup(wxCommandEvent&) { getFocusedObjectGroup().CreateChildGroup(); }

void XObjectGroupEditor::onCreateFolder(wxCommandEvent&) { getFocusedObjectGroup().CreateChildFolder(); }

void XObjectGroupEditor::onCreateSeparator(wxCommandEvent&) { getFocusedObjectGroup().CreateChildSeparator(); }

void XObjectGroupEditor::onRename(wxCommandEvent&)
{
    KQX::XChangeBlock block(Scene(), std::wstring());
    setSelectionFromFocus();
    EditLabel(GetFocusItem());
}

void XObjectGroupEditor::onDelete(wxCommandEvent&)
{
    forEachSelectedGroup([](KQX::XObjectGroup& group) { group.Delete(); });
}

void XObjectGroupEditor::onMoveUp(wxCommandEvent&)
{
    KQX::XChangeBlock block(Scene(), std::wstring());
    setSelectionFromFocus();
    getFocusedObjectGroup().MoveUp();
}

void XObjectGroupEditor::onMoveDown(wxCommandEvent&)
{
    KQX::XChangeBlock block(Scene(), std::wstring());
    setSelectionFromFocus();
    getFocusedObjectGroup().MoveDown();
}

void XObjectGroupEditor::onSelectItems(wxCommandEvent&)
{
    forEachSelectedGroup([](KQX::XObjectGroup& group) { group.SelectObjects(); },
                         [this] { Scene().Selection().Clear(); });
}

void XObjectGroupEditor::onClearItems(wxCommandEvent&)
{
    forEachSelectedGroup([](KQX::XObjectGroup& group) { group.ClearObjects(); });
}

void XObjectGroupEditor::onAddSelectedItems(wxCommandEvent&)
{
    forEachSelectedGroup([this](KQX::XObjectGroup& group) { group.AddObjectsFromSelection(*m_policy); });
}

void XObjectGroupEditor::onRemoveSelectedItems(wxCommandEvent&)
{
    forEachSelectedGroup([this](KQX::XObjectGroup& group) { group.RemoveObjectsFromSelection(*m_policy); });
}

void XObjectGroupEditor::selectGroupObjects(const KQX::XObjectGroup& group)
{
    if (!group.IsValid())
        return;
    TreeEventScope scope(*this);
    wxUtils::KQTreeControlSelectionEventDisabler quiet(this);
    KQX::XChangeBlock block(Scene(), std::wstring());
    Scene().Selection().Clear();
    KQX::XObjectGroup(group).SelectObjects();
}

// Tree events ---------------------------------------------------------------

void XObjectGroupEditor::requestReload()
{
    // The tree goes on using the clicked item after its event: the items
    // are rebuilt once it is done with them.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    CallAfter([this] {
        m_reloadPending = false;
        m_flagGestureDone = false;
        Reload();
    });
}

void XObjectGroupEditor::reloadForChange()
{
    if (m_treeEventDepth > 0)
        requestReload();
    else
        Reload();
}

void XObjectGroupEditor::onToggleFlag(wxUtils::TreeEvent& event)
{
    // A click on a selected item's box sets the box of every selected item,
    // one event each: the first event switches them all in one step.
    if (m_flagGestureDone)
        return;
    TreeEventScope scope(*this);
    const wxUtils::TreeItem* item = event.GetItem();
    const KQX::XObjectGroup clicked = findObjectGroupInMap(item);
    KQX::XAttribute (KQX::XObjectGroup::*flag)() const = nullptr;
    switch (event.getColumn()) {
    case IsActiveColumn: flag = &KQX::XObjectGroup::IsActive; break;
    case IsVisibleColumn: flag = &KQX::XObjectGroup::IsVisible; break;
    case IsSelectableColumn: flag = &KQX::XObjectGroup::IsSelectable; break;
    case IsEditableColumn: flag = &KQX::XObjectGroup::IsEditable; break;
    default: break;
    }
    if (item && clicked.IsValid() && flag) {
        const bool value = !(clicked.*flag)().Boolean();
        std::vector<KQX::XObjectGroup> groups{clicked};
        if (item->IsSelected())
            for (const wxUtils::TreeItem* selected : GetSelection())
                if (selected != item)
                    groups.push_back(findObjectGroupInMap(selected));
        m_flagGestureDone = true;
        KQX::XChangeBlock block(Scene(), std::wstring());
        for (const KQX::XObjectGroup& group : groups)
            if (group.IsValid() && !group.IsSeparator())
                (group.*flag)().SetBoolean(value);
    }
    requestReload();
}

void XObjectGroupEditor::onToggleExpansion(wxUtils::TreeEvent& event)
{
    TreeEventScope scope(*this);
    const wxUtils::TreeItem* item = event.GetItem();
    const KQX::XObjectGroup group = findObjectGroupInMap(item);
    if (item && group.IsValid()) {
        KQX::XChangeBlock block(Scene(), std::wstring());
        group.IsExpanded().SetBoolean(item->IsExpanded());
    }
    requestReload();
}

void XObjectGroupEditor::onEditColour(wxUtils::TreeEvent& event)
{
    TreeEventScope scope(*this);
    const wxUtils::TreeItem* item = event.GetItem();
    KQX::XObjectGroup group = findObjectGroupInMap(item);
    if (item && group.IsValid()) {
        KQX::XChangeBlock block(Scene(), std::wstring());
        // The alpha of the colour shown is kept: an opaque pick stays opaque.
        const wxColour shown = item->getColumnColour(ColourColumn);
        group.SetGroupColour(KQX::XColour(shown.Red() / 255.0f, shown.Green() / 255.0f, shown.Blue() / 255.0f,
                                          shown.Alpha() / 255.0f));
    }
    requestReload();
}

void XObjectGroupEditor::onEndRename(wxUtils::TreeEvent& event)
{
    TreeEventScope scope(*this);
    const KQX::XObjectGroup group = getFocusedObjectGroup();
    if (!group.IsValid() || event.GetLabel().empty())
        return;
    group.Label().SetString(event.GetLabel().ToStdWstring());
    renameTreeItem(group);
}

} // namespace KQXUI
