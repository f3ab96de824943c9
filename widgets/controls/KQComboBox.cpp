/*
 * Runs a combo box built from three child windows, a field, a button and a popup list, around a
 * vector of entries and a raw pointer to the selected one. Presses and keys on the field or the
 * button end in expandDropDownList, and collapseDropDownList is the counterpart that can apply the
 * highlighted entry and reports the closing. Edits to the entries keep the selection pointer valid
 * and, when the combo is not editable, bring the field back in line through showSelection. Create
 * must have succeeded before the members that reach for the field are used, since they do not test
 * it for null.
 */
#include "widgets/controls/KQComboBox.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQComboBoxListCtrl.h"

#include <wx/imaglist.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace wxUtils {

wxDEFINE_EVENT(wxUTILS_EVT_CB_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_CB_EXPANDING, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(KQComboBox, KQPanel);

// ---- the field ---------------------------------------------------------------

bool KQComboBoxTextCtrl::Create(KQComboBox* combo, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                unsigned long kqStyle, const wxString& name)
{
    m_combo = combo;
    if (!KQSimpleTextCtrl::Create(combo, id, wxString(), pos, size, kqStyle, wxDefaultValidator, name))
        return false;
    // Bound after the field's own handlers, so these run first.
    Bind(wxEVT_LEFT_DOWN, &KQComboBoxTextCtrl::onLeftDown, this);
    Bind(wxEVT_CHAR_HOOK, &KQComboBoxTextCtrl::onKey, this);
    // While a popup is shown the toolkit sends no char hook: the key-down
    // comes instead.
    Bind(wxEVT_KEY_DOWN, &KQComboBoxTextCtrl::onKey, this);
    Bind(wxEVT_KILL_FOCUS, &KQComboBoxTextCtrl::onKillFocus, this);
    return true;
}

// An editable field only takes the press as a text click; otherwise the list opens first and the
// press then goes on to the field. A disabled combo opens nothing.
void KQComboBoxTextCtrl::onLeftDown(wxMouseEvent& event)
{
    if (m_combo && !isEditable() && m_combo->isEnabled())
        m_combo->expandDropDownList();
    event.Skip(); // on to the field's own handling
}

void KQComboBoxTextCtrl::onKey(wxKeyEvent& event)
{
    if (!m_combo) {
        event.Skip();
        return;
    }
    if (KQComboBoxListCtrl* list = m_combo->getListControl(); list && list->IsShown()) {
        // While the list is open every key is the list's; one it leaves
        // closes the list, as the toolkit's transient popup does.
        if (!list->handleKey(event))
            list->dismissWithoutEvent();
        // Not skipped, even when the list left the key alone: the key that closes the list is not
        // typed into the field as well.
        return;
    }
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_SPACE) {
        event.Skip();
        return;
    }
    // Return and Space are the combo's, enabled or not: never typed.
    if (!isEnabled())
        return;
    // Return in an editable combo reports the text; Return in one that is not editable, and Space
    // in both kinds, open the list.
    if (key != WXK_SPACE && m_combo->isEditable())
        m_combo->sendTextEnter();
    else
        m_combo->expandDropDownList();
}

// Goes through dismissWithoutEvent rather than collapseDropDownList, so the highlighted entry is
// dropped and the selection stays as it was.
void KQComboBoxTextCtrl::onKillFocus(wxFocusEvent& event)
{
    // The focus leaving the field hides the list without an event.
    if (KQComboBoxListCtrl* list = m_combo ? m_combo->getListControl() : nullptr; list && list->IsShown())
        list->dismissWithoutEvent();
    event.Skip();
}

// ---- the button --------------------------------------------------------------

bool KQComboBoxButton::Create(KQComboBox* combo, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
                              const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    m_combo = combo;
    // The caller's style is extended, not replaced: the two bits added here hold for every
    // drop-down button.
    if (!KQButton::Create(combo, id, bitmap, pos, size, kqStyle | KQBU_FRAMELESS_BITMAP | KQBU_ATTACHED, name))
        return false;
    SetMinSize(wxSize(16, 16));
    Bind(wxEVT_LEFT_DOWN, &KQComboBoxButton::onLeftDown, this);
    return true;
}

