/*
 * Builds a family's definitions and turns them into attributes. A definition passes its kind,
 * chosen by shape, to the typed base, and later constructs the matching attribute class with
 * itself as that attribute's definition. The family's concrete classes must be complete where
 * these members are instantiated, since they are cast to, constructed and measured here.
 */
#pragma once
/// \file
/// The members of the family templates of ValueFamily.h, with those of the
/// typed value templates under them. A family's source includes this header
/// and instantiates the family's classes explicitly.

#include "database/attributes/TypedArrayAttributeImpl.h"
#include "database/attributes/TypedAttributeImpl.h"
#include "database/attributes/ValueFamily.h"

#include <new>

namespace db {

// Calling `kind()` before the base exists is fine because it is static and reads only the traits.
template <typename Traits, ValueShape Shape>
FamilyDef<Traits, Shape>::FamilyDef(const std::wstring& name, int flags, int units, const Value& defaultValue,
                                    const Value& minimum, const Value& maximum)
    requires(Traits::ranged)
    : TypedValueDef<Traits>(name, kind(), flags, units, defaultValue, minimum, maximum)
{
}

template <typename Traits, ValueShape Shape>
FamilyDef<Traits, Shape>::FamilyDef(const std::wstring& name, int flags, int units, const Value& defaultValue)
    requires(!Traits::ranged)
    : TypedValueDef<Traits>(name, kind(), flags, units, defaultValue)
{
}

template <typename Traits, ValueShape Shape>
auto FamilyDef<Traits, Shape>::fromDef(const AttributeDef& def) -> const ShapeDef*
{
    return dynamic_cast<const ShapeDef*>(&def);
}

template <typename Traits, ValueShape Shape>
Attribute* FamilyDef<Traits, Shape>::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    // This unchecked cast requires the object to really be the family's `ShapeDef`, derived from
    // this template.
    auto* def = static_cast<ShapeDef*>(this);
    // Memory given by the caller must hold at least `getClassSize()` bytes, suitably aligned.
    if (memory)
        return new (memory) ShapeAttribute(def, parent, loading);
    // A failed allocation gives null instead of throwing, so callers must test the result.
    return new (std::nothrow) ShapeAttribute(def, parent, loading);
}

template <typename Traits, ValueShape Shape>
unsigned FamilyDef<Traits, Shape>::getClassSize() const
{
    return sizeof(ShapeAttribute);
}

template <typename Traits>
typename Traits::Array* FamilyArrayAttribute<Traits>::fromAttribute(Attribute& a)
{
    return dynamic_cast<typename Traits::Array*>(&a);
}

} // namespace db
