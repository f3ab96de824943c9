#pragma once
/// \file
/// KQX::XDatabase: the base of the core's two kinds of document, the scene
/// and the settings database. One facade owns one scene graph and adds what
/// the object model needs:
/// - the registry of object definitions by object type, by node type and by
///   the module that registered them, and the translators by extension;
/// - change blocks: each outermost block is one undo step (XChangeBlock);
/// - virtual hooks through which the renderer and its controller ask the
///   document for colours, visibility, selectability and edit mode and
///   report tool events (the defaults log "Pure virtual "<name>" is being
///   invoked." and answer false);
/// - look-ups by id, path and path pattern, and operations on whole sets of
///   objects named by patterns, each one labelled undo step.
///
/// Life: constructed (no scene graph, IsValid false, change-block calls do
/// nothing), Register (scene graph, id lookup and scene-graph observer made),
/// Unregister (they are destroyed with every definition of the object-type
/// map), destroyed. Derived classes call the base Register first and the
/// base Unregister last.
///
/// Ownership: the facade owns its scene graph, lookup, observer and every
/// definition in the object-type map; the module definitions and
/// translators maps point at those. GUI thread only.

#include "core/database/XChangeBlock.h"
#include "core/database/XDatabaseChange.h"
#include "core/objects/XModule.h"
#include "core/objects/XObject.h"
#include "numerics/Math3D.h"
#include "platform/kqutils/Vector.h"
#include "scenegraph/base/AttributeUnit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sg {
class Node;
class RenderableNode;
class Scene;
} // namespace sg

namespace db {
class Attribute;
}

namespace KQX {

class XAttribute;
class XDisplayGroup;
class XMatrix;
class XObjectDef;
class XSceneGraph;
class XSceneGraphObserver;
class XSceneLookup;
class XTranslatorDef;
class XVector3;

/// The direction of a unit conversion; any other value converts nothing.
enum XUnitConversionType : int { ToInternalUnits = 0, ToExternalUnits = 1 };

class XDatabase {
public:
    static constexpr int InvalidID = -1;
    static const std::wstring ObjectPathSeparator;          ///< "|"
    static const std::wstring AttributePathSeparator;       ///< "."
    static const std::wstring ObjectNameInternalSeparator;  ///< "_"
    /// A database that is never registered (IsValid false).
    static XDatabase Undefined;

    using TranslatorMap = std::map<std::wstring, XTranslatorDef*>;

    XDatabase();
    /// Destroys the maps; does not unregister (call Unregister first).
    virtual ~XDatabase();
    XDatabase(const XDatabase&) = delete;
    XDatabase& operator=(const XDatabase&) = delete;

    // Life and identity.
    virtual void Register();
    virtual void Unregister();
    bool IsScene() const { return (m_kind & 2u) != 0; }
    bool IsSettings() const { return (m_kind & 4u) != 0; }
    /// The scene graph; null before Register.
    XSceneGraph* SceneGraph() const { return m_sceneGraph.get(); }
    /// The cached id lookup; null before Register.
    XSceneLookup* Lookup() const { return m_lookup.get(); }
    /// The scene graph's runtime id, -1 without one.
    int DatabaseID() const;
    bool IsValid() const { return DatabaseID() != InvalidID; }
    XModule& CoreModule() { return m_coreModule; }
    const XModule& CoreModule() const { return m_coreModule; }
    const TranslatorMap& Translators() const { return m_translators; }
    /// The definitions by the object type they are registered under, in
    /// key order.
    const std::map<std::wstring, XObjectDef*>& ObjectTypeDefinitions() const { return m_objectTypeDefinitions; }
    /// The object-type map's definition for the name, else the node-type
    /// map's, else null.
    XObjectDef* ObjectDefinition(const std::wstring& typeName) const;

    // Change blocks.
    /// Opens a block (transient or ordinary) when valid.
    void BeginChangeBlock(bool transient = false);
    /// Closes a block when valid; the outermost close commits one undo step.
    void EndChangeBlock(const std::wstring& label = std::wstring());
    /// Rolls the open block back. For registered databases.
    void CancelChangeBlock();
    /// Reports the open transient block's changes so far. For registered
    /// databases.
    void CommitTransient();
    /// Asks the editors that hold typing not yet written to write it
    /// (db::PendingEdits); nothing when not registered.
    void ApplyPendingEdits();

    // Look-ups (failures log through the application, see XDatabaseLookup.cpp).
    XObject Object(int id) const;
    XObject Object(const std::wstring& path) const;
    bool IsObject(const std::wstring& path) const { return Object(path).IsValid(); }
    bool IsObjectID(int id) const { return Object(id).IsValid(); }
    XAttribute Attribute(int id) const;
    XAttribute Attribute(const std::wstring& attributePath) const;

