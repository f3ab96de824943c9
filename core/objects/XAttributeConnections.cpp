// KQX::XAttribute: the connection queries and edits. The scene graph keeps
// the connections; every answer is read from it at the moment of the call.

#include "core/objects/XAttribute.h"

#include "core/database/XDatabase.h"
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
XObject referencedObject(db::Attribute* target) { return XObject(dynamic_cast<sg::Node*>(target)); }

/// The object of a reference (`index` ignored) or of element `index` of a
/// reference array; empty for an index out of range.
XObject referencedObject(db::Attribute& attribute, int index)
{
    // A single reference answers for whatever index is passed, even a negative one.
    if (db::PointerAttribute* pointer = attribute.asPointer())
        return referencedObject(pointer->getValue());
    db::PointerArrayAttribute* array = attribute.asPointerArray();
    // Negative indices are turned away before the cast to unsigned. An array of three elements
    // accepts 0 to 2.
    if (!array || index < 0 || static_cast<unsigned>(index) >= array->size())
        return XObject();
    return referencedObject(array->getElement(static_cast<unsigned>(index)));
}

/// The scene graph holding the attribute, or null.
sg::Scene* sceneOf(const db::Attribute& attribute) { return dynamic_cast<sg::Scene*>(attribute.getDatabase()); }

} // namespace

// Requires the attribute to belong to a database, whereas HasInputAttribute requires it to have a
// parent node. Neither looks at references.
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

// The common way to the driving attribute: the connect calls, InputObject and Animation all build
// on it. It gives Undefined when there is no attribute, no parent node or no input.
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

// With three outputs, indices 0 to 2 give an attribute, while 3 or -1 gives an empty handle.
XAttribute XAttribute::OutputAttribute(int index) const
{
    db::Attribute* attribute = getAttribute();
    if (!attribute || index < 0)
        return XAttribute();
    const std::vector<db::Attribute*>& outputs = sg::Scene::getOutputAttributes(attribute);
    return static_cast<std::size_t>(index) < outputs.size() ? XAttribute(outputs[static_cast<std::size_t>(index)])
                                                            : XAttribute();
}

// For a reference the answer is the object it points to, and an input connection is not
// considered. A null reference therefore gives an empty object even if the attribute is connected.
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

// References and reference arrays answer with their targets, and the index picks the array
// element. Other attributes answer with the owner of the output connection at that index.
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

bool XAttribute::HasInputAttribute() const
{
    db::Attribute* attribute = getAttribute();
    return attribute && attribute->getParentNode() && sg::Scene::getInputAttribute(attribute);
}

bool XAttribute::HasOutputAttribute() const
{
    db::Attribute* attribute = getAttribute();
    return attribute && attribute->getParentNode() && !sg::Scene::getOutputAttributes(attribute).empty();
}

const XAttribute& XAttribute::OutputAttributes(KQutils::Vector<XAttribute>& out) const
{
    out.clear();
    if (db::Attribute* attribute = getAttribute())
        for (db::Attribute* output : sg::Scene::getOutputAttributes(attribute))
            out.push_back(XAttribute(output));
    return *this;
}

// Follows connections only, never references. An object appears once per connection, so a node
// driven through two of its attributes is listed twice. Outputs whose parent is no scene node are
// skipped, which can make the list shorter than OutputConnectionCount.
const XAttribute& XAttribute::OutputObjects(KQutils::Vector<XObject>& out) const
{
    out.clear();
    if (db::Attribute* attribute = getAttribute())
        for (db::Attribute* output : sg::Scene::getOutputAttributes(attribute))
            if (auto* node = dynamic_cast<sg::Node*>(output->getParentNode()))
                out.push_back(XObject(node));
    return *this;
}

// Built on InputObject, so a reference that points to a scene node counts as input even without a
// connection.
bool XAttribute::HasInput() const { return InputObject().IsValid(); }

bool XAttribute::HasOutput() const
{
    // Goes through OutputObjects, so unlike HasInput it does not count a reference's target.
    KQutils::Vector<XObject> objects;
    OutputObjects(objects);
    return !objects.empty() && objects.front().IsValid();
}

