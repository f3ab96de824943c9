// The dynamic-attribute operations of db::Node: adding attributes of every
// value family that has dynamic variants, and listing them.

#include "database/nodes/Node.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

namespace db {

namespace {

/// A free dynamic attribute made from a temporary definition `def`, whose
/// values it copies.
template <typename Dynamic, typename Def>
Dynamic* makeFrom(Def&& def)
{
    return new Dynamic(def, nullptr, false);
}

} // namespace

void Node::addDynamicAttribute(Attribute* attribute)
{
    const std::wstring name = attribute->getName();
    attribute->setName(name);
    addAttribute(attribute);
}

DynamicIntAttribute* Node::addDynamicInt(const std::wstring& name, int defaultValue, int minimum, int maximum)
{
    auto* a = makeFrom<DynamicIntAttribute>(IntAttributeDef(name, 0, 0, defaultValue, minimum, maximum));
    addDynamicAttribute(a);
    return a;
}

DynamicIntArrayAttribute* Node::addDynamicIntArray(const std::wstring& name, int defaultElement, int minimum,
                                                   int maximum)
{
    auto* a = makeFrom<DynamicIntArrayAttribute>(IntArrayAttributeDef(name, 0, 0, defaultElement, minimum, maximum));
    addDynamicAttribute(a);
    return a;
}

DynamicFloatAttribute* Node::addDynamicFloat(const std::wstring& name, float defaultValue, float minimum,
                                             float maximum)
{
    auto* a = makeFrom<DynamicFloatAttribute>(FloatAttributeDef(name, 0, 0, defaultValue, minimum, maximum));
    addDynamicAttribute(a);
    return a;
}

DynamicFloatArrayAttribute* Node::addDynamicFloatArray(const std::wstring& name, float defaultElement,
                                                       float minimum, float maximum)
{
    auto* a =
        makeFrom<DynamicFloatArrayAttribute>(FloatArrayAttributeDef(name, 0, 0, defaultElement, minimum, maximum));
    addDynamicAttribute(a);
    return a;
}

DynamicDoubleAttribute* Node::addDynamicDouble(const std::wstring& name, double defaultValue, double minimum,
                                               double maximum)
{
    auto* a = makeFrom<DynamicDoubleAttribute>(DoubleAttributeDef(name, 0, 0, defaultValue, minimum, maximum));
    addDynamicAttribute(a);
    return a;
}

DynamicDoubleArrayAttribute* Node::addDynamicDoubleArray(const std::wstring& name, double defaultElement,
                                                         double minimum, double maximum)
{
    auto* a = makeFrom<DynamicDoubleArrayAttribute>(
        DoubleArrayAttributeDef(name, 0, 0, defaultElement, minimum, maximum));
    addDynamicAttribute(a);
    return a;
}

DynamicBoolAttribute* Node::addDynamicBool(const std::wstring& name, bool defaultValue)
{
    auto* a = makeFrom<DynamicBoolAttribute>(BoolAttributeDef(name, 0, 0, defaultValue));
    addDynamicAttribute(a);
    return a;
}

DynamicBoolArrayAttribute* Node::addDynamicBoolArray(const std::wstring& name, bool defaultElement)
{
    auto* a = makeFrom<DynamicBoolArrayAttribute>(BoolArrayAttributeDef(name, 0, 0, defaultElement));
    addDynamicAttribute(a);
    return a;
}

DynamicStringAttribute* Node::addDynamicString(const std::wstring& name, const std::wstring& defaultValue)
{
    auto* a = makeFrom<DynamicStringAttribute>(StringAttributeDef(name, 0, 0, defaultValue));
    addDynamicAttribute(a);
    return a;
}

DynamicStringArrayAttribute* Node::addDynamicStringArray(const std::wstring& name,
                                                         const std::wstring& defaultElement)
{
    auto* a = makeFrom<DynamicStringArrayAttribute>(StringArrayAttributeDef(name, 0, 0, defaultElement));
    addDynamicAttribute(a);
    return a;
}

DynamicVector3Attribute* Node::addDynamicVector3(const std::wstring& name, const KQP::Vector3& defaultValue)
{
    auto* a = makeFrom<DynamicVector3Attribute>(Vector3AttributeDef(name, 0, 0, defaultValue));
    addDynamicAttribute(a);
    return a;
}

DynamicVector3ArrayAttribute* Node::addDynamicVector3Array(const std::wstring& name,
                                                           const KQP::Vector3& defaultElement)
{
    auto* a = makeFrom<DynamicVector3ArrayAttribute>(Vector3ArrayAttributeDef(name, 0, 0, defaultElement));
    addDynamicAttribute(a);
    return a;
}

DynamicMatrix34Attribute* Node::addDynamicMatrix34(const std::wstring& name, const KQP::Matrix34& defaultValue)
{
    auto* a = makeFrom<DynamicMatrix34Attribute>(Matrix34AttributeDef(name, 0, 0, defaultValue));
    addDynamicAttribute(a);
    return a;
}

DynamicMatrix34ArrayAttribute* Node::addDynamicMatrix34Array(const std::wstring& name,
                                                             const KQP::Matrix34& defaultElement)
{
    auto* a = makeFrom<DynamicMatrix34ArrayAttribute>(Matrix34ArrayAttributeDef(name, 0, 0, defaultElement));
    addDynamicAttribute(a);
    return a;
}

void Node::getDynamicAttributes(std::vector<Attribute*>& out)
{
    for (unsigned i = 0; i < size(); ++i)
        if (Attribute* member = getAttribute(i); member && member->isDynamic())
            out.push_back(member);
}

} // namespace db
