#include "plugins/syntrel/SyntrelExporter.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "database/attributes/Visitor.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileOutputStream.h"
#include "database/streams/StreamModes.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/nodetypes/CharacterNodes.h"
#include "scenegraph/scene/Connection.h"

#include <algorithm>

namespace syntrel {

namespace {

/// Collects every connection node of the walked subtree.
class ConnectionCollector : public db::Visitor {
public:
    bool visitNodeEnter(db::Node* node) override
    {
        if (node->isOfType(sg::Connection::Def))
            connections.push_back(static_cast<sg::Connection*>(node));
        return true;
    }

    std::vector<sg::Connection*> connections;
};

/// The attribute lies below `root`: one of the scene nodes above the node
/// that owns it is the root. The owner itself is not compared, so the
/// root's own attributes count as outside. A missing end is outside.
bool liesBelow(const db::Attribute* attribute, const db::Node* root)
{
    if (!attribute)
        return false;
    const db::Node* node = attribute->getParentNode();
    while (node && node->hasParentNode(sg::Node::Def)) {
        node = node->getParentNode();
        if (node == root)
            return true;
    }
    return false;
}

/// The attribute belongs to `node` or to a node below it.
bool belongsTo(const db::Attribute* attribute, const db::Node* node)
{
    for (const db::Node* owner = attribute ? attribute->getParentNode() : nullptr; owner;
         owner = owner->hasParentNode(sg::Node::Def) ? owner->getParentNode() : nullptr)
        if (owner == node)
            return true;
    return false;
}

/// The animation curves outside the character that drive attributes
/// inside it (a transform's rotation curve lies at the scene's top, not
/// below the transform), in the order their connections were found, each
/// once.
std::vector<sg::Node*> curvesDrivingInside(const std::vector<sg::Connection*>& connections, const db::Node* root)
{
    std::vector<sg::Node*> curves;
    for (const sg::Connection* connection : connections) {
        const db::Attribute* source = connection->getSource();
        db::Node* owner = source ? source->getParentNode() : nullptr;
        if (!owner || !owner->isOfType(sg::AnimationNode::Def) || owner == root || liesBelow(source, root) ||
            !liesBelow(connection->getDest(), root))
            continue;
        auto* curve = static_cast<sg::Node*>(owner);
        if (std::find(curves.begin(), curves.end(), curve) == curves.end())
            curves.push_back(curve);
    }
    return curves;
}

} // namespace

void SyntrelExporter::listCharacterRoots(const sg::Scene& graph, std::vector<sg::Node*>& roots)
{
    std::vector<sg::Node*> nodes;
    graph.listAllNodes(nodes);
    roots.clear();
    for (sg::Node* node : nodes)
        if (node->isOfType(sg::CharacterNode::Def))
            roots.push_back(node);
}

bool SyntrelExporter::writeRig(const std::wstring& path)
{
    KQX::XApplication& app = KQX::XApplication::Instance();
    std::vector<sg::Node*> roots;
    if (const KQX::XSceneGraph* graph = m_scene.SceneGraph())
        listCharacterRoots(*graph, roots);
    // Looked for before the file is opened, so an existing file stays whole.
    if (roots.empty()) {
        app.LogError(L"Unable to save syntrel rig file. There are no character root nodes in the scene");
        return false;
    }
    sg::Node* root = roots.front();
    ConnectionCollector collector;
    root->accept(collector);

    db::FileOutputStream stream(path, db::TextMode, db::UTF8Encoding);
    db::SaverXML saver(stream, 0);
    // The curves that animate the character's joints go with it, written
    // among the root's children; a curve whose name a child of the root
    // has already stays out.
    auto* children = root->getAttribute(sg::Node::ChildrenIndex)->asNodeContainer();
    std::vector<sg::Node*> curves;
    for (sg::Node* curve : curvesDrivingInside(collector.connections, root)) {
        if (root->findChild(curve->getName()))
            continue;
        saver.placeInto(*curve, *children);
        curves.push_back(curve);
        curve->accept(collector);
    }
    const auto inside = [&](const db::Attribute* attribute) {
        return liesBelow(attribute, root) || std::any_of(curves.begin(), curves.end(), [&](const sg::Node* curve) {
                   return belongsTo(attribute, curve);
               });
    };
    for (sg::Connection* connection : collector.connections)
        if (!inside(connection->getSource()) || !inside(connection->getDest()))
            saver.exclude(connection, true);
    if (!saver.save(root) || !stream.close()) {
        app.LogError(L"Unable to save syntrel rig file to \"%ls\"", path.c_str());
        return false;
    }
    return true;
}

} // namespace syntrel
