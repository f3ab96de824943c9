// The attribute control's row commands, multi-row edits and the selection
// that runs across all sections.
#include "editors/attributes/XAttributeControl.h"

#include "editors/attributes/XAttributeListControl.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/list/KQListItem.h"
#include "widgets/shell/KQRollup.h"
#include "widgets/views/KQScrollWindow.h"

#include <algorithm>

namespace KQXUI {

// All eight commands share one handler. It is bound once per identifier, and the position of an
// identifier in m_commandIds later tells which command was chosen.
void XAttributeControl::initializeCommands()
{
    // The identifiers must be drawn before the Bind loop. Each Bind takes the number as it is at
    // that moment, and the array starts zero-filled, so binding first would tie all commands to
    // identifier 0.
    for (int& id : m_commandIds)
        id = wxNewId();
    for (int command = 0; command < CommandCount; ++command)
        Bind(wxEVT_COMMAND_MENU_SELECTED, &XAttributeControl::onCommandEvent, this, commandId(command));
    Bind(wxUtils::wxUTILS_EVT_ROLLUPSECTION_EXPANDCOLLAPSE, &XAttributeControl::onRollupSectionExpandCollapse, this);
    Bind(wxUtils::wxUTILS_EVT_LC_ITEM_SELECTED, &XAttributeControl::onListItemSelected, this);
    Bind(wxEVT_SIZE, &XAttributeControl::onSize, this);
}

void XAttributeControl::onCommandEvent(wxCommandEvent& event)
{
    // The offset of the identifier in the array is the Command value: a match at offset 2 runs
    // DeleteSelectedKeys. An identifier that is not in the array runs nothing.
    const auto found = std::find(m_commandIds.begin(), m_commandIds.end(), event.GetId());
    if (found != m_commandIds.end())
        runCommand(static_cast<Command>(found - m_commandIds.begin()));
}

// These named handlers ignore their event and go through runCommand, so a direct call and the menu
// item do the same work under the same undo label.
void XAttributeControl::onKeySelected(wxCommandEvent&) { runCommand(KeySelected); }
void XAttributeControl::onKeyAll(wxCommandEvent&) { runCommand(KeyAll); }
void XAttributeControl::onDeleteSelectedKeys(wxCommandEvent&) { runCommand(DeleteSelectedKeys); }
void XAttributeControl::onDeleteAllKeys(wxCommandEvent&) { runCommand(DeleteAllKeys); }
void XAttributeControl::onDisconnectSelectedInputs(wxCommandEvent&) { runCommand(DisconnectSelectedInputs); }
void XAttributeControl::onDisconnectAllInputs(wxCommandEvent&) { runCommand(DisconnectAllInputs); }
void XAttributeControl::onCopySelectedValues(wxCommandEvent&) { runCommand(CopySelectedValues); }
void XAttributeControl::onCopyAllValues(wxCommandEvent&) { runCommand(CopyAllValues); }

// Walks the rows of all sections, collapsed ones included, and applies the command to the source
// behind each row. The parity test below relies on the enum listing each command as a pair,
// selected first and all second; a command inserted alone would swap the meaning of those after
// it.
void XAttributeControl::runCommand(Command command)
{
    // Even commands act on selected rows, odd ones on all rows.
    const bool selectedOnly = command % 2 == 0;
    const wchar_t* label = XAttributeEditorConstants::CommandNames[static_cast<size_t>(command)];
    // The block lives until the function returns, so the changes of all sections fall into one
    // undo step and the rows are re-read while it is still open.
    KQX::XChangeBlock block(Scene(), label);
    for (const Section& section : m_sections) {
        const XAttributeListControl& list = *section.list;
        for (int index = 0; index < list.getItemCount(); ++index) {
            wxUtils::KQListItem_* item = list.getItemByIndex(index);
            if (selectedOnly && !list.isItemSelected(item))
                continue;
            // The row's own source, never a lookup by the row's label: a
            // label may be a custom one or a display name that names no
            // attribute. The row's copy holds the cached source's attributes.
            const wxUtils::KQAttributeGroup* group = list.GetAttributeGroup(item);
            // The group's first attribute stands for the row. The cast yields null both for an
            // empty group and for an attribute of another class, and such rows are passed over.
            auto* source = group ? dynamic_cast<XAttributeSource*>(group->getFirstAttribute()) : nullptr;
            if (!source)
                continue;
            switch (command) {
            case KeySelected:
            case KeyAll: source->setKeyframes(); break;
            case DeleteSelectedKeys:
            case DeleteAllKeys: source->clearKeyframes(); break;
            case DisconnectSelectedInputs:
            case DisconnectAllInputs: source->disconnectInputs(); break;
            // The two remaining commands, CopySelectedValues and CopyAllValues, land here.
            default: source->unifyValues(); break;
            }
        }
        // KeyAll re-reads the rows after each section's pass, so the last pass already leaves them
        // current; the other commands re-read once, after the loop.
        if (command == KeyAll)
            updateAttributeControls();
    }
    if (command != KeyAll)
        updateAttributeControls();
}

namespace {

/// Sets `value` on a row whose kind takes it; true when it was set.
template <typename Value>
bool setAttributeRowValue(wxUtils::KQAttributeGroup& group, const Value& value)
{
    using Type = wxUtils::KQAttributeDataType;
    // The row's kind is known only at run time, while the value's type is fixed at compile time.
    // The constexpr branches compile only the setters that fit that type.
    const auto type = static_cast<Type>(group.getType());
    if constexpr (std::is_same_v<Value, int>) {
        if (type == Type::TypeInteger)
            return group.setIntegerValue(value);
        // An int 3 becomes 3.0 on a float row; on a boolean or string row it falls through to the
        // false at the end.
        if (type == Type::TypeFloat)
            return group.setFloatValue(static_cast<float>(value));
    } else if constexpr (std::is_same_v<Value, bool>) {
        if (type == Type::TypeBoolean)
            return group.setBooleanValue(value);
    } else if constexpr (std::is_same_v<Value, float>) {
        // 2.7 sets 2 and -2.7 sets -2.
        if (type == Type::TypeInteger)
            return group.setIntegerValue(static_cast<int>(value)); // truncated toward zero
        if (type == Type::TypeFloat)
            return group.setFloatValue(value);
    } else {
        if (type == Type::TypeEnumeration)
            return group.setEnumerationValue(value);
        if (type == Type::TypeString)
            return group.setStringValue(value);
    }
    // The kind does not take this type of value. The row stays as it was, and the false keeps
    // setOnRows from rebuilding it.
    return false;
}

} // namespace

template <typename Value>
void XAttributeControl::setOnRows(const Value& value, wxUtils::KQAttributeGroup* onlyRow)
{
    // A given row is edited whether or not it is selected, and the selection is then left out
    // altogether.
    if (onlyRow) {
        if (setAttributeRowValue(*onlyRow, value))
            onlyRow->rebuild();
        return;
    }
    for (const Section& section : m_sections) {
        // The selection is held in a local copy, so the loop does not depend on the list's own
        // container while rows are set and rebuilt.
        const wxUtils::KQListControl::Items selection = section.list->getSelection();
        for (wxUtils::KQListItem_* item : selection)
            if (wxUtils::KQAttributeGroup* group = section.list->GetAttributeGroup(item);
                group && setAttributeRowValue(*group, value))
                group->rebuild();
    }
}

void XAttributeControl::SetAttributes(int value, wxUtils::KQAttributeGroup* onlyRow) { setOnRows(value, onlyRow); }
void XAttributeControl::SetAttributes(bool value, wxUtils::KQAttributeGroup* onlyRow) { setOnRows(value, onlyRow); }
void XAttributeControl::SetAttributes(float value, wxUtils::KQAttributeGroup* onlyRow) { setOnRows(value, onlyRow); }
// Text must arrive as a std::wstring. A bare wide literal or wchar_t pointer would convert to bool
// by the language's overload rules and pick the boolean version.
void XAttributeControl::SetAttributes(const std::wstring& value, wxUtils::KQAttributeGroup* onlyRow)
{
    setOnRows(value, onlyRow);
}

// Selection across sections ---------------------------------------------------

void XAttributeControl::ClearSelection()
{
    for (const Section& section : m_sections)
        section.list->clearSelection();
}

void XAttributeControl::SelectAll()
{
    for (const Section& section : m_sections)
        section.list->selectAll();
}

void XAttributeControl::SelectExclusively(XAttributeListControl* list, wxUtils::KQListItem_* item)
{
    // The list's own selectExclusively is called on one section only, so the others are cleared
    // here first. With a null list this amounts to clearing everything.
    ClearSelection();
    if (list)
        list->selectExclusively(item);
}

void XAttributeControl::ClearHighlightedItems(int column)
{
    for (const Section& section : m_sections)
        section.list->clearHighlightedItems(column);
}

XAttributeListControl* XAttributeControl::neighbour(XAttributeListControl* list, int step) const
{
    const auto found =
        std::find_if(m_sections.begin(), m_sections.end(), [list](const Section& s) { return s.list == list; });
    if (found == m_sections.end())
        return nullptr;
    // The sum stays signed so that stepping back from the first section gives -1 and fails the
    // range test before the cast to size_t. With three sections, index 2 and step 1 give 3, which
    // also returns null.
    const auto index = (found - m_sections.begin()) + step;
    return index >= 0 && index < static_cast<long>(m_sections.size()) ? m_sections[static_cast<size_t>(index)].list
                                                                       : nullptr;
}

// Carries the selection and keyboard focus into another section. Everything is cleared first, so
// rows of the section being left do not stay selected even with control or shift held. The target
// must not be null, and the item passed on is the one the move started from, not a row of the
// target.
void XAttributeControl::moveIntoList(XAttributeListControl* from, XAttributeListControl* target, bool toFirst,
                                     wxUtils::KQListItem_* item, bool control, bool shift)
{
    ClearSelection();
    target->SetFocus();
    // The column is carried over so that a move across sections stays in the column it began in.
    if (from)
        target->setSelectionColumn(from->getSelectionColumn());
    if (toFirst)
        target->selectHome(item, control, shift);
    else
        target->selectEnd(item, control, shift);
    // Runs last because it reads the focus row that the selection call has just set.
    revealFocusRow(*target);
}

void XAttributeControl::revealFocusRow(XAttributeListControl& list)
{
    // The lists show all their rows; the pane's scroll window is what hides
    // some of them, so it is the one scrolled to the row.
    const wxUtils::KQListItem_* item = list.getFocusItem();
    wxUtils::KQScrollBar* bar = m_scrollWindow ? m_scrollWindow->getVerticalScrollBar() : nullptr;
    wxWindow* page = m_scrollWindow ? m_scrollWindow->getScrollablePanel() : nullptr;
    if (!item || !bar || !bar->IsShown() || !page)
        return;
    const wxRect row = list.getItemBoundingBox(item, -1);
    const wxPoint onList = list.getScrollablePanel()->logicalToClient(row.GetPosition());
    // The row's position goes from the list's scrolled rows to the list window, then to the
    // screen, then to the pane's page, so top is measured from the page's visible upper edge.
    const int top = page->ScreenToClient(list.getListWindow()->ClientToScreen(onList)).y;
    const int height = page->GetClientSize().y;
    // Scrolls by the smallest distance that shows the row. On a page 300 high, a row 20 high at
    // top -15 scrolls back by 15, one at 290 scrolls on by 10 (290 + 20 - 300), and one at 100
    // moves nothing.
    if (top < 0)
        bar->setScrollPosition(bar->getScrollPosition() + top, true);
    else if (top + row.height > height)
        bar->setScrollPosition(bar->getScrollPosition() + top + row.height - height, true);
}

// Goes to the first section whichever section the move started in. The list only supplies the
// selection column and may be null.
void XAttributeControl::SelectHome(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control, bool shift)
{
    if (!m_sections.empty())
        moveIntoList(list, m_sections.front().list, true, item, control, shift);
}

void XAttributeControl::SelectEnd(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control, bool shift)
{
    if (!m_sections.empty())
        moveIntoList(list, m_sections.back().list, false, item, control, shift);
}

void XAttributeControl::SelectNextRow(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control,
                                      bool shift)
{
    if (!list || !item)
        return;
    // In a section of five rows, index 4 leaves for the next section. On the last row of the last
    // section there is no neighbour, and the selection stays untouched.
    if (item->getIndex() >= list->getItemCount() - 1) {
        if (XAttributeListControl* next = neighbour(list, 1))
            moveIntoList(list, next, true, item, control, shift);
        return;
    }
    list->selectNextRow(item, control, shift);
    revealFocusRow(*list);
}

void XAttributeControl::SelectPreviousRow(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control,
                                          bool shift)
{
    if (!list || !item)
        return;
    if (item->getIndex() < 1) {
        // Enters the previous section at its end, so moving up reads as one continuous list.
        if (XAttributeListControl* previous = neighbour(list, -1))
            moveIntoList(list, previous, false, item, control, shift);
        return;
    }
    list->selectPreviousRow(item, control, shift);
    revealFocusRow(*list);
}

void XAttributeControl::SelectPageDown(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control,
                                       bool shift)
{
    if (!list || !item)
        return;
    if (item->getIndex() >= list->getItemCount() - 1) {
        // The item is on the last row here, so SelectNextRow takes its branch into the next
        // section. From row 3 of ten, a first page down reaches the last row and a second one the
        // following section.
        SelectNextRow(list, item, control, shift);
        return;
    }
    list->selectEnd(item, control, shift);
    revealFocusRow(*list);
}

void XAttributeControl::SelectPageUp(XAttributeListControl* list, wxUtils::KQListItem_* item, bool control,
                                     bool shift)
{
    if (!list || !item)
        return;
    if (item->getIndex() < 1) {
        // On the first row, SelectPreviousRow crosses into the section above.
        SelectPreviousRow(list, item, control, shift);
        return;
    }
    list->selectHome(item, control, shift);
    revealFocusRow(*list);
}

void XAttributeControl::HighlightItemsInScreenRect(int column, const wxRect& screenRect, bool select)
{
    for (const Section& section : m_sections) {
        wxWindow* listWindow = section.list->getListWindow();
        if (!listWindow || !section.section)
            continue;
        section.list->setSelectionColumn(column);
        // Clears the opposite column, so a band dragged from one column to the other leaves no
        // highlight behind.
        section.list->clearHighlightedItems(column == 0 ? 1 : 0);
        // A collapsed section highlights nothing; the list's own conversion
        // takes the rectangle into its scrolled rows.
        if (section.section->isExpanded())
            section.list->wxUtils::KQListControl::onRequestHighlightItemsInScreenRect(column, screenRect, select);
        // Paints the pending changes at once instead of waiting for the next paint event, so the
        // highlight keeps up with the drag.
        listWindow->Update();
    }
}

wxUtils::KQListItem_* XAttributeControl::ItemHitTest(const wxPoint& screenPoint, int* column) const
{
    for (const Section& section : m_sections) {
        if (!section.list->getListWindow() || !section.section->isExpanded())
            continue;
        // The qualified name calls the base list's hit test directly, past any override in
        // XAttributeListControl. Sections are asked top to bottom and the first hit ends the
        // search.
        if (wxUtils::KQListItem_* item = section.list->wxUtils::KQListControl::onRequestItemHitTest(screenPoint, column))
            return item;
    }
    return nullptr;
}

} // namespace KQXUI
