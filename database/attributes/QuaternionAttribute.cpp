#include "database/attributes/QuaternionAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"

#include <cmath>
#include <new>

namespace db {

float QuaternionTraits::toFloat(const KQP::Quat& q)
{
    return std::sqrt(static_cast<float>(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w));
}

const std::wstring& QuaternionTraits::toString(const KQP::Quat& q)
{
    return sharedText<QuaternionTraits>(defaultNumberText(q.x) + L' ' + defaultNumberText(q.y) + L' ' +
                                        defaultNumberText(q.z) + L' ' + defaultNumberText(q.w));
}

const KQP::Vector3& QuaternionTraits::toVector3(const KQP::Quat&)
{
    static const KQP::Vector3 zero(0.0f, 0.0f, 0.0f);
    return zero;
}

const KQP::Matrix34& QuaternionTraits::toMatrix34(const KQP::Quat& q)
{
    // The rotation sets rows 0 to 2 only: start from all zeros so that the
    // translation row is zero, not whatever the previous call left there.
    static KQP::Matrix34 shared;
    shared.setZero();
    shared.fromQuat(q);
    return shared;
}

QuaternionAttributeDef::QuaternionAttributeDef(const std::wstring& name, int flags, int units, const KQP::Quat& defaultValue)
    : TypedValueDef(name, AT_QUATERNION, flags, units, defaultValue)
{
}

Attribute* QuaternionAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) QuaternionAttribute(this, parent, loading);
    return new (std::nothrow) QuaternionAttribute(this, parent, loading);
}

unsigned QuaternionAttributeDef::getClassSize() const { return sizeof(QuaternionAttribute); }

QuaternionArrayAttributeDef::QuaternionArrayAttributeDef(const std::wstring& name, int flags, int units,
                                                         const KQP::Quat& defaultElement)
    : TypedValueDef(name, AT_QUATERNION_ARRAY, flags, units, defaultElement)
{
}

Attribute* QuaternionArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) QuaternionArrayAttribute(this, parent, loading);
    return new (std::nothrow) QuaternionArrayAttribute(this, parent, loading);
}

unsigned QuaternionArrayAttributeDef::getClassSize() const { return sizeof(QuaternionArrayAttribute); }

void CompoundAttributeDef::addQuaternion(const std::wstring& name, int index, int flags, int units,
                                  const KQP::Quat& defaultValue)
{
    addAttributeDef(new QuaternionAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

} // namespace db
