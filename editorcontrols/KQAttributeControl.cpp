/*
 * Shows attributes as rows of a two-column list, a label and a value, and edits the values in
 * place. Clicks, activations and keys lead to beginEdit, which opens a text box, pops up a menu of
 * choices or toggles a check box, depending on the group's type. The entered value goes to an
 * onSetAttributes overload, and applyToTargets hands it to the edited row or, if that row is
 * selected, to the whole selection. m_editItem and m_editBox hold the edit under way; m_editItem
 * has to be set before a value is applied, because it decides the targets, and endEdit clears
 * both.
 */
#include "editorcontrols/KQAttributeControl.h"

#include "editorcontrols/EditorColours.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"
#include "widgets/menus/KQMenu.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace wxUtils {

namespace {

/// A whole text that is a number in the C locale; false for anything else
/// (empty, trailing characters, not finite).
bool parseNumber(const wxString& text, double& value)
{
    const std::string narrow = text.Strip(wxString::both).ToStdString();
    if (narrow.empty())
        return false;
    const char* begin = narrow.c_str();
    const char* end = begin + narrow.size();
    // from_chars takes a leading minus but no plus, so the plus is skipped here; the empty check
    // above makes reading the first character valid.
    if (*begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // from_chars stops at the first character it cannot use, so "1,5" leaves stop short of end and
    // fails. It does accept "inf" and "nan", which is why the value is tested as well.
    return error == std::errc() && stop == end && std::isfinite(value);
}

// Looks only for a point or an exponent: "12" passes, "12.0" and "1e3" do not. "abc" would pass
// too, so call it only on text that parseNumber has accepted.
bool isWholeNumberText(const wxString& text)
{
    const wxString trimmed = text.Strip(wxString::both);
    return !trimmed.empty() && trimmed.find_first_of(".eE") == wxString::npos;
}

const wxColour DefaultAnimated(250, 204, 160);
const wxColour DefaultConnected(190, 214, 250);
const wxColour DefaultKeyed(240, 150, 150);
const wxColour DefaultReadOnly(128, 128, 128);

} // namespace

// These names are the keys for both registering the colours in addDisplayItems and looking them up
// in readColours, so both must use the same constants.
const wxString KQAttributeControl::ColourGroup = "Attribute Control";
const wxString KQAttributeControl::AnimatedColour = "Animated Value";
const wxString KQAttributeControl::ConnectedColour = "Connected Value";
const wxString KQAttributeControl::KeyedColour = "Keyed Value";
const wxString KQAttributeControl::ReadOnlyColour = "Read Only Text";

void KQAttributeControl::addDisplayItems(VEK::ColourManager& manager)
{
    editorColours::addDisplayItems(manager, ColourGroup,
                                   {{AnimatedColour, DefaultAnimated},
                                    {ConnectedColour, DefaultConnected},
                                    {KeyedColour, DefaultKeyed},
                                    {ReadOnlyColour, DefaultReadOnly}});
}

KQAttributeControl::KQAttributeControl() { readColours(); }

KQAttributeControl::~KQAttributeControl()
{
    // Unbinds the text box's handlers, which point at this object, before the base class is torn
    // down.
    endEdit();
    if (m_observingColours)
        editorColours::stopObserving(this);
}

bool KQAttributeControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                const wxString& name)
{
    if (!KQListControl::Create(parent, id, pos, size, style, name))
        return false;
    addColumn(LabelColumn, "Attribute");
    addColumn(ValueColumn, "Value");
    Bind(wxUTILS_EVT_LC_ITEM_LEFT_CLICKED, &KQAttributeControl::onLeftClicked, this);
    Bind(wxUTILS_EVT_LC_ITEM_ACTIVATED, &KQAttributeControl::onActivated, this);
    Bind(wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED, &KQAttributeControl::onCheckBoxChanged, this);
    Bind(wxUTILS_EVT_LC_KEY_DOWN, &KQAttributeControl::onKeyDown, this);
    // The slow second click's editor is the click's own here.
    Bind(wxUTILS_EVT_LC_SHOW_IN_PLACE_EDITOR, [](KQListEvent&) {});
    m_observingColours = editorColours::observe(this);
    return true;
}

