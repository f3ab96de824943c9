#include "plugins/syntrel/SyntrelExporter.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "database/attributes/Visitor.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileOutputStream.h"
#include "database/streams/StreamModes.h"
#include "scenegraph/nodetypes/CharacterNodes.h"
#include "scenegraph/scene/Connection.h"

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
    for (sg::Connection* connection : collector.connections)
        if (!liesBelow(connection->getSource(), root) || !liesBelow(connection->getDest(), root))
            saver.exclude(connection, true);
    if (!saver.save(root) || !stream.close()) {
        app.LogError(L"Unable to save syntrel rig file to \"%ls\"", path.c_str());
        return false;
    }
    return true;
}

} // namespace syntrel
