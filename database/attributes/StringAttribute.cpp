/*
 * Gives string attributes their conversions, factories and change rules. A conversion to a number,
 * vector or matrix works from the text's length, not from a number parsed out of it. Ordinary
 * changes end in setValue(), which refuses a frozen node name, swaps the text in between the two
 * change notifications and lets the node correct its name. XML and binary readers and memento
 * restores bypass setValue() and run inside storeTellingNode(), which only reports a changed name
 * to the node. The template instantiations at the end serve every user of the header.
 */
#include "database/attributes/StringAttribute.h"

#include "database/attributes/ChangeGate.h"
#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/TypedArrayAttributeImpl.h"
#include "database/xml/XMLElement.h"

#include <new>
#include <sstream>
#include <utility>

namespace db {

// The text "abc" gives (3, 3, 3). The answer refers to one static object, so a caller that keeps
// it across another call sees the newer value.
const KQP::Vector3& StringTraits::toVector3(const std::wstring& v)
{
    static KQP::Vector3 shared;
    const float f = toFloat(v);
    shared = KQP::Vector3(f, f, f);
    return shared;
}

const KQP::Matrix34& StringTraits::toMatrix34(const std::wstring& v)
{
    static KQP::Matrix34 shared;
    // This call also overwrites the vector that toVector3() shares, so a reference obtained from
    // it earlier changes here too.
    const KQP::Vector3 row = toVector3(v);
    shared = KQP::Matrix34(row, row, row, row);
    return shared;
}

const KQP::Quat& StringTraits::toQuaternion(const std::wstring&)
{
    static const KQP::Quat identity(0.0f, 0.0f, 0.0f, 1.0f);
    return identity;
}

void StringTraits::readXMLText(const XMLElement& element, std::wstring& v) { v.assign(element.getData()); }

bool StringTraits::readXMLAttribute(const XMLElement& element, const wchar_t* name, std::wstring& v)
{
    return element.getAttributeAsString(name, v, true);
}

StringAttributeDef::StringAttributeDef(const std::wstring& name, int flags, int units,
                                       const std::wstring& defaultValue)
    : TypedValueDef(name, AT_STRING, flags, units, defaultValue)
{
}

Attribute* StringAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    // The caller's memory must offer at least getClassSize() bytes, suitably aligned, because the
    // object is built in place there.
    if (memory)
        return new (memory) StringAttribute(this, parent, loading);
    // A failed heap allocation answers null instead of throwing, so callers have to check the
    // result.
    return new (std::nothrow) StringAttribute(this, parent, loading);
}

unsigned StringAttributeDef::getClassSize() const { return sizeof(StringAttribute); }

StringArrayAttributeDef::StringArrayAttributeDef(const std::wstring& name, int flags, int units,
                                                 const std::wstring& defaultElement)
    : TypedValueDef(name, AT_STRING_ARRAY, flags, units, defaultElement)
{
}

Attribute* StringArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) StringArrayAttribute(this, parent, loading);
    return new (std::nothrow) StringArrayAttribute(this, parent, loading);
}

unsigned StringArrayAttributeDef::getClassSize() const { return sizeof(StringArrayAttribute); }

// Of the ways to change the value here, only those through setValue() ask this; the readers and
// restores store without it.
bool StringAttribute::isFrozenNodeName() const
{
    if (!getDef().hasFlag(ATTRDEF_NODE_NAME))
        return false;
    const Attribute* node = getParentNodeAttribute();
    return node && node->nodeIsEmbedded();
}

void StringAttribute::setValue(const std::wstring& v)
{
    // A refused change is silent: neither notification is sent and the caller gets no answer.
    if (isFrozenNodeName())
        return;
    std::wstring value = v; // `v` may be this attribute's own value
    preValueChanged();
    // The copy becomes the stored text and the old text comes out in its
    // place: one allocation for the change. Exchanging moved the old text
    // out first, and copying the new one into the emptied string took a
    // second.
    storedValue().swap(value);
    // After the swap `value` holds the old text: storing "B" over "A" leaves "A" here, valid until
    // the function returns.
    const std::wstring& previous = value;
    // Runs before postValueChanged(), which therefore comes after the node has had its chance to
    // correct the name.
    doSpecialCaseNodeNameProcessing(previous);
    postValueChanged();
}

void StringAttribute::setValueFromInt(int v) { setValue(std::to_wstring(v)); }

