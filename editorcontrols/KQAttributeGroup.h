#pragma once
/// \file
/// wxUtils::KQAttributeGroup: one row of a KQAttributeControl. It owns the
/// attributes it shows (usually one), keeps the row's read-only flag and the
/// look of its value cell, and moves values both ways: `rebuild` reads the
/// attributes into the row (text, check box, mixed look), the setters write
/// a value into every attribute and read them back. The row's list item owns
/// the group.

#include "editorcontrols/KQAttribute.h"
#include "widgets/list/KQListItem.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

namespace wxUtils {

class KQAttributeControl;

class KQAttributeGroup : public KQListItemUserData {
public:
    KQAttributeGroup(KQAttributeControl& control, KQListItem_& item, bool readOnly);
    ~KQAttributeGroup() override;
    KQAttributeGroup(const KQAttributeGroup&) = delete;
    KQAttributeGroup& operator=(const KQAttributeGroup&) = delete;

    /// Takes ownership; null is refused.
    bool addAttribute(KQAttribute* attribute);
    /// Deletes the attribute; false when the group does not hold it.
    bool removeAttribute(KQAttribute* attribute);
    KQAttribute* getFirstAttribute() const { return m_attributes.empty() ? nullptr : m_attributes.front().get(); }
    const std::vector<std::unique_ptr<KQAttribute>>& getAttributes() const { return m_attributes; }
    /// The first attribute's kind, `TypeNone` without attributes.
    int getType() const;
    KQListItem_& getItem() const { return m_item; }
    KQAttributeControl& getControl() const { return m_control; }
    /// Made read-only, or an attribute that is not editable.
    bool isReadOnly() const;
    bool isDirty() const;
    /// The attributes differ, among themselves or each within its objects.
    bool hasMultipleValues() const { return m_mixed; }

    /// Reads the attributes into the row: value text (column 1), check box
    /// for booleans, read-only flag and the value cell's colours. The list
    /// is changed, and this row alone repainted, only where the row differs
    /// from what was read.
    void rebuild();

    // Each writes into every attribute when the group's kind takes the value
    // and the row is not read-only, then rebuilds; false otherwise or when
    // an attribute refused it. Numbers are clamped to the first attribute's range.
    bool setBooleanValue(bool value);
    bool setIntegerValue(int value);
    bool setFloatValue(float value);
    bool setStringValue(const std::wstring& value);
    bool setEnumerationValue(const std::wstring& value);

    /// The value as the in-place editor starts with it (no units).
    wxString getEditText() const;
    /// The choices of an enumeration row and the index of the current one.
    std::vector<std::wstring> getEnumerationValues() const;
    int getEnumerationIndex() const;

private:
    template <typename Setter>
    bool setEach(int type, Setter setter);
    /// The shown text of one attribute, and its value for comparison.
    wxString readValueText(KQAttribute& attribute, wxString& comparable) const;
    /// Sets the value cell's colours from the flags; true when they changed.
    bool updateCellLook();

    KQAttributeControl& m_control;
    KQListItem_& m_item;
    bool m_readOnly;
    bool m_mixed = false;
    std::vector<std::unique_ptr<KQAttribute>> m_attributes;
    /// The value cell's colours (the cell points to it).
    KQColumnItemAttr m_valueLook;
};

} // namespace wxUtils
