/*
 * Presents a group of scene attributes as one editor row. The first attribute fixes the row's
 * name, kind, units and enumeration names; the last one supplies the shown value, and the others
 * are compared with it to detect multiple values. Value getters refresh from the scene before
 * answering, and setters write to the whole group through writeAll, which refreshes afterwards.
 * The combined flags and the resolved database pointers are cached apart from the values, each
 * with the relations stamp it was built under, and are rebuilt when that stamp no longer matches.
 */
#include "editors/attributes/XAttributeSource.h"

#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/database/XDatabase.h"
#include "core/objects/XObject.h"
#include "database/changes/ChangeSet.h"
#include "editors/attributes/XAttributeCaches.h"
#include "editors/attributes/XAttributeEditorConstants.h"

namespace KQXUI {

namespace {

// The attribute type codes a row can show.
enum AttributeKind { IntegerKind = 1, BooleanKind = 2, EnumerationKind = 3, FloatKind = 4, StringKind = 6,
                     MatrixKind = 8 };

/// The name of the object feeding a matrix attribute, or "None".
std::wstring connectedObjectName(const KQX::XAttribute& attribute)
{
    if (!attribute.IsConnectedInput())
        return XAttributeEditorConstants::NoConnection;
    // An input can be reported as connected and still give an invalid object; the row then reads
    // the same as an unconnected one.
    const KQX::XObject input = attribute.InputObject();
    return input.IsValid() ? input.Name() : std::wstring(XAttributeEditorConstants::NoConnection);
}

} // namespace

XAttributeSource::XAttributeSource(XAttributeCaches* owner, const KQX::XAttribute& attribute, bool concise)
    : m_owner(owner)
{
    m_attributes.push_back(attribute);
    m_objectType = attribute.Object().ObjectType();
    m_attributeName = attribute.Name();
    m_displayName = concise ? attribute.ConciseDisplayName() : attribute.DisplayName();
    m_kind = attribute.Type();
    m_units = attribute.Units();
    // Without an owner there is no scene to ask, and the label stays empty.
    if (m_owner)
        m_unitsLabel = m_owner->Scene().Units(m_units);
    if (attribute.IsEnum() || attribute.IsEnumArray())
        m_enumerationNames = attribute.EnumerationDisplayStrings();
    // readValue switches on m_kind, so the kind must be set by now. A single attribute has nothing
    // to be compared with, so a full refresh is not needed.
    readValue(attribute);
    recombineFlags();
}

wxUtils::KQAttributeDataType XAttributeSource::dataTypeOf(int kind)
{
    // A matrix is shown as text because its row value is the name of the connected object. Kinds
    // not listed here give TypeNone, and isShown hides them too.
    switch (kind) {
    case IntegerKind: return wxUtils::TypeInteger;
    case BooleanKind: return wxUtils::TypeBoolean;
    case EnumerationKind: return wxUtils::TypeEnumeration;
    case FloatKind: return wxUtils::TypeFloat;
    case StringKind:
    case MatrixKind: return wxUtils::TypeString;
    default: return wxUtils::TypeNone;
    }
}

bool XAttributeSource::getName(std::wstring& name)
{
    name = m_displayName;
    return true;
}

int XAttributeSource::getType() { return dataTypeOf(m_kind); }

// Clears the fields of every kind, while readValue fills only those of the row's own kind. A
// getter of another kind therefore answers zero, false or an empty text.
void XAttributeSource::resetValues()
{
    m_multipleValues = false;
    m_integerValue = 0;
    m_booleanValue = false;
    m_stringValue.clear();
    m_floatValue = 0.0f;
    m_enumerationIndex = 0;
    m_enumerationString.clear();
    m_dirty = false;
}

void XAttributeSource::readValue(const KQX::XAttribute& attribute)
{
    switch (m_kind) {
    case IntegerKind: m_integerValue = attribute.Integer(); break;
    case BooleanKind: m_booleanValue = attribute.Boolean(); break;
    case EnumerationKind:
        m_enumerationIndex = attribute.Enumeration();
        m_enumerationString = attribute.EnumerationDisplayString();
        break;
    // The cached float is in display units, and differs compares in the same units.
    case FloatKind: m_floatValue = attribute.AsDisplayFloat(); break;
    case StringKind: m_stringValue = attribute.String(); break;
    case MatrixKind: m_stringValue = connectedObjectName(attribute); break;
    default: break;
    }
}

bool XAttributeSource::differs(const KQX::XAttribute& attribute) const
{
    switch (m_kind) {
    case IntegerKind: return attribute.Integer() != m_integerValue;
    case BooleanKind: return attribute.Boolean() != m_booleanValue;
    case EnumerationKind: return attribute.Enumeration() != m_enumerationIndex;
    // Exact on purpose: a NaN never equals, so it always shows as differing.
    case FloatKind: return !(attribute.AsDisplayFloat() == m_floatValue);
    case StringKind: return attribute.String() != m_stringValue;
    // Two matrices are never summed up in one text.
    case MatrixKind: return true;
    default: return false;
    }
}

// Narrows the row's flags by one attribute: a flag holds only if it holds for the whole group. If
// two of three attributes are animated, m_allAnimated ends up false. A matrix attribute makes the
// row read-only.
void XAttributeSource::combineFlags(const KQX::XAttribute& attribute)
{
    m_editable = m_editable && attribute.IsEditable() && !attribute.IsMatrix();
    m_allAnimated = m_allAnimated && attribute.IsAnimated();
    m_allConnected = m_allConnected && attribute.IsConnectedInput();
}

void XAttributeSource::recombineFlags()
{
    // The flags must start true, because combineFlags can only clear them.
    m_allAnimated = m_allConnected = m_editable = true;
    for (const KQX::XAttribute& attribute : m_attributes)
        combineFlags(attribute);
    m_flagsStamp = KQX::XAttribute::RelationsStamp();
}

// Rereads the values on each call, but the flags only when their stamp is out of date. resetValues
// must come first: it clears m_multipleValues, which would otherwise stop the comparing loop at
// once.
void XAttributeSource::refresh()
{
    resetValues();
    if (m_flagsStamp != KQX::XAttribute::RelationsStamp())
        recombineFlags();
    if (m_attributes.empty())
        return;
    // For the values 2, 5, 5 the row reads 5 from the last attribute; the first comparison finds 2
    // different, sets m_multipleValues and ends the loop.
    readValue(m_attributes.back());
    // One differing value decides "multiple values": the rest need no read.
    for (std::size_t i = 0; i + 1 < m_attributes.size() && !m_multipleValues; ++i)
        m_multipleValues = differs(m_attributes[i]);
}

// Applies one write to each attribute in order and refreshes once after the last, so the cached
// value is what the attributes then report and not simply what was passed in. The result is true
// whatever the writes did.
template <typename Write>
bool XAttributeSource::writeAll(Write&& write)
{
    for (KQX::XAttribute& attribute : m_attributes)
        write(attribute);
    refresh();
    return true;
}

bool XAttributeSource::getIntegerValue(int& value)
{
    refresh();
    value = m_integerValue;
    return true;
}

bool XAttributeSource::setIntegerValue(int value)
{
    return writeAll([value](KQX::XAttribute& attribute) { attribute.SetInteger(value); });
}

bool XAttributeSource::getFloatValue(float& value, std::wstring& units)
{
    refresh();
    value = m_floatValue;
    // This is the label looked up in the constructor; it is not asked for again.
    units = m_unitsLabel;
    return true;
}

// The value arrives in display units. Each attribute chooses its own path, so a mixed row sets
// keys on its animated attributes, converted to internal units, and plain values on the rest.
bool XAttributeSource::setFloatValue(float value)
{
    return writeAll([value](KQX::XAttribute& attribute) {
        // Written into an animated attribute, the value would give way to
        // its curve at once (and Set Key would key the curve's value): it
        // becomes the curve's key at the scene's time.
        if (attribute.IsAnimated())
            attribute.SetKeyframeValue(attribute.AsInternalFloat(value));
        else
            attribute.SetDisplayFloat(value);
    });
}

bool XAttributeSource::getBooleanValue(bool& value)
{
    refresh();
    value = m_booleanValue;
    return true;
}

bool XAttributeSource::setBooleanValue(bool value)
{
    return writeAll([value](KQX::XAttribute& attribute) { attribute.SetBoolean(value); });
}

bool XAttributeSource::getStringValue(std::wstring& value)
{
    refresh();
    value = m_stringValue;
    return true;
}

bool XAttributeSource::setStringValue(const std::wstring& value)
{
    return writeAll([&value](KQX::XAttribute& attribute) { attribute.SetString(value); });
}

bool XAttributeSource::getEnumerationIndex(int& index)
{
    refresh();
    index = m_enumerationIndex;
    return true;
}

bool XAttributeSource::getEnumerationValue(std::wstring& value)
{
    refresh();
    value = m_enumerationString;
    return true;
}

bool XAttributeSource::getEnumerationValues(std::vector<std::wstring>& values)
{
    values = m_enumerationNames;
    return true;
}

bool XAttributeSource::setEnumerationIndex(int& index)
{
    // The caller's index is only read; it is not updated with the value the attributes end up
    // with.
    const int value = index;
    return writeAll([value](KQX::XAttribute& attribute) { attribute.SetEnumeration(value); });
}

bool XAttributeSource::setEnumerationValue(const std::wstring& value)
{
    return writeAll([&value](KQX::XAttribute& attribute) { attribute.SetEnumeration(value); });
}

// The row reports no limits: with both flags false, the zeros are fillers and not bounds.
// getFloatRange answers in the same way.
bool XAttributeSource::getIntegerRange(int& minimum, int& maximum, bool& hasMinimum, bool& hasMaximum)
{
    minimum = maximum = 0;
    hasMinimum = hasMaximum = false;
    return true;
}

bool XAttributeSource::getFloatRange(float& minimum, float& maximum, bool& hasMinimum, bool& hasMaximum)
{
    minimum = maximum = 0.0f;
    hasMinimum = hasMaximum = false;
    return true;
}

// Returns the database attributes behind the handles, in the same order, looking them up again
// only when the relations stamp has moved. The reference is to a member that a later call may
// refill, so callers should ask again and not keep the pointers.
const std::vector<db::Attribute*>& XAttributeSource::resolved() const
{
    const std::uint64_t stamp = KQX::XAttribute::RelationsStamp();
    if (m_resolvedStamp != stamp) {
        m_resolved.clear();
        for (const KQX::XAttribute& attribute : m_attributes)
            m_resolved.push_back(attribute.getAttribute());
        m_resolvedStamp = stamp;
    }
    return m_resolved;
}

bool XAttributeSource::isChangedIn(const db::ChangeSet& changes) const
{
    // One call for the whole row: the set tests each entry's mark inline,
    // where a call per attribute (60 per row of a multiple selection, every
    // row on every tick of playback) cost more than the tests themselves.
    resolved();
    // m_resolved is read directly here, which relies on the resolved() call above having just
    // brought it up to date.
    return changes.hasChangedAny(m_resolved, false);
}

// Extends the row by one attribute, which becomes the last and so the one whose value is shown at
// the next refresh. It has to be of the kind the constructor recorded, because m_kind decides how
// it is read.
void XAttributeSource::addAttribute(const KQX::XAttribute& attribute)
{
    m_attributes.push_back(attribute);
    // Zeroing both stamps makes the next use rebuild the flags and pointers with the new attribute
    // included.
    m_flagsStamp = 0;
    m_resolvedStamp = 0;
    m_dirty = true;
}

// The first attribute's path stands for the whole row.
std::wstring XAttributeSource::LocalPathName() const
{
    std::wstring name;
    if (!m_attributes.empty())
        m_attributes.front().LocalPathName(name);
    return name;
}

bool XAttributeSource::isShown() const
{
    switch (m_kind) {
    case IntegerKind:
    case BooleanKind:
    case EnumerationKind:
    case FloatKind:
    case StringKind:
    case MatrixKind: break;
    default: return false;
    }
    // Visibility is asked of the first attribute alone, whereas one attribute of the group passing
    // the owner's filter is enough below.
    if (m_attributes.empty() || !m_attributes.front().IsVisible())
        return false;
    if (!m_owner)
        return true;
    for (const KQX::XAttribute& attribute : m_attributes)
        if (m_owner->satisfiesDisplayFilter(attribute))
            return true;
    return false;
}

void XAttributeSource::setKeyframes()
{
    // Attributes that cannot be animated are passed over, so a mixed group still gets its keys.
    writeAll([](KQX::XAttribute& attribute) {
        if (attribute.IsAnimatable())
            attribute.SetKeyframe();
    });
}

void XAttributeSource::clearKeyframes()
{
    writeAll([](KQX::XAttribute& attribute) { attribute.ClearAnimation(); });
}

void XAttributeSource::disconnectInputs()
{
    writeAll([](KQX::XAttribute& attribute) { attribute.DisconnectInput(); });
}

// Copies the last attribute's value, the one the row shows, onto the others: 2, 5, 5 becomes 5, 5,
// 5. A row of one attribute has nothing to unify and returns untouched.
void XAttributeSource::unifyValues()
{
    if (m_attributes.size() < 2)
        return;
    const KQX::XAttribute last = m_attributes.back();
    for (std::size_t i = 0; i + 1 < m_attributes.size(); ++i)
        m_attributes[i].CopyValue(last);
    refresh();
}

} // namespace KQXUI
