/*
 * Moves values between the attributes of one list row and the cells that show them. A setter
 * checks the row's kind and its read-only state, writes to each attribute and then calls rebuild,
 * so the row shows what was stored and not what was typed. The first attribute decides kind, text,
 * choices and colours; the others count for the mixed, read-only and dirty answers. The value cell
 * points into the group's own look, which the constructor installs, updateCellLook refreshes and
 * the destructor takes back.
 */
#include "editorcontrols/KQAttributeGroup.h"

#include "editorcontrols/KQAttributeControl.h"
#include "widgets/GUIServices.h"

#include <algorithm>
#include <cmath>

namespace wxUtils {

namespace {

// A bound counts only when the attribute reports it. For a range of 0 to 10, 12 becomes 10 and -3
// becomes 0. The maximum is applied last, so it wins if the two bounds cross.
float clampToRange(KQAttribute& attribute, float value)
{
    float minimum = 0, maximum = 0;
    bool hasMinimum = false, hasMaximum = false;
    attribute.getFloatRange(minimum, maximum, hasMinimum, hasMaximum);
    if (hasMinimum)
        value = std::max(value, minimum);
    if (hasMaximum)
        value = std::min(value, maximum);
    return value;
}

int clampToRange(KQAttribute& attribute, int value)
{
    int minimum = 0, maximum = 0;
    bool hasMinimum = false, hasMaximum = false;
    attribute.getIntegerRange(minimum, maximum, hasMinimum, hasMaximum);
    if (hasMinimum)
        value = std::max(value, minimum);
    if (hasMaximum)
        value = std::min(value, maximum);
    return value;
}

} // namespace

KQAttributeGroup::KQAttributeGroup(KQAttributeControl& control, KQListItem_& item, bool readOnly)
    : m_control(control), m_item(item), m_readOnly(readOnly)
{
    // The cell only borrows the look, so the group must outlive that pointer or clear it, which
    // the destructor does.
    if (KQListCell* cell = m_item.cell(KQAttributeControl::ValueColumn))
        cell->attributes = &m_valueLook;
}

KQAttributeGroup::~KQAttributeGroup()
{
    // Only a pointer to this group's own look is cleared; a look that something else put into the
    // cell stays.
    if (KQListCell* cell = m_item.cell(KQAttributeControl::ValueColumn); cell && cell->attributes == &m_valueLook)
        cell->attributes = nullptr;
}

bool KQAttributeGroup::addAttribute(KQAttribute* attribute)
{
    if (!attribute)
        return false;
    // The group owns the attribute from here on. The row is not re-read, so the new value shows
    // after the next rebuild.
    m_attributes.emplace_back(attribute);
    m_control.onAddAttribute(this, attribute);
    return true;
}

bool KQAttributeGroup::removeAttribute(KQAttribute* attribute)
{
    auto found = std::find_if(m_attributes.begin(), m_attributes.end(),
                              [attribute](const auto& held) { return held.get() == attribute; });
    if (found == m_attributes.end())
        return false;
    // The notification comes before the erase because the erase deletes the attribute, and the
    // pointer would then dangle.
    m_control.onRemoveAttribute(this, attribute);
    m_attributes.erase(found);
    return true;
}

int KQAttributeGroup::getType() const
{
    KQAttribute* first = getFirstAttribute();
    return first ? first->getType() : TypeNone;
}

bool KQAttributeGroup::isReadOnly() const
{
    // A single attribute that cannot be edited locks the whole row, since an edit writes to all of
    // them.
    return m_readOnly ||
           std::any_of(m_attributes.begin(), m_attributes.end(), [](const auto& a) { return !a->isEditable(); });
}

bool KQAttributeGroup::isDirty() const
{
    return std::any_of(m_attributes.begin(), m_attributes.end(), [](const auto& a) { return a->isDirty(); });
}

// Returns the text to show and fills comparable with the part that decides equality. A float of
// 1.5 with units "cm" shows as "1.5 cm" but compares as "1.5". Floats are compared after
// formatting, so two values that round to the same text count as equal.
wxString KQAttributeGroup::readValueText(KQAttribute& attribute, wxString& comparable) const
{
    switch (attribute.getType()) {
    case TypeInteger: {
        int value = 0;
        attribute.getIntegerValue(value);
        comparable = wxString::Format("%d", value);
        return comparable;
    }
    case TypeFloat: {
        float value = 0;
        std::wstring units;
        attribute.getFloatValue(value, units);
        comparable = m_control.formatFloat(value);
        if (units.empty())
            return comparable;
        wxString text = comparable;
        text += L' ';
        text.append(units.c_str(), units.size());
        return text;
    }
    case TypeBoolean: {
        bool value = false;
        attribute.getBooleanValue(value);
        // The check box carries the value, so the shown text stays empty; rebuild turns the "1" or
        // "0" into the check state.
        comparable = value ? "1" : "0";
        return wxString();
    }
    case TypeString: {
        std::wstring value;
        attribute.getStringValue(value);
        comparable = value;
        return comparable;
    }
    case TypeEnumeration: {
        std::wstring value;
        attribute.getEnumerationValue(value);
        comparable = value;
        return comparable;
    }
    default:
        comparable.clear();
        return wxString();
    }
}

void KQAttributeGroup::rebuild()
{
    // The one place a row is read into the list, for every caller: a full
    // re-read, the re-read of rows a change marked, and the read after an
    // edit. What was read is compared with what the row shows, and the list
    // is touched only when something differs, and then only this row is
    // repainted: during playback the marked rows are re-read every tick, and
    // most of them show the same text again (the value of the object added
    // last, or a rounded one), which then costs no paint at all.
    ++m_control.m_updatingRows;
    wxString shown, first;
    bool mixed = false;
    for (size_t k = 0; k < m_attributes.size(); ++k) {
        KQAttribute& attribute = *m_attributes[k];
        wxString comparable;
        const wxString text = readValueText(attribute, comparable);
        if (k == 0) {
            shown = text;
            first = comparable;
        } else if (comparable != first) {
            mixed = true;
        }
        // One attribute can stand for several objects that differ, so a row with a single
        // attribute can be mixed too.
        mixed = mixed || attribute.hasMultipleValues();
    }
    m_mixed = mixed;
    bool changed = false;
    // Compared in place: a copy of the shown text per re-read row cost as
    // much as the comparison.
    const KQListCell* valueCell = m_item.cell(KQAttributeControl::ValueColumn);
    // A missing cell counts as empty text, so nothing is written for it unless there is text to
    // show.
    if (valueCell ? valueCell->text != shown : !shown.empty()) {
        m_control.setItemText(&m_item, KQAttributeControl::ValueColumn, shown, false);
        changed = true;
    }
    if (getType() == TypeBoolean) {
        const auto state = mixed                ? KQColumnItemAttr::CheckStateMixed
                           : first == "1"       ? KQColumnItemAttr::CheckStateChecked
                                                : KQColumnItemAttr::CheckStateUnchecked;
        // The style is tested as well as the state, because a row that is not yet a check cell
        // must become one even if its state already matches.
        if (m_control.getCellStyle(m_item.index, KQAttributeControl::ValueColumn) != KQLC_CELL_CHECKBOX ||
            m_control.getItemCheckState(&m_item, KQAttributeControl::ValueColumn) != state) {
            m_control.setCellStyle(&m_item, KQAttributeControl::ValueColumn, KQLC_CELL_CHECKBOX);
            m_control.setItemCheckState(&m_item, KQAttributeControl::ValueColumn, state);
            changed = true;
        }
    }
    if (m_item.readOnly != isReadOnly()) {
        m_control.setItemReadOnly(&m_item, isReadOnly());
        changed = true;
    }
    // updateCellLook stands on the left so that it runs even when changed is already true; the
    // other order would skip it.
    changed = updateCellLook() || changed;
    if (changed)
        m_control.refreshRow(m_item);
    // Balances the increment at the top. An early return between the two would leave the control
    // taking the user's check-box clicks for its own writes.
    --m_control.m_updatingRows;
}

bool KQAttributeGroup::updateCellLook()
{
    KQAttribute* first = getFirstAttribute();
    wxColour background;
    // The first match wins: mixed, then keyed, connected and animated. With no match the
    // background stays an unset colour.
    if (m_mixed)
        background = GUIServices::getInstance()->getControlMixedBackgroundColour();
    else if (first && first->isKeyed())
        background = m_control.keyedColour();
    else if (first && first->isConnected())
        background = m_control.connectedColour();
    else if (first && first->isAnimated())
        background = m_control.animatedColour();
    KQColumnItemAttr look = m_valueLook;
    look.setCellColour(background);
    look.setTextColour(isReadOnly() ? m_control.readOnlyColour() : wxColour());
    KQListCell* cell = m_item.cell(KQAttributeControl::ValueColumn);
    // An equal look is not enough to stop here: the cell must also still point to it, or it would
    // go on showing other colours.
    if (look == m_valueLook && (!cell || cell->attributes == &m_valueLook))
        return false;
    m_valueLook = look;
    if (cell)
        cell->attributes = &m_valueLook;
    return true;
}

template <typename Setter>
bool KQAttributeGroup::setEach(int type, Setter setter)
{
    // Refused before anything is written, so a wrong kind or a read-only row leaves the attributes
    // untouched.
    if (getType() != type || isReadOnly() || m_attributes.empty())
        return false;
    bool all = true;
    // The setter is called before the && so that one refusal does not keep the remaining
    // attributes from getting the value.
    for (const auto& attribute : m_attributes)
        all = setter(*attribute) && all;
    // Runs after a refusal too, since some attributes may have taken the value and the row may now
    // be mixed.
    rebuild();
    return all;
}

bool KQAttributeGroup::setBooleanValue(bool value)
{
    return setEach(TypeBoolean, [value](KQAttribute& a) { return a.setBooleanValue(value); });
}

bool KQAttributeGroup::setIntegerValue(int value)
{
    // Each attribute is clamped to its own range, so one edit can store different numbers: 50
    // becomes 10 where the maximum is 10 and stays 50 where it is 100.
    return setEach(TypeInteger, [value](KQAttribute& a) { return a.setIntegerValue(clampToRange(a, value)); });
}

bool KQAttributeGroup::setFloatValue(float value)
{
    // Comparisons with NaN are false, so it would pass through both clamps unchanged and be
    // stored.
    if (std::isnan(value))
        return false;
    return setEach(TypeFloat, [value](KQAttribute& a) { return a.setFloatValue(clampToRange(a, value)); });
}

bool KQAttributeGroup::setStringValue(const std::wstring& value)
{
    return setEach(TypeString, [&value](KQAttribute& a) { return a.setStringValue(value); });
}

bool KQAttributeGroup::setEnumerationValue(const std::wstring& value)
{
    return setEach(TypeEnumeration, [&value](KQAttribute& a) { return a.setEnumerationValue(value); });
}

wxString KQAttributeGroup::getEditText() const
{
    KQAttribute* first = getFirstAttribute();
    if (!first)
        return wxString();
    wxString comparable;
    // The returned text is dropped and the comparable form kept, which leaves out the units that
    // the editor must not start with.
    readValueText(*first, comparable);
    return comparable;
}

std::vector<std::wstring> KQAttributeGroup::getEnumerationValues() const
{
    std::vector<std::wstring> values;
    if (KQAttribute* first = getFirstAttribute())
        first->getEnumerationValues(values);
    return values;
}

int KQAttributeGroup::getEnumerationIndex() const
{
    int index = -1;
    // Set back to -1 on failure because the call may have written to index before it failed.
    if (KQAttribute* first = getFirstAttribute(); first && !first->getEnumerationIndex(index))
        index = -1;
    return index;
}

} // namespace wxUtils