void KQAttributeControl::SetMinDecimalPlaces(int places)
{
    // The setter called last wins and drags the other limit along: with a maximum of 2, a minimum
    // of 3 raises the maximum to 3. Both stay within 0 to 9 and the minimum never ends up above
    // the maximum.
    m_minDecimals = std::clamp(places, 0, 9);
    m_maxDecimals = std::max(m_maxDecimals, m_minDecimals);
}

void KQAttributeControl::SetMaxDecimalPlaces(int places)
{
    m_maxDecimals = std::clamp(places, 0, 9);
    m_minDecimals = std::min(m_minDecimals, m_maxDecimals);
}

wxString KQAttributeControl::formatFloat(float value) const
{
    char buffer[64];
    // Fixed notation of the largest float takes 39 digits; with a sign, a point and 9 decimals
    // that is 50 characters, so the buffer suffices and the error code is not looked at.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, m_maxDecimals);
    std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t point = text.find('.');
    if (point != std::string_view::npos) {
        size_t keep = text.size();
        // Drops trailing zeros down to the minimum number of decimals. With a minimum of 1 and a
        // maximum of 3, 2.0 is written as "2.000" and cut to "2.0", while 2.25 becomes "2.25".
        while (keep > point + 1 + static_cast<size_t>(m_minDecimals) && text[keep - 1] == '0')
            --keep;
        if (keep == point + 1)
            --keep; // no decimals left: no point either
        text = text.substr(0, keep);
    }
    // A small negative value can round to nothing: -0.001 with limits 0 and 2 gives "-0.00", is
    // cut to "-0" and is shown as "0".
    if (text == "-0")
        text = "0";
    // Digits, sign and point only (or "inf", "nan"): widened one to one,
    // not through the locale's multibyte conversion, which cost more than
    // the formatting while a playing rig re-reads its rows every tick.
    wchar_t wide[sizeof buffer];
    std::copy(text.begin(), text.end(), wide);
    return wxString(wide, text.size());
}

KQAttributeGroup* KQAttributeControl::AddAttributeGroup(const wxString& label, bool readOnly)
{
    // The columns are added by Create, so no group can be added before it has succeeded.
    if (getColumnCount() < 2)
        return nullptr;
    KQListItem_* item = appendItem(label);
    if (!item)
        return nullptr;
    auto* group = new KQAttributeGroup(*this, *item, readOnly);
    // GetAttributeGroup finds the group through this link, so it has to be in place before
    // onAddAttributeGroup runs.
    assignItemUserData(item, group);
    setItemReadOnly(item, readOnly);
    onAddAttributeGroup(group);
    return group;
}

KQAttributeGroup* KQAttributeControl::GetAttributeGroup(const KQListItem_* item) const
{
    // Gives null for a row without user data or with data of another kind; callers test for that
    // and pass over such rows.
    return dynamic_cast<KQAttributeGroup*>(getAssignedItemUserData(item));
}

void KQAttributeControl::Clear()
{
    onPreClear();
    // m_editItem is a plain pointer to a row, so the edit has to end before the rows are deleted.
    // onPreClear still sees the rows, onPostClear no longer does.
    cancelEdit();
    deleteAllItems();
    onPostClear();
}

void KQAttributeControl::cancelEdit()
{
    endEdit();
    dismissPopupWidget(false);
}

void KQAttributeControl::RebuildAttributeGroups()
{
    for (const auto& item : getListItems())
        if (KQAttributeGroup* group = GetAttributeGroup(item.get()))
            group->rebuild();
}

void KQAttributeControl::RebuildDirtyAttributeGroups()
{
    for (const auto& item : getListItems())
        if (KQAttributeGroup* group = GetAttributeGroup(item.get()); group && group->isDirty())
            group->rebuild();
}

// ---- edits -------------------------------------------------------------------

KQListControl::Items KQAttributeControl::editTargets() const
{
    // An edited row outside the selection is changed alone. With rows A and B selected, an edit of
    // C changes only C, while an edit of A changes A and B. Without an edited row the selection is
    // used.
    if (m_editItem && !m_editItem->isSelected())
        return {m_editItem};
    return getSelection();
}

