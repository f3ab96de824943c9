// VEK::ManageLayoutsDialog: the list of layouts and its buttons.
#include "framework/layouts/ManageLayoutsDialog.h"

#include "framework/layouts/LayoutManager.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"
#include "widgets/dialogs/KQSimpleMultiOptionDialog.h"
#include "widgets/list/KQListControl.h"
#include "widgets/list/KQListItem.h"
#include "widgets/utils/WindowUtils.h"
#include "widgets/windows/KQMessageBox.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <vector>

namespace VEK {

namespace {

// Shows the layout manager's named layouts as rows and turns button, key and checkbox input into
// calls on that manager. For creating, deleting and renaming, the rows are not edited by the
// command itself: the manager's notifications come back to the observer handlers, which change the
// list and call updateUI. That method rereads the lock, active and changed states, sets the
// buttons and sorts the rows. The layout name in the first column is the key by which rows and
// layouts are matched, and these values are the column indices used throughout.
enum ManageLayoutsColumn { LayoutColumn = 0, ActiveColumn = 1, LockedColumn = 2, ChangedColumn = 3 };

using LayoutLockState = wxUtils::KQListControl::CheckState;

} // namespace

// Builds the controls, fills in the layout names, binds the events and only then starts observing,
// so a notification always finds the list ready. The other columns are filled by the closing
// updateUI.
ManageLayoutsDialog::ManageLayoutsDialog(LayoutManager* layouts, wxWindow* parent, wxWindowID id,
                                         const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                                         const wxString& name)
    : m_layouts(layouts)
{
    // If the window cannot be created, no control is built, no event bound and no observer added.
    if (!Create(parent, id, title, pos, size, style | wxRESIZE_BORDER, name))
        return;
    SetMinSize(wxSize(200, -1));
    {
        wxUtils::PanelBuilder builder(this, 2);
        builder.beginHSizer(1, wxEXPAND);
        builder.beginVSizer(1, wxEXPAND);
        m_list = builder.addListControl(1, wxEXPAND, wxDefaultSize, wxUtils::KQListControl::KQLC_MULTIPLE_SELECTION);
        builder.endSizer();
        builder.beginVSizer(0, wxEXPAND);
        builder.addStretchSpacer();
        m_update = builder.addButton("Update", "Save changes to layout (locked layouts only)", 0, wxEXPAND);
        m_revert = builder.addButton("Revert", "Revert changes to layout (locked layouts only)", 0, wxEXPAND);
        m_switch = builder.addButton("Switch", "Switch to selected layout", 0, wxEXPAND);
        m_copy = builder.addButton("Copy", "Copies selected layout", 0, wxEXPAND);
        m_rename = builder.addButton("Rename", "Renames selected layout", 0, wxEXPAND);
        m_delete = builder.addButton("Delete", "Deletes selected layout", 0, wxEXPAND);
        builder.addCancelButton("Close", 0, wxEXPAND, wxSize(74, -1));
        builder.endSizer();
        builder.endSizer();
    }
    m_list->addColumn(LayoutColumn, "Layout");
    m_list->addColumn(ActiveColumn, "Active");
    m_list->addColumn(LockedColumn, "Locked");
    m_list->addColumn(ChangedColumn, "Unsaved Changes?");
    if (m_layouts)
        for (const wxString& layout : m_layouts->getLayouts())
            m_list->appendItem(layout);

    Bind(wxEVT_INIT_DIALOG, &ManageLayoutsDialog::onInitDialog, this);
    m_update->Bind(wxEVT_BUTTON, &ManageLayoutsDialog::onUpdate, this);
    m_revert->Bind(wxEVT_BUTTON, &ManageLayoutsDialog::onRevert, this);
    m_switch->Bind(wxEVT_BUTTON, &ManageLayoutsDialog::onSwitch, this);
    m_delete->Bind(wxEVT_BUTTON, &ManageLayoutsDialog::onDelete, this);
    m_rename->Bind(wxEVT_BUTTON, &ManageLayoutsDialog::onRename, this);
    m_copy->Bind(wxEVT_BUTTON, &ManageLayoutsDialog::onCopy, this);
    m_list->Bind(wxUtils::wxUTILS_EVT_LC_SELECTION_CHANGED, &ManageLayoutsDialog::onSelectionChanged, this);
    m_list->Bind(wxUtils::wxUTILS_EVT_LC_KEY_DOWN, &ManageLayoutsDialog::onKeyDown, this);
    m_list->Bind(wxUtils::wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED, &ManageLayoutsDialog::onCheckBoxChanged, this);
    if (m_layouts)
        m_layouts->observers.add(this, 2);
    updateUI();
}

// Leaves the observer list so that the manager does not call a destroyed dialog. A rename field
// still open is dismissed first, with false where onRenameEnter passes true to have the text
// validated.
ManageLayoutsDialog::~ManageLayoutsDialog()
{
    if (m_list)
        m_list->dismissPopupWidget(false);
    if (m_layouts)
        m_layouts->observers.remove(this, 1);
}

// Brings rows and buttons in line with the manager. It may be called at any time, and does nothing
// without a list or a manager.
void ManageLayoutsDialog::updateUI()
{
    if (!m_list || !m_layouts)
        return;
    {
        // Setting the check marks below must not look like a click: onCheckBoxChanged would answer
        // by calling lockLayout for the row.
        wxUtils::wxEventDisabler disabler(m_list);
        disabler.disableEvent(wxUtils::wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED);
        disabler.disableEvent(wxUtils::wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGING);
        const wxString& current = m_layouts->getCurrentLayout();
        for (int i = 0; i < m_list->getItemCount(); ++i) {
            const wxString name = m_list->getItemTextByIndex(i, LayoutColumn);
            m_list->setItemCheckStateByIndex(i, LockedColumn,
                                             m_layouts->isLayoutLocked(name) ? LayoutLockState::CheckStateChecked
                                                                             : LayoutLockState::CheckStateUnchecked);
            m_list->setItemTextByIndex(i, ActiveColumn, name == current ? "Yes" : "-");
            m_list->setItemTextByIndex(i, ChangedColumn, m_layouts->hasLayoutChanged(name) ? "Yes" : "No");
        }
    }
    const int selected = m_list->getSelectedItemCount();
    const wxString first = firstSelectedName();
    // Judged by the first selected row alone, which is also the one that onUpdate and onRevert act
    // on. A locked layout without changes, or a changed one that is not locked, leaves both
    // buttons off.
    const bool updatable = selected > 0 && m_layouts->isLayoutLocked(first) && m_layouts->hasLayoutChanged(first);
    m_update->Enable(updatable);
    m_revert->Enable(updatable);
    // Switching, renaming and copying need exactly one row, while deleting accepts several.
    m_switch->Enable(selected == 1);
    m_rename->Enable(selected == 1);
    m_copy->Enable(selected == 1);
    m_delete->Enable(selected >= 1);
    // Sorted last, after any row was added or renamed. Row indices may shift here, so none should
    // be kept across a call.
    wxUtils::KQListItemCompareStrategyAlphabetical alphabetical(LayoutColumn);
    m_list->sort(alphabetical);
}

// An empty string means that nothing is selected; the button handlers test for it before they call
// the manager.
wxString ManageLayoutsDialog::firstSelectedName() const
{
    const wxUtils::KQListItem_* first = m_list ? m_list->getFirstSelectedItem() : nullptr;
    return first ? m_list->getItemText(first, LayoutColumn) : wxString();
}

void ManageLayoutsDialog::onInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    updateUI();
    if (m_list)
        m_list->SetFocus();
}

