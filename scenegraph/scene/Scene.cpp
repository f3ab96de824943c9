// sg::Scene: definition, construction, making, listing and finding nodes,
// the attribute services and the render-client requests. The change hooks
// are in SceneChanges.cpp, the dependency queries in SceneDependencies.cpp,
// the path names in ScenePaths.cpp.

#include "scenegraph/scene/Scene.h"

#include "database/nodes/Registry.h"
#include "scenegraph/attributes/SceneSettingsAttributes.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/MemberBinding.h"
#include "scenegraph/scene/PathResolver.h"
#include "scenegraph/scene/PlainValues.h"
#include "scenegraph/scene/SceneCasts.h"

#include <cassert>
#include <new>
#include <unordered_set>

namespace sg {

// Builds the scene's definition and instances, and supplies the operations that make, list and
// find nodes. The definition declares three members at fixed indices and the constructor binds
// typed pointers at the same indices, so the two must agree. Listing walks the top-level container
// and the nodes below it; the searches by exact type and by path suffix filter that list, while a
// search for one path goes through the resolver. The remaining services pass dirtied attributes to
// the scene that holds them and attach records to attributes on demand.
SceneDef::SceneDef()
{
    addAttributeDef(new db::TypedNodeContainerDef<sg::Node>(L"RootNodes", sg::Node::Def, DefinitionOutsideGraph, 0),
                    Scene::RootNodesIndex);
    addCompound(new RenderSettingsAttributeDef(L"RenderSettings", 0, 0), Scene::RenderSettingsIndex);
    addCompound(new DebugAttributeDef(L"Debug", 0), Scene::DebugIndex);
}

db::Node* SceneDef::makeNode(const std::wstring& name, void* memory, bool loading)
{
    // The scene is constructed in place, so the caller's memory must be aligned for it and hold at
    // least getClassSize() bytes.
    if (memory)
        return new (memory) Scene(name, this, loading);
    // Only a failed allocation of the object itself turns into null here; an exception thrown by
    // the constructor still reaches the caller.
    return new (std::nothrow) Scene(name, this, loading);
}

int SceneDef::getTypeID() const { return Scene::TypeID; }
const std::wstring& SceneDef::getNamespaceID() const { return Scene::NamespaceID; }
const std::wstring& SceneDef::getClassID() const { return Scene::ClassID; }
db::NodeDef* SceneDef::getSuperClass() const { return Scene::SuperDef; }
bool SceneDef::isAbstract() const { return Scene::Abstract; }
unsigned SceneDef::getClassSize() const { return sizeof(Scene); }

Scene::Scene(const std::wstring& name, SceneDef* def, bool loading) : db::Database(name, def ? def : &Def, loading)
{
    // A caller may pass its own definition, which must keep these members at the same indices: the
    // pointers are found by index and later used without a null check.
    m_rootNodes = boundMember<db::TypedNodeContainer<sg::Node>>(*this, RootNodesIndex);
    m_renderSettings = boundMember<RenderSettingsAttribute>(*this, RenderSettingsIndex);
    m_debug = boundMember<DebugAttribute>(*this, DebugIndex);
    // The immediate hook does nothing for plain values (PlainValues.h).
    skipValueHookFor(PlainValueKinds);
    // Dirtied attributes cleaned away since are not reported.
    dirtiedAttributes().setSkippedFlags(AttributeCleaned);
}

// Clearing has to happen here, while the object is still a Scene: once the base destructor runs,
// virtual calls no longer reach the scene's hooks. For the same reason a derived class's override
// of clear() is not called from here.
Scene::~Scene() { clear(); }

sg::Node* Scene::makeNode(const std::wstring& classID, const std::wstring& name, const std::wstring& namespaceID)
{
    db::Node* made = db::makeNode(namespaceID, classID, name, nullptr, false);
    if (!made) {
        logError(L"Unable to make a node of the class \"%ls\" in the namespace \"%ls\": no such class is registered.",
                 classID.c_str(), namespaceID.c_str());
        return nullptr;
    }
    sg::Node* node = made->isNodeType(sg::Node::Def) ? dynamic_cast<sg::Node*>(made) : nullptr;
    // Until add() succeeds the new node belongs to this function, so both a wrong type and a
    // refused add end in deleting it.
    if (!node || !m_rootNodes->add(node)) {
        delete made;
        logError(L"Unable to make a node of the class \"%ls\" in the namespace \"%ls\": it is not a scene node type.",
                 classID.c_str(), namespaceID.c_str());
        return nullptr;
    }
    return node;
}

void Scene::listAllNodes(std::vector<sg::Node*>& out) const
{
    for (unsigned i = 0; i < m_rootNodes->size(); ++i) {
        // Empty slots are skipped. A node goes in before its descendants: with top-level nodes A
        // (child B) and C, `out` gains A, B, C.
        if (sg::Node* node = m_rootNodes->getNode(i)) {
            out.push_back(node);
            node->getDescendents(out, sg::Node::Def);
        }
    }
}

void Scene::listNodesByExactType(int typeID, std::vector<sg::Node*>& out) const
{
    // Gathered separately because `out` may already hold the caller's entries, which must be
    // neither filtered nor lost.
    std::vector<sg::Node*> all;
    listAllNodes(all);
    for (sg::Node* node : all)
        if (node->getTypeID() == typeID)
            out.push_back(node);
}

db::Attribute* Scene::findAttributeByPath(const std::wstring& path, bool logOnFailure, db::CompositeAttribute*)
{
    PathResolver resolver;
    db::Attribute* found = nullptr;
    // A false answer overrides whatever the resolver left in `found`, so only a completed lookup
    // is returned.
    if (!resolver.findAttribute(path.c_str(), *m_rootNodes, found))
        found = nullptr;
    if (!found && logOnFailure)
        logWarning(L"Unable to find an attribute at '%ls'.", path.c_str());
    return found;
}

sg::Node* Scene::findNode(const std::wstring& path, bool logOnFailure)
{
    // The flag is passed on, so a path that leads nowhere logs the warning and then the error
    // below; a path to a plain attribute logs only the error.
    db::Attribute* found = findAttributeByPath(path, logOnFailure, nullptr);
    if (found && found->isNodeType(sg::Node::Def))
        if (sg::Node* node = dynamic_cast<sg::Node*>(found))
            return node;
    if (logOnFailure)
        logError(L"Unable to find a node at \"%ls\" are you certain that the path is correct and that it points to a "
                 L"node and not an attribute?",
                 path.c_str());
    return nullptr;
}

void Scene::findNodes(const std::wstring& suffix, std::vector<sg::Node*>& out)
{
    const auto endsWithSuffix = [&suffix](const std::wstring& path) {
        // The size test comes first because the unsigned subtraction would wrap for a path shorter
        // than the suffix. For "|body|arm" and "|arm" the comparison starts at 9 - 4 = 5 and
        // matches. The test is purely textual: "arm" also matches "|forearm".
        return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    std::vector<sg::Node*> all;
    listAllNodes(all);
    for (sg::Node* node : all) {
        std::vector<std::wstring> paths;
        getPathNames(node, paths);
        for (const std::wstring& path : paths) {
            if (endsWithSuffix(path)) {
                out.push_back(node);
                // An instanced node can have several matching paths; stopping at the first lists
                // it once.
                break;
            }
        }
    }
    if (out.empty())
        logError(L"Unable to find any nodes at \"%ls\".", suffix.c_str());
}

bool Scene::excludeAttribute(db::Attribute* attribute)
{
    return attribute && attribute->getDef().hasFlag(DefinitionExcluded);
}

void Scene::addToChangeList(db::Attribute* attribute)
{
    // Static, so a caller needs no scene at hand: it is looked up from the attribute, and a null
    // attribute or one outside a scene is ignored.
    Scene* scene = attribute ? sceneCast(attribute->getDatabase()) : nullptr;
    if (!scene)
        return;
    scene->addToOwnChangeList(attribute);
}

AssignedUserdata& Scene::getAssignedUserdata(db::Attribute* attribute)
{
    // The attribute is dereferenced at once and must not be null.
    db::AssignedUserdata* attached = attribute->getAssignedUserdata();
    if (!attached) {
        auto* made = new AssignedUserdata(*attribute);
        attribute->setAssignedUserdata(made);
        return *made;
    }
    // The scene graph is the one library that attaches records to attributes.
    assert(dynamic_cast<AssignedUserdata*>(attached) && "attribute carries a record of another library");
    return *static_cast<AssignedUserdata*>(attached);
}

void Scene::setChannelColor(int, float, float, float, float) {}
void Scene::getChannelColor(int, float&, float&, float&, float&) const {}

bool Scene::requestClientVisibility(int, RenderableNode*, bool&) { return false; }
bool Scene::requestClientColour(int, RenderableNode*, int, float&, float&, float&, float&, int) { return false; }
bool Scene::requestClientColour(int, RenderableNode*, float&, float&, float&, float&) { return false; }
bool Scene::requestClientSelectability(int, RenderableNode*, bool&) { return false; }
bool Scene::requestClientEditMode(int&) { return false; }

void getChainDirtyness(std::wstring& out, db::Attribute* first, db::Attribute* last)
{
    if (!last)
        return;
    // Gathered from `last` upstream, told upstream first. Connections may
    // form a cycle: each attribute of the chain is told once.
    std::vector<db::Attribute*> chain{last};
    std::unordered_set<db::Attribute*> seen{last};
    // Ends at `first`, at an attribute without input, or at one already seen. A null `first`, or
    // one that is not upstream, therefore gives the chain from its start.
    for (db::Attribute* attribute = last; attribute != first;) {
        db::Attribute* input = Scene::getInputAttribute(attribute);
        if (!input || !seen.insert(input).second)
            break;
        chain.push_back(input);
        attribute = input;
    }
    // For a feeding b feeding c, with c as `last`, the chain holds c, b, a; read backwards with
    // only a clean it appends "-0-1-1".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out += isDirty(**it) ? L"-1" : L"-0";
}

} // namespace sg
