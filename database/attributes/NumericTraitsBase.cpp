#include "database/attributes/NumericTraitsBase.h"

namespace db {

bool NumericTraitsBase::writeVector3(OutputStream& stream, const KQP::Vector3& v)
{
    return writeFloat(stream, v.x) && writeFloat(stream, v.y) && writeFloat(stream, v.z);
}

bool NumericTraitsBase::readVector3(InputStream& stream, KQP::Vector3& v)
{
    return readFloat(stream, v.x) && readFloat(stream, v.y) && readFloat(stream, v.z);
}

bool NumericTraitsBase::writeQuaternion(OutputStream& stream, const KQP::Quat& q)
{
    return writeFloat(stream, q.x) && writeFloat(stream, q.y) && writeFloat(stream, q.z) && writeFloat(stream, q.w);
}

bool NumericTraitsBase::readQuaternion(InputStream& stream, KQP::Quat& q)
{
    return readFloat(stream, q.x) && readFloat(stream, q.y) && readFloat(stream, q.z) && readFloat(stream, q.w);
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
    for (KQP::Vector3& row : m.rows)
        if (!readVector3(stream, row))
            return false;
    return true;
}

} // namespace db
