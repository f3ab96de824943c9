#pragma once
/// \file
/// sg::Scene: the scene graph's document, an object database whose root
/// holds every scene node, with what a dependency graph needs on top:
/// making nodes by class identifier, listing and finding them, their path
/// names, the dependency queries, and hooks into the database's change
/// machinery that keep derived values consistent through edits, undo, redo,
/// cancel and clear.
///
/// Members after the database name: 1 "RootNodes" (node container of
/// sg::Node, flags 512: the top-level nodes and every newly made node),
/// 2 "RenderSettings" and 3 "Debug" (compounds).
///
/// Change list. Attributes that dirty propagation marks dirty are gathered
/// in the database's dirtied attributes (db::DirtiedAttributes), and the
/// next change set lists them as changed (those not cleaned away), so that
/// observers see derived values change with the edit that caused them.
///
/// Undo caching. A value computed from other attributes of its node, or
/// written while its node computes or while it is being updated, is
/// recomputed rather than stored in undo items.
///
/// Ownership: the scene owns its nodes (through the database); the attributes in the list and in the dependency records
/// are not owned. One thread (db::Database's model, Database.h). Failures are logged and answered with null,
/// false or an unchanged result.

#include "database/changes/Database.h"
#include "database/nodes/TypedNodeContainer.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/NodeType.h"
#include "numerics/Math3D.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sg {

class AssignedUserdata;
class Connection;
class DebugAttribute;
class RenderableNode;
class RenderSettingsAttribute;
class SceneObserver;

class SceneDef : public db::DatabaseDef {
public:
    /// Declares "RootNodes", "RenderSettings" and "Debug".
    SceneDef();

    /// An sg::Scene with this definition, in `memory` when given, else
    /// newly allocated (null when that fails).
    db::Node* makeNode(const std::wstring& name, void* memory, bool loading) override;
    /// The sg::Scene statics; not abstract.
    int getTypeID() const override;
    const std::wstring& getNamespaceID() const override;
    const std::wstring& getClassID() const override;
    db::NodeDef* getSuperClass() const override;
    bool isAbstract() const override;
    unsigned getClassSize() const override;
};

class Scene : public db::Database {
    SG_NODE_TYPE_IDENTITY(SceneDef)

public:
    enum Member : unsigned {
        RootNodesIndex = 1,
        RenderSettingsIndex = 2,
        DebugIndex = 3,
    };

    /// A null `def` means Scene::Def.
    explicit Scene(const std::wstring& name = std::wstring(), SceneDef* def = nullptr, bool loading = false);
    /// Clears the scene first (every node goes, with the scene's hooks).
    ~Scene() override;

    // Making and listing nodes.
    /// A new node of the registered class, placed in "RootNodes". Null
    /// (logged, nothing changed) when the class is not registered, or is
    /// no scene node type (the node made is destroyed again).
    sg::Node* makeNode(const std::wstring& classID, const std::wstring& name, const std::wstring& namespaceID = L"sg");
    /// Appends every top-level node followed by its scene-node descendants
    /// (true children only), in container order; `out` is not cleared.
    void listAllNodes(std::vector<sg::Node*>& out) const;
    /// Appends the listed nodes whose own TypeID is `typeID` (derived types
    /// do not match).
    void listNodesByExactType(int typeID, std::vector<sg::Node*>& out) const;
    /// Rises with every change of what listAllNodes lists or of who holds
    /// whom: a node added or removed (undo, redo and cancel included), moved
    /// or reordered among the top-level nodes or a node's children, an
    /// instance link made or broken, the scene cleared. While it stays the
    /// same, a list of nodes made from the scene (and what the nodes' child
    /// counts decide) holds: readers keep such lists between uses.
    std::uint64_t getStructureStamp() const { return m_structureStamp; }
    /// Raises the structure stamp (the scene's hooks and sg::Node's).
    void noteStructureChange() { ++m_structureStamp; }
    /// The container of the top-level nodes.
    db::TypedNodeContainer<sg::Node>& getRootNodes() const { return *m_rootNodes; }
    RenderSettingsAttribute& getRenderSettings() const { return *m_renderSettings; }
    DebugAttribute& getDebug() const { return *m_debug; }
    /// The folder of the file the scene was opened from or saved to; empty
    /// for a scene that has no file yet. Files that scene data names by a
    /// relative path are found from here (see FileAccess.h).
    const std::wstring& getFolder() const { return m_folder; }
    void setFolder(const std::wstring& folder) { m_folder = folder; }