void ManageLayoutsDialog::onSelectionChanged(wxUtils::KQListEvent& event)
{
    event.Skip();
    updateUI();
}

// Delete and F2 are consumed here, Delete even if no row is selected; other keys go on to the
// default handling.
void ManageLayoutsDialog::onKeyDown(wxUtils::KQListEvent& event)
{
    if (event.getKeyCode() == WXK_DELETE) {
        if (m_list->getSelectedItemCount() > 0)
            deleteSelected();
        return;
    }
    if (event.getKeyCode() == WXK_F2) {
        beginRename();
        return;
    }
    event.Skip();
}

// Reached by the user's clicks, since updateUI mutes the event for its own changes. The box
// already shows the new state, which is passed on as the wanted lock.
void ManageLayoutsDialog::onCheckBoxChanged(wxUtils::KQListEvent& event)
{
    event.Skip();
    if (!m_layouts || event.getColumn() != LockedColumn || !event.getItem())
        return;
    const wxString name = m_list->getItemText(event.getItem(), LayoutColumn);
    m_layouts->lockLayout(name, m_list->isItemChecked(event.getItem(), LockedColumn));
}

void ManageLayoutsDialog::onUpdate(wxCommandEvent&)
{
    if (const wxString name = firstSelectedName(); m_layouts && !name.empty())
        m_layouts->updateLayout(name);
}

void ManageLayoutsDialog::onRevert(wxCommandEvent&)
{
    if (const wxString name = firstSelectedName(); m_layouts && !name.empty())
        m_layouts->revertLayout(name);
}

void ManageLayoutsDialog::onSwitch(wxCommandEvent&)
{
    if (const wxString name = firstSelectedName(); m_layouts && !name.empty())
        m_layouts->switchToLayout(name, true);
    m_list->SetFocus();
}

void ManageLayoutsDialog::onDelete(wxCommandEvent&) { deleteSelected(); }

