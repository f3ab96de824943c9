#pragma once
/// \file
/// db::MathTraits<Value, Family>: what the Vector3, Matrix34 and quaternion
/// families share in the typed value templates: no range, values answered
/// by reference, the writer's element forms in XML, and dynamic variants
/// that keep no default in files (their own definition takes the family's
/// natural default, `Family::naturalDefault()`). `Family` adds equality,
/// conversions, memento fields and the binary form.

#include "database/attributes/NumericTraitsBase.h"
#include "database/attributes/ScalarConversions.h"
#include "database/io/XMLWriter.h"

namespace db {

template <typename MathValue, typename Family>
struct MathTraits : NumericTraitsBase {
    using Value = MathValue;
    using Result = const MathValue&;
    static constexpr bool ranged = false;
    static constexpr bool dynamicFileDefault = false;

    /// The value's length or determinant (Family::toFloat), truncated.
    static int toInt(const MathValue& v) { return truncateToInt(static_cast<double>(Family::toFloat(v))); }
    /// Family::toFloat is not 0 (a NaN gives true).
    static bool toBool(const MathValue& v) { return Family::toFloat(v) != 0.0f; }
    static double toDouble(const MathValue& v) { return static_cast<double>(Family::toFloat(v)); }
    /// The element form of the XML writer (child elements per component).
    static void writeXMLText(XMLWriter& writer, const MathValue& v, int, bool) { writer << v; }
};

} // namespace db
