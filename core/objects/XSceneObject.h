#pragma once
/// \file
/// KQX::XSceneObject: the base of the handles of objects that belong to a
/// scene document (transforms, shapes, groups, tools, settings), and its
/// definition KQX::XSceneObjectDef. Neither adds a type name to the lists:
/// "SceneObject" is in no definition's object types. There is no counter and
/// no definition instance: the class makes no objects of its own.
///
/// A scene object knows its scene: the owning database when that is a scene
/// (read from the handle's owner on every call, so re-binding the handle to
/// an object of another document changes it at once). It answers the
/// scene's questions about the object (selectable, selected, visible) and
/// keeps the top of a scene, its origin transform "Scene", out of the
/// hierarchy walks: an object right under the origin has no parent, and
/// ancestor walks stop below the origin.
///
/// The classes of a scene's fixed objects (the origin, the system cameras,
/// the grid, the selection, the root groups, the scene settings) refuse to
/// delete, rename or move those objects; each asks the object's own scene,
/// whichever scene is active.

#include "core/objects/XObject.h"
#include "core/objects/XObjectDef.h"

namespace KQX {

class XDisplayGroup;
class XScene;
class XSceneObjectDef;

class XSceneObject : public XObject {
public:
    using DefinitionClass = XSceneObjectDef;

    static const std::wstring TypeID; ///< "SceneObject"
    static const XSceneObject Undefined;

    XSceneObject() = default;
    /// The same facade and node as `object`, whatever its type.
    XSceneObject(const XObject& object) : XObject(object) {}
    explicit XSceneObject(sg::Node* node) : XObject(node) {}
    explicit XSceneObject(db::Node* node) : XObject(node) {}
    XSceneObject(const XSceneObject& other) = default;
    XSceneObject& operator=(const XSceneObject& other) = default;
    ~XSceneObject() override;

    /// The owning scene; XScene::Undefined when the owner is no scene.
    XScene& Scene() const;

    // The scene's answers (false when invalid).
    bool IsSelectable() const;
    /// False also when the class does not support selection.
    bool IsSelected() const;
    bool IsVisible() const;
    /// False when this object is selected; otherwise whether an ancestor is
    /// (the walk ends at the first invalid one).
    bool IsParentSelected() const;
    /// True, except for a valid, selectable object whose class says no.
    bool SupportsSelection() const;
    /// Clears `out`, then lists the scene's selection groups that hold the
    /// object.
    const XSceneObject& SelectionGroups(KQutils::Vector<XObject>& out) const;
    /// The display group that the scene gives for the object; an empty
    /// display group outside a valid scene.
    XDisplayGroup DisplayGroup() const;

    /// As XObject, and false when the parent is the scene's origin.
    bool HasParent() const override;
    /// As XObject, and the walk never climbs into the scene's origin.
    XObject FindAncestor(const std::wstring& typeName, XComparisonMode mode) const override;

    // Selecting through the scene's selection object (XSceneObjectSelection.cpp).
    /// When the object supports selection, its scene's selection selects it
    /// alone, adds it, or removes it (each one change block); otherwise, and
    /// outside a scene, nothing.
    void Select();
    void SelectAppend();
    void Deselect();

protected:
    /// The base rule, and the owner is a scene.
    bool isValid() const override;
    virtual bool supportsSelection() const { return true; }
};

/// Appends nothing to the base lists; makes no objects.
class XSceneObjectDef : public XObjectDef {
public:
    ~XSceneObjectDef() override;
};

} // namespace KQX