    // Finding.
    /// The attribute at `path` from "RootNodes"; null when none, with the
    /// warning "Unable to find an attribute at '...'." when `logOnFailure`.
    /// The third argument is not consulted.
    db::Attribute* findAttributeByPath(const std::wstring& path, bool logOnFailure,
                                       db::CompositeAttribute* start = nullptr);
    /// The scene node at `path`; null when none or when the path names an
    /// attribute that is no scene node (logged when `logOnFailure`).
    sg::Node* findNode(const std::wstring& path, bool logOnFailure);
    /// Appends, once each, the listed nodes any of whose path names ends
    /// with `suffix` (an empty suffix matches every node); logs an error
    /// when `out` is empty afterwards.
    void findNodes(const std::wstring& suffix, std::vector<sg::Node*>& out);
    /// Appends one full path of `attribute` for each distinct way of
    /// reaching it from the root: "|" before each (escaped) node name, "."
    /// before a member name, "[i]" for an array element. Nothing for the
    /// root container itself.
    void getPathNames(db::Attribute* attribute, std::vector<std::wstring>& out) const;

    // Attribute services.
    /// True when the attribute's definition has flag 1024.
    static bool excludeAttribute(db::Attribute* attribute);
    /// Appends `attribute` to the change list of the scene that holds it
    /// (nothing outside a scene).
    static void addToChangeList(db::Attribute* attribute);
    /// addToChangeList for an attribute known to be of this scene.
    void addToOwnChangeList(db::Attribute* attribute) { dirtiedAttributes().add(attribute); }
    /// The change list, when the dirty walk starting now may list what it
    /// adds through it whole (db::DirtiedAttributes::beginWalk); else null.
    /// A non-null list is handed back with endWalk() when the walk ends.
    db::DirtiedAttributes* changeListForWalk()
    {
        return dirtiedAttributes().beginWalk() ? &dirtiedAttributes() : nullptr;
    }
    /// The change list: attributes dirtied since the last report.
    std::vector<db::Attribute*> getChangeList() const { return dirtiedAttributes().attributes(); }
    /// The attribute's scene-graph record, made and attached on first use;
    /// never null.
    static AssignedUserdata& getAssignedUserdata(db::Attribute* attribute);

