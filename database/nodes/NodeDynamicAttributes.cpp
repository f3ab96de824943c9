// The dynamic-attribute operations of db::Node: adding attributes of every
// value family that has dynamic variants, and listing them.

#include "database/nodes/Node.h"

#include "database/base/Log.h"
#include "database/base/NameUtils.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/DynamicAttributeMaker.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <memory>

namespace db {

// Makes an attribute of type Dynamic and hands it to addDynamicAttribute; the typed adders below
// are one call of this each. The values are passed on by const reference in the order given, so
// their number and order must suit what makeDynamic takes for that type.
template <typename Dynamic, typename... Values>
Dynamic* Node::addDynamicMade(const std::wstring& name, const Values&... values)
{
    // Owns the attribute until the node has accepted it: after a refusal the return below deletes
    // it and the caller gets null.
    std::unique_ptr<Dynamic> attribute(makeDynamic<Dynamic>(name, values...));
    if (!attribute || !addDynamicAttribute(attribute.get()))
        return nullptr;
    // The node has the attribute now; without release() it would be deleted here while still a
    // member.
    return attribute.release();
}

// Corrects the name first, tests it second and adds last, so that an unusable name does not reach
// addAttribute. An attribute refused for its name is not deleted here, since addDynamicMade still
// owns it, but its name may have been changed.
bool Node::addDynamicAttribute(Attribute* attribute)
{
    // The name the attribute came with is copied, for the refusal's message,
    // only when setName will correct it: most names are valid as they are.
    std::wstring given;
    if (!isAttributeNameValid(attribute->getName()))
        given = attribute->getName();
    // This is no empty step: the attribute may enter the node under another name than the caller
    // gave.
    attribute->setName(attribute->getName());
    if (!isUsableAttributeName(attribute->getName())) {
        logWarning(L"Refused dynamic attribute name '%s'", given.empty() ? attribute->getName().c_str() : given.c_str());
        return false;
    }
    return addAttribute(attribute);
}

// Null means that the attribute was not made or not added, here and in the other adders, so
// callers must test the result. The limits are passed on as they come; their order is not tested
// here.
DynamicIntAttribute* Node::addDynamicInt(const std::wstring& name, int defaultValue, int minimum, int maximum)
{
    return addDynamicMade<DynamicIntAttribute>(name, defaultValue, minimum, maximum);
}

// The array adders differ from the single ones only in the attribute type they name.
DynamicIntArrayAttribute* Node::addDynamicIntArray(const std::wstring& name, int defaultElement, int minimum,
                                                   int maximum)
{
    return addDynamicMade<DynamicIntArrayAttribute>(name, defaultElement, minimum, maximum);
}

DynamicFloatAttribute* Node::addDynamicFloat(const std::wstring& name, float defaultValue, float minimum,
                                             float maximum)
{
    return addDynamicMade<DynamicFloatAttribute>(name, defaultValue, minimum, maximum);
}

DynamicFloatArrayAttribute* Node::addDynamicFloatArray(const std::wstring& name, float defaultElement,
                                                       float minimum, float maximum)
{
    return addDynamicMade<DynamicFloatArrayAttribute>(name, defaultElement, minimum, maximum);
}

DynamicDoubleAttribute* Node::addDynamicDouble(const std::wstring& name, double defaultValue, double minimum,
                                               double maximum)
{
    return addDynamicMade<DynamicDoubleAttribute>(name, defaultValue, minimum, maximum);
}

DynamicDoubleArrayAttribute* Node::addDynamicDoubleArray(const std::wstring& name, double defaultElement,
                                                         double minimum, double maximum)
{
    return addDynamicMade<DynamicDoubleArrayAttribute>(name, defaultElement, minimum, maximum);
}

// There is no range to give, so a single value follows the name.
DynamicBoolAttribute* Node::addDynamicBool(const std::wstring& name, bool defaultValue)
{
    return addDynamicMade<DynamicBoolAttribute>(name, defaultValue);
}

DynamicBoolArrayAttribute* Node::addDynamicBoolArray(const std::wstring& name, bool defaultElement)
{
    return addDynamicMade<DynamicBoolArrayAttribute>(name, defaultElement);
}

DynamicStringAttribute* Node::addDynamicString(const std::wstring& name, const std::wstring& defaultValue)
{
    return addDynamicMade<DynamicStringAttribute>(name, defaultValue);
}

DynamicStringArrayAttribute* Node::addDynamicStringArray(const std::wstring& name,
                                                         const std::wstring& defaultElement)
{
    return addDynamicMade<DynamicStringArrayAttribute>(name, defaultElement);
}

DynamicVector3Attribute* Node::addDynamicVector3(const std::wstring& name, const KQP::Vector3& defaultValue)
{
    return addDynamicMade<DynamicVector3Attribute>(name, defaultValue);
}

DynamicVector3ArrayAttribute* Node::addDynamicVector3Array(const std::wstring& name,
                                                           const KQP::Vector3& defaultElement)
{
    return addDynamicMade<DynamicVector3ArrayAttribute>(name, defaultElement);
}

DynamicMatrix34Attribute* Node::addDynamicMatrix34(const std::wstring& name, const KQP::Matrix34& defaultValue)
{
    return addDynamicMade<DynamicMatrix34Attribute>(name, defaultValue);
}

DynamicMatrix34ArrayAttribute* Node::addDynamicMatrix34Array(const std::wstring& name,
                                                             const KQP::Matrix34& defaultElement)
{
    return addDynamicMade<DynamicMatrix34ArrayAttribute>(name, defaultElement);
}

// Appends to `out` in member order without clearing it first. The pointers are the node's own
// members, so a caller must not delete them or keep them beyond the life of those members.
void Node::getDynamicAttributes(std::vector<Attribute*>& out)
{
    for (unsigned i = 0; i < size(); ++i)
        if (Attribute* member = getAttribute(i); member && member->isDynamic())
            out.push_back(member);
}

} // namespace db
