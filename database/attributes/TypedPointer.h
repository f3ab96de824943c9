#pragma once
/// \file
/// Typed pointers for the libraries above: db::PointerDef<T> and
/// db::Pointer<T> (a pointer whose target must be a T), db::PointerArrayDef<T>
/// and db::PointerArray<T> (an array of such pointers). The definition checks
/// the target type: a pointer refuses, with one error line, a target that is
/// not a T (see PointerAttribute::setValue). T is an attribute class, usually
/// a node class.

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/PointerAttribute.h"

#include <new>

namespace db {

template <typename T>
class Pointer;
template <typename T>
class PointerArray;

template <typename T>
class PointerDef : public PointerAttributeDef {
public:
    PointerDef(const std::wstring& name, int flags, int units) : PointerAttributeDef(name, flags, units) {}

    /// Null or an attribute that is a T.
    bool acceptsTarget(const Attribute* target) const override
    {
        return !target || dynamic_cast<const T*>(target) != nullptr;
    }
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) Pointer<T>(this, parent, loading);
        return new (std::nothrow) Pointer<T>(this, parent, loading);
    }
    unsigned getClassSize() const override { return sizeof(Pointer<T>); }
};

template <typename T>
class Pointer : public PointerAttribute {
public:
    Pointer(PointerDef<T>* def, CompositeAttribute* parent, bool loading) : PointerAttribute(def, parent, loading) {}

    /// The target as a T (null when there is none).
    T* operator()() { return dynamic_cast<T*>(getValue()); }
    Pointer& operator=(T* target)
    {
        setValue(target);
        return *this;
    }
    Pointer& operator=(T& target)
    {
        setValue(&target);
        return *this;
    }

private:
    void destruct() override { this->~Pointer(); }
};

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

template <typename T>
void CompoundAttributeDef::addPointer(const std::wstring& name, int index, int flags, int units)
{
    addAttributeDef(new PointerDef<T>(name, flags, units), static_cast<unsigned>(index));
}

} // namespace db
