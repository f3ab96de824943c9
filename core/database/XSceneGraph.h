#pragma once
/// \file
/// KQX::XSceneGraph: the scene graph of one database facade, the bridge
/// between the facade and its sg::Scene. It
/// 1. ties the scene graph back to the facade that owns it (Database,
///    OwnerOf), so code holding a raw node or attribute reaches the document;
/// 2. owns the renderer and the interactive controller of the scene
///    (render); the controller starts with active tool index 1.
///    Neither touches OpenGL until a viewport window draws;
/// 3. forwards the renderer's client requests (visibility, colour,
///    selectability, edit mode) and the database's pre-commit hook to the
///    facade, deciding nothing itself;
/// 4. offers thin named operations over the scene and its database: nodes
///    and attributes by path or runtime id, observers, change blocks, undo.
///
/// Owned by its facade (created by XDatabase::Register, destroyed by
/// Unregister). Destruction empties the scene before the controller and the
/// renderer go, so that no node outlives its renderer. GUI thread only.

#include "render/Controller.h"
#include "render/Renderer.h"
#include "scenegraph/scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace sg {
class SceneObserver;
}

namespace KQX {

class XDatabase;

class XSceneGraph : public sg::Scene {
public:
    explicit XSceneGraph(XDatabase& database);
    /// Clears the scene, then deletes the controller, then the renderer.
    ~XSceneGraph() override;
    XSceneGraph(const XSceneGraph&) = delete;
    XSceneGraph& operator=(const XSceneGraph&) = delete;

    /// The facade that owns this scene graph.
    XDatabase& Database() const { return m_database; }
    /// The facade owning the scene graph that holds `attribute` (a node or
    /// any attribute), or null.
    static XDatabase* OwnerOf(const db::Attribute* attribute);
    sg::Renderer& Renderer() const { return *m_renderer; }
    sg::Controller& Controller() const { return *m_controller; }

    // Nodes.
    /// A new top-level node of the node type registered in namespace "sg",
    /// or null (logged by the scene graph) when there is none.
    sg::Node* CreateNode(const std::wstring& nodeType, const std::wstring& name);
    /// Removes the node as one undoable edit. True, changing nothing, for
    /// null and for a node removed already; false only when the removal
    /// itself fails.
    bool DeleteNode(sg::Node* node);
    /// The node at an object path, or null; logs nothing.
    sg::Node* Node(const std::wstring& path);
    /// The scene node with that runtime id, or null.
    sg::Node* Node(int runtimeID) const;
    /// Appends every node of the scene, in listing order.
    void Nodes(std::vector<sg::Node*>& out) const;
    /// Appends the nodes one of whose paths ends with `pattern` (every node
    /// for ""), each once, in listing order; logs nothing when none match.
    void Nodes(const std::wstring& pattern, std::vector<sg::Node*>& out) const;
    /// True when one of the node's paths ends with `pattern` ("" matches).
    bool Matches(sg::Node& node, const std::wstring& pattern) const;

    // Attributes (null when not found).
    /// The node's member or dynamic attribute named `name`; null for null.
    db::Attribute* Attribute(sg::Node* node, const std::wstring& name) const;
    /// The attribute `name` of the first node that Nodes(path) lists.
    db::Attribute* Attribute(const std::wstring& path, const std::wstring& name) const;
    db::Attribute* Attribute(int nodeID, const std::wstring& name) const;
    /// The node's attribute at that index.
    db::Attribute* Attribute(int nodeID, unsigned index) const;
    /// The attribute with that runtime id.
    db::Attribute* Attribute(int attributeID) const;

    // Display, observers, change blocks, history.
    /// Asks the renderer to redraw.
    void ForceRedraw();
    /// Adds to the database's observer list; while the list notifies, the
    /// observer joins after that notification.
    void RegisterObserver(sg::SceneObserver* observer);
    void RegisterObserver(db::DatabaseObserver* observer);
    /// Removes from the list; while it notifies, only the slot is emptied.
    /// An observer not in the list is reported by the list.
    void UnregisterObserver(sg::SceneObserver* observer);
    void UnregisterObserver(db::DatabaseObserver* observer);
    /// Opens a change block: transient (flushed by BatchCommitTransient) or
    /// ordinary.
    void BatchCommitBegin(bool transient);
    /// Closes the innermost block; the outermost becomes one undo step
    /// named `label`.
    void BatchCommitEnd(const std::wstring& label);
    void BatchCommitTransient() { commitTransient(); }
    /// Abandons the open block, rolling its changes back.
    void BatchCommitCancel() { cancel(); }
    /// Empties the scene (every node and connection).
    void Clear() { clear(); }
    void Undo() { undo(); }
    void Redo() { redo(); }
    void ClearUndoHistory() { clearUndoHistory(); }
    /// True when the database's per-observer timing switch is on.
    bool IsTimingEnabled() const { return db::Database::isObserverTimingEnabled(); }

    // Client requests of the renderer: forwarded to the facade's handlers
    // with this scene graph first; their answers are returned unchanged.
    bool requestClientVisibility(int client, sg::RenderableNode* node, bool& visible) override;
    bool requestClientColour(int client, sg::RenderableNode* node, int channel, float& red, float& green,
                             float& blue, float& opacity, int state) override;
    bool requestClientColour(int client, sg::RenderableNode* node, float& red, float& green, float& blue,
                             float& opacity) override;
    bool requestClientSelectability(int client, sg::RenderableNode* node, bool& selectable) override;
    bool requestClientEditMode(int& mode) override;

protected:
    /// The scene graph's own pre-commit step, then the facade's
    /// onSceneChangedPreCommit with the change.
    void onDatabaseChangedPreCommit(const db::ChangeSet& changes, bool transient) override;
    /// The facade's lookup forgets its cached pointers before a node or an
    /// attribute leaves the scene graph (it is freed when the block ends),
    /// then the scene graph's own step.
    void preNodeRemovedImmediate(db::Node* node) override;
    void preAttributeRemovedImmediate(db::Attribute* attribute) override;

private:
    XDatabase& m_database;
    std::unique_ptr<sg::Renderer> m_renderer;
    std::unique_ptr<sg::Controller> m_controller;
};

} // namespace KQX
