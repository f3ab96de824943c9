// The fixed objects of a scene that their classes keep from being deleted,
// renamed or moved: each is looked for among the fixed objects of the
// object's own scene, so every open scene protects its own, active or not.

#include "core/application/XScene.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"

namespace KQX {

namespace {

/// The object and one of the given fixed objects are the same valid object.
template <class... Fixed>
bool isOneOf(const XObject& object, const Fixed&... fixed)
{
    return object.IsValid() && ((fixed.IsValid() && object.Is(fixed)) || ...);
}

} // namespace

bool XCamera::isSystemCamera() const
{
    const XScene& scene = Scene();
    return isOneOf(*this, scene.PerspectiveCamera(), scene.TopCamera(), scene.FrontCamera(), scene.SideCamera());
}

bool XGrid::isSystemGrid() const { return isOneOf(*this, Scene().Grid()); }

bool XObjectGroup::isSystemGroup() const
{
    const XScene& scene = Scene();
    return isOneOf(*this, scene.DisplayGroups(), scene.SelectionGroups(), scene.CollisionGroups());
}

} // namespace KQX
