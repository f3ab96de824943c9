// Display values of the attribute handle: the display text of a single
// value and float and double values in display units.

#include "core/objects/XAttribute.h"

#include "core/database/XDatabase.h"
#include "core/values/XDisplayValue.h"
#include "database/attributes/AttributeType.h"

#include <cmath>

namespace KQX {

template <typename Real>
Real XAttribute::converted(Real value, bool toDisplay) const
{
    if (m_database)
        m_database->ConvertUnits(Units(), toDisplay ? ToExternalUnits : ToInternalUnits, value);
    return value;
}

namespace {

/// A zero shows without a minus sign.
template <typename Real>
Real unsignedZero(Real value)
{
    return value == 0 ? std::fabs(value) : value;
}

} // namespace

std::wstring XAttribute::DisplayValue() const
{
    if (!m_database)
        return std::wstring();
    switch (Type()) {
    case db::AT_INT:
        return std::to_wstring(Integer());
    case db::AT_BOOL:
        return Boolean() ? TrueString : FalseString;
    case db::AT_ENUM:
        return EnumerationDisplayString();
    case db::AT_STRING:
        return String();
    case db::AT_FLOAT:
        return FormatDisplayNumber(converted(unsignedZero(Float()), true), MaxNumericDecimalPlaces,
                                   MinNumericDecimalPlaces);
    case db::AT_DOUBLE:
        // Read and formatted in double precision: a float would show a large
        // or finely resolved double wrongly.
        return FormatDisplayNumber(converted(unsignedZero(Double()), true), MaxNumericDecimalPlaces,
                                   MinNumericDecimalPlaces);
    default:
        return std::wstring();
    }
}

float XAttribute::DisplayFloat(int index) const { return converted(Float(index), true); }
double XAttribute::DisplayDouble(int index) const { return converted(Double(index), true); }
float XAttribute::AsDisplayFloat(const float& value) const { return converted(value, true); }
float XAttribute::AsInternalFloat(const float& value) const { return converted(value, false); }

XAttribute& XAttribute::SetDisplayFloat(float value, int index)
{
    if (editableAttribute())
        SetFloat(converted(value, false), index);
    return *this;
}

XAttribute& XAttribute::SetDisplayDouble(double value, int index)
{
    if (editableAttribute())
        SetDouble(converted(value, false), index);
    return *this;
}

} // namespace KQX
