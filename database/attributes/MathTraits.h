#pragma once
/// \file
/// db::MathTraits<Value, Family>: what the Vector3, Matrix34 and quaternion
/// families share in the typed value templates: no range, values answered
/// by reference, the writer's element forms in XML, and dynamic variants
/// that keep no default in files (their own definition takes the family's
/// natural default, `Family::naturalDefault()`). `Family` adds equality,
/// conversions, memento fields, the binary form and the single XML form.
///
/// The members that need more than this header are defined in
/// MathTraits.cpp, instantiated there for the three families.

#include "database/attributes/ValueTraitsBase.h"
#include "database/base/Forward.h"

#include <vector>

namespace db {

template <typename MathValue, typename Family>
struct MathTraits : ValueTraitsBase {
    using Value = MathValue;
    using Result = const MathValue&;
    static constexpr bool ranged = false;
    static constexpr bool dynamicFileDefault = false;

    /// The value's length or determinant (Family::toFloat), truncated.
    static int toInt(const MathValue& v);
    /// Family::toFloat is not 0 (a NaN gives true).
    static bool toBool(const MathValue& v);
    static double toDouble(const MathValue& v);
    /// The element form of the XML writer (child elements per component).
    static void writeXMLText(XMLWriter& writer, const MathValue& v, int units, bool allowCDATA);

    /// The list form: one element per child of `element` (its "size" is
    /// not used), each child, whatever its tag, read in the single form
    /// (`Family::readXMLValue`) in document order into the element at its
    /// position. The first child that fails answers false.
    static bool readXMLList(const XMLElement& element, std::vector<MathValue>& list);
};

} // namespace db
