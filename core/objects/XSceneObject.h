#pragma once
/// \file
/// KQX::XSceneObject: the base of the handles of objects that belong to a
/// scene document (transforms, shapes, groups, tools, settings), and its
/// definition KQX::XSceneObjectDef. Neither adds a type name to the lists:
/// "SceneObject" is in no definition's object types. There is no counter and
/// no definition instance: the class makes no objects of its own.
///
/// For now a scene object follows the validity rule of XObject; the scene
/// it belongs to, its selection and visibility come with the scene objects.

#include "core/objects/XObject.h"
#include "core/objects/XObjectDef.h"

namespace KQX {

class XSceneObjectDef;

class XSceneObject : public XObject {
public:
    using DefinitionClass = XSceneObjectDef;

    static const std::wstring TypeID; ///< "SceneObject"
    static const XSceneObject Undefined;

    XSceneObject() = default;
    /// The same facade and node as `object`, whatever its type.
    XSceneObject(const XObject& object) : XObject(object) {}
    XSceneObject(const XSceneObject& other) = default;
    XSceneObject& operator=(const XSceneObject& other) = default;
    ~XSceneObject() override;

    // Selecting through the scene's selection object (XSceneObjectSelection.cpp).
    /// When the object supports selection, its scene's selection selects it
    /// alone, adds it, or removes it (each one change block); otherwise, and
    /// outside a scene, nothing.
    void Select();
    void SelectAppend();
    void Deselect();
};

/// Appends nothing to the base lists; makes no objects.
class XSceneObjectDef : public XObjectDef {
public:
    ~XSceneObjectDef() override;
};

} // namespace KQX
