/*
 * Gives an attribute array of pointers an interface that deals in targets instead of elements.
 * Most methods reach an element through getPointer(), which turns a missing or non-pointer element
 * into null, and then read or set its value. Changes of membership go through the inherited
 * insertion and removal, so the base classes' ownership rules still apply.
 */
#include "database/containers/PointerArrayAttribute.h"

#include "database/base/Log.h"

#include <new>

namespace db {

PointerArrayAttributeDef::PointerArrayAttributeDef(const std::wstring& name, PointerAttributeDef* elementDef,
                                                   int flags, int units)
    : AttributeArrayDef(name, elementDef, flags, units, false)
{
}

Attribute* PointerArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) PointerArrayAttribute(this, parent, loading);
    return new (std::nothrow) PointerArrayAttribute(this, parent, loading);
}

unsigned PointerArrayAttributeDef::getClassSize() const { return sizeof(PointerArrayAttribute); }

PointerArrayAttribute::PointerArrayAttribute(AttributeArrayDef* def, CompositeAttribute* parent, bool loading)
    : AttributeArray(def, parent, loading)
{
}

PointerAttribute* PointerArrayAttribute::getPointer(unsigned index) const
{
    Attribute* element = getAttribute(index);
    return element ? element->asPointer() : nullptr;
}

PointerAttribute* PointerArrayAttribute::insert(Attribute* target, unsigned index, bool loading)
{
    Attribute* element = makeAttribute(loading);
    PointerAttribute* pointer = element ? element->asPointer() : nullptr;
    // Covers both a failed creation and an element of another kind; deleting null is harmless in
    // the first case.
    if (!pointer) {
        logError(L"PointerArrayAttribute::insert() failed. The element definition makes no pointer");
        delete element;
        return nullptr;
    }
    // The target is set before insertion, so the element already points at it when it joins the
    // array.
    pointer->setValue(target);
    insertAttribute(pointer, index < size() ? index : size());
    return pointer;
}

Attribute* PointerArrayAttribute::getElement(unsigned index)
{
    PointerAttribute* pointer = getPointer(index);
    if (!pointer) {
        logError(L"Invalid index in PointerArrayAttribute::getElement()");
        return nullptr;
    }
    return pointer->getValue();
}

void PointerArrayAttribute::setElement(Attribute* target, unsigned index)
{
    PointerAttribute* pointer = getPointer(index);
    if (!pointer) {
        logError(L"Invalid index in PointerArrayAttribute::setElement()");
        return;
    }
    pointer->setValue(target);
}

void PointerArrayAttribute::removeFirst(Attribute* target)
{
    for (unsigned i = 0; i < size(); ++i) {
        PointerAttribute* pointer = getPointer(i);
        // A null target matches the first pointer whose value is null, while elements that are no
        // pointers are skipped.
        if (pointer && pointer->getValue() == target) {
            removeAndDispose(pointer);
            // Stops at once, because the removal shifts later indices and may have deleted the
            // pointer. Further duplicates of the target stay.
            return;
        }
    }
}

Attribute* PointerArrayAttribute::find(const std::wstring& name)
{
    for (unsigned i = 0; i < size(); ++i) {
        PointerAttribute* pointer = getPointer(i);
        Attribute* value = pointer ? pointer->getValue() : nullptr;
        // The name compared is the target's own, not the element's, and the lowest index wins
        // among equal names.
        if (value && value->getName() == name)
            return value;
    }
    return nullptr;
}

void PointerArrayAttribute::setValue(const std::vector<Attribute*>& targets)
{
    const std::vector<Attribute*> copy = targets; // may be this array's own values
    // Old elements are not reused, so outside a database any element pointer obtained earlier is
    // dangling after this call.
    clearArray();
    for (Attribute* target : copy)
        add(target, false);
}

std::vector<Attribute*> PointerArrayAttribute::getValue()
{
    std::vector<Attribute*> values;
    values.reserve(size());
    for (unsigned i = 0; i < size(); ++i) {
        PointerAttribute* pointer = getPointer(i);
        // A null is stored even for an element that is no pointer, so values[i] always corresponds
        // to element i.
        values.push_back(pointer ? pointer->getValue() : nullptr);
    }
    return values;
}

} // namespace db
