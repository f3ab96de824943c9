#pragma once
/// \file
/// One definition template for the classes of a value family:
/// - db::FamilyDef<Traits, Shape>: the definitions of single values and of
///   lists, which make the family's attributes;
/// - db::FamilyAttribute<Traits> and db::FamilyArrayAttribute<Traits>: the
///   single value and the list, with the family's accessors.
/// The dynamic variants are DynamicTypedAttribute and
/// DynamicTypedArrayAttribute of the family's attribute classes.
///
/// A family's traits declare only what differs between families: besides
/// what TypedAttribute.h and TypedArrayAttribute.h ask, the family's classes
/// (`SingleDef`, `ArrayDef`, `Single`, `Array`) and the value kind of each
/// shape (`singleType`, `arrayType`), whose type code and XML name come from
/// the table of value kinds (ValueKinds.h). The family's header
/// derives its classes from these templates and adds the `as`/`is` answers
/// of its kind, which the attribute and definition interfaces name kind by
/// kind. Ranged families (`Traits::ranged`) take and answer limits.
///
/// Members defined out of line are in ValueFamilyImpl.h, which the family's
/// source includes to instantiate the family once.

#include "database/attributes/TypedArrayAttribute.h"
#include "database/attributes/TypedAttribute.h"
#include "database/attributes/TypedValueDef.h"

#include <string>
#include <type_traits>
#include <vector>

namespace db {

/// The two shapes of a family's attributes: one value, or a list of values.
enum class ValueShape { Single, List };

/// The definition of a family's single values or lists: it makes the
/// family's attribute class of its shape.
template <typename Traits, ValueShape Shape>
class FamilyDef : public TypedValueDef<Traits> {
    static constexpr bool isList = Shape == ValueShape::List;

public:
    using Value = typename Traits::Value;
    using Result = typename Traits::Result;
    /// The family's definition class of this shape.
    using ShapeDef = std::conditional_t<isList, typename Traits::ArrayDef, typename Traits::SingleDef>;
    /// The attribute class it makes.
    using ShapeAttribute = std::conditional_t<isList, typename Traits::Array, typename Traits::Single>;

    /// The default (element) is stored after the clamp rule with `minimum`
    /// and `maximum`.
    FamilyDef(const std::wstring& name, int flags, int units, const Value& defaultValue, const Value& minimum,
              const Value& maximum)
        requires(Traits::ranged);
    /// Keeps the default (element) as given.
    FamilyDef(const std::wstring& name, int flags, int units, const Value& defaultValue)
        requires(!Traits::ranged);

    Result getDefaultValue() const
        requires(!isList)
    {
        return this->defaultValue();
    }
    Result getMinValue() const
        requires(!isList && Traits::ranged)
    {
        return this->minValue();
    }
    Result getMaxValue() const
        requires(!isList && Traits::ranged)
    {
        return this->maxValue();
    }
    Result getDefaultElement() const
        requires isList
    {
        return this->defaultValue();
    }
    Result getMinElement() const
        requires(isList && Traits::ranged)
    {
        return this->minValue();
    }
    Result getMaxElement() const
        requires(isList && Traits::ranged)
    {
        return this->maxValue();
    }
    /// The definition as this family's definition of this shape, or null.
    static const ShapeDef* fromDef(const AttributeDef& def);

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;

private:
    static constexpr AttributeType kind() { return isList ? Traits::arrayType : Traits::singleType; }
};

template <typename Traits>
class FamilyAttribute : public TypedAttribute<Traits, typename Traits::SingleDef> {
    using Base = TypedAttribute<Traits, typename Traits::SingleDef>;

public:
    using typename Base::Result;
    using typename Base::Value;
    using Base::Base;

    /// getValue().
    Result operator()() { return this->getValue(); }
    /// setValue(v).
    typename Traits::Single& operator=(const Value& v)
    {
        this->setValue(v);
        return static_cast<typename Traits::Single&>(*this);
    }
    Result getDefaultValue() const { return this->typedDef().getDefaultValue(); }
    template <typename T = Traits>
        requires T::ranged
    Result getMinValue() const
    {
        return this->typedDef().getMinValue();
    }
    template <typename T = Traits>
        requires T::ranged
    Result getMaxValue() const
    {
        return this->typedDef().getMaxValue();
    }
};

template <typename Traits>
class FamilyArrayAttribute : public TypedArrayAttribute<Traits, typename Traits::ArrayDef, typename Traits::Array> {
    using Base = TypedArrayAttribute<Traits, typename Traits::ArrayDef, typename Traits::Array>;

public:
    using typename Base::Value;
    using Result = typename Traits::Result;
    using Base::Base;

    /// setValue(values).
    typename Traits::Array& operator=(const std::vector<Value>& values)
    {
        this->setValue(values);
        return static_cast<typename Traits::Array&>(*this);
    }
    Result getDefaultElement() const { return this->typedDef().getDefaultElement(); }
    template <typename T = Traits>
        requires T::ranged
    Result getMinElement() const
    {
        return this->typedDef().getMinElement();
    }
    template <typename T = Traits>
        requires T::ranged
    Result getMaxElement() const
    {
        return this->typedDef().getMaxElement();
    }
    /// The attribute as one of this family's lists, or null.
    static typename Traits::Array* fromAttribute(Attribute& a);
};

} // namespace db