// Shared by the Delete button and the Delete key. Any answer but yes leaves the layouts alone, and
// the focus returns to the list either way.
void ManageLayoutsDialog::deleteSelected()
{
    if (!m_layouts || !m_list)
        return;
    const int answer = wxUtils::KQMessageBox("Are you sure you want to delete the selected layouts?", "Delete Layouts",
                                             0x18B, this);
    if (answer == wxYES) {
        // The names are copied first because each deleteLayout can bring onLayoutDeleted, which
        // removes a row and changes the selection being walked.
        std::vector<wxString> names;
        for (auto it = m_list->selectionBegin(); it != m_list->selectionEnd(); ++it)
            names.push_back(m_list->getItemText(*it, LayoutColumn));
        for (const wxString& name : names)
            m_layouts->deleteLayout(name);
    }
    m_list->SetFocus();
}

void ManageLayoutsDialog::onRename(wxCommandEvent&) { beginRename(); }

// Opens a text field over the selected row and remembers the old name; onRenameEnter finishes the
// work. Used by both the button and F2.
void ManageLayoutsDialog::beginRename()
{
    wxUtils::KQListItem_* item = m_list ? m_list->getSelectedItem() : nullptr;
    if (!item || !m_layouts)
        return;
    m_renaming = m_list->getItemText(item, LayoutColumn);
    wxUtils::KQSimpleTextCtrlValidator validator = m_layouts->getLayoutNameValidator();
    // The layout's own name is taken off the refused ones, so confirming it unchanged is accepted.
    validator.RemoveInvalidString(m_renaming);
    wxUtils::KQSimpleTextCtrl* field = m_list->popupTextBox(item, LayoutColumn, 0, validator);
    m_renameField = field;
    if (field)
        field->Bind(wxEVT_TEXT_ENTER, &ManageLayoutsDialog::onRenameEnter, this);
}

// Completes a rename when Enter is pressed in the field that beginRename opened; events from any
// other control are ignored.
void ManageLayoutsDialog::onRenameEnter(wxCommandEvent& event)
{
    auto* field = dynamic_cast<wxUtils::KQSimpleTextCtrl*>(m_renameField);
    if (!field || event.GetEventObject() != field)
        return;
    // Read before the popup is dismissed, as the field may not outlive that.
    const wxString entered = field->getText();
    // The list's popup validates the text; a refused name keeps it open.
    if (!m_list->dismissPopupWidget(true))
        return;
    m_renameField = nullptr;
    // An unchanged name just closes the field without troubling the manager.
    if (entered != m_renaming)
        m_layouts->renameLayout(m_renaming, entered);
    m_list->SetFocus();
}

void ManageLayoutsDialog::onCopy(wxCommandEvent&)
{
    // The source name is fixed before the modal dialog opens, so a later change of selection does
    // not affect the copy.
    const wxString source = firstSelectedName();
    if (!m_layouts || source.empty())
        return;
    wxUtils::KQSimpleMultiOptionDialog dialog(nullptr, "New Layout");
    dialog.addTextItem("LayoutName", wxString(), wxString(), m_layouts->getLayoutNameValidator());
    dialog.addBoolItem("Switch", "Switch to new layout", true);
    if (dialog.ShowModal() == wxID_OK) {
        const wxString copy = m_layouts->copyLayout(source, dialog.getTextValue("LayoutName"));
        // An empty result means there is no copy to switch to.
        if (!copy.empty() && dialog.getBoolValue("Switch"))
            m_layouts->switchToLayout(copy, true);
    }
    m_list->SetFocus();
}

// Adds a row only if the name has none yet, so a layout reported again does not appear twice.
void ManageLayoutsDialog::onLayoutCreated(const wxString& name)
{
    if (m_list && !m_list->findItem(name, LayoutColumn))
        m_list->appendItem(name);
    updateUI();
}

// Removes the row, refreshes, and then selects the first remaining one. The selection comes after
// updateUI because that sorts the rows, so index 0 is the first name in order.
void ManageLayoutsDialog::onLayoutDeleted(const wxString& name)
{
    if (m_list)
        if (wxUtils::KQListItem_* item = m_list->findItem(name, LayoutColumn))
            m_list->deleteItem(item);
    updateUI();
    if (m_list && m_list->getItemCount() > 0)
        m_list->selectExclusivelyByIndex(0);
}

// Changes the text of the existing row instead of replacing it; updateUI then sorts it to its new
// place.
void ManageLayoutsDialog::onLayoutRenamed(const wxString& oldName, const wxString& newName)
{
    if (m_list)
        if (wxUtils::KQListItem_* item = m_list->findItem(oldName, LayoutColumn))
            m_list->setItemText(item, LayoutColumn, newName);
    updateUI();
}

// A full refresh, because a switch can change the Active column in two rows: the layout left and
// the one entered.
void ManageLayoutsDialog::onLayoutSwitched(const wxString&, const wxString&) { updateUI(); }

void ManageLayoutsDialog::onLayoutLocked(const wxString&, bool) { updateUI(); }

// Recording, undoing or reverting can change whether the layout counts as changed, and with it the
// Update and Revert buttons.
void ManageLayoutsDialog::onCurrentLayoutChanged() { updateUI(); }

} // namespace VEK