// With the classic locale, 0.1f becomes "0.1" and 1234567 becomes "1.23457e+06", so large or
// precise values lose digits.
void StringAttribute::setValueFromFloat(float v)
{
    std::wostringstream text;
    text << static_cast<double>(v);
    setValue(text.str());
}

const Attribute* StringAttribute::namedNode() const
{
    return getDef().hasFlag(ATTRDEF_NODE_NAME) ? getParentNodeAttribute() : nullptr;
}

std::wstring StringAttribute::getDefaultValue() const
{
    if (const Attribute* node = namedNode())
        return node->nodeDefaultName();
    return typedDef().getDefaultValue();
}

// Takes over the text form of any single-valued attribute, whatever its family; other kinds leave
// this one unchanged.
void StringAttribute::assign(Attribute& other)
{
    SingleValueAttribute* single = other.asSingleValue();
    if (!single)
        return;
    // The text may live in an object that the next conversion overwrites, hence the own copy.
    setValue(std::wstring(single->getValueAsString()));
}

bool StringAttribute::isDefaultValue()
{
    // As getValue() == getDefaultValue(), without copying the default text.
    if (const Attribute* node = namedNode())
        return getValue() == node->nodeDefaultName();
    return getValue() == typedDef().getDefaultValue();
}

void StringAttribute::setToDefaultValue() { setValue(getDefaultValue()); }

void StringAttribute::doSpecialCaseNodeNameProcessing(const std::wstring& previous)
{
    if (!getDef().hasFlag(ATTRDEF_NODE_NAME))
        return;
    Attribute* node = getParentNodeAttribute();
    if (!node)
        return;
    node->nodeMakeNameValid(storedValue());
    // Compared only after the correction: if "A" was set to "B" and the node turned it back into
    // "A", nodeNameChanged() is not called.
    if (getStoredValue() != previous)
        node->nodeNameChanged(previous);
    // Outside the comparison above, so the database is told even when the name ended up the same.
    if (Database* database = getDatabase())
        changegate::nodeRenamed(*database, node->asNode());
}

template <typename Store>
auto StringAttribute::storeTellingNode(Store&& store)
{
    Attribute* node = getDef().hasFlag(ATTRDEF_NODE_NAME) ? getParentNodeAttribute() : nullptr;
    if (!node)
        return store();
    // Has to be a copy, taken before `store` runs, since `store` overwrites the string it would
    // otherwise refer to.
    const std::wstring previous = getStoredValue();
    auto result = store();
    // The result of `store` is not consulted: a read that fails after altering the text still
    // reports the new name.
    if (getStoredValue() != previous)
        node->nodeNameChanged(previous);
    return result;
}

bool StringAttribute::readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                                   int formatVersion)
{
    return storeTellingNode([&] { return TypedAttribute::readValueXML(element, loader, namespaceID, formatVersion); });
}

bool StringAttribute::readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                                      int formatVersion)
{
    return storeTellingNode(
        [&] { return TypedAttribute::readValueBinary(stream, loader, namespaceID, formatVersion); });
}

void StringAttribute::assignFromMemento(const Memento& memento)
{
    // The restore itself returns nothing, but storeTellingNode() keeps the result in a variable,
    // so the lambda must return some value.
    storeTellingNode([&] {
        TypedAttribute::assignFromMemento(memento);
        return true;
    });
}

bool StringAttribute::deserialiseMemento(InputStream& stream, ReferenceResolver& resolver)
{
    return storeTellingNode([&] { return TypedAttribute::deserialiseMemento(stream, resolver); });
}

void CompoundAttributeDef::addString(const std::wstring& name, int index, int flags, int units,
                                     const std::wstring& defaultValue)
{
    addAttributeDef(new StringAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

void CompoundAttributeDef::addStringArray(const std::wstring& name, int index, int flags, int units,
                                          const std::wstring& defaultValue)
{
    addAttributeDef(new StringArrayAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

// These match the extern template declarations in the header. Dropping one leaves users of that
// template with unresolved symbols at link time. The base templates are listed separately because
// instantiating a class does not instantiate the members of its bases.
template class TypedAttribute<StringTraits, StringAttributeDef>;
template class TypedArrayAttribute<StringTraits, StringArrayAttributeDef, StringArrayAttribute>;
template class OwnDefinitionAttribute<StringAttribute, StringAttributeDef>;
template class DynamicTypedAttribute<StringAttribute, StringAttributeDef>;
template class OwnDefinitionAttribute<StringArrayAttribute, StringArrayAttributeDef>;
template class DynamicTypedArrayAttribute<StringArrayAttribute, StringArrayAttributeDef>;

} // namespace db
