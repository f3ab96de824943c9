#pragma once
/// \file
/// db::NumericTraitsBase: the base of the float, double, bool and math
/// families' traits. Their scalars are the binary fields of BinaryFields
/// ("Failed to write float '%f'", "Failed to read float", ...); the math
/// values are written here as runs of float fields.

#include "database/attributes/ValueTraitsBase.h"
#include "numerics/Math3D.h"

namespace db {

struct NumericTraitsBase : ValueTraitsBase {
    /// x, y, z (12 bytes); the fourth component is not written.
    static bool writeVector3(OutputStream& stream, const KQP::Vector3& v);
    /// x, y, z in place; the fourth component is left as it was.
    static bool readVector3(InputStream& stream, KQP::Vector3& v);
    /// x, y, z, w (16 bytes).
    static bool writeQuaternion(OutputStream& stream, const KQP::Quat& q);
    static bool readQuaternion(InputStream& stream, KQP::Quat& q);
    /// x, y, z of rows 0 to 3 (48 bytes).
    static bool writeMatrix34(OutputStream& stream, const KQP::Matrix34& m);
    /// x, y, z of each row in place; the rows' fourth components are kept.
    static bool readMatrix34(InputStream& stream, KQP::Matrix34& m);
};

} // namespace db