    // Listings; each empties `out` first.
    /// Every valid, non-connection scene node, in listing order.
    void Objects(KQutils::Vector<XObject>& out) const;
    /// Every listed node whose handle has the type by `mode` (connections
    /// included).
    void Objects(const std::wstring& typeName, XComparisonMode mode, KQutils::Vector<XObject>& out) const;
    /// The valid objects the pattern selects ("" as Objects(out)).
    void Objects(const std::wstring& pattern, KQutils::Vector<XObject>& out) const;
    /// For each pattern in order, its valid objects (an empty vector as
    /// Objects(out)); an object matched twice is listed twice.
    void Objects(const std::vector<std::wstring>& patterns, KQutils::Vector<XObject>& out) const;

    // Creation.
    virtual XObject CreateObject(const std::wstring& typeName, const XObject& parent);
    virtual XObject CreateObject(const std::wstring& typeName);
    /// A new typed object of the object's class, owned by the caller; null
    /// without a definition.
    virtual XObject* CreateObject(const XObject& object) const;
    virtual XObject CreateNode(const std::wstring& nodeType, const XObject& parent);
    virtual XObject CreateNode(const std::wstring& nodeType);

    // Units (the scene converts and names units; the base leaves values
    // alone and answers "" for every unit kind).
    /// The text printed directly behind a value of the unit kind.
    virtual std::wstring Units(int unit) const;
    /// A value of the unit kind (sg::AttributeUnit as an integer).
    virtual void ConvertUnits(int unit, XUnitConversionType type, double& value) const;
    virtual void ConvertUnits(int unit, XUnitConversionType type, float& value) const;
    /// Each component converted as a value of the unit kind.
    virtual void ConvertUnits(sg::AttributeUnit unit, XUnitConversionType type, XVector3& value) const;
    /// One value of the unit kind.
    virtual void ConvertUnits(sg::AttributeUnit unit, XUnitConversionType type, float& value) const;
    /// A 4-by-4 matrix held as 16 values: its translation (elements 12 to
    /// 14) as linear values; a list of any other length stays as it is.
    virtual void ConvertUnits(XUnitConversionType type, KQutils::Vector<float>& values) const;
    /// The matrix's translation as linear values; the rotation stays.
    virtual void ConvertUnits(XUnitConversionType type, XMatrix& value) const;

    // Operations on sets of objects named by path patterns.
    void CopyObjects(const std::vector<std::wstring>& patterns);
    void DeleteObjects(const std::wstring& pattern);
    void DeleteObjects(const std::vector<std::wstring>& patterns);
    void RemoveObjects(const std::wstring& pattern);
    void RemoveObjects(const std::vector<std::wstring>& patterns);
    void RenameObjects(const std::wstring& pattern, const std::wstring& newName);
    void RenameObjects(const std::vector<std::wstring>& patterns, const std::wstring& newName);
    void ReparentObjects(const std::wstring& pattern, const std::wstring& parentPath);
    void ReparentObjects(const std::vector<std::wstring>& patterns, const std::wstring& parentPath);
    /// No block of its own: the edits join whatever block the caller has open.
    void UnparentObjects(const std::wstring& pattern);
    void UnparentObjects(const std::vector<std::wstring>& patterns);

    /// Moves the object's children elsewhere before it is removed; the base
    /// does nothing.
    virtual void ReparentChildObjects(XObject& object);

    // Change hooks (the scene and the settings database override them).
    virtual void onSceneLoaded(const XDatabaseChange& change);
    virtual void onSceneChanged(const XDatabaseChange& change, bool transient);
    /// Called by the scene graph before a change set is committed.
    virtual void onSceneChangedPreCommit(const XDatabaseChange& change, bool transient);
    virtual void onSceneChangedPostCommit(const XDatabaseChange& change, bool transient);

    // Requests of the renderer.
    virtual bool onRequestColour(sg::Scene* scene, int client, sg::RenderableNode* node, int channel, float& red,
                                 float& green, float& blue, float& alpha, int state);
    virtual bool onRequestColour(sg::Scene* scene, int client, sg::RenderableNode* node, float& red, float& green,
                                 float& blue, float& alpha);
    virtual bool onRequestSelectability(sg::Scene* scene, int client, sg::RenderableNode* node, bool& selectable);
    virtual bool onRequestVisibility(sg::Scene* scene, int client, sg::RenderableNode* node, bool& visible);
    virtual bool onRequestEditMode(int& mode);

    // Reports of the interactive controller.
    virtual void onControllerEnter(sg::Scene* scene, int controller, int b, bool c, bool d, bool e);
    virtual void onControllerExit(sg::Scene* scene, int controller, int b);
    virtual void onControllerCancel(sg::Scene* scene, int controller, int b);
    virtual void onControllerTranslation(sg::Scene* scene, const KQP::Vector3& translation);
    virtual void onControllerRotation(sg::Scene* scene, const KQP::Vector3& angles, int order);
    virtual void onControllerRotation(sg::Scene* scene, float angle, const KQP::Vector3& axis);
    virtual void onControllerScaleEnter(sg::Scene* scene);
    virtual void onControllerScale(sg::Scene* scene, const KQP::Vector3& scale);
    virtual void onControllerReportSelection(sg::Scene* scene, std::vector<int>& items, std::vector<int>& subItems,
                                             int mode);
    virtual void onControllerReportCamera(sg::Scene* scene);