void KQComboBoxButton::onLeftDown(wxMouseEvent& event)
{
    if (!isEnabled()) {
        event.Skip();
        return;
    }
    // The event is not skipped, so an enabled button's press ends here and handlers bound earlier
    // do not see it. A disabled button passes it on instead.
    m_combo->expandDropDownList();
}

// ---- construction ------------------------------------------------------------

KQComboBox::KQComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

KQComboBox::~KQComboBox()
{
    // The list is dismissed directly, because collapseDropDownList would send a changed event from
    // a combo that is being destroyed. A mouse capture is given back first, while the list that
    // holds it still exists.
    if (isDropDownListShown()) {
        if (m_list->HasCapture())
            m_list->ReleaseMouse();
        m_list->Dismiss();
    }
    m_selected = nullptr;
    m_entries.clear();
    // The parts go before the panel, so none of their handlers sees it half gone.
    delete m_text;
    // Deleting a wxWindow takes it off its parent's child list, so the panel's own destructor does
    // not delete these parts a second time.
    delete m_button;
    delete m_list;
}

bool KQComboBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    m_text = new KQComboBoxTextCtrl;
    unsigned long fieldStyle = 0;
    // The combo's bit is translated into the field's own one; the rest of the combo's style is not
    // handed to the field.
    if (hasKQStyle(KQCB_SELECT_ALL_ON_CLICK))
        fieldStyle = KQSimpleTextCtrl::KQTE_SELECT_ALL_ON_CLICK;
    m_text->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, fieldStyle);
    m_button = new KQComboBoxButton;
    m_button->Create(this, wxID_ANY, GUIServices::getInstance()->getArrowDown(), wxDefaultPosition, wxDefaultSize, 0);
    m_list = new KQComboBoxListCtrl;
    m_list->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    layoutChildren();
    // Needs the field made above, as it sets the field's state and then shows the still empty
    // selection.
    setIsEditable(false);
    Bind(wxEVT_SIZE, &KQComboBox::onSize, this);
    return true;
}

// The button is a square as high as the combo and the field gets the rest: at 120 by 20 the field
// is 100 wide and the button starts at x = 100. A part whose size would come out zero or negative
// is left as it was, which happens to the field once the combo is no wider than it is high.
void KQComboBox::layoutChildren()
{
    const wxSize size = GetClientSize();
    const int side = size.y;
    const wxSize field(size.x - side, side);
    if (m_text && field.x > 0 && field.y > 0)
        m_text->SetSize(0, 0, field.x, field.y);
    if (m_button && side > 0)
        m_button->SetSize(size.x - side, 0, side, side);
}

void KQComboBox::onSize(wxSizeEvent& event)
{
    layoutChildren();
    Refresh(false);
    event.Skip();
}

wxSize KQComboBox::DoGetBestSize() const { return wxSize(120, GetCharHeight() + 4); }

// ---- entries -----------------------------------------------------------------

bool KQComboBox::refusedAsDuplicate(const wxString& text) const
{
    return hasKQStyle(KQCB_UNIQUE) && getStringIndex(text) != -1;
}

bool KQComboBox::addString(const wxString& text, void* clientData, int image)
{
    if (refusedAsDuplicate(text))
        return false;
    auto entry = std::make_unique<StringData>(StringData{text, clientData, image});
    auto at = m_entries.end();
    // Looks for the first entry that sorts after the new text, so equal ones are passed over:
    // adding "APPLE" to "apple", "Pear" puts it at index 1. When no entry sorts after it, the
    // position stays at the end.
    if (m_sorted)
        at = std::find_if(m_entries.begin(), m_entries.end(),
                          [&](const auto& other) { return other->text.CmpNoCase(text) > 0; });
    m_entries.insert(at, std::move(entry));
    return true;
}

void KQComboBox::addStrings(const wxArrayString& texts)
{
    for (const wxString& text : texts)
        addString(text, nullptr, -1);
}