template <typename Apply>
bool KQAttributeControl::applyToTargets(Apply apply)
{
    // A group that refuses the value does not stop the others; the result is true as soon as one
    // has taken it, and only those that took it are reported to onAttributeChanged.
    bool applied = false;
    for (KQListItem_* item : editTargets())
        if (KQAttributeGroup* group = GetAttributeGroup(item); group && apply(*group)) {
            applied = true;
            onAttributeChanged(group);
        }
    return applied;
}

// The overloads are chosen by argument type. A string literal would convert to bool before
// wxString, and a plain double would be ambiguous, so callers pass the exact type.
bool KQAttributeControl::onSetAttributes(bool value)
{
    return applyToTargets([value](KQAttributeGroup& g) { return g.setBooleanValue(value); });
}

bool KQAttributeControl::onSetAttributes(const wxString& value)
{
    const std::wstring text = value.ToStdWstring();
    return applyToTargets([&text](KQAttributeGroup& g) {
        // Enumerations are set by label rather than index, so selected rows whose choices are
        // ordered differently still get the same choice.
        return g.getType() == TypeEnumeration ? g.setEnumerationValue(text) : g.setStringValue(text);
    });
}

bool KQAttributeControl::onSetAttributes(float value)
{
    return applyToTargets([value](KQAttributeGroup& g) {
        // Integer rows drop the fraction toward zero: 2.7 becomes 2 and -2.7 becomes -2.
        return g.getType() == TypeInteger ? g.setIntegerValue(static_cast<int>(std::trunc(value)))
                                          : g.setFloatValue(value);
    });
}

bool KQAttributeControl::onSetAttributes(int value)
{
    return applyToTargets([value](KQAttributeGroup& g) {
        return g.getType() == TypeInteger ? g.setIntegerValue(value) : g.setFloatValue(static_cast<float>(value));
    });
}

void KQAttributeControl::onAttributeChanged(KQAttributeGroup*) { Refresh(); }

void KQAttributeControl::refreshRow(const KQListItem_& item)
{
    // New text can change the width of an autosized column and so move cells in other rows;
    // repainting one row would then not be enough.
    if (getColumnAutosize(LabelColumn) || getColumnAutosize(ValueColumn)) {
        Refresh(false);
        return;
    }
    wxRect row = getItemBoundingBox(&item, -1);
    // The item's box is in scrolled list coordinates, while RefreshRect expects those of the
    // window.
    row.SetPosition(getScrollablePanel()->logicalToClient(row.GetPosition()));
    getListWindow()->RefreshRect(row, false);
}

bool KQAttributeControl::beginEdit(KQListItem_* item)
{
    KQAttributeGroup* group = GetAttributeGroup(item);
    if (!group || group->isReadOnly() || !item->isEnabled())
        return false;
    switch (group->getType()) {
    case TypeInteger:
    case TypeFloat:
    case TypeString: {
        // endEdit clears m_editItem, so it has to run before the new row is stored.
        endEdit();
        dismissPopupWidget(false);
        m_editItem = item;
        KQSimpleTextCtrlValidator validator;
        if (group->getType() != TypeString) {
            // The filter only limits which characters can be typed; text such as "1-2e" gets
            // through and is caught by parseNumber on Enter.
            validator.SetStyle(KQSimpleTextCtrlValidator::KQFILTER_INCLUDE_CHAR_LIST);
            validator.SetValidCharacters("0123456789.-+eE");
        }
        // The box starts with the bare value (no units) rather than the cell's text.
        const wxString shown = getItemText(item, ValueColumn);
        // The box takes its initial text from the cell, so the bare value is put there for the
        // duration of the call. The shown text is restored before the null check, so a failed
        // popup leaves the row unchanged too.
        setItemText(item, ValueColumn, group->getEditText());
        m_editBox = popupTextBox(item, ValueColumn, 0, validator);
        setItemText(item, ValueColumn, shown);
        if (!m_editBox) {
            m_editItem = nullptr;
            return false;
        }
        m_editBox->Bind(wxEVT_TEXT_ENTER, &KQAttributeControl::onEditTextEnter, this);
        m_editBox->Bind(wxEVT_KEY_DOWN, &KQAttributeControl::onEditKeyDown, this);
        m_editBox->SetFocus();
        return true;
    }
    case TypeEnumeration:
        // The row stays stored after the menu is shown, because onEnumerationChosen reads it from
        // here.
        m_editItem = item;
        showEnumerationChoices(*group);
        return true;
    case TypeBoolean:
        m_editItem = item;
        // Objects that differ are all set to true first; otherwise the shown state is inverted.
        onSetAttributes(group->hasMultipleValues() || !isItemChecked(item, ValueColumn));
        m_editItem = nullptr;
        return true;
    default:
        return false;
    }
}

