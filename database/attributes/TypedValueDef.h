#pragma once
/// \file
/// db::TypedValueDef: the definition part every value family shares, for a
/// single value and for a list alike: the default (element) and, in the
/// families with a range, the minimum and maximum with the clamp rule.
///
/// `Traits` describes the family: `Value` (the stored type) and `ranged`
/// (whether values are clamped). Concrete definition classes (IntAttributeDef,
/// IntArrayAttributeDef, ...) derive from it and add their kind's answers;
/// the type code and XML type name come from the table of value kinds.

#include "database/attributes/AttributeDef.h"
#include "database/attributes/ValueKinds.h"

namespace db {

template <typename Traits>
class TypedValueDef : public AttributeDef {
public:
    using Value = typename Traits::Value;

    /// Clamp rule: below the minimum gives the minimum, then above the
    /// maximum gives the maximum; with minimum > maximum every value becomes
    /// the maximum. Families without a range answer `v`.
    static Value clampTo(const Value& v, const Value& minimum, const Value& maximum)
    {
        if constexpr (Traits::ranged) {
            Value r = v;
            if (r < minimum)
                r = minimum;
            if (r > maximum)
                r = maximum;
            return r;
        } else {
            (void)minimum;
            (void)maximum;
            return v;
        }
    }

    /// The default, clamped into this definition's range.
    const Value& defaultValue() const { return m_default; }
    const Value& minValue() const { return m_minimum; }
    const Value& maxValue() const { return m_maximum; }
    /// `v` clamped with this definition's limits.
    Value clamp(const Value& v) const { return clampTo(v, m_minimum, m_maximum); }

    /// The type code and XML type name of the definition's kind, from the
    /// table of value kinds.
    char getTypeCode() const override { return valueTypeCode(getAttributeType()); }
    const wchar_t* getXMLTypeName() const override { return valueXMLTypeName(getAttributeType()); }

    /// Changes of a dynamic attribute's own definition: stored as given, no clamp.
    void storeDefault(const Value& v) { m_default = v; }
    void storeMinimum(const Value& v) { m_minimum = v; }
    void storeMaximum(const Value& v) { m_maximum = v; }

    /// Makes this copy a dynamic attribute's own definition: flags 0, no
    /// parent, the default passed through the clamp rule again; families
    /// whose traits give a `naturalDefault()` take that default instead.
    void makeOwnCopy()
    {
        detachAsOwnCopy();
        if constexpr (requires { Traits::naturalDefault(); })
            m_default = Traits::naturalDefault();
        else
            m_default = clamp(m_default);
    }

protected:
    /// A ranged definition: the default is stored after the clamp rule.
    TypedValueDef(const std::wstring& name, AttributeType type, int flags, int units, const Value& defaultValue,
                  const Value& minimum, const Value& maximum)
        : AttributeDef(name, type, flags, units), m_default(clampTo(defaultValue, minimum, maximum)),
          m_minimum(minimum), m_maximum(maximum)
    {
    }
    /// A definition without a range.
    TypedValueDef(const std::wstring& name, AttributeType type, int flags, int units, const Value& defaultValue)
        : AttributeDef(name, type, flags, units), m_default(defaultValue), m_minimum(), m_maximum()
    {
    }
    TypedValueDef(const TypedValueDef&) = default;
    TypedValueDef& operator=(const TypedValueDef&) = default;

private:
    Value m_default;
    Value m_minimum;
    Value m_maximum;
};

} // namespace db
