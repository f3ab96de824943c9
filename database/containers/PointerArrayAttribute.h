#pragma once
/// \file
/// db::PointerArrayAttributeDef and db::PointerArrayAttribute: an attribute
/// array whose elements are pointers (PointerAttribute), with value-style
/// access to the targets.

#include "database/attributes/PointerAttribute.h"
#include "database/containers/AttributeArray.h"

#include <string>
#include <vector>

namespace db {

/// An attribute array definition whose elements are pointers of
/// `elementDef` (owned by this definition).
class PointerArrayAttributeDef : public AttributeArrayDef {
public:
    PointerArrayAttributeDef(const std::wstring& name, PointerAttributeDef* elementDef, int flags, int units);

    const AttributeArrayDef* asPointerArray() const override { return this; }
    AttributeArrayDef* asPointerArray() override { return this; }
    bool isPointerArray() const override { return true; }
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
};

class PointerArrayAttribute : public AttributeArray {
public:
    PointerArrayAttribute(AttributeArrayDef* def, CompositeAttribute* parent, bool loading);

    /// A new element pointing at `target` (set while it is still free),
    /// inserted at `index` (past the end appends); null when the element
    /// definition makes no pointer.
    PointerAttribute* insert(Attribute* target, unsigned index, bool loading);
    PointerAttribute* add(Attribute* target, bool loading) { return insert(target, size(), loading); }
    /// The value of element `index`; null (after an error line) out of range.
    Attribute* getElement(unsigned index);
    Attribute* operator[](unsigned index) { return getElement(index); }
    /// Sets element `index` as setValue does; out of range logs and does nothing.
    void setElement(Attribute* target, unsigned index);
    /// Removes the first element whose value is `target` (deleting it
    /// outside a database); nothing when none.
    void removeFirst(Attribute* target);
    /// The first non-null element value named exactly `name`, or null.
    Attribute* find(const std::wstring& name);
    /// clearArray, then one new element per entry (nulls included).
    void setValue(const std::vector<Attribute*>& targets);
    PointerArrayAttribute& operator=(const std::vector<Attribute*>& targets)
    {
        setValue(targets);
        return *this;
    }
    /// The element values in index order, nulls included.
    std::vector<Attribute*> getValue();
    std::vector<Attribute*> operator()() { return getValue(); }
    /// Element `index` as a pointer, or null.
    PointerAttribute* getPointer(unsigned index) const;

    const PointerArrayAttribute* asPointerArray() const override { return this; }
    PointerArrayAttribute* asPointerArray() override { return this; }
    bool isPointerArray() const override { return true; }

private:
    void destruct() override { this->~PointerArrayAttribute(); }
};

} // namespace db
