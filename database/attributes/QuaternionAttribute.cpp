/*
 * Supplies the quaternion operations that the shared value templates call through
 * QuaternionTraits, then compiles those templates for this family. Binary input and output go to
 * NumericTraitsBase and XML reading to the element, each passing the callee's success flag back
 * unchanged. Text and matrix conversions return references to shared storage instead of new
 * objects.
 */
#include "database/attributes/QuaternionAttribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/NumericTraitsBase.h"
#include "database/attributes/ScalarConversions.h"
#include "database/attributes/ValueFamilyImpl.h"
#include "database/xml/XMLElement.h"

#include <cmath>

namespace db {

KQP::Quat QuaternionTraits::naturalDefault() { return identityQuaternion(); }

float QuaternionTraits::toFloat(const KQP::Quat& q)
{
    // (1, 2, 2, 4) gives sqrt(1 + 4 + 4 + 16) = 5, and the identity gives 1.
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
    // Every call returns the same static matrix, so a caller that needs two results at once must
    // copy the first before converting the second.
    return shared;
}

bool QuaternionTraits::writeBinary(OutputStream& stream, const KQP::Quat& q)
{
    return NumericTraitsBase::writeQuaternion(stream, q);
}

bool QuaternionTraits::readBinary(InputStream& stream, KQP::Quat& q)
{
    return NumericTraitsBase::readQuaternion(stream, q);
}

bool QuaternionTraits::readXMLValue(const XMLElement& element, KQP::Quat& q) { return element.getDataAsQuaternion(q); }

// These lines pair with the extern template declarations in the header: one declared there but not
// instantiated here can leave its users with link errors.
template class FamilyDef<QuaternionTraits, ValueShape::Single>;
template class FamilyDef<QuaternionTraits, ValueShape::List>;
template class TypedAttribute<QuaternionTraits, QuaternionAttributeDef>;
template class FamilyAttribute<QuaternionTraits>;
template class TypedArrayAttribute<QuaternionTraits, QuaternionArrayAttributeDef, QuaternionArrayAttribute>;
template class FamilyArrayAttribute<QuaternionTraits>;
template class OwnDefinitionAttribute<QuaternionAttribute, QuaternionAttributeDef>;
template class DynamicTypedAttribute<QuaternionAttribute, QuaternionAttributeDef>;
template class OwnDefinitionAttribute<QuaternionArrayAttribute, QuaternionArrayAttributeDef>;
template class DynamicTypedArrayAttribute<QuaternionArrayAttribute, QuaternionArrayAttributeDef>;

void CompoundAttributeDef::addQuaternion(const std::wstring& name, int index, int flags, int units,
                                         const KQP::Quat& defaultValue)
{
    // The cast turns a negative index into a very large one: -1 becomes the largest unsigned
    // value.
    addAttributeDef(new QuaternionAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

} // namespace db