    // Dependency queries: the get forms answer from the attribute's record
    // (computing the relation on first use), the find forms compute it.
    // Relations are inherited down composites: a member of a connected
    // composite is fed by the member of equal index of the source, unless it
    // has a connection of its own; a member affects what its enclosing
    // attributes affect. Explicit relations are those of connection nodes
    // attached to the very attribute.
    static db::Attribute* getInputAttribute(db::Attribute* attribute);
    static const std::vector<db::Attribute*>& getOutputAttributes(db::Attribute* attribute);
    static const std::vector<db::Attribute*>& getAffectingAttributes(db::Attribute* attribute);
    static const std::vector<db::Attribute*>& getAffectedAttributes(db::Attribute* attribute);
    /// The input, or null. Logs a warning when the enclosing composites are
    /// connected but differ in member count.
    static db::Attribute* findInputAttribute(db::Attribute* attribute);
    static void findOutputAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out);
    static void findAffectingAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out);
    static void findAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out);
    /// The parent scene node's getInputAttribute; null for other nodes.
    static db::Attribute* getExplicitInputAttribute(const db::Attribute* attribute);
    /// The parent scene node's getOutputAttributes; nothing for other nodes.
    static void getExplicitOutputAttributes(const db::Attribute* attribute, std::vector<db::Attribute*>& out);
    /// The connection node whose "Dest" points at the attribute, or null.
    static Connection* getExplicitInputConnection(const db::Attribute* attribute);
    static void getExplicitInputConnection(const db::Attribute* attribute, std::vector<Connection*>& out);
    /// Appends every connection node whose "Source" points at the attribute.
    static void getExplicitOutputConnections(const db::Attribute* attribute, std::vector<Connection*>& out);

    // Connections. Each edit runs in one labelled change block, so it is one
    // undo step.
    /// 0 when `source` may feed `destination`; else 4 (either is null, or
    /// the destination forbids connections), 2 (same node) or 3 (already
    /// fed), logged. A type mismatch of non-single values is only warned
    /// about.
    ConnectionResult canConnect(db::Attribute* source, db::Attribute* destination);
    /// What canConnect would answer, without logging or warning: for callers
    /// that only ask whether a connection could be made.
    static ConnectionResult connectionRefusal(const db::Attribute* source, const db::Attribute* destination);
    /// Makes a connection node named source "_to_" destination in the
    /// "InputConnections" of the destination's node, after canConnect when
    /// `check`. A destination outside a scene node (or a null end) makes
    /// nothing and answers ConnectionNotPermitted.
    ConnectionResult connect(db::Attribute* source, db::Attribute* destination, bool check = true,
                             bool immediateCompute = false);
    ConnectionResult connect(db::Attribute& source, db::Attribute& destination, bool check = true,
                             bool immediateCompute = false);
    /// Removes the connection from `source` into `destination`; the
    /// destination keeps its last value. False (warned) when they are not
    /// connected.
    bool disconnect(db::Attribute* source, db::Attribute* destination);
    bool disconnect(db::Attribute& source, db::Attribute& destination);
    /// Disconnects the destination's explicit input; false when it has none.
    bool disconnectInput(db::Attribute* destination);
    /// Disconnects every explicit output; true when one was removed.
    bool disconnectOutputs(db::Attribute* source);
    /// Disconnects the explicit input and every explicit output; true when
    /// one was removed.
    bool disconnect(db::Attribute* attribute);
    bool disconnect(db::Attribute& attribute);
    /// Removes (warned) every connection whose source or destination is null.
    void removeInvalidConnections();

    // Controller events of the viewport's manipulators: each is handed to
    // every scene observer in registration order. Cancel first cancels the
    // open block; all but enter, exit and the animated-camera events then
    // commit the transient changes gathered so far.
    void onControllerEnter(int controller, int b, bool c, bool d, bool e);
    void onControllerExit(int controller, int b);
    void onControllerCancel(int controller, int b);
    void onControllerReportSelection(std::vector<int>& items, std::vector<int>& subItems, int mode);
    void onControllerReportCamera();
    void onControllerTranslation(const KQP::Vector3& translation);
    void onControllerRotation(float angle, const KQP::Vector3& axis);
    void onControllerRotation(const KQP::Vector3& angles, int order);
    void onControllerScaleEnter();
    void onControllerScale(const KQP::Vector3& scale);
    void onControllerTiming(float a, float b);
    void onAnimatedCameraStart();
    void onAnimatedCameraEnd();

    /// No effect in the scene graph.
    void setChannelColor(int channel, float red, float green, float blue, float opacity);
    /// Leaves its out-parameters untouched.
    void getChannelColor(int channel, float& red, float& green, float& blue, float& opacity) const;

    // Requests a renderer makes of the scene's client; false here, with the
    // out-parameters untouched. A derived scene answers for its renderer.
    virtual bool requestClientVisibility(int client, RenderableNode* node, bool& visible);
    virtual bool requestClientColour(int client, RenderableNode* node, int channel, float& red, float& green,
                                     float& blue, float& opacity, int state);
    virtual bool requestClientColour(int client, RenderableNode* node, float& red, float& green, float& blue,
                                     float& opacity);
    virtual bool requestClientSelectability(int client, RenderableNode* node, bool& selectable);
    virtual bool requestClientEditMode(int& mode);

    /// Removes every node and connection, with SceneClearing on meanwhile.
    void clear() override;
    /// The database's cancel; recorded walks are out of date.
    void cancel() override;

    // Reading from a file (SceneLoad.cpp).
    /// The database's read, then the links of the file are resolved at once
    /// (the loader then has none left to resolve) and every instance link
    /// that would make a node its own ancestor is refused with an error that
    /// names both nodes; the rest of the scene is kept.
    bool readValueXML(db::XMLElement& element, db::LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    bool readValueBinary(db::InputStream& stream, db::LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;

protected:
    bool shouldCacheForUndo(db::Attribute* attribute) const override;
    /// An undo or redo puts every value of its item back before the
    /// immediate-update attributes its writes reached are brought up to
    /// date: a pin or copy node run between two restored values would
    /// compute from a scene half restored (an IK solve from a pose the
    /// step never had).
    void beginReplay() override;
    void endReplay() override;
    /// Outside clear: lists the change list (DirtiedAttributes::listInto).
    void customiseChangeSet(db::ChangeSet& changes) override;
    /// The same for the pre-commit report.
    void customiseChangeSetPreCommit(db::ChangeSet& changes) override;
    void onNodeAddedImmediate(db::Node* node) override;
    void preNodeRemovedImmediate(db::Node* node) override;
    void onAttributeAddedImmediate(db::Attribute* attribute) override;
    /// For a run of new members of one composite that neither has nor can
    /// give them a connection, whose affected attributes are all dirty
    /// (dirtiesRunAlone): what onAttributeAddedImmediate does for each,
    /// without the walks from their leaves, which would find nothing left
    /// to mark, nor the records those walks would make. Else the hook for
    /// each.
    void onAttributesAddedImmediate(std::span<db::Attribute* const> attributes) override;
    /// True outside scene nodes, where the hook only notes the change of
    /// structure, and where dirtiesRunAlone holds.
    bool takesAdditionRun(const db::CompositeAttribute& parent) override;
    void preAttributeRemovedImmediate(db::Attribute* attribute) override;
    /// Plain values (PlainValues.h) never reach it: the constructor leaves
    /// their kinds out (skipValueHookFor). A composite, pointer or array
    /// value may change what walks follow (recorded walks go out of date);
    /// then: when
    /// "RootNodes" or a scene node's "Children" changed, each node that
    /// moved into it has its parent world matrix marked dirty (with what
    /// depends on it): a move changes no attribute of the node itself, yet
    /// its world matrix now follows another parent, or none at the top
    /// level. Undo and redo of moves take the same path.
    void onAttributeValueChangedImmediate(db::Attribute* attribute) override;

    /// A dynamic attribute's name may decide its hierarchy link: recorded
    /// walks are out of date.
    void onAttributeRenamedImmediate(db::Attribute* attribute) override;

private:
    /// Resolves the links `resolver` holds for a load of this scene and
    /// refuses the cyclic instance links; false when a link names nothing
    /// and the loader is strict about references.
    bool resolveLinksOfRead(db::Loader& loader, db::ReferenceResolver& resolver);
    /// Removes every instance link (from both of its arrays) that closes a
    /// cycle of parents, logging each.
    void refuseCyclicInstanceLinks();
    /// True when the hook of a new member of `parent` that nothing points
    /// at only marks its leaves dirty, walking from each to what `parent`
    /// affects and finding all of it dirty: `parent` is in a scene node,
    /// has no input and no outputs (nor its members, then), and every leaf
    /// a walk would offer below what it affects is dirty, `parent` and what
    /// holds it not among those.
    static bool dirtiesRunAlone(const db::CompositeAttribute& parent);
    /// The dirtying of onAttributeValueChangedImmediate on `container`.
    void dirtyMovedNodes(db::NodeContainer& container);
    /// Marks the attribute (unless it is a node) and, with `dirtyLeaves`,
    /// every leaf below it that is not inside a nested node, dirty.
    void dirtyAttribute(db::Attribute* attribute, bool dirtyLeaves);
    /// Drops the cached connection links around a non-node attribute and
    /// its members, so that they are found again on next use.
    void clearCaches(db::Attribute* attribute);
    /// clearCaches unless a node, then cleanAttribute.
    void cleanupAttribute(db::Attribute* attribute);
    /// Marks a vanishing attribute and everything below it cleaned and,
    /// outside undo, redo and cancel, disconnects them.
    void cleanAttribute(db::Attribute* attribute);
    void destruct() override { this->~Scene(); }
    /// Calls `handler` with `args` on every scene observer, in list order.
    template <typename... Params, typename... Args>
    void broadcast(void (SceneObserver::*handler)(Params...), Args&&... args);
    /// removeInvalidConnections for `node` and everything below it.
    void removeInvalidConnections(sg::Node& node);

    db::TypedNodeContainer<sg::Node>* m_rootNodes = nullptr;
    RenderSettingsAttribute* m_renderSettings = nullptr;
    DebugAttribute* m_debug = nullptr;
    std::wstring m_folder;
    std::uint64_t m_structureStamp = 0;
};

/// Diagnostic: appends, upstream first, "-1" for each dirty and "-0" for
/// each clean attribute of the chain of inputs that leads from `first` (or
/// from the chain's start) to `last`. Nothing when `last` is null.
void getChainDirtyness(std::wstring& out, db::Attribute* first, db::Attribute* last);

} // namespace sg
