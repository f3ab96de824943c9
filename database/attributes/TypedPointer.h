#pragma once
/// \file
/// Typed pointers for the libraries above: db::PointerDef<T> and
/// db::Pointer<T>, a pointer whose target must be a T (arrays of them are in
/// containers/TypedPointerArray.h). The definition checks the target type: a
/// pointer refuses, with one error line, a target that is not a T (see
/// PointerAttribute::setValue). T is an attribute class, usually a node class.

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/PointerAttribute.h"

#include <new>

namespace db {

template <typename T>
class Pointer;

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
void CompoundAttributeDef::addPointer(const std::wstring& name, int index, int flags, int units)
{
    addAttributeDef(new PointerDef<T>(name, flags, units), static_cast<unsigned>(index));
}

} // namespace db
