#pragma once
/// \file
/// KQXUI::XAttributeSource: the data behind one row of the attribute
/// editor. It stands for one attribute name of one object type and holds
/// that attribute of every shown object of the type, so a row shows one
/// value (marking when the objects differ) and an edit reaches all of them.
///
/// The row shows the value of the attribute added last; "multiple values"
/// tells that at least one other differs (matrices always differ once two
/// are held). What a row shows follows the attribute's kind:
///
/// | kind          | row type    | value                                      |
/// |---------------|-------------|--------------------------------------------|
/// | 1 integer     | integer     | `Integer`                                  |
/// | 2 boolean     | boolean     | `Boolean`                                  |
/// | 3 enumeration | enumeration | index and display string                   |
/// | 4 float       | float       | `AsDisplayFloat` (exact comparison)        |
/// | 6 string      | string      | `String`                                   |
/// | 8 matrix      | string      | input object's name, or "None"; read-only  |
/// | other         | none        | nothing; such a source is never shown      |
///
/// Getters of values re-read the attributes first; setters write every
/// attribute and re-read them after. The caller opens the change block.

#include "core/objects/XAttribute.h"
#include "editorcontrols/KQAttribute.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db {
class Attribute;
class ChangeSet;
} // namespace db

namespace KQXUI {

class XAttributeCaches;

class XAttributeSource : public wxUtils::KQAttribute {
public:
    /// A source for `attribute`, labelled with its display name (its
    /// concise display name when `concise`); `owner` gives the display
    /// filter and the scene's units texts (not owned; may be null).
    XAttributeSource(XAttributeCaches* owner, const KQX::XAttribute& attribute, bool concise);
    /// A copy refers to the same attributes.
    XAttributeSource(const XAttributeSource& other) = default;
    XAttributeSource& operator=(const XAttributeSource& other) = default;
    ~XAttributeSource() override = default;

    // The row interface.
    bool getName(std::wstring& name) override;
    int getType() override;
    bool isAnimated() override { return m_allAnimated; }
    bool isConnected() override { return m_allConnected; }
    bool isDirty() override { return m_dirty; }
    bool isEditable() override { return m_editable; }
    bool hasMultipleValues() override { return m_multipleValues; }
    /// Rows of the attribute editor are never drawn as keyed.
    bool isKeyed() override { return false; }
    bool getIntegerValue(int& value) override;
    bool setIntegerValue(int value) override;
    bool getFloatValue(float& value, std::wstring& units) override;
    bool setFloatValue(float value) override;
    bool getBooleanValue(bool& value) override;
    bool setBooleanValue(bool value) override;
    bool getStringValue(std::wstring& value) override;
    bool setStringValue(const std::wstring& value) override;
    bool getEnumerationIndex(int& index) override;
    bool getEnumerationValue(std::wstring& value) override;
    bool getEnumerationValues(std::vector<std::wstring>& values) override;
    bool setEnumerationIndex(int& index) override;
    bool setEnumerationValue(const std::wstring& value) override;
    /// No limits.
    bool getIntegerRange(int& minimum, int& maximum, bool& hasMinimum, bool& hasMaximum) override;
    bool getFloatRange(float& minimum, float& maximum, bool& hasMinimum, bool& hasMaximum) override;

    // For the attribute control.
    /// Appends `attribute` and marks the source dirty.
    void addAttribute(const KQX::XAttribute& attribute);
    void setDirty(bool dirty) { m_dirty = dirty; }
    /// The first attribute's local path name; "" without attributes.
    std::wstring LocalPathName() const;
    const std::wstring& DisplayName() const { return m_displayName; }
    const std::wstring& ObjectType() const { return m_objectType; }
    const std::wstring& AttributeName() const { return m_attributeName; }
    bool IsEditable() const { return m_editable; }
    const std::vector<KQX::XAttribute>& Attributes() const { return m_attributes; }
    /// True when `changes` lists one of the attributes as changed: what
    /// XDatabaseChange::IsAttributeChanged answers for each.
    bool isChangedIn(const db::ChangeSet& changes) const;
    /// A row is made for the source: its kind can be shown, its first
    /// attribute is visible, and at least one attribute passes the owner's
    /// display filter.
    bool isShown() const;

    /// Keys every animatable attribute at the current time.
    void setKeyframes();
    /// Removes the animation of every attribute.
    void clearKeyframes();
    /// Cuts the input of every attribute.
    void disconnectInputs();
    /// Copies the last attribute's value into the others (two or more).
    void unifyValues();

    /// Re-reads the value of the last attribute, compares the others with
    /// it, and combines the flags of all again when something they depend on
    /// may have changed (see m_flagsStamp).
    void refresh();

private:
    /// The row type of the attribute kind (table above).
    static wxUtils::KQAttributeDataType dataTypeOf(int kind);
    /// Reads the value of `attribute` into the value members.
    void readValue(const KQX::XAttribute& attribute);
    /// Whether `attribute` reads differently from the stored value.
    bool differs(const KQX::XAttribute& attribute) const;
    /// Narrows the three "all" flags by one attribute.
    void combineFlags(const KQX::XAttribute& attribute);
    /// Combines the flags of every attribute afresh and notes the stamp
    /// they were combined at.
    void recombineFlags();
    /// The attributes resolved (null where a handle is invalid), resolved
    /// again when XAttribute::RelationsStamp has moved: an attribute dies,
    /// leaves or joins its database only with the structure version.
    const std::vector<db::Attribute*>& resolved() const;
    void resetValues();
    /// Applies `write` to every attribute, then refreshes.
    template <typename Write>
    bool writeAll(Write&& write);

    XAttributeCaches* m_owner = nullptr;
    std::wstring m_objectType;
    std::wstring m_attributeName;
    std::vector<KQX::XAttribute> m_attributes;
    std::wstring m_displayName;
    std::wstring m_unitsLabel;
    std::vector<std::wstring> m_enumerationNames;
    int m_kind = 4;
    int m_units = 2;
    bool m_dirty = false;
    /// XAttribute::RelationsStamp() when the flags below were combined from
    /// all attributes; 0 after an attribute joined. The flags are read from
    /// connections, animations and definitions, which change only with the
    /// structure, while a playing rig changes every row's values on every
    /// tick: combining them on each refresh (a connection look-up and a
    /// type test per object) cost the shown pane more than reading values.
    std::uint64_t m_flagsStamp = 0;
    /// resolved() and the stamp it was made at (0: not yet). A playing rig
    /// asks every row on every tick whether one of its attributes changed:
    /// resolving 60 handles per row for that cost the shown pane as much as
    /// its repaint.
    mutable std::vector<db::Attribute*> m_resolved;
    mutable std::uint64_t m_resolvedStamp = 0;
    bool m_allAnimated = false;
    bool m_allConnected = false;
    bool m_editable = true;
    bool m_multipleValues = false;
    int m_integerValue = 0;
    bool m_booleanValue = false;
    std::wstring m_stringValue;
    float m_floatValue = 0.0f;
    int m_enumerationIndex = 0;
    std::wstring m_enumerationString;
};

} // namespace KQXUI
