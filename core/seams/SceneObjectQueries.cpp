/*
 * Answers which scene owns an object and whether it may be selected, letting one process-wide
 * predicate override the object's own answer.
 */
#include "core/seams/SceneObjectQueries.h"

#include "core/application/XScene.h"
#include "core/objects/XSceneObject.h"

namespace KQX {

XScene* OwningScene(const XObject& object)
{
    XScene& scene = XSceneObject(object).Scene();
    // The undefined scene is one shared object, recognised by its address.
    return &scene == &XScene::Undefined ? nullptr : &scene;
}

SelectionSupportPredicate& InstalledSelectionSupport()
{
    // Returned by reference, so callers install a predicate by assigning to the result.
    static SelectionSupportPredicate predicate = nullptr;
    return predicate;
}

bool ObjectSupportsSelection(const XObject& object)
{
    const SelectionSupportPredicate predicate = InstalledSelectionSupport();
    return predicate ? predicate(object) : XSceneObject(object).SupportsSelection();
}

} // namespace KQX