bool KQComboBox::insertString(const wxString& text, int index, void* clientData, int image)
{
    if (!validIndex(index) || refusedAsDuplicate(text))
        return false;
    // Inserting moves only the owning pointers, not the entries themselves, so m_selected still
    // points at the same entry although its index may have grown.
    m_entries.insert(m_entries.begin() + index, std::make_unique<StringData>(StringData{text, clientData, image}));
    return true;
}

bool KQComboBox::deleteString(int index)
{
    if (!validIndex(index))
        return false;
    // Tested before the erase, which frees the entry and would leave m_selected dangling.
    if (m_entries[index].get() == m_selected)
        m_selected = nullptr;
    m_entries.erase(m_entries.begin() + index);
    // An editable field keeps its text, even if that came from the deleted entry.
    if (!isEditable())
        showSelection();
    return true;
}

bool KQComboBox::deleteString(const wxString& text)
{
    const int index = getStringIndex(text);
    return index != -1 && deleteString(index);
}

bool KQComboBox::setString(int index, const wxString& text)
{
    if (!validIndex(index))
        return false;
    m_entries[index]->text = text;
    // The renamed entry may be the selected one, whose old text the field would otherwise go on
    // showing.
    if (!isEditable())
        showSelection();
    return true;
}

bool KQComboBox::setClientData(int index, void* clientData)
{
    if (!validIndex(index))
        return false;
    m_entries[index]->clientData = clientData;
    return true;
}

bool KQComboBox::setImage(int index, int image)
{
    if (!validIndex(index))
        return false;
    m_entries[index]->image = image;
    return true;
}

wxString KQComboBox::getString(int index) const { return validIndex(index) ? m_entries[index]->text : wxString(); }

void* KQComboBox::getClientData(int index) const
{
    return validIndex(index) ? m_entries[index]->clientData : nullptr;
}

int KQComboBox::getImage(int index) const { return validIndex(index) ? m_entries[index]->image : 0; }

wxArrayString KQComboBox::getStringList() const
{
    wxArrayString texts;
    for (const auto& entry : m_entries)
        texts.Add(entry->text);
    return texts;
}

int KQComboBox::getStringIndex(const wxString& text) const
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) { return entry->text == text; });
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

int KQComboBox::getStringIndex(const StringData* entry) const
{
    // Compares addresses, not texts, so entries with equal texts are told apart. A null pointer,
    // which is how no selection is stored, gives -1.
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& own) { return own.get() == entry; });
    return entry && found != m_entries.end() ? static_cast<int>(found - m_entries.begin()) : -1;
}

int KQComboBox::getStringIndexFromClientData(const void* clientData) const
{
    // The first match wins, and null is searched for like any other value: it finds the first
    // entry added without client data.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return entry->clientData == clientData; });
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

void KQComboBox::clear()
{
    // The entries and the selection go before the list is closed, so a handler of the changed
    // event finds an empty combo and gets index -1.
    m_entries.clear();
    m_selected = nullptr;
    collapseDropDownList(false);
    if (!isEditable())
        m_text->clear();
}

void KQComboBox::setIsSorted(bool sorted)
{
    m_sorted = sorted;
    // Only the owning pointers change places, so the selected entry stays selected at its new
    // index. Clearing the flag leaves the present order alone and makes later additions go to the
    // end.
    if (sorted && m_entries.size() >= 2)
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const auto& a, const auto& b) { return a->text.CmpNoCase(b->text) < 0; });
}

void KQComboBox::setImageList(wxImageList* images)
{
    m_images = images;
    if (m_list)
        m_list->recalculateLineHeight();
}

// ---- selection and text ------------------------------------------------------

int KQComboBox::getSelectionIndex() const { return getStringIndex(m_selected); }

bool KQComboBox::setSelectionIndex(int index)
{
    if (!validIndex(index))
        return false;
    // Points into an entry owned by m_entries, so whatever removes that entry must reset this
    // pointer as well.
    m_selected = m_entries[index].get();
    showSelection();
    return true;
}

