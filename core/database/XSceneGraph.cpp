#include "core/database/XSceneGraph.h"

#include "core/database/XDatabase.h"
#include "database/attributes/CompositeAttribute.h"

namespace KQX {

namespace {
/// The database name of a facade's scene graph.
const std::wstring kSceneGraphName = L"SceneGraph";
/// Names from this length on may be cut inside a path; they take the path route.
constexpr std::size_t kLongestPlainName = 1000;
} // namespace

XSceneGraph::XSceneGraph(XDatabase& owner)
    : sg::Scene(kSceneGraphName),
      m_owner(owner),
      m_renderer(std::make_unique<RendererStandIn>()),
      m_controller(std::make_unique<ControllerStandIn>())
{
}

XSceneGraph::~XSceneGraph() = default;

XDatabase* XSceneGraph::OwnerOf(const db::Attribute* node)
{
    if (!node)
        return nullptr;
    auto* graph = dynamic_cast<XSceneGraph*>(node->getDatabase());
    return graph ? &graph->m_owner : nullptr;
}

void XSceneGraph::Clear() { clear(); }

sg::Node* XSceneGraph::CreateNode(const std::wstring& nodeType, const std::wstring& name)
{
    return makeNode(nodeType, name);
}

sg::Node* XSceneGraph::Node(const std::wstring& path) { return findNode(path, false); }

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

db::Attribute* XSceneGraph::Attribute(sg::Node* node, const std::wstring& name) const
{
    return node ? node->findAttribute(name) : nullptr;
}

db::Attribute* XSceneGraph::Attribute(const std::wstring& nodePath, const std::wstring& name)
{
    return Attribute(Node(nodePath), name);
}

db::Attribute* XSceneGraph::Attribute(int nodeID, const std::wstring& name) const
{
    return Attribute(dynamic_cast<sg::Node*>(lookupNode(nodeID)), name);
}

db::Attribute* XSceneGraph::Attribute(int nodeID, unsigned index) const
{
    auto* node = dynamic_cast<sg::Node*>(lookupNode(nodeID));
    return node ? node->getAttribute(index) : nullptr;
}

void XSceneGraph::onDatabaseChangedPreCommit(const db::ChangeSet& changes, bool transient)
{
    sg::Scene::onDatabaseChangedPreCommit(changes, transient);
    m_owner.onSceneChangedPreCommit(XDatabaseChange(m_owner, changes), transient);
}

} // namespace KQX
