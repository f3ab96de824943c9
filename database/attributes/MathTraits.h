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
#include "database/xml/XMLElement.h"
#include "database/xml/XMLWriter.h"

#include <vector>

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

    /// The list form: one element per child of `element` (its "size" is
    /// not used), each child, whatever its tag, read in the single form
    /// (`Family::readXMLValue`) in document order into the element at its
    /// position. The first child that fails answers false.
    static bool readXMLList(const XMLElement& element, std::vector<MathValue>& list)
    {
        list.resize(static_cast<std::size_t>(element.getChildCount()));
        for (int k = 0; k < element.getChildCount(); ++k)
            if (!Family::readXMLValue(*element.getChild(k), list[static_cast<std::size_t>(k)]))
                return false;
        return true;
    }
};

} // namespace db
