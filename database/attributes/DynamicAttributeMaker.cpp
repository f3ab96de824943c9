#include "database/attributes/DynamicAttributeMaker.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <climits>
#include <limits>

namespace db {

namespace {

/// A new `Dynamic` made from a temporary `Def` of `name` (flags 0, units 0)
/// and `values`.
template <typename Dynamic, typename Def, typename... Values>
Attribute* make(const std::wstring& name, Values... values)
{
    Def def(name, 0, 0, values...);
    return new Dynamic(def, nullptr, false);
}

constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr double kDoubleMax = std::numeric_limits<double>::max();

} // namespace

Attribute* makeDynamicAttribute(char typeCode, const std::wstring& name)
{
    switch (typeCode) {
    case 'i':
        return make<DynamicIntAttribute, IntAttributeDef>(name, 0, INT_MIN, INT_MAX);
    case 'I':
        return make<DynamicIntArrayAttribute, IntArrayAttributeDef>(name, 0, INT_MIN, INT_MAX);
    case 'f':
        return make<DynamicFloatAttribute, FloatAttributeDef>(name, 0.0f, -kFloatMax, kFloatMax);
    case 'F':
        return make<DynamicFloatArrayAttribute, FloatArrayAttributeDef>(name, 0.0f, -kFloatMax, kFloatMax);
    case 'd':
        return make<DynamicDoubleAttribute, DoubleAttributeDef>(name, 0.0, -kDoubleMax, kDoubleMax);
    case 'D':
        return make<DynamicDoubleArrayAttribute, DoubleArrayAttributeDef>(name, 0.0, -kDoubleMax, kDoubleMax);
    case 'b':
        return make<DynamicBoolAttribute, BoolAttributeDef>(name, false);
    case 'B':
        return make<DynamicBoolArrayAttribute, BoolArrayAttributeDef>(name, false);
    case 's':
        return make<DynamicStringAttribute, StringAttributeDef>(name, std::wstring());
    case 'S':
        return make<DynamicStringArrayAttribute, StringArrayAttributeDef>(name, std::wstring());
    case 'v':
        return make<DynamicVector3Attribute, Vector3AttributeDef>(name, KQP::Vector3(0.0f, 0.0f, 0.0f));
    case 'V':
        return make<DynamicVector3ArrayAttribute, Vector3ArrayAttributeDef>(name, KQP::Vector3(0.0f, 0.0f, 0.0f));
    case 'm':
        return make<DynamicMatrix34Attribute, Matrix34AttributeDef>(name, KQP::Matrix34(1));
    case 'M':
        return make<DynamicMatrix34ArrayAttribute, Matrix34ArrayAttributeDef>(name, KQP::Matrix34(1));
    default:
        return nullptr;
    }
}

} // namespace db
