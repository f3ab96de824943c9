/*
 * Makes the list of one section act as part of a single list that spans the sections. Selection,
 * highlight and hit-test requests go straight to the owner, with this list passed along where the
 * starting row matters. The value setters all run through one template, which opens a change block
 * and then picks between the edited row alone and the owner's whole selection. The context menu is
 * built on demand with command ids taken from the owner.
 */
#include "editors/attributes/XAttributeListControl.h"

#include "editors/attributes/XAttributeControl.h"
#include "editors/attributes/XAttributeEditorConstants.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "widgets/list/KQListEvent.h"
#include "widgets/list/KQListItem.h"
#include "widgets/menus/KQMenu.h"

namespace KQXUI {

// The owner is held by reference, so it must outlive the list.
XAttributeListControl::XAttributeListControl(XAttributeControl& owner, const std::wstring& objectType)
    : m_owner(owner)
    , m_objectType(objectType)
{
}

XAttributeListControl::~XAttributeListControl() = default;

bool XAttributeListControl::Create(wxWindow* parent, long style)
{
    if (!KQAttributeControl::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, "KQAttributeControl"))
        return false;
    clearSelection();
    // GetId gives the real id only once the window exists, because it was created with wxID_ANY;
    // the binding therefore has to follow Create.
    Bind(wxUtils::wxUTILS_EVT_LC_ITEM_CONTEXT_MENU, &XAttributeListControl::OnContextMenu, this, GetId());
    return true;
}

std::unique_ptr<wxUtils::KQMenu> XAttributeListControl::makeContextMenu() const
{
    // An empty selection leaves this false, so it gets no menu either.
    bool anyEditable = false;
    for (const wxUtils::KQListItem_* item : getSelection())
        anyEditable = anyEditable || !isItemReadOnly(item);
    if (!anyEditable)
        return nullptr;
    // The commands on selected rows; those on all rows have no menu entry.
    const auto& names = XAttributeEditorConstants::CommandNames;
    auto menu = std::make_unique<wxUtils::KQMenu>(-1);
    // The same command value gives both the id and the label, so the order of CommandNames must
    // match the owner's command values.
    menu->add(m_owner.commandId(XAttributeControl::KeySelected), names[XAttributeControl::KeySelected]);
    menu->addSeparator();
    menu->add(m_owner.commandId(XAttributeControl::DeleteSelectedKeys), names[XAttributeControl::DeleteSelectedKeys]);
    menu->add(m_owner.commandId(XAttributeControl::DisconnectSelectedInputs),
              names[XAttributeControl::DisconnectSelectedInputs]);
    menu->addSeparator();
    menu->add(m_owner.commandId(XAttributeControl::CopySelectedValues), names[XAttributeControl::CopySelectedValues]);
    return menu;
}

void XAttributeListControl::OnContextMenu(wxUtils::KQListEvent& event)
{
    // The menu is owned by this statement and freed after popupMenu returns.
    if (const std::unique_ptr<wxUtils::KQMenu> menu = makeContextMenu())
        popupMenu(*menu, event.getPoint());
}

void XAttributeListControl::onRequestSelectAll() { m_owner.SelectAll(); }

void XAttributeListControl::onRequestSelectNextRow(wxUtils::KQListItem_* item, bool control, bool shift)
{
    m_owner.SelectNextRow(this, item, control, shift);
}

void XAttributeListControl::onRequestSelectPreviousRow(wxUtils::KQListItem_* item, bool control, bool shift)
{
    m_owner.SelectPreviousRow(this, item, control, shift);
}

void XAttributeListControl::onRequestSelectPageUp(wxUtils::KQListItem_* item, bool control, bool shift)
{
    m_owner.SelectPageUp(this, item, control, shift);
}

void XAttributeListControl::onRequestSelectPageDown(wxUtils::KQListItem_* item, bool control, bool shift)
{
    m_owner.SelectPageDown(this, item, control, shift);
}

void XAttributeListControl::onRequestSelectHome(wxUtils::KQListItem_* item, bool control, bool shift)
{
    m_owner.SelectHome(this, item, control, shift);
}

void XAttributeListControl::onRequestSelectEnd(wxUtils::KQListItem_* item, bool control, bool shift)
{
    m_owner.SelectEnd(this, item, control, shift);
}

void XAttributeListControl::onRequestSelectExclusively(wxUtils::KQListItem_* item)
{
    m_owner.SelectExclusively(this, item);
}

void XAttributeListControl::onRequestClearHighlightedItems(int column) { m_owner.ClearHighlightedItems(column); }

void XAttributeListControl::onRequestHighlightItemsInScreenRect(int column, wxRect screenRect, bool select)
{
    m_owner.HighlightItemsInScreenRect(column, screenRect, select);
}

// Screen coordinates mean the same in each section, so the row returned need not belong to this
// list.
wxUtils::KQListItem_* XAttributeListControl::onRequestItemHitTest(const wxPoint& screenPoint, int* column) const
{
    return m_owner.ItemHitTest(screenPoint, column);
}

// The block is opened before the targets are read and lasts until the return, so the writes to
// however many rows fall inside it.
template <typename Value>
bool XAttributeListControl::setInChangeBlock(const Value& value)
{
    KQX::XChangeBlock block(m_owner.Scene(), XAttributeControl::EditLabel);
    // An edit of a row outside the selection is that row's alone.
    const Items targets = editTargets();
    // With one row selected here and two in another section, editing the selected row gives one
    // target that is selected, so the other branch runs and the owner sets all three. Editing an
    // unselected row instead sets that row's group and leaves the selection's values alone.
    if (targets.size() == 1 && !targets.front()->isSelected())
        m_owner.SetAttributes(value, GetAttributeGroup(targets.front()));
    else
        m_owner.SetAttributes(value);
    return true;
}

bool XAttributeListControl::onSetAttributes(bool value) { return setInChangeBlock(value); }

// Converted first, so that the template hands the owner a standard wide string.
bool XAttributeListControl::onSetAttributes(const wxString& value) { return setInChangeBlock(value.ToStdWstring()); }

bool XAttributeListControl::onSetAttributes(float value) { return setInChangeBlock(value); }

bool XAttributeListControl::onSetAttributes(int value) { return setInChangeBlock(value); }

} // namespace KQXUI
