#pragma once
/// \file
/// db::RealTraits<Real, Family>: what the float and double families share
/// in the typed value templates: IEEE values clamped into a range (a NaN
/// passes the clamp, a NaN limit clamps nothing), IEEE equality (a NaN
/// equals nothing, +0 equals -0), the conversions to the other kinds, and
/// the hexadecimal XML text. `Family` is the family's traits struct, which
/// adds the names, memento fields, binary form and XML reading.
///
/// The members that need more than this header are defined in
/// RealTraits.cpp, instantiated there for both families.

#include "database/attributes/ValueTraitsBase.h"
#include "database/base/Forward.h"

#include <string>

namespace db {

template <typename Real, typename Family>
struct RealTraits : ValueTraitsBase {
    using Value = Real;
    using Result = Real;
    static constexpr bool ranged = true;

    /// Truncated toward zero (INT_MIN for NaN and values out of range).
    static int toInt(Real v);
    /// Not 0 (a NaN gives true).
    static bool toBool(Real v) { return v != Real(0); }
    /// The value rounded to float.
    static float toFloat(Real v) { return static_cast<float>(v); }
    static double toDouble(Real v) { return static_cast<double>(v); }
    /// Default wide-stream text (six significant digits), shared.
    static const std::wstring& toString(Real v);
    /// (f, f, f), f the value rounded to float, shared.
    static const KQP::Vector3& toVector3(Real v);
    /// Four rows of toVector3(v), shared.
    static const KQP::Matrix34& toMatrix34(Real v);
    /// The identity quaternion, whatever the value.
    static const KQP::Quat& toQuaternion(Real v);
    /// The hexadecimal digits of the bit pattern.
    static void writeXMLText(XMLWriter& writer, Real v, int units, bool allowCDATA);
};

} // namespace db
