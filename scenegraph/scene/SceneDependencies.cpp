// sg::Scene: the dependency queries. The explicit relations come from the
// connection nodes whose pointers point at an attribute; the find forms add
// what an attribute inherits from its enclosing composites; the get forms
// answer from the attribute's record.

#include "scenegraph/scene/Scene.h"

#include "scenegraph/base/Log.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/SceneCasts.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace sg {

namespace {

const std::vector<db::Attribute*>& noAttributes()
{
    static const std::vector<db::Attribute*> none;
    return none;
}

/// The attribute's parent node when it is a scene node, else null.
sg::Node* owningSceneNode(const db::Attribute* attribute)
{
    return attribute ? sceneNodeCast(attribute->getParentNode()) : nullptr;
}

/// The attribute's parent when that is an attribute other than a node.
db::CompositeAttribute* enclosingAttribute(const db::Attribute* attribute)
{
    db::CompositeAttribute* parent = attribute->getParentAttribute();
    return parent && !parent->isNode() ? parent : nullptr;
}

std::wstring databasePath(const db::Attribute& attribute)
{
    std::wstring path;
    attribute.toDatabasePath(path, nullptr, false);
    return path;
}

void warnMismatchedComposites(const db::CompositeAttribute& input, const db::CompositeAttribute& parent)
{
    const std::wstring inputPath = databasePath(input);
    const std::wstring parentPath = databasePath(parent);
    const std::wstring text = L"The attributes " + inputPath + L" and " + parentPath +
                              L" are connected and have a different number of child attributes.\n" + inputPath +
                              L" has " + std::to_wstring(input.size()) + L" children.\n" + parentPath + L" has " +
                              std::to_wstring(parent.size()) + L" children.\n";
    logWarning(L"%ls", text.c_str());
}

} // namespace

db::Attribute* Scene::getInputAttribute(db::Attribute* attribute)
{
    return attribute ? getAssignedUserdata(attribute).getInput() : nullptr;
}

const std::vector<db::Attribute*>& Scene::getOutputAttributes(db::Attribute* attribute)
{
    return attribute ? getAssignedUserdata(attribute).getOutputs() : noAttributes();
}

const std::vector<db::Attribute*>& Scene::getAffectingAttributes(db::Attribute* attribute)
{
    return attribute ? getAssignedUserdata(attribute).getAffecting() : noAttributes();
}

const std::vector<db::Attribute*>& Scene::getAffectedAttributes(db::Attribute* attribute)
{
    return attribute ? getAssignedUserdata(attribute).getAffected() : noAttributes();
}

db::Attribute* Scene::findInputAttribute(db::Attribute* attribute)
{
    if (!attribute)
        return nullptr;
    if (sg::Node* node = owningSceneNode(attribute))
        if (db::Attribute* input = node->getInputAttribute(attribute))
            return input;
    // Inherited: the member of equal index of the enclosing attribute's input.
    db::CompositeAttribute* parent = enclosingAttribute(attribute);
    if (!parent)
        return nullptr;
    db::Attribute* parentInput = findInputAttribute(parent);
    db::CompositeAttribute* composite = parentInput ? parentInput->asComposite() : nullptr;
    if (!composite)
        return nullptr;
    const int index = attribute->getIndex();
    if (index >= 0 && static_cast<unsigned>(index) < composite->size())
        return composite->getAttribute(static_cast<unsigned>(index));
    warnMismatchedComposites(*composite, *parent);
    return nullptr;
}

void Scene::findOutputAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out)
{
    if (!attribute)
        return;
    if (sg::Node* node = owningSceneNode(attribute)) {
        // The node appends; null outputs are dropped from what it appended.
        const std::size_t first = out.size();
        node->getOutputAttributes(attribute, out);
        out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), nullptr), out.end());
    }
    // Inherited: the members of equal index of the enclosing attribute's
    // outputs, unless such a member is fed by a connection of its own.
    db::CompositeAttribute* parent = enclosingAttribute(attribute);
    if (!parent)
        return;
    std::vector<db::Attribute*> parentOutputs;
    findOutputAttributes(parent, parentOutputs);
    const int index = attribute->getIndex();
    for (db::Attribute* parentOutput : parentOutputs) {
        db::CompositeAttribute* composite = parentOutput->asComposite();
        if (!composite || index < 0 || static_cast<unsigned>(index) >= composite->size())
            continue;
        db::Attribute* member = composite->getAttribute(static_cast<unsigned>(index));
        if (!member)
            continue;
        sg::Node* memberNode = owningSceneNode(member);
        if (!memberNode || !memberNode->getInputAttribute(member))
            out.push_back(member);
    }
}

void Scene::findAffectingAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out)
{
    if (!attribute || attribute->isNodeType(Connection::Def))
        return;
    if (db::CompositeAttribute* parent = enclosingAttribute(attribute))
        findAffectingAttributes(parent, out);
    // The node answers for its own members, and for the members of its
    // compounds that its dependency rules name as outputs (its table of
    // affecting attributes holds no others).
    if (sg::Node* node = owningSceneNode(attribute); node && attribute != node)
        node->getAffectingAttributes(attribute, out);
}

void Scene::findAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out)
{
    if (!attribute || attribute->isNodeType(Connection::Def))
        return;
    if (db::CompositeAttribute* parent = enclosingAttribute(attribute))
        findAffectedAttributes(parent, out);
    if (sg::Node* node = owningSceneNode(attribute); node && attribute->getParentAttribute() == node)
        node->getAffectedAttributes(attribute, out);
}

db::Attribute* Scene::getExplicitInputAttribute(const db::Attribute* attribute)
{
    sg::Node* node = owningSceneNode(attribute);
    return node ? node->getInputAttribute(attribute) : nullptr;
}

void Scene::getExplicitOutputAttributes(const db::Attribute* attribute, std::vector<db::Attribute*>& out)
{
    if (sg::Node* node = owningSceneNode(attribute))
        node->getOutputAttributes(attribute, out);
}

Connection* Scene::getExplicitInputConnection(const db::Attribute* attribute)
{
    if (!attribute)
        return nullptr;
    for (db::PointerAttribute* pointer : attribute->getDependentPointers())
        if (Connection* connection = Connection::holding(pointer); connection && connection->getDest() == attribute)
            return connection;
    return nullptr;
}

void Scene::getExplicitInputConnection(const db::Attribute* attribute, std::vector<Connection*>& out)
{
    if (Connection* connection = getExplicitInputConnection(attribute))
        out.push_back(connection);
}

void Scene::getExplicitOutputConnections(const db::Attribute* attribute, std::vector<Connection*>& out)
{
    if (!attribute)
        return;
    for (db::PointerAttribute* pointer : attribute->getDependentPointers())
        if (Connection* connection = Connection::holding(pointer);
            connection && connection->getSource() == attribute)
            out.push_back(connection);
}

} // namespace sg
