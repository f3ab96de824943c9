#pragma once
/// \file
/// db::NumericTraitsBase: the binary pieces of the float, double, bool and
/// math families' traits, little-endian, with the library's failure
/// messages ("Failed to write float '%f'", "Failed to read float", ...).

#include "database/attributes/ValueTraitsBase.h"
#include "numerics/Math3D.h"

namespace db {

struct NumericTraitsBase : ValueTraitsBase {
    /// Four bytes, the IEEE single; logs "Failed to write float '%f'".
    static bool writeFloat(OutputStream& stream, float value);
    /// Four bytes into `value`; logs "Failed to read float" on a short read.
    static bool readFloat(InputStream& stream, float& value);
    /// Eight bytes, the IEEE double; logs "Failed to write double '%f'".
    static bool writeDouble(OutputStream& stream, double value);
    /// Eight bytes into `value`; logs "Failed to read double" on a short read.
    static bool readDouble(InputStream& stream, double& value);
    /// One byte, 1 or 0; logs "Failed to write bool '%d'".
    static bool writeBool(OutputStream& stream, bool value);
    /// One byte, any non-zero byte giving true; logs "Failed to read bool".
    static bool readBool(InputStream& stream, bool& value);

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
