/*
 * Fills a check list from the caller's strings, lets the user change ticks and rows, and copies
 * the outcome into the result members on OK. While the dialog is open the list control alone holds
 * the working state; the handlers change its rows directly, and the string members are not touched
 * until onOK(). Create() must succeed before the row methods are used, since it makes the list
 * they work on. Events from the child controls are handled at the dialog, and the handlers skip
 * those that others may still need.
 */
#include "widgets/dialogs/KQCheckListDialog.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/dialogs/KQSimpleMultiOptionDialog.h"
#include "widgets/list/KQListControl.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

namespace wxUtils {

// A null choice ticks everything, while a non-null empty one ticks nothing.
KQCheckListDialog::KQCheckListDialog(const Strings& items, const Strings* chosen)
    : m_items(items), m_chosen(chosen ? *chosen : items)
{
}

bool KQCheckListDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
{
    // The dialog's own bits stay off the system window (they are frame hints there).
    const long own = KQCLD_EDITABLE | KQCLD_UPPERCASE;
    const long windowStyle = (style & ~own) | wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
    if (!KQDialog::Create(parent, id, title, pos, size, windowStyle, name))
        return false;
    // Kept for appendCheckedRow(), which needs the upper-case bit long after creation.
    m_style = style;
    SetWindowStyleFlag(GetWindowStyleFlag() | (style & own));
    if (size.x != -1 || size.y != -1)
        SetMinSize(size);

    PanelBuilder builder(this, 4);
    builder.beginVSizer(1, wxEXPAND);
    m_list = builder.addListControl(1, wxEXPAND, wxDefaultSize,
                                    KQListControl::KQLC_MULTIPLE_SELECTION |
                                        KQListControl::KQLC_SINGLE_COLUMN_NO_HEADER);
    // Ticks are matched by text, so equal items are ticked together, and a chosen string that is
    // not among the items gets no row.
    for (const wxString& text : m_items) {
        KQListItem_* row = m_list->appendItem(text, nullptr, true);
        if (m_chosen.contains(text))
            m_list->setItemChecked(row, 0, true);
    }
    if (style & KQCLD_EDITABLE) {
        builder.beginHSizer();
        m_add = builder.addButton("Add...", wxString(), 0, 0, wxSize(80, -1));
        m_remove = builder.addButton("Remove", wxString(), 0, 0, wxSize(80, -1));
        // Nothing can be removed until a row is selected; onSelectionChanged() enables the button.
        m_remove->enable(false);
        builder.endSizer();
    }
    builder.beginHSizer(0, wxEXPAND);
    m_selectAll = builder.addCheckBox("Select/Deselect All", 0, 0, wxDefaultSize, KQCheckBox::KQCB_THREE_STATE);
    m_selectAll->setState(KQCheckBox::Checked);
    builder.addStretchSpacer(1);
    builder.addOKButton("OK", 0, 0, wxSize(74, -1));
    builder.addCancelButton("Cancel", 0, 0, wxSize(74, -1));
    builder.endSizer();
    builder.endSizer();

    // Bound after the base dialog's OK, so this one runs first.
    Bind(wxEVT_BUTTON, &KQCheckListDialog::onOK, this, wxID_OK);
    Bind(wxUTILS_EVT_CHECKBOX_CHANGED, &KQCheckListDialog::onSelectAllChanged, this);
    Bind(wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED, &KQCheckListDialog::onRowCheckChanged, this);
    Bind(wxUTILS_EVT_LC_SELECTION_CHANGED, &KQCheckListDialog::onSelectionChanged, this);
    Bind(wxEVT_INIT_DIALOG, &KQCheckListDialog::onInitDialog, this);
    // Both buttons are made together under KQCLD_EDITABLE, so testing one is enough.
    if (m_add) {
        m_add->Bind(wxEVT_BUTTON, &KQCheckListDialog::onAdd, this);
        m_remove->Bind(wxEVT_BUTTON, &KQCheckListDialog::onRemove, this);
    }
    return true;
}

// Adds to what the vector already holds. The indices count the present rows, which no longer match
// the caller's items once rows have been added or removed.
void KQCheckListDialog::getChosenIndices(std::vector<int>& out) const
{
    for (int index = 0; index < m_list->getItemCount(); ++index)
        if (m_list->isItemCheckedByIndex(index, 0))
            out.push_back(index);
}

// Empty text adds no row. Upper-casing applies only here, so the initial items keep their case,
// and a text already in the list is added again.
void KQCheckListDialog::appendCheckedRow(const wxString& text)
{
    if (text.empty())
        return;
    const wxString shown = (m_style & KQCLD_UPPERCASE) ? text.Upper() : text;
    m_list->setItemChecked(m_list->appendItem(shown, nullptr, true), 0, true);
    m_list->Refresh(false);
}

void KQCheckListDialog::onInitDialog(wxInitDialogEvent& event)
{
    if (KQListItem_* first = m_list->getFirstItem())
        m_list->selectExclusively(first);
    m_list->SetFocus();
    // Lets the toolkit's own dialog initialisation run as well.
    event.Skip();
}

void KQCheckListDialog::onOK(wxCommandEvent& event)
{
    // Cleared first because OK can be pressed again if validation keeps the dialog open. Rows A, B
    // and C with A and C ticked give the choice {A, C} and the items {A, B, C}.
    m_chosen.clear();
    m_resultItems.clear();
    for (int index = 0; index < m_list->getItemCount(); ++index) {
        const wxString text = m_list->getItemTextByIndex(index, 0);
        m_resultItems.push_back(text);
        if (m_list->isItemCheckedByIndex(index, 0))
            m_chosen.push_back(text);
    }
    event.Skip(); // the base dialog validates and closes
}

// Derives the box from a fresh count instead of tracking single changes: of 5 rows, 5 ticked give
// Checked, 0 Unchecked, and 1 to 4 Indeterminate.
void KQCheckListDialog::onRowCheckChanged(KQListEvent& event)
{
    const int checked = m_list->getCheckedItemCount(0);
    if (checked == m_list->getItemCount()) // an empty list counts as all checked
        m_selectAll->setState(KQCheckBox::Checked);
    else if (checked == 0)
        m_selectAll->setState(KQCheckBox::Unchecked);
    else
        m_selectAll->setState(KQCheckBox::Indeterminate);
    event.Skip();
}

void KQCheckListDialog::onSelectAllChanged(KQCheckBoxEvent& event)
{
    // The handler is bound on the dialog, so changes of other check boxes can arrive here too;
    // they are passed on.
    if (event.getCheckBox() != m_selectAll) {
        event.Skip();
        return;
    }
    // Indeterminate counts as ticked, so only Unchecked clears the rows.
    const bool check = event.getState() != KQCheckBox::Unchecked;
    for (int index = 0; index < m_list->getItemCount(); ++index)
        m_list->setItemCheckedByIndex(index, 0, check);
    m_list->Refresh(false);
}

void KQCheckListDialog::onSelectionChanged(KQListEvent& event)
{
    // The button is null in a dialog that is not editable.
    if (m_remove)
        m_remove->enable(m_list->getSelectedItemCount() > 0);
    event.Skip();
}

void KQCheckListDialog::onAdd(wxCommandEvent&)
{
    KQSimpleMultiOptionDialog form(this, GetTitle(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    form.addTextItem("text", "Text :", wxString());
    // The key must be the one given to addTextItem(). Leaving the form any other way than by OK
    // adds nothing.
    if (form.ShowModal() == wxID_OK)
        appendCheckedRow(form.getTextValue("text"));
}

// Works on the selected rows, whether ticked or not. The caller's items stay as they are; the
// removal shows only in the results stored by OK.
void KQCheckListDialog::onRemove(wxCommandEvent&)
{
    m_list->deleteSelectedItems();
    m_list->Refresh(false);
    // The selection is counted again because the deletion has changed it.
    if (m_remove)
        m_remove->enable(m_list->getSelectedItemCount() > 0);
}

} // namespace wxUtils
