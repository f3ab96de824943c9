#include "core/seams/SceneObjectQueries.h"

#include "core/application/XScene.h"

namespace KQX {

XScene* OwningScene(const XObject& object)
{
    XDatabase& database = object.Database();
    return database.IsScene() ? dynamic_cast<XScene*>(&database) : nullptr;
}

SelectionSupportPredicate& InstalledSelectionSupport()
{
    static SelectionSupportPredicate predicate = nullptr;
    return predicate;
}

bool ObjectSupportsSelection(const XObject& object)
{
    const SelectionSupportPredicate predicate = InstalledSelectionSupport();
    return predicate ? predicate(object) : true;
}

} // namespace KQX
