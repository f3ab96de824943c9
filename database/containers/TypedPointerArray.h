#pragma once
/// \file
/// db::PointerArrayDef<T> and db::PointerArray<T>: an array of pointers whose
/// targets must be a T (see attributes/TypedPointer.h).

#include "database/attributes/TypedPointer.h"
#include "database/containers/PointerArrayAttribute.h"

#include <new>

namespace db {

template <typename T>
class PointerArray;

template <typename T>
class PointerArrayDef : public PointerArrayAttributeDef {
public:
    /// The element definition is a PointerDef<T> with an empty name, flags 0
    /// and units 0, owned by this definition.
    PointerArrayDef(const std::wstring& name, int flags, int units)
        : PointerArrayAttributeDef(name, new PointerDef<T>(std::wstring(), 0, 0), flags, units)
    {
    }
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) PointerArray<T>(this, parent, loading);
        return new (std::nothrow) PointerArray<T>(this, parent, loading);
    }
    unsigned getClassSize() const override { return sizeof(PointerArray<T>); }
};

template <typename T>
class PointerArray : public PointerArrayAttribute {
public:
    PointerArray(PointerArrayDef<T>* def, CompositeAttribute* parent, bool loading)
        : PointerArrayAttribute(def, parent, loading)
    {
    }

    /// The value of element `index` as a T (null when empty or out of range).
    T* getElement(unsigned index) { return dynamic_cast<T*>(PointerArrayAttribute::getElement(index)); }
    T* operator[](unsigned index) { return getElement(index); }

private:
    void destruct() override { this->~PointerArray(); }
};

} // namespace db
