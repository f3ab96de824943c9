/*
 * Passes an object's selection, visibility and grouping queries to its scene, and walks its
 * parents for the hierarchy questions. The selectable, selected and visible queries test isValid
 * first, so the scene is not asked about an invalid handle. HasParent and FindAncestor treat the
 * origin as outside the hierarchy, while IsParentSelected tests it like any other ancestor.
 */
#include "core/objects/XSceneObject.h"

#include "core/application/XScene.h"

#include <memory>

namespace KQX {

const std::wstring XSceneObject::TypeID = L"SceneObject";
const XSceneObject XSceneObject::Undefined;

XSceneObject::~XSceneObject() = default;
XSceneObjectDef::~XSceneObjectDef() = default;

XScene& XSceneObject::Scene() const
{
    XDatabase& owner = Database();
    // The static_cast is unchecked and relies on IsScene having answered yes.
    return owner.IsScene() ? static_cast<XScene&>(owner) : XScene::Undefined;
}

bool XSceneObject::isValid() const { return XObject::isValid() && Database().IsScene(); }

// The scene's answers.

bool XSceneObject::IsSelectable() const { return isValid() && Scene().queryIsSelectable(*this); }

bool XSceneObject::IsSelected() const { return isValid() && SupportsSelection() && Scene().queryIsSelected(*this); }

bool XSceneObject::IsVisible() const { return isValid() && Scene().queryIsVisible(*this); }

bool XSceneObject::IsParentSelected() const
{
    if (IsSelected())
        return false;
    for (XSceneObject ancestor(Parent()); ancestor.IsValid(); ancestor = XSceneObject(ancestor.Parent()))
        if (ancestor.IsSelected())
            return true;
    return false;
}

const XSceneObject& XSceneObject::SelectionGroups(KQutils::Vector<XObject>& out) const
{
    out.clear();
    Scene().querySelectionGroups(*this, out);
    return *this;
}

XDisplayGroup XSceneObject::DisplayGroup() const
{
    XDisplayGroup group;
    XScene& scene = Scene();
    if (scene.IsValid())
        scene.queryDisplayGroup(*this, group);
    return group;
}

bool XSceneObject::SupportsSelection() const
{
    if (!isValid() || !IsSelectable())
        return true;
    // This handle may be a plain XSceneObject on a node of a more specific class, whose
    // supportsSelection override a direct virtual call would miss. The temporary typed handle
    // reaches it.
    const std::unique_ptr<XObject> typed(CreateObject());
    const auto* sceneObject = dynamic_cast<const XSceneObject*>(typed.get());
    return sceneObject ? sceneObject->supportsSelection() : true;
}

namespace {

/// The parent is the origin of the object's scene.
bool parentIsOrigin(const XSceneObject& object, const XObject& parent)
{
    const XTransform origin = object.Scene().Origin();
    return origin.IsValid() && parent.Is(origin);
}

} // namespace

// Hierarchy walks that stop at the origin.

bool XSceneObject::HasParent() const
{
    const XObject parent = Parent();
    return parent.IsValid() && !parentIsOrigin(*this, parent);
}

XObject XSceneObject::FindAncestor(const std::wstring& typeName, XComparisonMode mode) const
{
    XObject result = *this;
    // Matching parents must be consecutive: if they match, match, fail and match going up, the
    // second is returned. With no matching parent the result is the object itself.
    for (XObject parent = Parent(); parent.IsValid() && !parentIsOrigin(*this, parent); parent = parent.Parent()) {
        if (!matchesType(parent, typeName, mode))
            break;
        result = parent;
    }
    return result;
}

} // namespace KQX
