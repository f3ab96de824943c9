#pragma once
/// \file
/// The pattern every compound attribute type of the scene graph follows.
///
/// A type is a pair of classes: `XAttributeDef`, derived from
/// CompoundTypeDef<XAttribute>, lists the children in its constructor with
/// the database's member builders (and the array and pointer builders
/// below); `XAttribute`, derived from db::CompoundAttribute, caches one
/// typed pointer per child, in child order, right after the base has built
/// the children. The pointers only name children the compound owns, so they
/// stay valid for the attribute's life and node code reaches a child without
/// a search. Values are saved, loaded, compared and copied as plain database
/// compounds, child by child and by name.
///
/// The parent builds all its children in one block sized from getClassSize,
/// so a compound value costs one allocation for its whole subtree.

#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/TypedPointer.h"
#include "database/containers/TypedAttributeArray.h"
#include "database/containers/TypedPointerArray.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace sg {

/// Definitions of pointer members whose target class T is a node type of a
/// higher layer (the definition must test targets against a complete T).
/// Defined, for each T the compound types use, with the node types.
template <typename T>
db::AttributeDef* makePointerDef(const std::wstring& name, int flags, int units);
template <typename T>
db::AttributeDef* makePointerArrayDef(const std::wstring& name, int flags, int units);

template <typename AttributeClass>
class CompoundTypeDef : public db::CompoundAttributeDef {
public:
    /// The attribute class of this type's values.
    using Value = AttributeClass;

    CompoundTypeDef(const std::wstring& name, int flags, int units = 0) : CompoundAttributeDef(name, flags, units) {}

    /// An AttributeClass built in `memory` when given (at least getClassSize()
    /// bytes), else newly allocated; null when the allocation fails. The
    /// definition handed to the attribute is the concrete type's own.
    db::Attribute* makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading) override
    {
        auto* def = static_cast<typename AttributeClass::Def*>(this);
        if (memory)
            return new (memory) AttributeClass(def, parent, loading);
        return new (std::nothrow) AttributeClass(def, parent, loading);
    }
    /// The real size of an AttributeClass object.
    unsigned getClassSize() const override { return sizeof(AttributeClass); }

protected:
    /// Member `index` named `name`: an array of values made by `element`
    /// (whose name is empty), reached as db::TypedAttributeArray<Element>.
    /// The array definition owns the element definition.
    template <typename Element>
    void addArrayOf(const std::wstring& name, int index, std::unique_ptr<db::AttributeDef> element, int flags = 0)
    {
        auto array = std::make_unique<db::TypedAttributeArrayDef<Element>>(name, element.get(), flags, 0, false);
        element.release(); // owned by the array definition from here
        addAttributeDef(array.release(), static_cast<unsigned>(index));
    }
    /// Member `index`: an array of compound values of type ElementDef, whose
    /// element definition is built with an empty name and `elementFlags`.
    template <typename ElementDef>
    void addCompoundArray(const std::wstring& name, int index, int elementFlags, int arrayFlags = 0)
    {
        addArrayOf<typename ElementDef::Value>(name, index, std::make_unique<ElementDef>(std::wstring(), elementFlags),
                                                   arrayFlags);
    }
    /// Member `index`: a nested compound built as NestedDef(args...), owned
    /// by this definition.
    template <typename NestedDef, typename... Args>
    void addNested(int index, Args&&... args)
    {
        addCompound(std::make_unique<NestedDef>(std::forward<Args>(args)...).release(), index);
    }
    /// Member `index`: a pointer to a T node (db::Pointer<T>).
    template <typename T>
    void addNodePointer(const std::wstring& name, int index, int flags, int units = 0)
    {
        addAttributeDef(makePointerDef<T>(name, flags, units), static_cast<unsigned>(index));
    }
    /// Member `index`: an array of pointers to T nodes (db::PointerArray<T>,
    /// type code 18).
    template <typename T>
    void addNodePointerArray(const std::wstring& name, int index, int flags, int units = 0)
    {
        addAttributeDef(makePointerArrayDef<T>(name, flags, units), static_cast<unsigned>(index));
    }
};

/// Child `index` of `owner` as a T, for the children that are no scalar:
/// nested compounds, pointers, arrays of compounds. Throws std::logic_error
/// when the child is missing or of another type, which only a definition
/// that does not match its attribute class can cause.
template <typename T>
T* typedChild(db::CompositeAttribute& owner, unsigned index)
{
    T* child = dynamic_cast<T*>(owner.getAttribute(index));
    if (!child)
        throw std::logic_error("a compound's child is not of the type its class expects");
    return child;
}

} // namespace sg
