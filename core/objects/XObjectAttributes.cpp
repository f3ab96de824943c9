// KQX::XObject: the node's attributes as lists, dynamic attributes, and the
// objects connected to the node through its attributes. The single lookups
// by name and index live with the rest of the handle in XObject.cpp.

#include "core/objects/XObject.h"

#include "core/objects/XAttribute.h"
#include "core/objects/XDependencyObjects.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/Scene.h"

#include <set>

namespace KQX {

namespace {

/// Adds a dynamic attribute to `node` through the single or the array form
/// of one database operation (both take the same arguments).
template <class Single, class Array, class... Args>
XAttribute addDynamic(db::Node* node, bool array, Single single, Array many, const Args&... args)
{
    // The member call below needs a real node. Without one nothing is added and the caller gets a
    // default-constructed XAttribute.
    if (!node)
        return XAttribute();
    // Only the branch picked by `array` is evaluated, so one call adds one attribute. The casts to
    // the base pointer give both branches the same type, whatever pointer type each form returns.
    db::Attribute* added = array ? static_cast<db::Attribute*>((node->*many)(args...))
                                 : static_cast<db::Attribute*>((node->*single)(args...));
    return XAttribute(added);
}

/// Appends `object` unless its identifier is in `seen`.
void appendOnce(const XObject& object, std::set<int>& seen, KQutils::Vector<XObject>& out)
{
    // The insert reports true only for an identifier not yet in the set, so the first occurrence
    // wins and the order of discovery is kept: identifiers 7, 3, 7 leave 7, 3 in `out`.
    if (seen.insert(object.ObjectID()).second)
        out.push_back(object);
}

} // namespace

// Lists.

bool XObject::HasAttribute(const std::wstring& name) const
{
    // Without a node the answer is false; asking the facade for the node
    // would only log a missing id.
    return getNode() && XAttribute(Database(), ObjectID(), name).IsValid();
}

// Entry i of `out` is the handle made for attribute index i. Nothing is filtered, so callers that
// need usable handles test IsValid themselves, as the connection methods below do.
const XObject& XObject::Attributes(KQutils::Vector<XAttribute>& out) const
{
    out.clear();
    const int count = AttributeCount();
    for (int i = 0; i < count; ++i)
        out.push_back(XAttribute(*this, i));
    return *this;
}

namespace {

/// Clears `out`, then lists `part` of each of the object's attributes.
template <class Part>
void listAttributeParts(const XObject& object, std::vector<std::wstring>& out, Part part)
{
    // Attributes that are not valid are not skipped, so entry i of the result belongs to entry i
    // of Attributes.
    out.clear();
    KQutils::Vector<XAttribute> attributes;
    object.Attributes(attributes);
    for (const XAttribute& attribute : attributes)
        out.push_back((attribute.*part)());
}

} // namespace

// Uses the same walk as AttributePaths, so on an unchanged node entry i of both lists describes
// the same attribute.
const XObject& XObject::AttributeNames(std::vector<std::wstring>& out) const
{
    listAttributeParts(*this, out, &XAttribute::Name);
    return *this;
}

const XObject& XObject::AttributePaths(std::vector<std::wstring>& out) const
{
    listAttributeParts(*this, out, &XAttribute::Path);
    return *this;
}

const XObject& XObject::CustomAttributes(KQutils::Vector<XAttribute>& out) const
{
    // Cleared before the node is tested, so a handle without a node gives an empty list instead of
    // the caller's old entries.
    out.clear();
    sg::Node* node = getNode();
    if (!node)
        return *this;
    std::vector<db::Attribute*> dynamic;
    node->getDynamicAttributes(dynamic);
    for (db::Attribute* attribute : dynamic)
        out.push_back(XAttribute(attribute));
    return *this;
}

// Collects the same list as CustomAttributes and returns its size. Every call fills a temporary
// vector, so keep the result instead of calling this in a loop condition.
int XObject::CustomAttributeCount() const
{
    sg::Node* node = getNode();
    if (!node)
        return 0;
    std::vector<db::Attribute*> dynamic;
    node->getDynamicAttributes(dynamic);
    return static_cast<int>(dynamic.size());
}

// Dynamic attributes.

XAttribute XObject::AddBooleanAttribute(const std::wstring& name, bool value, bool array)
{
    return addDynamic(getNode(), array, &db::Node::addDynamicBool, &db::Node::addDynamicBoolArray, name, value);
}

// `value`, `minimum` and `maximum` go to the database in this order, for the single and the array
// form alike. All three are ints, so swapping two of them would still compile.
XAttribute XObject::AddIntegerAttribute(const std::wstring& name, int value, int minimum, int maximum, bool array)
{
    return addDynamic(getNode(), array, &db::Node::addDynamicInt, &db::Node::addDynamicIntArray, name, value, minimum,
                      maximum);
}

XAttribute XObject::AddFloatAttribute(const std::wstring& name, float value, float minimum, float maximum, bool array)
{
    return addDynamic(getNode(), array, &db::Node::addDynamicFloat, &db::Node::addDynamicFloatArray, name, value,
                      minimum, maximum);
}

XAttribute XObject::AddStringAttribute(const std::wstring& name, const std::wstring& value, bool array)
{
    return addDynamic(getNode(), array, &db::Node::addDynamicString, &db::Node::addDynamicStringArray, name, value);
}

// The database takes its own vector type, hence AsVector; AddMatrixAttribute converts its value
// with AsMatrix in the same way.
XAttribute XObject::AddVectorAttribute(const std::wstring& name, const XVector3& value, bool array)
{
    return addDynamic(getNode(), array, &db::Node::addDynamicVector3, &db::Node::addDynamicVector3Array, name,
                      value.AsVector());
}

XAttribute XObject::AddMatrixAttribute(const std::wstring& name, const XMatrix& value, bool array)
{
    return addDynamic(getNode(), array, &db::Node::addDynamicMatrix34, &db::Node::addDynamicMatrix34Array, name,
                      value.AsMatrix());
}

// Connections.

bool XObject::HasInputAttributes() const
{
    const sg::Node* node = getNode();
    // A missing node counts as zero attributes, which keeps the loop from dereferencing a null
    // pointer and makes the answer false.
    const unsigned count = node ? node->getAttributeCount() : 0;
    for (unsigned i = 0; i < count; ++i)
        if (sg::Scene::getInputAttribute(node->getAttribute(i)))
            return true;
    return false;
}

bool XObject::HasOutputAttributes() const
{
    const sg::Node* node = getNode();
    const unsigned count = node ? node->getAttributeCount() : 0;
    // One attribute with a non-empty output list settles the answer, so the search stops there.
    for (unsigned i = 0; i < count; ++i)
        if (!sg::Scene::getOutputAttributes(node->getAttribute(i)).empty())
            return true;
    return false;
}

// `seen` spans the whole walk, so an object that feeds several attributes of this node is listed
// once, at the place of its first connection.
const XObject& XObject::InputObjects(KQutils::Vector<XObject>& out) const
{
    out.clear();
    KQutils::Vector<XAttribute> attributes;
    Attributes(attributes);
    std::set<int> seen;
    for (const XAttribute& attribute : attributes) {
        if (!attribute.IsValid())
            continue;
        // An input that gives no valid object is dropped here, because appendOnce checks only the
        // identifier and would list an empty handle.
        if (const XObject input = attribute.InputObject(); input.IsValid())
            appendOnce(input, seen, out);
    }
    return *this;
}

const XObject& XObject::OutputObjects(KQutils::Vector<XObject>& out) const
{
    out.clear();
    KQutils::Vector<XAttribute> attributes;
    Attributes(attributes);
    std::set<int> seen;
    for (const XAttribute& attribute : attributes) {
        if (!attribute.IsValid())
            continue;
        // One attribute can drive many others, so each of its connections is visited. Duplicates
        // are removed across all attributes, not just within one.
        const int count = attribute.OutputConnectionCount();
        for (int i = 0; i < count; ++i)
            appendOnce(attribute.OutputObject(i), seen, out);
    }
    return *this;
}

// Inputs come first, then outputs. Duplicates are removed within each half only: inputs A, B and
// outputs B, C give A, B, B, C.
const XObject& XObject::ConnectedObjects(KQutils::Vector<XObject>& out) const
{
    // OutputObjects clears the list it is given, so the outputs need their own vector; passing
    // `out` twice would lose the inputs.
    KQutils::Vector<XObject> outputs;
    InputObjects(out);
    OutputObjects(outputs);
    out.insert(out.end(), outputs.begin(), outputs.end());
    return *this;
}

XObject& XObject::DisconnectInputAttributes()
{
    // The handles are gathered before the first disconnect, so the loop walks its own list and not
    // the node's while connections change.
    KQutils::Vector<XAttribute> attributes;
    Attributes(attributes);
    for (XAttribute& attribute : attributes)
        if (attribute.IsValid() && attribute.IsConnected())
            attribute.DisconnectInput();
    return *this;
}

XObject& XObject::DisconnectOutputAttributes()
{
    KQutils::Vector<XAttribute> attributes;
    Attributes(attributes);
    for (XAttribute& attribute : attributes)
        if (attribute.IsValid() && attribute.IsConnected())
            attribute.DisconnectOutputs();
    return *this;
}

// Follows one connection: from the attribute at `index` to the attribute feeding it, then to the
// object that owns that one. An index out of range or an unconnected attribute gives an empty
// XAnimation.
XAnimation XObject::Animation(int index) const
{
    const sg::Node* node = getNode();
    // The count is unsigned, so it is cast to keep the comparison signed. With 5 attributes the
    // indices 0 to 4 pass, while -1 and 5 are turned away.
    if (!node || index < 0 || index >= static_cast<int>(node->getAttributeCount()))
        return XAnimation();
    const XAttribute input = XAttribute(*this, index).InputAttribute();
    return input.IsValid() ? XAnimation(input.Object()) : XAnimation();
}

} // namespace KQX
