#pragma once
/// \file
/// Conversions that the value families share: the shared result objects of
/// `getValueAsString`, `getValueAsVector3` and `getValueAsMatrix34` (one
/// object per family, selected by the `Family` template argument and
/// overwritten by the next call), the identity quaternion, the float to int
/// truncation and the default decimal text of a number.

#include "numerics/Math3D.h"

#include <string>

namespace db {

/// `text` stored in the string shared by `Family`; answers that string.
template <typename Family>
const std::wstring& sharedText(std::wstring text)
{
    static std::wstring shared;
    shared = std::move(text);
    return shared;
}

/// (f, f, f) with a fourth component 0, in the vector shared by `Family`.
template <typename Family>
const KQP::Vector3& sharedScalarVector3(float f)
{
    static KQP::Vector3 shared;
    shared = KQP::Vector3(f, f, f);
    return shared;
}

/// A matrix whose four rows all equal `row` (all four floats), in the
/// matrix shared by `Family`.
template <typename Family>
const KQP::Matrix34& sharedRowsMatrix34(const KQP::Vector3& row)
{
    static KQP::Matrix34 shared;
    shared = KQP::Matrix34(row, row, row, row);
    return shared;
}

/// The identity quaternion (0, 0, 0, 1).
const KQP::Quat& identityQuaternion();

/// `v` truncated toward zero. A NaN, or a value outside the int range,
/// gives INT_MIN (what the processor's truncating conversion answers),
/// so no undefined conversion is made.
int truncateToInt(double v);

/// `v` as a standard wide output stream writes a double by default (six
/// significant digits, general notation).
std::wstring defaultNumberText(double v);

} // namespace db