bool XAttribute::ConnectInputTo(const std::wstring& objectPath, const std::wstring& name)
{
    const XAttribute source = m_database ? XAttribute(*m_database, objectPath, name) : XAttribute();
    // An existing connection counts as success before editability is tested, so asking again for
    // the same source returns true even on an object that cannot be edited.
    if (source.IsValid() && InputAttribute().Is(source))
        return true;
    if (!Object().IsEditable())
        return false;
    return source.IsValid() && ConnectInputTo(source);
}

// Makes the source drive this attribute, replacing another input if the graph permits. Returns
// true when the two are connected at the end, including when they already were.
bool XAttribute::ConnectInputTo(const XAttribute& source)
{
    db::Attribute* destination = getAttribute();
    db::Attribute* from = source.getAttribute();
    if (from && InputAttribute().Is(source))
        return true;
    sg::Scene* scene = destination ? sceneOf(*destination) : nullptr;
    if (!from || !scene)
        return false;
    // Ask first: only when the present input is all that stands in the way
    // (the graph tests it last) is it dropped for the new one.
    if (sg::Scene::getInputAttribute(destination)) {
        // The same source has already returned above, so "already connected" here means that a
        // different attribute holds the input. Any other refusal returns before the old input is
        // touched: if A drives the attribute and B is refused, A stays connected.
        const sg::ConnectionResult allowed = scene->canConnect(from, destination);
        if (allowed != sg::ConnectionSuccess && allowed != sg::ConnectionAlreadyConnected)
            return false;
        // Has to come before the connect call, because the graph turns down a destination that
        // still has an input.
        DisconnectInput();
    }
    return scene->connect(from, destination, true, false) == sg::ConnectionSuccess;
}

bool XAttribute::ConnectOutputTo(const std::wstring& objectPath, const std::wstring& name)
{
    const XAttribute target = m_database ? XAttribute(*m_database, objectPath, name) : XAttribute();
    return ConnectOutputTo(target);
}

// Unlike ConnectInputTo, this does not drop an input the target already has. The graph is asked
// directly, and any answer but success gives false.
bool XAttribute::ConnectOutputTo(const XAttribute& target)
{
    db::Attribute* source = getAttribute();
    db::Attribute* destination = target.getAttribute();
    if (source && target.InputAttribute().Is(*this))
        return true;
    if (!Object().IsEditable() || !m_database)
        return false;
    sg::Scene* scene = source ? sceneOf(*source) : nullptr;
    if (!destination || !scene)
        return false;
    return scene->connect(source, destination, true, false) == sg::ConnectionSuccess;
}

XAttribute& XAttribute::Disconnect()
{
    db::Attribute* attribute = getAttribute();
    if (!attribute || !Object().IsEditable())
        return *this;
    // An attribute whose database is no scene graph has nothing to cut, so the call passes quietly
    // and still returns the attribute for chaining.
    if (sg::Scene* scene = sceneOf(*attribute))
        scene->disconnect(attribute);
    return *this;
}

// Has the owning node compute this attribute. It does not ask for an editable object, unlike the
// disconnect calls, and does nothing when the object has no node.
XAttribute& XAttribute::Compute()
{
    db::Attribute* attribute = getAttribute();
    if (!attribute)
        return *this;
    if (sg::Node* node = Object().getNode())
        node->callCompute(attribute);
    return *this;
}

// Used by ConnectInputTo to make room for a new source and by DeleteAnimation to release the
// animation. A refusal is silent: the return value is the attribute itself either way, so a caller
// who needs to know must query the input afterwards.
XAttribute& XAttribute::DisconnectInput()
{
    db::Attribute* attribute = getAttribute();
    if (!attribute || !Object().IsEditable())
        return *this;
    if (sg::Scene* scene = sceneOf(*attribute))
        scene->disconnectInput(attribute);
    return *this;
}

// Cuts the connections leaving this attribute and leaves its own input to DisconnectInput. The
// editable test applies to the object owning this attribute.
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