bool KQAttributeControl::applyEditText(const wxString& text)
{
    KQAttributeGroup* group = GetAttributeGroup(m_editItem);
    if (!group)
        return false;
    bool applied = false;
    if (group->getType() == TypeString) {
        applied = onSetAttributes(text);
    } else {
        double number = 0;
        if (!parseNumber(text, number))
            return false; // the editor stays open with the text as typed
        // The bound keeps the cast to int in range. Whole numbers take the int path, so an integer
        // row gets 16777217 exactly, which a float could not hold.
        if (isWholeNumberText(text) && std::abs(number) <= 2147483647.0)
            applied = onSetAttributes(static_cast<int>(number));
        else
            applied = onSetAttributes(static_cast<float>(number));
    }
    return applied;
}

void KQAttributeControl::endEdit()
{
    // onEditKeyDown uses m_editBox without a check, so its binding has to go before the pointer is
    // cleared. The popup itself stays open; closing it is left to the caller.
    if (m_editBox) {
        m_editBox->Unbind(wxEVT_TEXT_ENTER, &KQAttributeControl::onEditTextEnter, this);
        m_editBox->Unbind(wxEVT_KEY_DOWN, &KQAttributeControl::onEditKeyDown, this);
    }
    m_editBox = nullptr;
    m_editItem = nullptr;
}

void KQAttributeControl::onEditTextEnter(wxCommandEvent& event)
{
    if (!m_editBox || event.GetEventObject() != m_editBox)
        return;
    const wxString text = m_editBox->getText();
    KQAttributeGroup* group = GetAttributeGroup(m_editItem);
    // Tested here as well because a false result from applyEditText does not tell unreadable text
    // from a value the groups refused, and only the former keeps the editor open.
    if (group && group->getType() != TypeString) {
        double number = 0;
        if (!parseNumber(text, number)) {
            wxBell();
            return; // keeps the editor and what was typed
        }
    }
    applyEditText(text);
    endEdit();
    // The box is inside the popup that is closing: close it once its handler is done.
    CallAfter([this] { dismissPopupWidget(false); });
}

void KQAttributeControl::onEditKeyDown(wxKeyEvent& event)
{
    // In a popup window the field's char hook may never see these keys
    // (the toolkit sends it to the popup's top level): they arrive here.
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, m_editBox->GetId());
        // onEditTextEnter ignores events whose object is not the current box, so the made-up event
        // has to name it.
        enter.SetEventObject(m_editBox);
        onEditTextEnter(enter);
        return;
    }
    if (key == WXK_ESCAPE) {
        // Ends the edit without applying the text, so the value stays as it was.
        endEdit();
        CallAfter([this] { dismissPopupWidget(false); });
        return;
    }
    event.Skip();
}

void KQAttributeControl::showEnumerationChoices(KQAttributeGroup& group)
{
    const std::vector<std::wstring> values = group.getEnumerationValues();
    if (values.empty())
        return;
    if (m_firstChoiceId < 0 || m_choiceCount < static_cast<int>(values.size())) {
        if (m_firstChoiceId >= 0)
            Unbind(wxEVT_MENU, &KQAttributeControl::onEnumerationChosen, this, m_firstChoiceId,
                   m_firstChoiceId + m_choiceCount - 1);
        m_choiceCount = static_cast<int>(values.size());
        m_firstChoiceId = wxWindow::NewControlId(m_choiceCount);
        Bind(wxEVT_MENU, &KQAttributeControl::onEnumerationChosen, this, m_firstChoiceId,
             m_firstChoiceId + m_choiceCount - 1);
    }
    KQMenu menu;
    // With differing values no index matches -1, so no choice appears marked.
    const int current = group.hasMultipleValues() ? -1 : group.getEnumerationIndex();
    for (int k = 0; k < static_cast<int>(values.size()); ++k)
        menu.addRadioItem(m_firstChoiceId + k, values[k], k == current);
    wxRect cell = getItemBoundingBox(&group.getItem(), ValueColumn);
    // Converts the cell's corner from scrolled to panel coordinates, then adds the list window's
    // offset within this control, so the menu opens right under the cell.
    const wxPoint below = getScrollablePanel()->logicalToClient(cell.GetBottomLeft());
    popupMenu(menu, getListWindow()->GetPosition() + below);
}

