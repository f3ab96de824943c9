#pragma once
/// \file
/// db::TypedAttributeArrayDef<T> and db::TypedAttributeArray<T>: an attribute
/// array whose elements the libraries above treat as their own attribute
/// class T (an array of one compound type, for example). The definition
/// makes the typed array; the array hands its elements out as T. Neither
/// adds a field, so the typed array has the size of a plain attribute array.

#include "database/containers/AttributeArray.h"

#include <new>

namespace db {

template <typename T>
class TypedAttributeArray;

template <typename T>
class TypedAttributeArrayDef : public AttributeArrayDef {
public:
    /// As AttributeArrayDef: `elementDef` is owned (member 0) unless
    /// `elementIsOwner`, and should make attributes of class T.
    using AttributeArrayDef::AttributeArrayDef;

    /// A TypedAttributeArray<T>, built in `memory` when given (at least
    /// getClassSize() bytes), else newly allocated (null when that fails).
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) TypedAttributeArray<T>(this, parent, loading);
        return new (std::nothrow) TypedAttributeArray<T>(this, parent, loading);
    }
    /// The size of an attribute array.
    unsigned getClassSize() const override { return sizeof(AttributeArray); }
};

template <typename T>
class TypedAttributeArray : public AttributeArray {
public:
    TypedAttributeArray(TypedAttributeArrayDef<T>* def, CompositeAttribute* parent, bool loading)
        : AttributeArray(def, parent, loading)
    {
        static_assert(sizeof(TypedAttributeArray) == sizeof(AttributeArray),
                      "the typed array is built in the room of a plain attribute array");
    }

    /// Element `index` as a T; null out of range or when it is no T.
    T* getElement(unsigned index) const { return dynamic_cast<T*>(getAttribute(index)); }
    T* operator[](unsigned index) const { return getElement(index); }
    /// AttributeArray::add, answered as a T (null when no element was made
    /// or the element definition makes no T; such an element stays added).
    T* add(bool loading) { return dynamic_cast<T*>(AttributeArray::add(loading)); }
    /// AttributeArray::insert, answered as add() answers.
    T* insert(unsigned index, bool loading) { return dynamic_cast<T*>(AttributeArray::insert(index, loading)); }

private:
    void destruct() override { this->~TypedAttributeArray(); }
};

} // namespace db
