// Reading a scene from a file. The links a file holds are resolved as the
// scene's own read ends, so that the instance links can be checked before
// anything walks the hierarchy: a link that would make a node its own
// ancestor would send every walk up or down the hierarchy round for ever.

#include "scenegraph/scene/Scene.h"

#include "database/attributes/FormatGate.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/containers/PointerArrayAttribute.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/scene/SceneCasts.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace sg {

namespace {

db::PointerArrayAttribute& instanceParentsOf(const Node& node)
{
    return *node.getAttribute(Node::InstanceParentsIndex)->asPointerArray();
}

db::PointerArrayAttribute& instanceChildrenOf(const Node& node)
{
    return *node.getAttribute(Node::InstanceChildrenIndex)->asPointerArray();
}

/// The scene nodes an array names, nulls and other attributes left out.
std::vector<Node*> nodesIn(db::PointerArrayAttribute& array)
{
    std::vector<Node*> nodes;
    for (unsigned i = 0; i < array.size(); ++i)
        if (db::Attribute* element = array.getElement(i))
            if (Node* node = sceneNodeCast(element->asNode()))
                nodes.push_back(node);
    return nodes;
}

/// The parents of every node as the file gives them: the true parent and
/// every node an instance link names as parent, from either side.
class ParentLinks {
public:
    explicit ParentLinks(const std::vector<Node*>& nodes)
    {
        for (Node* node : nodes) {
            if (Node* parent = node->getParent(0))
                m_parents[node].push_back(parent);
            for (Node* parent : nodesIn(instanceParentsOf(*node)))
                addInstanceLink(parent, node);
            for (Node* child : nodesIn(instanceChildrenOf(*node)))
                addInstanceLink(node, child);
        }
    }

    const std::vector<std::pair<Node*, Node*>>& instanceLinks() const { return m_instanceLinks; }

    /// True when `node` is `from` or lies above it.
    bool isAncestorOrSelf(Node* node, Node* from) const
    {
        std::set<Node*> seen;
        std::vector<Node*> pending{from};
        while (!pending.empty()) {
            Node* current = pending.back();
            pending.pop_back();
            if (current == node)
                return true;
            if (!seen.insert(current).second)
                continue;
            if (auto it = m_parents.find(current); it != m_parents.end())
                pending.insert(pending.end(), it->second.begin(), it->second.end());
        }
        return false;
    }

    void removeInstanceLink(Node* parent, Node* child)
    {
        std::vector<Node*>& parents = m_parents[child];
        parents.erase(std::remove(parents.begin(), parents.end(), parent), parents.end());
        // The true parent stays: a tree of true parents has no cycle.
        if (child->getParent(0) == parent)
            parents.insert(parents.begin(), parent);
    }

private:
    void addInstanceLink(Node* parent, Node* child)
    {
        const std::pair<Node*, Node*> link{parent, child};
        if (std::find(m_instanceLinks.begin(), m_instanceLinks.end(), link) != m_instanceLinks.end())
            return;
        m_instanceLinks.push_back(link);
        m_parents[child].push_back(parent);
    }

    std::map<Node*, std::vector<Node*>> m_parents;
    std::vector<std::pair<Node*, Node*>> m_instanceLinks;
};

/// Removes every element of `array` that names `target`.
void removeAll(db::PointerArrayAttribute& array, Node* target)
{
    for (unsigned i = array.size(); i-- > 0;)
        if (array.getElement(i) == target)
            array.removeFirst(target);
}

} // namespace

bool Scene::readValueXML(db::XMLElement& element, db::LoaderXML& loader, const std::wstring& namespaceID,
                         int formatVersion)
{
    return db::Database::readValueXML(element, loader, namespaceID, formatVersion) &&
           resolveLinksOfRead(loader, *db::formatgate::getReferenceResolver(loader));
}

bool Scene::readValueBinary(db::InputStream& stream, db::LoaderBinary& loader, const std::wstring& namespaceID,
                            int formatVersion)
{
    return db::Database::readValueBinary(stream, loader, namespaceID, formatVersion) &&
           resolveLinksOfRead(loader, *db::formatgate::getReferenceResolver(loader));
}

bool Scene::resolveLinksOfRead(db::Loader& loader, db::ReferenceResolver& resolver)
{
    // Only a read of the whole document can resolve its links: every link
    // is a path from the scene. Links by runtime ID (undo records) are the
    // undo machinery's to resolve.
    if (loader.getLoadedNode() != this || loader.hasOption(db::LoaderNoReferenceResolution) ||
        resolver.getRuntimeIDReferenceCount() != 0)
        return true;
    db::ReferenceResolver links = resolver;
    // The loader's resolver is emptied: its links are all resolved here, and
    // a refused link's element no longer exists once it is removed.
    resolver = db::ReferenceResolver();
    const bool resolved = links.resolvePathReferences(this);
    refuseCyclicInstanceLinks();
    return resolved || !loader.hasOption(db::LoaderStrictReferences);
}

void Scene::refuseCyclicInstanceLinks()
{
    std::vector<sg::Node*> nodes;
    listAllNodes(nodes);
    ParentLinks links(nodes);
    for (const auto& [parent, child] : links.instanceLinks()) {
        if (!links.isAncestorOrSelf(child, parent))
            continue;
        logError(L"The scene file links \"%ls\" as an instance child of \"%ls\", which would make the node its own "
                 L"ancestor: the link is left out.",
                 child->getName().c_str(), parent->getName().c_str());
        links.removeInstanceLink(parent, child);
        removeAll(instanceParentsOf(*child), parent);
        removeAll(instanceChildrenOf(*parent), child);
    }
}

} // namespace sg
