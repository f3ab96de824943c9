#pragma once
/// \file
/// KQX::XSceneGraph: the scene graph of one database facade. An sg::Scene
/// that knows the facade owning it, makes its renderer and controller (the
/// render library's, stand-ins for now), answers the facade's node and
/// attribute look-ups, and hands every commit to the facade's pre-commit
/// hook before the observers hear it.
///
/// Owned by its facade (created by XDatabase::Register, destroyed by
/// Unregister).

#include "core/seams/RenderLibrary.h"
#include "scenegraph/scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace KQX {

class XDatabase;

class XSceneGraph : public sg::Scene {
public:
    explicit XSceneGraph(XDatabase& owner);
    ~XSceneGraph() override;
    XSceneGraph(const XSceneGraph&) = delete;
    XSceneGraph& operator=(const XSceneGraph&) = delete;

    /// The facade that owns this scene graph.
    XDatabase& Owner() const { return m_owner; }
    /// The facade owning the scene graph that holds `node`, or null.
    static XDatabase* OwnerOf(const db::Attribute* node);

    /// Empties the database content (every node and connection).
    void Clear();
    /// A new top-level node of the node type, or null (logged by the scene
    /// graph) when the type cannot be made.
    sg::Node* CreateNode(const std::wstring& nodeType, const std::wstring& name);
    /// The node at an object path, or null; logs nothing.
    sg::Node* Node(const std::wstring& path);
    /// True when one of the node's paths ends with `pattern` ("" matches).
    bool Matches(sg::Node& node, const std::wstring& pattern) const;
    /// Appends the nodes one of whose paths ends with `pattern` (every node
    /// for ""), each once, in listing order; logs nothing when none match.
    void Nodes(const std::wstring& pattern, std::vector<sg::Node*>& out) const;
    /// The node's member or dynamic attribute named `name`, or null.
    db::Attribute* Attribute(sg::Node* node, const std::wstring& name) const;
    db::Attribute* Attribute(const std::wstring& nodePath, const std::wstring& name);
    db::Attribute* Attribute(int nodeID, const std::wstring& name) const;
    db::Attribute* Attribute(int nodeID, unsigned index) const;

    RendererStandIn& Renderer() { return *m_renderer; }
    ControllerStandIn& Controller() { return *m_controller; }
    /// Asks the renderer to redraw.
    void ForceRedraw() { m_renderer->requestNeedToRedraw(); }
    /// True when the database's per-observer timing switch is on.
    bool IsTimingEnabled() const { return db::Database::isObserverTimingEnabled(); }

protected:
    /// The scene graph's own pre-commit step, then the owner's
    /// onSceneChangedPreCommit with the change.
    void onDatabaseChangedPreCommit(const db::ChangeSet& changes, bool transient) override;

private:
    XDatabase& m_owner;
    std::unique_ptr<RendererStandIn> m_renderer;
    std::unique_ptr<ControllerStandIn> m_controller;
};

} // namespace KQX
