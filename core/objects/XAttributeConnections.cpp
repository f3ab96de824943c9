// KQX::XAttribute: the connection queries and edits. The scene graph keeps
// the connections; every answer is read from it at the moment of the call.

#include "core/objects/XAttribute.h"

#include "core/objects/XObject.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/containers/PointerArrayAttribute.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/Scene.h"

namespace KQX {

namespace {

/// The referenced node as an object handle; empty for null or a target that
/// is no scene node.
XObject referencedObject(db::Attribute* target)
{
    return XObject(dynamic_cast<sg::Node*>(target));
}

/// The object of a reference (`index` ignored) or of element `index` of a
/// reference array; empty for an index out of range.
XObject referencedObject(db::Attribute& attribute, int index)
{
    if (db::PointerAttribute* pointer = attribute.asPointer())
        return referencedObject(pointer->getValue());
    db::PointerArrayAttribute* array = attribute.asPointerArray();
    if (!array || index < 0 || static_cast<unsigned>(index) >= array->size())
        return XObject();
    return referencedObject(array->getElement(static_cast<unsigned>(index)));
}

/// The scene graph holding the attribute, or null.
sg::Scene* sceneOf(const db::Attribute& attribute) { return dynamic_cast<sg::Scene*>(attribute.getDatabase()); }

} // namespace

bool XAttribute::IsConnectedInput() const
{
    db::Attribute* attribute = getAttribute();
    return attribute && attribute->getDatabase() && sg::Scene::getInputAttribute(attribute);
}

bool XAttribute::IsConnectedOutput() const
{
    db::Attribute* attribute = getAttribute();
    return attribute && attribute->getDatabase() && !sg::Scene::getOutputAttributes(attribute).empty();
}

XAttribute XAttribute::InputAttribute() const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute || !attribute->getParentNode())
        return Undefined;
    db::Attribute* input = sg::Scene::getInputAttribute(attribute);
    return input ? XAttribute(input) : Undefined;
}

int XAttribute::OutputConnectionCount() const
{
    db::Attribute* attribute = getAttribute();
    return attribute ? static_cast<int>(sg::Scene::getOutputAttributes(attribute).size()) : 0;
}

XAttribute XAttribute::OutputAttribute(int index) const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute || index < 0)
        return XAttribute();
    const std::vector<db::Attribute*>& outputs = sg::Scene::getOutputAttributes(attribute);
    return static_cast<std::size_t>(index) < outputs.size() ? XAttribute(outputs[static_cast<std::size_t>(index)])
                                                            : XAttribute();
}

XObject XAttribute::InputObject() const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute)
        return XObject::Undefined;
    if (attribute->asPointer())
        return referencedObject(*attribute, 0);
    const XAttribute input = InputAttribute();
    return input.IsValid() ? input.Object() : XObject::Undefined;
}

XObject XAttribute::OutputObject(int index) const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute)
        return XObject::Undefined;
    if (attribute->asPointer() || attribute->asPointerArray())
        return referencedObject(*attribute, index);
    const XAttribute output = OutputAttribute(index);
    return output.IsValid() ? output.Object() : XObject::Undefined;
}

XAttribute& XAttribute::DisconnectInput()
{
    db::Attribute* attribute = getAttribute();
    if (!attribute || !Object().IsEditable())
        return *this;
    if (sg::Scene* scene = sceneOf(*attribute))
        scene->disconnectInput(attribute);
    return *this;
}

XAttribute& XAttribute::DisconnectOutputs()
{
    db::Attribute* attribute = getAttribute();
    if (!attribute || !Object().IsEditable())
        return *this;
    if (sg::Scene* scene = sceneOf(*attribute))
        scene->disconnectOutputs(attribute);
    return *this;
}

} // namespace KQX
