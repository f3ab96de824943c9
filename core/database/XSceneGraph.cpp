#include "core/database/XSceneGraph.h"

#include "core/database/XDatabase.h"
#include "core/database/XSceneLookup.h"
#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/scene/SceneObserver.h"

namespace KQX {

namespace {
/// The database name of a facade's scene graph.
const std::wstring kSceneGraphName = L"SceneGraph";
/// The tool a new controller starts with.
constexpr int kInitialActiveTool = 1;
/// Names from this length on may be cut inside a path; they take the path route.
constexpr std::size_t kLongestPlainName = 1000;
// Observer-list modes: defer an addition made during a notification; only
// empty the slot of an observer removed during one.
constexpr int kDeferredAddition = 2;
constexpr int kImmediateRemoval = 1;
} // namespace

XSceneGraph::XSceneGraph(XDatabase& database)
    : sg::Scene(kSceneGraphName),
      m_database(database),
      m_renderer(std::make_unique<sg::Renderer>(this)),
      m_controller(std::make_unique<sg::Controller>(m_renderer.get()))
{
    m_controller->setActiveToolIndex(kInitialActiveTool);
}

XSceneGraph::~XSceneGraph()
{
    clear();
    m_controller.reset();
    m_renderer.reset();
}

XDatabase* XSceneGraph::OwnerOf(const db::Attribute* attribute)
{
    if (!attribute)
        return nullptr;
    auto* graph = dynamic_cast<XSceneGraph*>(attribute->getDatabase());
    return graph ? &graph->m_database : nullptr;
}

// Nodes.

sg::Node* XSceneGraph::CreateNode(const std::wstring& nodeType, const std::wstring& name)
{
    return makeNode(nodeType, name, L"sg");
}

bool XSceneGraph::DeleteNode(sg::Node* node)
{
    // Nothing to remove: the node is already out of the scene, as asked.
    if (!node || node->isRemoved())
        return true;
    return node->remove();
}

sg::Node* XSceneGraph::Node(const std::wstring& path) { return findNode(path, false); }

sg::Node* XSceneGraph::Node(int runtimeID) const { return dynamic_cast<sg::Node*>(lookupNode(runtimeID)); }

void XSceneGraph::Nodes(std::vector<sg::Node*>& out) const { listAllNodes(out); }

bool XSceneGraph::Matches(sg::Node& node, const std::wstring& pattern) const
{
    const auto endsWithPattern = [&pattern](const std::wstring& text) {
        return text.size() >= pattern.size() && text.compare(text.size() - pattern.size(), pattern.size(), pattern) == 0;
    };
    // Every path of a node ends with "|" and its escaped name. For a pattern
    // without a separator and a name that needs no escaping (and is not cut
    // by the path builder), matching the name alone gives the same answer
    // without building any path.
    const std::wstring& name = node.getName();
    if (pattern.find(L'|') == std::wstring::npos && name.size() < kLongestPlainName &&
        name.find_first_of(L"'.[\\]|") == std::wstring::npos)
        return endsWithPattern(name);
    std::vector<std::wstring> paths;
    getPathNames(&node, paths);
    for (const std::wstring& path : paths)
        if (endsWithPattern(path))
            return true;
    return false;
}

void XSceneGraph::Nodes(const std::wstring& pattern, std::vector<sg::Node*>& out) const
{
    std::vector<sg::Node*> all;
    listAllNodes(all);
    for (sg::Node* node : all)
        if (pattern.empty() || Matches(*node, pattern))
            out.push_back(node);
}

// Attributes.

db::Attribute* XSceneGraph::Attribute(sg::Node* node, const std::wstring& name) const
{
    return node ? node->findAttribute(name) : nullptr;
}

db::Attribute* XSceneGraph::Attribute(const std::wstring& path, const std::wstring& name) const
{
    std::vector<sg::Node*> nodes;
    Nodes(path, nodes);
    return nodes.empty() ? nullptr : Attribute(nodes.front(), name);
}

db::Attribute* XSceneGraph::Attribute(int nodeID, const std::wstring& name) const
{
    return Attribute(Node(nodeID), name);
}

db::Attribute* XSceneGraph::Attribute(int nodeID, unsigned index) const
{
    sg::Node* node = Node(nodeID);
    return node ? node->getAttribute(index) : nullptr;
}

db::Attribute* XSceneGraph::Attribute(int attributeID) const { return lookupAttribute(attributeID); }

void XSceneGraph::ForceRedraw() { m_renderer->requestNeedToRedraw(); }

// Observers and change blocks.

void XSceneGraph::RegisterObserver(sg::SceneObserver* observer) { observers.add(observer, kDeferredAddition); }
void XSceneGraph::RegisterObserver(db::DatabaseObserver* observer) { observers.add(observer, kDeferredAddition); }
void XSceneGraph::UnregisterObserver(sg::SceneObserver* observer) { observers.remove(observer, kImmediateRemoval); }
void XSceneGraph::UnregisterObserver(db::DatabaseObserver* observer)
{
    observers.remove(observer, kImmediateRemoval);
}

void XSceneGraph::BatchCommitBegin(bool transient)
{
    beginChangeBlock(transient ? db::CHANGE_MODE_TRANSIENT : db::CHANGE_MODE_DEFAULT);
}

void XSceneGraph::BatchCommitEnd(const std::wstring& label) { endChangeBlock(label); }

// Forwarding.

bool XSceneGraph::requestClientVisibility(int client, sg::RenderableNode* node, bool& visible)
{
    return m_database.onRequestVisibility(this, client, node, visible);
}

bool XSceneGraph::requestClientColour(int client, sg::RenderableNode* node, int channel, float& red, float& green,
                                      float& blue, float& opacity, int state)
{
    return m_database.onRequestColour(this, client, node, channel, red, green, blue, opacity, state);
}

bool XSceneGraph::requestClientColour(int client, sg::RenderableNode* node, float& red, float& green, float& blue,
                                      float& opacity)
{
    return m_database.onRequestColour(this, client, node, red, green, blue, opacity);
}

bool XSceneGraph::requestClientSelectability(int client, sg::RenderableNode* node, bool& selectable)
{
    return m_database.onRequestSelectability(this, client, node, selectable);
}

bool XSceneGraph::requestClientEditMode(int& mode) { return m_database.onRequestEditMode(mode); }

void XSceneGraph::onDatabaseChangedPreCommit(const db::ChangeSet& changes, bool transient)
{
    sg::Scene::onDatabaseChangedPreCommit(changes, transient);
    m_database.onSceneChangedPreCommit(XDatabaseChange(m_database, changes), transient);
}

void XSceneGraph::preNodeRemovedImmediate(db::Node* node)
{
    if (XSceneLookup* lookup = m_database.Lookup())
        lookup->ForgetNodes();
    sg::Scene::preNodeRemovedImmediate(node);
}

void XSceneGraph::preAttributeRemovedImmediate(db::Attribute* attribute)
{
    if (XSceneLookup* lookup = m_database.Lookup())
        lookup->ForgetAttributes();
    sg::Scene::preAttributeRemovedImmediate(attribute);
}

} // namespace KQX
