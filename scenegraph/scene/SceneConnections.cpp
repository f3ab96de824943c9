// sg::Scene: connecting and disconnecting attributes, and removing the
// connections whose ends have gone.

#include "database/attributes/BoolAttribute.h"
#include "database/nodes/NodeContainer.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <new>

namespace sg {

namespace {

/// The scene node `attribute` belongs to, or null.
sg::Node* sceneNodeOf(const db::Attribute* attribute)
{
    // A null attribute passes through as null, so callers test the result once instead of testing
    // the attribute first.
    db::Node* node = attribute ? attribute->getParentNode() : nullptr;
    return node && node->isNodeType(sg::Node::Def) ? dynamic_cast<sg::Node*>(node) : nullptr;
}

/// Re-assigns every leaf of `attribute` its own value, so that the open
/// change block stores it: values a connection delivers are kept out of
/// undo items, so only a value stored here lets undo bring it back. The
/// record is kept to the block's end even where the value delivered in the
/// block equals it: the connection's source may be wired further later in
/// the block (a constraint given its targets after its outputs), and the
/// value it then delivers is first read after the block.
void recordCurrentValue(db::Attribute* attribute)
{
    class Recorder : public AttributeVisitor {
    public:
        // Returning false at a nested node keeps the walk inside the attribute: a node below it
        // has values of its own that this connection does not deliver.
        bool preVisit(db::Attribute* member) override
        {
            if (!member->isComposite() && !member->isNode()) {
                member->assign(*member);
                if (db::Database* database = member->getDatabase())
                    database->keepCapturedValue(member);
            }
            return !member->isNode();
        }
        using AttributeVisitor::preVisit;
    } recorder;
    // The walk below starts at the children, so the attribute itself is handled here. For a plain
    // leaf this call does all the work.
    recorder.preVisit(attribute);
    recorder.visitChildAttributes(attribute);
}

} // namespace

// Answers without logging, and the first test that fails decides the result. A missing end counts
// as not permitted, and the later tests rely on both ends being there.
ConnectionResult Scene::connectionRefusal(const db::Attribute* source, const db::Attribute* destination)
{
    if (!source || !destination || destination->getDef().hasFlag(DefinitionNoConnection))
        return ConnectionNotPermitted;
    if (source->getParentNode() == destination->getParentNode())
        return ConnectionSameNode;
    // A destination takes one explicit input at most, so even connecting the same source a second
    // time is refused.
    if (getExplicitInputAttribute(destination))
        return ConnectionAlreadyConnected;
    return ConnectionSuccess;
}

// Turns a refusal into a log message and passes the result on unchanged. Differing types only draw
// a warning, and the answer is still success.
ConnectionResult Scene::canConnect(db::Attribute* source, db::Attribute* destination)
{
    const ConnectionResult result = connectionRefusal(source, destination);
    switch (result) {
    case ConnectionNotPermitted:
        // With both ends null the message names the source.
        if (!source || !destination) {
            logError(L"Cannot connect: the %ls attribute is missing.", source ? L"destination" : L"source");
        } else {
            std::vector<std::wstring> paths;
            getPathNames(destination, paths);
            logError(L"You are not permitted to connect to the input of the attribute \"%ls\" ",
                     paths.empty() ? L"" : paths.front().c_str());
        }
        return result;
    case ConnectionSameNode:
        logError(L"Cannot connect attributes of the same node.");
        return result;
    case ConnectionAlreadyConnected:
        logError(L"Cannot connect to the input of an attribute that is already connected");
        return result;
    default:
        break;
    }
    // Two single values pass silently even when their types differ, such as a float and an int.
    // The warning needs at least one end that is no single value, and types that do not match.
    if (!(source->isSingleValue() && destination->isSingleValue()) && !source->compareAttributeTypes(*destination))
        logWarning(L"You may want to avoid connecting %ls to %ls.\nAttributes of a different type can be connected;\n"
                   L"but for single value attributes such as float, int, matrix or string attribute an implicit "
                   L"conversion is performed.\nFor more complex attributes, such as compound and attribute array the "
                   L"behavior is undefined.",
                   source->getName().c_str(), destination->getName().c_str());
    return result;
}

// With check false the tests of canConnect are skipped, including the one for an existing input.
// The tests for a missing end and for a destination outside this scene still apply.
ConnectionResult Scene::connect(db::Attribute* source, db::Attribute* destination, bool check, bool immediateCompute)
{
    db::ChangeBlock block(this, L"Connect");
    sg::Node* destinationNode = sceneNodeOf(destination);
    // A null destination is caught here too, because it yields no node.
    if (!source || !destinationNode || destinationNode->getDatabase() != this) {
        logError(L"Cannot connect: the destination must be an attribute of a scene node of this scene.");
        return ConnectionNotPermitted;
    }
    if (check)
        if (const ConnectionResult result = canConnect(source, destination); result != ConnectionSuccess)
            return result;
    // A source named "Out" and a destination named "In" give a connection node named "Out_to_In".
    auto* connection = new (std::nothrow)
        Connection(source->getName() + L"_to_" + destination->getName(), &Connection::Def, false);
    // Until the add succeeds the connection belongs to this method, so a failure deletes it here.
    // Deleting null after a failed allocation does nothing.
    if (!connection || !m_rootNodes->add(connection)) {
        delete connection;
        logError(L"Cannot connect: the connection node could not be made.");
        return ConnectionNotPermitted;
    }
    // This has to come before the pointers are set: once they link the two ends, the destination
    // takes the source's value and its own could no longer be recorded.
    recordCurrentValue(destination);
    // The connection moves under the destination's node, into the container that
    // removeInvalidConnections searches.
    connection->reparent(destinationNode->getAttribute(sg::Node::InputConnectionsIndex)->asNodeContainer(), -1);
    connection->getSourcePointer() = source;
    connection->getDestPointer() = destination;
    connection->getImmediateCompute().setValue(immediateCompute);
    connection->getEnable().setValue(true);
    // Pulled inside the block: the block then holds the destination's change
    // from its earlier value, and undoing the connect restores that value.
    UpdateVisitor::updateLeafValues(destination);
    return ConnectionSuccess;
}

ConnectionResult Scene::connect(db::Attribute& source, db::Attribute& destination, bool check, bool immediateCompute)
{
    return connect(&source, &destination, check, immediateCompute);
}

// Removes the connection only when the given pair matches it. Otherwise it warns, returns false
// and leaves the existing link alone.
bool Scene::disconnect(db::Attribute* source, db::Attribute* destination)
{
    db::ChangeBlock block(this, L"Disconnect");
    Connection* connection = getExplicitInputConnection(destination);
    if (!connection) {
        logWarning(L"Critical Error: \"%ls\" has no explicit input connection",
                   destination ? destination->getName().c_str() : L"");
        return false;
    }
    // A null source matches a connection whose own source is null, so such a leftover can be
    // removed this way.
    if (connection->getSource() != source) {
        logWarning(L"Critical Error: Unable to disconnect source attribute \"%ls\" from destination attribute \"%ls\", "
                   L"because they are not connected.",
                   source ? source->getName().c_str() : L"", destination->getName().c_str());
        return false;
    }
    return connection->remove();
}

bool Scene::disconnect(db::Attribute& source, db::Attribute& destination) { return disconnect(&source, &destination); }

bool Scene::disconnectInput(db::Attribute* destination)
{
    db::ChangeBlock block(this, L"Disconnect");
    db::Attribute* input = sceneNodeOf(destination) ? getExplicitInputAttribute(destination) : nullptr;
    // An attribute without an input gives false quietly, without the warning that disconnect would
    // log.
    return input && disconnect(input, destination);
}

bool Scene::disconnectOutputs(db::Attribute* source)
{
    db::ChangeBlock block(this, L"Disconnect");
    // The outputs are gathered before the first removal, since each disconnect removes a
    // connection that the query reads.
    std::vector<db::Attribute*> outputs;
    if (sceneNodeOf(source))
        getExplicitOutputAttributes(source, outputs);
    bool removed = false;
    // The call stands left of the "or" so that it runs for every output. With the operands
    // swapped, the first success would short-circuit the rest, and of three outputs two would stay
    // connected.
    for (db::Attribute* output : outputs)
        removed = disconnect(source, output) || removed;
    return removed;
}

// Cuts both sides, the input and all outputs, and returns true if at least one connection was
// removed.
bool Scene::disconnect(db::Attribute* attribute)
{
    db::ChangeBlock block(this, L"Disconnect");
    if (!sceneNodeOf(attribute))
        return false;
    db::Attribute* input = getExplicitInputAttribute(attribute);
    std::vector<db::Attribute*> outputs;
    getExplicitOutputAttributes(attribute, outputs);
    bool removed = input && disconnect(input, attribute);
    for (db::Attribute* output : outputs)
        removed = disconnect(attribute, output) || removed;
    return removed;
}

bool Scene::disconnect(db::Attribute& attribute) { return disconnect(&attribute); }

void Scene::removeInvalidConnections()
{
    db::ChangeBlock block(this, L"Remove all invalid connections from the scene");
    for (unsigned i = 0; i < m_rootNodes->size(); ++i)
        if (sg::Node* node = m_rootNodes->getNode(i))
            removeInvalidConnections(*node);
}

// Handles the node's own input connections first, then recurses into its children.
void Scene::removeInvalidConnections(sg::Node& node)
{
    auto* connections = node.getAttribute(sg::Node::InputConnectionsIndex)->asNodeContainer();
    // Counting down keeps the indexes still to come valid when an entry is removed. Three entries
    // are visited as 2, 1, 0, and an empty container ends the loop at once without wrapping the
    // unsigned index.
    for (unsigned i = connections->size(); i-- > 0;) {
        auto* connection = dynamic_cast<Connection*>(connections->getNode(i));
        if (!connection)
            continue;
        // When both ends are gone, the source is the one reported.
        const wchar_t* missing = !connection->getSource() ? L"source" : !connection->getDest() ? L"destination" : nullptr;
        if (!missing)
            continue;
        std::wstring path;
        // The path is read before the removal, while the connection still has its place in the
        // scene.
        connection->toDatabasePath(path, this, false);
        logWarning(L"Removing the '%ls' connection  because its %ls is null.", path.c_str(), missing);
        connection->remove();
    }
    for (int i = 0; i < node.getChildCount(); ++i)
        if (sg::Node* child = node.getChild(i))
            removeInvalidConnections(*child);
}

} // namespace sg
