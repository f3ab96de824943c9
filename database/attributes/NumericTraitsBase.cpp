#include "database/attributes/NumericTraitsBase.h"

namespace db {

bool NumericTraitsBase::writeVector3(OutputStream& stream, const KQP::Vector3& v)
{
    return writeFloat(stream, v.x) && writeFloat(stream, v.y) && writeFloat(stream, v.z);
}

// Vectors, quaternions and matrices read their floats with one read of the
// stream (BinaryFields::readFloats): a load reads many of them, and each
// field read alone cost a call through the stream.

bool NumericTraitsBase::readVector3(InputStream& stream, KQP::Vector3& v)
{
    float f[3] = {v.x, v.y, v.z};
    const bool ok = BinaryFields::readFloats(stream, f, 3);
    v.x = f[0];
    v.y = f[1];
    v.z = f[2];
    return ok;
}

bool NumericTraitsBase::writeQuaternion(OutputStream& stream, const KQP::Quat& q)
{
    return writeFloat(stream, q.x) && writeFloat(stream, q.y) && writeFloat(stream, q.z) && writeFloat(stream, q.w);
}

bool NumericTraitsBase::readQuaternion(InputStream& stream, KQP::Quat& q)
{
    float f[4] = {q.x, q.y, q.z, q.w};
    const bool ok = BinaryFields::readFloats(stream, f, 4);
    q.x = f[0];
    q.y = f[1];
    q.z = f[2];
    q.w = f[3];
    return ok;
}

bool NumericTraitsBase::writeMatrix34(OutputStream& stream, const KQP::Matrix34& m)
{
    for (const KQP::Vector3& row : m.rows)
        if (!writeVector3(stream, row))
            return false;
    return true;
}

bool NumericTraitsBase::readMatrix34(InputStream& stream, KQP::Matrix34& m)
{
    float f[12];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            f[3 * r + c] = m.rows[r][c];
    const bool ok = BinaryFields::readFloats(stream, f, 12);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            m.rows[r][c] = f[3 * r + c];
    return ok;
}

} // namespace db
