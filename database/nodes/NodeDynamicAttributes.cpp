// The dynamic-attribute operations of db::Node: adding attributes of every
// value family that has dynamic variants, and listing them.

#include "database/nodes/Node.h"

#include "database/base/Log.h"
#include "database/base/NameUtils.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <memory>

namespace db {

template <typename Dynamic, typename Definition>
Dynamic* Node::addDynamicMadeFrom(Definition&& def)
{
    auto attribute = std::make_unique<Dynamic>(def, nullptr, false);
    if (!addDynamicAttribute(attribute.get()))
        return nullptr;
    return attribute.release();
}

bool Node::addDynamicAttribute(Attribute* attribute)
{
    const std::wstring name = attribute->getName();
    attribute->setName(name);
    if (!isUsableAttributeName(attribute->getName())) {
        logWarning(L"Refused dynamic attribute name '%s'", name.c_str());
        return false;
    }
    return addAttribute(attribute);
}

DynamicIntAttribute* Node::addDynamicInt(const std::wstring& name, int defaultValue, int minimum, int maximum)
{
    return addDynamicMadeFrom<DynamicIntAttribute>(IntAttributeDef(name, 0, 0, defaultValue, minimum, maximum));
}

DynamicIntArrayAttribute* Node::addDynamicIntArray(const std::wstring& name, int defaultElement, int minimum,
                                                   int maximum)
{
    return addDynamicMadeFrom<DynamicIntArrayAttribute>(
        IntArrayAttributeDef(name, 0, 0, defaultElement, minimum, maximum));
}

DynamicFloatAttribute* Node::addDynamicFloat(const std::wstring& name, float defaultValue, float minimum,
                                             float maximum)
{
    return addDynamicMadeFrom<DynamicFloatAttribute>(
        FloatAttributeDef(name, 0, 0, defaultValue, minimum, maximum));
}

DynamicFloatArrayAttribute* Node::addDynamicFloatArray(const std::wstring& name, float defaultElement,
                                                       float minimum, float maximum)
{
    return addDynamicMadeFrom<DynamicFloatArrayAttribute>(
        FloatArrayAttributeDef(name, 0, 0, defaultElement, minimum, maximum));
}

DynamicDoubleAttribute* Node::addDynamicDouble(const std::wstring& name, double defaultValue, double minimum,
                                               double maximum)
{
    return addDynamicMadeFrom<DynamicDoubleAttribute>(
        DoubleAttributeDef(name, 0, 0, defaultValue, minimum, maximum));
}

DynamicDoubleArrayAttribute* Node::addDynamicDoubleArray(const std::wstring& name, double defaultElement,
                                                         double minimum, double maximum)
{
    return addDynamicMadeFrom<DynamicDoubleArrayAttribute>(
        DoubleArrayAttributeDef(name, 0, 0, defaultElement, minimum, maximum));
}

DynamicBoolAttribute* Node::addDynamicBool(const std::wstring& name, bool defaultValue)
{
    return addDynamicMadeFrom<DynamicBoolAttribute>(BoolAttributeDef(name, 0, 0, defaultValue));
}

DynamicBoolArrayAttribute* Node::addDynamicBoolArray(const std::wstring& name, bool defaultElement)
{
    return addDynamicMadeFrom<DynamicBoolArrayAttribute>(BoolArrayAttributeDef(name, 0, 0, defaultElement));
}

DynamicStringAttribute* Node::addDynamicString(const std::wstring& name, const std::wstring& defaultValue)
{
    return addDynamicMadeFrom<DynamicStringAttribute>(StringAttributeDef(name, 0, 0, defaultValue));
}

DynamicStringArrayAttribute* Node::addDynamicStringArray(const std::wstring& name,
                                                         const std::wstring& defaultElement)
{
    return addDynamicMadeFrom<DynamicStringArrayAttribute>(StringArrayAttributeDef(name, 0, 0, defaultElement));
}

DynamicVector3Attribute* Node::addDynamicVector3(const std::wstring& name, const KQP::Vector3& defaultValue)
{
    return addDynamicMadeFrom<DynamicVector3Attribute>(Vector3AttributeDef(name, 0, 0, defaultValue));
}

DynamicVector3ArrayAttribute* Node::addDynamicVector3Array(const std::wstring& name,
                                                           const KQP::Vector3& defaultElement)
{
    return addDynamicMadeFrom<DynamicVector3ArrayAttribute>(Vector3ArrayAttributeDef(name, 0, 0, defaultElement));
}

DynamicMatrix34Attribute* Node::addDynamicMatrix34(const std::wstring& name, const KQP::Matrix34& defaultValue)
{
    return addDynamicMadeFrom<DynamicMatrix34Attribute>(Matrix34AttributeDef(name, 0, 0, defaultValue));
}

DynamicMatrix34ArrayAttribute* Node::addDynamicMatrix34Array(const std::wstring& name,
                                                             const KQP::Matrix34& defaultElement)
{
    return addDynamicMadeFrom<DynamicMatrix34ArrayAttribute>(
        Matrix34ArrayAttributeDef(name, 0, 0, defaultElement));
}

void Node::getDynamicAttributes(std::vector<Attribute*>& out)
{
    for (unsigned i = 0; i < size(); ++i)
        if (Attribute* member = getAttribute(i); member && member->isDynamic())
            out.push_back(member);
}

} // namespace db
