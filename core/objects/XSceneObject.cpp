#include "core/objects/XSceneObject.h"

#include "core/application/XScene.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "scenegraph/scene/Node.h"

#include <memory>

namespace KQX {

const std::wstring XSceneObject::TypeID = L"SceneObject";
const std::wstring XSceneObject::OriginName = L"Scene";
const XSceneObject XSceneObject::Undefined;

XSceneObject::~XSceneObject() = default;
XSceneObjectDef::~XSceneObjectDef() = default;

XScene& XSceneObject::Scene() const
{
    XDatabase& owner = Database();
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

bool XSceneObject::SupportsSelection() const
{
    if (!isValid() || !IsSelectable())
        return true;
    const std::unique_ptr<XObject> typed(CreateObject());
    const auto* sceneObject = dynamic_cast<const XSceneObject*>(typed.get());
    return sceneObject ? sceneObject->supportsSelection() : true;
}

// The scene's fixed objects.

namespace {

/// One fixed object of a scene: its name, where it hangs (at the top of the
/// scene or under the origin), the class it must have, and whether it is
/// placed (then it may not be reparented either).
struct FixedObject {
    const wchar_t* name;
    bool underOrigin;
    bool placed;
    bool (*fits)(const XObject&);
};

template <class Handle>
bool fits(const XObject& object)
{
    return Handle(object).IsValid();
}

const FixedObject OriginEntry{L"Scene", false, true, fits<XTransform>};
const FixedObject FixedObjects[] = {
    OriginEntry,
    {L"perspective", true, true, fits<XCamera>},
    {L"top", true, true, fits<XCamera>},
    {L"front", true, true, fits<XCamera>},
    {L"side", true, true, fits<XCamera>},
    {L"grid", true, true, fits<XGrid>},
    {L"Selection", false, false, fits<XSelection>},
    {L"DisplayGroups", false, false, fits<XDisplayGroup>},
    {L"SelectionGroups", false, false, fits<XSelectionGroup>},
    {L"CollisionGroups", false, false, fits<XCollisionGroup>},
    {L"SceneSettings", false, false, fits<XSceneSettings>},
};

bool isOriginNode(const sg::Node* node)
{
    return node && !node->getParent(0) && node->getName() == OriginEntry.name &&
           OriginEntry.fits(XObject(const_cast<sg::Node*>(node)));
}

/// The entry the object fills in its own scene, or null.
const FixedObject* fixedEntryOf(const XSceneObject& object)
{
    const sg::Node* node = object.getNode();
    if (!node || !object.Database().IsScene())
        return nullptr;
    const sg::Node* parent = node->getParent(0);
    for (const FixedObject& entry : FixedObjects) {
        if (node->getName() != entry.name)
            continue;
        const bool placedRight = entry.underOrigin ? isOriginNode(parent) : parent == nullptr;
        return placedRight && entry.fits(object) ? &entry : nullptr;
    }
    return nullptr;
}

} // namespace

bool XSceneObject::IsSceneOrigin() const { return fixedEntryOf(*this) == &FixedObjects[0]; }

bool XSceneObject::IsSystemObject() const { return fixedEntryOf(*this) != nullptr; }

bool XSceneObject::supportsDeletion() const { return !IsSystemObject(); }

bool XSceneObject::supportsRenaming() const { return !IsSystemObject(); }

bool XSceneObject::supportsReparenting() const
{
    const FixedObject* entry = fixedEntryOf(*this);
    return !entry || !entry->placed;
}

// Hierarchy walks that stop at the origin.

bool XSceneObject::HasParent() const
{
    const sg::Node* node = getNode();
    return XObject::HasParent() && !isOriginNode(node->getParent(0));
}

XObject XSceneObject::FindAncestor(const std::wstring& typeName, XComparisonMode mode) const
{
    XObject result = *this;
    for (XObject parent = Parent(); parent.IsValid() && !isOriginNode(parent.getNode()); parent = parent.Parent()) {
        if (!matchesType(parent, typeName, mode))
            break;
        result = parent;
    }
    return result;
}

} // namespace KQX
