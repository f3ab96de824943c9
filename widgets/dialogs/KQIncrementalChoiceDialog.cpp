/*
 * Lets the user narrow a list by typing and pick one string from it. The field sorts the keys: an
 * editing key changes the text, which refilters the list, while the others are sent on to the list
 * as key-down events. Return in the field, an activated row and the OK button all copy the
 * selected row into the stored choice before the dialog ends. Create must succeed before setItems
 * is called, because filling uses the list control that Create makes.
 */
#include "widgets/dialogs/KQIncrementalChoiceDialog.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQStaticBox.h"
#include "widgets/list/KQListControl.h"
#include "widgets/windows/KQPanel.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cctype>

namespace wxUtils {

SearchFilterEditBox::SearchFilterEditBox(KQListControl* list) : m_list(list) {}

bool SearchFilterEditBox::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                                 const wxSize& size, unsigned long kqStyle, const wxValidator& validator,
                                 const wxString& name)
{
    if (!KQSimpleTextCtrl::Create(parent, id, text, pos, size, kqStyle, validator, name))
        return false;
    // The field edits from its char hook; bound later, this one sees each key first.
    Bind(wxEVT_CHAR_HOOK, &SearchFilterEditBox::onKey, this);
    return true;
}

bool SearchFilterEditBox::keepsKey(int keyCode)
{
    // The range test comes first because isprint is defined only for unsigned char values and EOF,
    // while wx codes for arrow and function keys lie above 300. So 65 ('A') stays in the field,
    // and WXK_LEFT, 314, fails the test and goes to the list.
    return (keyCode < 255 && std::isprint(keyCode)) || keyCode == WXK_BACK || keyCode == WXK_TAB ||
           keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER ||
           keyCode == WXK_ESCAPE; // Escape is the dialog's Cancel
}

void SearchFilterEditBox::onKey(wxKeyEvent& event)
{
    // Skip hands the key on to the field's own handling. The path below leaves it out, so that an
    // arrow does not move the caret as well.
    if (keepsKey(event.GetKeyCode()) || !m_list) {
        event.Skip();
        return;
    }
    wxKeyEvent keyDown(event);
    keyDown.SetEventType(wxEVT_KEY_DOWN);
    m_list->forwardEvent(keyDown);
}

bool KQIncrementalChoiceDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style, const wxString& name)
{
    if (!KQDialog::Create(parent, id, title, pos, size,
                          style | wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, name))
        return false;
    auto* panel = new KQPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel");
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    m_list = new KQListControl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               KQListControl::KQLC_SINGLE_COLUMN_NO_HEADER | KQListControl::KQLC_HORIZONTAL_LINES |
                                   KQListControl::KQLC_ALWAYS_FOCUSED,
                               -1, "KQListControl");
    panelSizer->Add(m_list, 1, wxEXPAND | wxALL, 1);
    panel->SetSizer(panelSizer);

    // The list has to exist by now, since the field stores this pointer for good.
    m_field = new SearchFilterEditBox(m_list);
    m_field->Create(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                    "KQSimpleTextCtrl");

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new KQButton(this, wxID_OK, "OK", wxDefaultPosition, wxSize(64, -1)), 0, wxALL, 5);
    buttons->Add(new KQButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxSize(64, -1)), 0, wxALL, 5);

    auto* box = new KQStaticBox(this, wxID_ANY, "Match incrementally to:", wxDefaultPosition, wxDefaultSize,
                                KQStaticBox::KQSB_LINE_ONLY, wxDefaultValidator, "KQStaticBox");
    auto* boxSizer = new KQStaticBoxSizer(box, wxVERTICAL);
    boxSizer->AddSpacer(2);
    boxSizer->Add(m_field, 1, wxEXPAND | wxALL, 5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(panel, 1, wxEXPAND | wxALL, 5);
    column->Add(boxSizer, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    column->Add(buttons, 0, wxALIGN_RIGHT, 0);
    SetSizer(column);
    Layout();

    m_list->Bind(wxUTILS_EVT_LC_ITEM_ACTIVATED, &KQIncrementalChoiceDialog::onItemActivated, this);
    m_field->Bind(wxEVT_TEXT, &KQIncrementalChoiceDialog::onTextUpdated, this);
    m_field->Bind(wxEVT_TEXT_ENTER, &KQIncrementalChoiceDialog::onTextEnter, this);
    // Bound after the base dialog's OK, so this one runs first.
    Bind(wxEVT_BUTTON, &KQIncrementalChoiceDialog::onOK, this, wxID_OK);
    Bind(wxEVT_INIT_DIALOG, &KQIncrementalChoiceDialog::onInitDialog, this);
    return true;
}

void KQIncrementalChoiceDialog::setItems(const Strings& items)
{
    m_items = items;
    m_chosenIndex = -1;
    m_chosenText.clear();
    // The typed filter is not reset, so the new items are shown through the text still in the
    // field.
    fillList();
}

void KQIncrementalChoiceDialog::fillList()
{
    m_list->deleteAllItems();
    // With the items "Stone", "Brick" and "Old Stone" and the filter "st", the rows become "Old
    // Stone" and "Stone". The first is selected below, and onTextUpdated may then move the
    // selection to a better match.
    for (const wxString& item : m_items)
        if (m_filter.empty() || item.Lower().Contains(m_filter))
            m_list->appendItem(item);
    KQListItemCompareStrategyAlphabetical alphabetical(0);
    m_list->sort(alphabetical);
    // When nothing matches there is no row to select, and a later takeChoice finds none either.
    if (KQListItem_* first = m_list->getFirstItem()) {
        m_list->selectExclusively(first);
        m_list->ensureVisible(first);
    }
    m_list->Refresh(false);
}

void KQIncrementalChoiceDialog::takeChoice()
{
    KQListItem_* row = m_list->getFirstSelectedItem();
    if (!row)
        return; // the previous choice stays
    m_chosenText = m_list->getItemText(row, 0);
    // Sorting and filtering make the row's position useless as an index, so the text is looked up
    // in the unfiltered items.
    m_chosenIndex = m_items.indexOf(m_chosenText);
}

void KQIncrementalChoiceDialog::onInitDialog(wxInitDialogEvent& event)
{
    m_field->SetFocus();
    event.Skip();
}

void KQIncrementalChoiceDialog::onTextUpdated(wxCommandEvent& event)
{
    // fillList compares against lower-cased items, so the filter must be stored in lower case too.
    m_filter = m_field->getText().Lower();
    fillList();
    if (KQListItem_* match = m_list->matchItem(m_filter, m_list->getFirstItem(), 0)) {
        m_list->selectExclusively(match);
        m_list->ensureVisible(match);
    }
    event.Skip();
}

void KQIncrementalChoiceDialog::onTextEnter(wxCommandEvent&)
{
    // The choice is read before the dialog ends, so the getters are ready when the caller resumes.
    // If no row was ever taken, the caller gets OK with index -1.
    takeChoice();
    endDialog(wxID_OK);
}

void KQIncrementalChoiceDialog::onItemActivated(KQListEvent&)
{
    takeChoice();
    endDialog(wxID_OK);
}

void KQIncrementalChoiceDialog::onOK(wxCommandEvent& event)
{
    takeChoice();
    event.Skip(); // the base dialog validates and closes
}

} // namespace wxUtils