    // Queries the object handles ask of their database.
    /// The answer of XObject::IsCopyable, true for the objects XObject::Copy
    /// refuses; true for every object here.
    virtual bool queryIsCopyable(const XObject& object) const;
    virtual bool queryIsEditable(const XObject& object) const;
    virtual bool queryIsSelectable(const XObject& object) const;
    virtual bool queryIsSelected(const XObject& object) const;
    virtual bool queryIsVisible(const XObject& object) const;
    virtual bool querySupportsEditMode(const XObject& object, int mode) const;
    /// Appends the selection groups that hold the object (no clearing); the
    /// base knows no groups and leaves the list alone.
    virtual void querySelectionGroups(const XObject& object, KQutils::Vector<XObject>& out) const;
    /// Sets `group` to the display group that holds the object; the base
    /// knows no groups and leaves `group` unchanged.
    virtual void queryDisplayGroup(const XObject& object, XDisplayGroup& group) const;

    // Node and attribute access for the handles.
    /// The node at the path; null, logging "Unable to find a node with the
    /// path "<path>"", when there is none.
    sg::Node* getNode(const std::wstring& path) const;
    /// The node with the id; null silently before Register, else logging
    /// "Unable to find a node with the id "<id>"" when there is none.
    sg::Node* getNode(int id) const;
    db::Attribute* getAttribute(const std::wstring& attributePath) const;
    db::Attribute* getAttribute(int id) const;
    db::Attribute* getAttribute(int nodeID, const std::wstring& name) const;
    db::Attribute* getAttribute(int nodeID, unsigned index) const;
    db::Attribute* getAttribute(sg::Node* node, const std::wstring& name) const;
    db::Attribute* getAttribute(const std::wstring& nodePath, const std::wstring& name) const;
    db::Attribute* getAttribute(const XObject& object, const std::wstring& name) const;
    db::Attribute* getAttribute(const XObject* object, const std::wstring& name) const;

    /// The text after the last "|"; the whole path when it has none.
    static std::wstring extractNameFromPath(const std::wstring& path);

protected:
    friend class XModule;
    friend class XObject;

    static constexpr std::uint32_t SceneKind = 2;
    static constexpr std::uint32_t SettingsKind = 4;
    void addKind(std::uint32_t kind) { m_kind |= kind; }

    // Definition registry (reached through XModule).
    void registerDefinition(XModule* module, XObjectDef* definition);
    bool unregisterModule(XModule& module);
    bool unregisterDefinition(XObjectDef* definition);

    // Hierarchy edits the object handles ask for.
    virtual void reparent(XObject& object, const XObject& newParent, bool flag, bool keepWorld);
    virtual void unparent(XObject& object);

    // Path functions.
    /// Empties `out`, then appends the path of every valid object the
    /// pattern selects; true when any.
    bool findMatchingPaths(const std::wstring& pattern, std::vector<std::wstring>& out) const;
    /// The same, keeping only objects that support deletion.
    bool findMatchingDeletableObjectPaths(const std::wstring& pattern, std::vector<std::wstring>& out) const;
    /// The valid objects the pattern selects, in listing order.
    void matchingObjects(const std::wstring& pattern, KQutils::Vector<XObject>& out) const;

    // Node making and removal.
    XObject createNode(const std::wstring& nodeType, const std::wstring& name);
    void clearNodes();
    /// Removes the object's node (an undoable edit); false when it has no
    /// node, the node is removed already, or the removal fails.
    bool deleteNode(XObject& object);
    /// Removes every connection whose source or destination is gone.
    void repairSceneFileErrors();

private:
    /// Logs "Pure virtual "<name>" is being invoked." through the application.
    static void reportMissingOverride(const wchar_t* name);
    /// The shared loop of DeleteObjects and RemoveObjects (see the source).
    void eraseMatches(const std::wstring& pattern, bool removing);

    std::multimap<XModule*, XObjectDef*> m_moduleDefinitions;
    std::map<std::wstring, XObjectDef*> m_nodeTypeDefinitions;
    std::map<std::wstring, XObjectDef*> m_objectTypeDefinitions;
    TranslatorMap m_translators;
    std::unique_ptr<XSceneLookup> m_lookup;
    std::unique_ptr<XSceneGraphObserver> m_observer;
    std::unique_ptr<XSceneGraph> m_sceneGraph;
    std::uint32_t m_kind = 1;
    XModule m_coreModule;
};

} // namespace KQX
