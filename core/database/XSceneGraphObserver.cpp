/*
 * Relays what a scene graph announces to its observers, namely loading, changes and the
 * controller's interaction events, to the hooks of the database facade. Nothing arrives until
 * Register() has put the object on the scene graph's observer list, and UnRegister() takes it off
 * again. Scene events are wrapped in an XDatabaseChange tied to the facade, while controller
 * events pass on with their arguments unchanged. The object keeps only references, so the facade
 * and the scene graph must outlive its use.
 */
#include "core/database/XSceneGraphObserver.h"

#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"
#include "database/changes/ChangeSet.h"

namespace KQX {

namespace {
constexpr int kImmediate = 1;
constexpr int kDeferred = 2;
} // namespace

XSceneGraphObserver::XSceneGraphObserver(XDatabase& database, XSceneGraph& sceneGraph)
    : m_database(database), m_sceneGraph(sceneGraph)
{
}

// The list is handed this bare pointer, and neither constructor nor destructor touches the list,
// so the owner must pair this with UnRegister() before destroying the object.
void XSceneGraphObserver::Register() { m_sceneGraph.observers.add(this, kDeferred); }

void XSceneGraphObserver::UnRegister() { m_sceneGraph.observers.remove(this, kImmediate); }

void XSceneGraphObserver::onSceneLoaded(sg::Scene*)
{
    const db::ChangeSet empty;
    m_database.onSceneLoaded(XDatabaseChange(m_database, empty));
}

void XSceneGraphObserver::onSceneChanged(sg::Scene*, const db::ChangeSet& changes, bool transient)
{
    // The pre-commit hook does not come this way; XSceneGraph calls it on the facade directly.
    m_database.onSceneChanged(XDatabaseChange(m_database, changes), transient);
}

void XSceneGraphObserver::onControllerEnter(sg::Scene* scene, int controller, int b, bool c, bool d, bool e)
{
    m_database.onControllerEnter(scene, controller, b, c, d, e);
}

void XSceneGraphObserver::onControllerExit(sg::Scene* scene, int controller, int b)
{
    m_database.onControllerExit(scene, controller, b);
}

void XSceneGraphObserver::onControllerCancel(sg::Scene* scene, int controller, int b)
{
    m_database.onControllerCancel(scene, controller, b);
}

void XSceneGraphObserver::onControllerReportSelection(sg::Scene* scene, std::vector<int>& items,
                                                      std::vector<int>& subItems, int mode)
{
    // Both vectors are passed on as non-const references, so the facade's hook can alter the
    // notifier's own lists.
    m_database.onControllerReportSelection(scene, items, subItems, mode);
}

void XSceneGraphObserver::onControllerReportCamera(sg::Scene* scene) { m_database.onControllerReportCamera(scene); }

void XSceneGraphObserver::onControllerTranslation(sg::Scene* scene, const KQP::Vector3& translation)
{
    m_database.onControllerTranslation(scene, translation);
}

void XSceneGraphObserver::onControllerRotation(sg::Scene* scene, const KQP::Vector3& angles, int order)
{
    m_database.onControllerRotation(scene, angles, order);
}

void XSceneGraphObserver::onControllerRotation(sg::Scene* scene, float angle, const KQP::Vector3& axis)
{
    m_database.onControllerRotation(scene, angle, axis);
}

void XSceneGraphObserver::onControllerScaleEnter(sg::Scene* scene) { m_database.onControllerScaleEnter(scene); }

void XSceneGraphObserver::onControllerScale(sg::Scene* scene, const KQP::Vector3& scale)
{
    m_database.onControllerScale(scene, scale);
}

} // namespace KQX
