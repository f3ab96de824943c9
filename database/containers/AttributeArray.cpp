/*
 * Builds, resizes, copies and writes out arrays whose elements all come from one element
 * definition. Single elements are made free and then inserted, so add, insert and growth share
 * that path, while longer growth inside a database may enter as one run. Inside a database, resize
 * wraps its additions and removals in one change block. Value reading and the binary forms are
 * handed to the format gate; the XML value is written here.
 */
#include "database/containers/AttributeArray.h"

#include "database/attributes/FormatGate.h"
#include "database/attributes/ChangeGate.h"
#include "database/base/Log.h"
#include "database/xml/XMLWriter.h"

#include <cassert>
#include <new>
#include <vector>

namespace db {

AttributeArrayDef::AttributeArrayDef(const std::wstring& name, AttributeDef* elementDef, int flags, int units,
                                     bool elementIsOwner)
    : CompositeAttributeDef(name, AT_ATTRIBUTE_ARRAY, flags, units), m_elementDef(elementDef)
{
    // An owning element definition already holds this array definition; adding it here too would
    // make each the owner of the other.
    if (!elementIsOwner)
        addAttributeDef(elementDef, 0);
}

Attribute* AttributeArrayDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) AttributeArray(this, parent, loading);
    return new (std::nothrow) AttributeArray(this, parent, loading);
}

unsigned AttributeArrayDef::getClassSize() const { return sizeof(AttributeArray); }

AttributeArray::AttributeArray(AttributeArrayDef* def, CompositeAttribute* parent, bool loading)
    : AttributeContainer(def, parent, loading)
{
}

// The cast relies on the constructor, which accepts only an AttributeArrayDef.
AttributeDef& AttributeArray::getElementDef() const { return getDef().asAttributeArray()->getElementDef(); }

Attribute* AttributeArray::makeAttribute(bool loading)
{
    return getElementDef().makeAttribute(nullptr, nullptr, loading);
}

Attribute* AttributeArray::add(bool loading) { return insert(size(), loading); }

Attribute* AttributeArray::insert(unsigned index, bool loading)
{
    Attribute* element = makeAttribute(loading);
    if (!element)
        return nullptr;
    // A refused element is still free, so nothing else would delete it.
    if (!insertAttribute(element, index)) {
        delete element;
        return nullptr;
    }
    return element;
}

void AttributeArray::appendReadElements(std::span<Attribute* const> elements)
{
    assert(!getDatabase());
    appendNewRun(elements);
}

void AttributeArray::assign(Attribute& other)
{
    AttributeArray* that = other.asAttributeArray();
    if (!that || that == this)
        return;
    // Matching the counts first gives each element a partner in the assignment that follows.
    resize(that->size());
    CompositeAttribute::assign(other);
}

void AttributeArray::resize(unsigned count)
{
    if (count == size())
        return;
    Database* database = getDatabase();
    if (database)
        changegate::beginChangeBlock(*database, 1);
    growTo(count);
    // Going from 5 to 3 removes element 4, then element 3. A failed removal leaves the size as it
    // was, so the loop must stop there; it breaks instead of returning so that the change block is
    // still closed.
    while (size() > count)
        if (!removeAndDispose(back()))
            break;
    if (database)
        changegate::endChangeBlock(*database, L"Resize attribute array");
}

void AttributeArray::growTo(unsigned count)
{
    if (size() >= count || !add(false))
        return;
    // The first new element is added by itself: its hooks run before any
    // other new element exists (a scene walks its dependants). The rest
    // enter as one run where the database says that gives the same (a run
    // holds no nodes).
    Database* database = getDatabase();
    if (database && size() < count && !back()->isNode() && changegate::takesAdditionRun(*database, *this)) {
        std::vector<Attribute*> run;
        run.reserve(count - size());
        // The size stands still while the run is collected, so the run's own length is counted
        // too: growing from 2 to 6 adds one element above, then collects three.
        while (size() + run.size() < count)
            if (Attribute* element = makeAttribute(false))
                run.push_back(element);
            else
                break;
        appendNewRun(run);
    }
    // Adds singly whatever no run covered, such as nodes or an array outside a database; after a
    // complete run it does nothing.
    while (size() < count)
        if (!add(false))
            break;
}

bool AttributeArray::writeStartArrayXML(XMLWriter& writer, SaverXML&, Attribute&)
{
    writer << XMLAttribute(L"size", static_cast<int>(size()));
    return true;
}

// Reading, and the binary forms, belong to the formats: the loaders and
// savers read and write the elements.

bool AttributeArray::readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                                  int formatVersion)
{
    return formatgate::readAttributeArray(loader, *this, element, namespaceID, formatVersion);
}

bool AttributeArray::writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    writer << XMLAttribute(L"elemType", getElementDef().getXMLTypeName());
    for (unsigned i = 0; i < size(); ++i) {
        Attribute* element = getAttribute(i);
        if (!element->writeStartElementXML(writer, saver, root) || !element->writeValueXML(writer, saver, root))
            return false;
        writer << EndElement;
    }
    return true;
}

bool AttributeArray::readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID, int)
{
    return formatgate::readAttributeArray(loader, *this, stream, namespaceID);
}

bool AttributeArray::writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    return formatgate::writeAttributeArray(saver, *this, stream, root);
}

} // namespace db