wxString KQComboBox::getSelectionString() const { return m_text->getText(); }

int KQComboBox::setSelectionString(const wxString& text)
{
    m_text->setText(text);
    if (const int index = getStringIndex(text); index != -1)
        m_selected = m_entries[index].get();
    else if (text.empty() && (GetWindowStyleFlag() & 0x100))
        m_selected = nullptr;
    // Puts back the selected entry's text when the given one matched nothing: with "red" selected,
    // asking for "blue" in a list without it leaves "red" in the field and answers the index of
    // "red".
    if (!isEditable())
        showSelection();
    return getSelectionIndex();
}

void KQComboBox::showSelection()
{
    m_text->setText(wxString());
    if (m_selected)
        m_text->setText(m_selected->text);
}

// The field is refilled on every call, so typed text that belongs to no selection is lost,
// whichever way the mode changes.
void KQComboBox::setIsEditable(bool editable)
{
    m_text->setEditable(editable);
    showSelection();
}

bool KQComboBox::isEditable() const { return m_text->isEditable(); }

void KQComboBox::selectAndFocusText()
{
    m_text->SetFocus();
    m_text->selectAll();
}

void KQComboBox::setIsIndeterminate(bool indeterminate)
{
    KQWindow::setIsIndeterminate(indeterminate);
    m_text->setIsIndeterminate(indeterminate);
}

int KQComboBox::getDropDownSize() const { return m_list ? m_list->getNumDropDownItems() : 0; }

void KQComboBox::setDropDownSize(int rows)
{
    if (m_list)
        m_list->setNumDropDownItems(rows);
}

// ---- the list ----------------------------------------------------------------

bool KQComboBox::isDropDownListShown() const { return m_list && m_list->IsShown(); }

void KQComboBox::expandDropDownList()
{
    if (!m_list || m_list->IsShown())
        return;
    // In screen coordinates, and one pixel above the lower edge, so the list overlaps the combo's
    // last row: a combo 24 high gives y = 23.
    const wxPoint under = ClientToScreen(wxPoint(0, GetSize().y - 1));
    // Sent before the list is laid out and shown, so entries that a handler adds or removes here
    // are in place by then.
    sendCommand(wxUTILS_EVT_CB_EXPANDING, this, wxString(), 0, getUserData());
    // Placed before it shows, so that it never appears at its old place.
    m_list->expand(under.x, under.y);
    m_list->popUp(m_text);
}

void KQComboBox::collapseDropDownList(bool apply)
{
    if (!isDropDownListShown())
        return;
    if (m_list->HasCapture())
        m_list->ReleaseMouse();
    // The highlight is read before it is reset below. With nothing highlighted the index is -1,
    // which setSelectionIndex refuses, so the selection stays.
    if (apply)
        setSelectionIndex(m_list->getHighlightIndex());
    m_list->setHighlightIndex(-1);
    m_list->Dismiss();
    // The whole text is selected, so that the next typed character replaces it.
    if (m_text->hasFocus() && isEditable())
        m_text->selectAll();
    // Sent last, when the selection and the field are final, and also if the selection did not
    // change.
    sendCommand(wxUTILS_EVT_CB_CHANGED, this, m_text->getText(), getSelectionIndex(), getUserData());
}

// ---- events ------------------------------------------------------------------

void KQComboBox::sendCommand(wxEventType type, wxWindow* object, const wxString& text, int value, void* clientData)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(object);
    event.SetString(text);
    event.SetInt(value);
    event.SetClientData(clientData);
    // Handlers run before this returns, so callers that go on afterwards must expect the entries
    // or the selection to have changed.
    GetEventHandler()->ProcessEvent(event);
}

void KQComboBox::sendTextEnter()
{
    // The event carries the field as its object and the field's user data, whereas the list's
    // events carry the combo's.
    sendCommand(wxEVT_COMMAND_TEXT_ENTER, m_text, m_text->getText(), getSelectionIndex(), m_text->getUserData());
}

} // namespace wxUtils