void KQAttributeControl::onEnumerationChosen(wxCommandEvent& event)
{
    KQAttributeGroup* group = GetAttributeGroup(m_editItem);
    const int index = event.GetId() - m_firstChoiceId;
    if (group) {
        // The choices are read again and the index checked against them, since the list may have
        // become shorter since the menu was built.
        const std::vector<std::wstring> values = group->getEnumerationValues();
        if (index >= 0 && index < static_cast<int>(values.size()))
            onSetAttributes(wxString(values[index]));
    }
    m_editItem = nullptr;
}

void KQAttributeControl::onLeftClicked(KQListEvent& event)
{
    event.Skip(); // the list goes on with its selection
    KQListItem_* item = event.getItem();
    if (!item || event.getColumn() != ValueColumn)
        return;
    KQAttributeGroup* group = GetAttributeGroup(item);
    // Check cells toggle in the list itself; the change comes back as an event.
    if (!group || group->getType() == TypeBoolean)
        return;
    // The editor opens only after the list has finished handling the click. The index is carried
    // over instead of the pointer, since the row may be gone by then.
    const int index = item->index;
    CallAfter([this, index] {
        if (KQListItem_* row = getItemByIndex(index))
            beginEdit(row);
    });
}

void KQAttributeControl::onActivated(KQListEvent& event)
{
    if (KQListItem_* item = event.getItem() ? event.getItem() : getFocusItem())
        beginEdit(item);
}

void KQAttributeControl::onKeyDown(KQListEvent& event)
{
    const int key = event.getKeyCode();
    // The key counts as handled even when the focused row cannot be edited; without a focused row
    // it is passed on.
    if ((key == WXK_F2 || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && getFocusItem()) {
        beginEdit(getFocusItem());
        return;
    }
    event.Skip();
}

void KQAttributeControl::onCheckBoxChanged(KQListEvent& event)
{
    event.Skip();
    if (m_updatingRows > 0 || event.getColumn() != ValueColumn)
        return;
    KQListItem_* item = event.getItem();
    KQAttributeGroup* group = GetAttributeGroup(item);
    if (!group || group->getType() != TypeBoolean)
        return;
    // The box has already changed when this event arrives, so the old value is read from the
    // attribute instead. With three unchecked rows selected, the first event sets all three to
    // true, and the later ones find value and box equal and return.
    const bool wanted = getItemCheckState(item, ValueColumn) == KQColumnItemAttr::CheckStateChecked;
    bool current = false;
    if (KQAttribute* first = group->getFirstAttribute())
        first->getBooleanValue(current);
    // The list toggles every selected row; the first event sets them all.
    if (!group->hasMultipleValues() && current == wanted)
        return;
    // Makes a box clicked outside the selection change its own row only.
    m_editItem = item;
    if (!onSetAttributes(wanted))
        group->rebuild(); // refused: the box shows the value again
    m_editItem = nullptr;
}

// ---- colours -----------------------------------------------------------------

void KQAttributeControl::readColours()
{
    m_animatedColour = editorColours::activeColour(ColourGroup, {AnimatedColour, DefaultAnimated});
    m_connectedColour = editorColours::activeColour(ColourGroup, {ConnectedColour, DefaultConnected});
    m_keyedColour = editorColours::activeColour(ColourGroup, {KeyedColour, DefaultKeyed});
    m_readOnlyColour = editorColours::activeColour(ColourGroup, {ReadOnlyColour, DefaultReadOnly});
}

void KQAttributeControl::onColourSchemeChanged()
{
    // The stored colours have to be renewed before the groups are rebuilt, or the rows could pick
    // up the old ones.
    readColours();
    RebuildAttributeGroups();
    Refresh();
}

} // namespace wxUtils
