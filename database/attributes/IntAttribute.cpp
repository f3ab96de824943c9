/*
 * Converts ints to the other value kinds, builds int and int list attributes from their
 * definitions, and compiles the templates behind them. A compound definition receives a new
 * definition through addInt or addIntArray, and that definition creates attributes through
 * makeAttribute. The text, vector and matrix conversions return references to static objects, so a
 * result holds only until the next conversion of the same kind, whichever attribute asks for it.
 */
#include "database/attributes/IntAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/TypedArrayAttributeImpl.h"
#include "database/xml/XMLElement.h"

#include <new>

namespace db {

const std::wstring& IntTraits::toString(int v)
{
    // A caller that keeps the reference for 5 reads "7" after toString(7), so copy the text if it
    // must outlast another call.
    static std::wstring shared;
    shared = std::to_wstring(v);
    return shared;
}

const KQP::Vector3& IntTraits::toVector3(int v)
{
    static KQP::Vector3 shared;
    // Floats hold every whole number only up to 16777216, so 16777217 becomes 16777216 here.
    const float f = toFloat(v);
    shared = KQP::Vector3(f, f, f);
    return shared;
}

const KQP::Matrix34& IntTraits::toMatrix34(int v)
{
    static KQP::Matrix34 shared;
    // Going through toVector3 also overwrites its shared vector. For 2, all four rows, the
    // translation row included, become (2, 2, 2).
    const KQP::Vector3 row = toVector3(v);
    shared = KQP::Matrix34(row, row, row, row);
    return shared;
}

const KQP::Quat& IntTraits::toQuaternion(int)
{
    static const KQP::Quat identity(0.0f, 0.0f, 0.0f, 1.0f);
    return identity;
}

void IntTraits::readXMLText(const XMLElement& element, int& v) { element.getDataAsInt(v); }

bool IntTraits::readXMLAttribute(const XMLElement& element, const wchar_t* name, int& v)
{
    return element.getAttributeAsInt(name, v, true);
}

IntAttributeDef::IntAttributeDef(const std::wstring& name, int flags, int units, int defaultValue, int minimum,
                                 int maximum)
    : TypedValueDef(name, AT_INT, flags, units, defaultValue, minimum, maximum)
{
}

Attribute* IntAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    // Memory passed in must hold at least getClassSize() bytes, and the attribute is built in
    // place there. Otherwise it comes from the heap, where a failed allocation gives null instead
    // of throwing.
    if (memory)
        return new (memory) IntAttribute(this, parent, loading);
    return new (std::nothrow) IntAttribute(this, parent, loading);
}

unsigned IntAttributeDef::getClassSize() const { return sizeof(IntAttribute); }

IntArrayAttributeDef::IntArrayAttributeDef(const std::wstring& name, int flags, int units, int defaultElement,
                                           int minimum, int maximum)
    : TypedValueDef(name, AT_INT_ARRAY, flags, units, defaultElement, minimum, maximum)
{
}

Attribute* IntArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) IntArrayAttribute(this, parent, loading);
    return new (std::nothrow) IntArrayAttribute(this, parent, loading);
}

unsigned IntArrayAttributeDef::getClassSize() const { return sizeof(IntArrayAttribute); }

void CompoundAttributeDef::addInt(const std::wstring& name, int index, int flags, int units, int defaultValue,
                                  int minimum, int maximum)
{
    addAttributeDef(new IntAttributeDef(name, flags, units, defaultValue, minimum, maximum),
                    static_cast<unsigned>(index));
}

void CompoundAttributeDef::addIntArray(const std::wstring& name, int index, int flags, int units,
                                       int defaultValue, int minimum, int maximum)
{
    addAttributeDef(new IntArrayAttributeDef(name, flags, units, defaultValue, minimum, maximum),
                    static_cast<unsigned>(index));
}

// The header declares these same instantiations extern, so dropping one here can leave its users
// with undefined symbols at link time.
template class TypedAttribute<IntTraits, IntAttributeDef>;
template class TypedArrayAttribute<IntTraits, IntArrayAttributeDef, IntArrayAttribute>;
template class OwnDefinitionAttribute<IntAttribute, IntAttributeDef>;
template class DynamicTypedAttribute<IntAttribute, IntAttributeDef>;
template class OwnDefinitionAttribute<IntArrayAttribute, IntArrayAttributeDef>;
template class DynamicTypedArrayAttribute<IntArrayAttribute, IntArrayAttributeDef>;

} // namespace db
