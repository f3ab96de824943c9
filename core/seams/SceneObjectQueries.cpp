#include "core/seams/SceneObjectQueries.h"

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

namespace {

/// The first top-level node named `name` that the typed class `Handle`
/// accepts, as a `Handle`; empty when there is none.
template <class Handle>
Handle topLevelObject(const XScene& scene, const std::wstring& name)
{
    const XSceneGraph* graph = scene.SceneGraph();
    if (!graph)
        return Handle();
    const auto& roots = graph->getRootNodes();
    for (unsigned i = 0; i < roots.size(); ++i) {
        sg::Node* node = roots.getNode(i);
        if (!node || node->getParentCount() != 0 || node->getName() != name)
            continue;
        Handle object{XObject(node)};
        if (object.IsValid())
            return object;
    }
    return Handle();
}

} // namespace

XScene* OwningScene(const XObject& object)
{
    XDatabase& database = object.Database();
    return database.IsScene() ? dynamic_cast<XScene*>(&database) : nullptr;
}

XSelection SystemSelection(const XScene& scene) { return topLevelObject<XSelection>(scene, L"Selection"); }

XSceneSettings SystemSceneSettings(const XScene& scene)
{
    return topLevelObject<XSceneSettings>(scene, XSceneSettings::DefaultName);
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
