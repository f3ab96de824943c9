/*
 * Passes notifications to scene observers along two ways. A database notification reaches
 * SceneObserver, which casts the database and calls the scene-typed handler with the same
 * arguments. A controller event starts at a Scene method and goes through broadcast to the
 * observers in the scene's list. Where commitTransient follows the broadcast, it runs after the
 * last handler has returned, so what the handlers did comes before the commit.
 */
#include "scenegraph/scene/SceneObserver.h"

#include "scenegraph/scene/Scene.h"

namespace sg {

void SceneObserver::onDatabaseChanged(db::Database* database, const db::ChangeSet& changes, bool transient)
{
    // For a database that is no scene the cast gives null and the notification ends here. A
    // subclass that overrides this method without calling it gets no onSceneChanged.
    if (Scene* scene = dynamic_cast<Scene*>(database))
        onSceneChanged(scene, changes, transient);
}

void SceneObserver::postDatabaseChanged(db::Database* database, bool transient)
{
    if (Scene* scene = dynamic_cast<Scene*>(database))
        postSceneChanged(scene, transient);
}

// Controller events: each goes to every scene observer in list order; most
// then report the transient changes gathered so far.

template <typename... Params, typename... Args>
void Scene::broadcast(void (SceneObserver::*handler)(Params...), Args&&... args)
{
    // The count is read again every round: observers added meanwhile are reached.
    observers.beginNotifying();
    // Observers of other kinds are passed over. The arguments go on as lvalues, not forwarded,
    // because one set serves every round.
    for (std::size_t i = 0; i < observers.size(); ++i)
        if (auto* observer = dynamic_cast<SceneObserver*>(observers.at(i)))
            (observer->*handler)(args...);
    observers.applyPendingChanges();
}

void Scene::onControllerEnter(int controller, int b, bool c, bool d, bool e)
{
    broadcast(&SceneObserver::onControllerEnter, this, controller, b, c, d, e);
}

void Scene::onControllerExit(int controller, int b) { broadcast(&SceneObserver::onControllerExit, this, controller, b); }

void Scene::onControllerCancel(int controller, int b)
{
    // The scene cancels first, so handlers meet it with that already done.
    cancel();
    broadcast(&SceneObserver::onControllerCancel, this, controller, b);
    commitTransient();
}

void Scene::onControllerReportSelection(std::vector<int>& items, std::vector<int>& subItems, int mode)
{
    // Both lists go by reference: what one observer changes, later observers and the caller see.
    broadcast<Scene*, std::vector<int>&, std::vector<int>&, int>(&SceneObserver::onControllerReportSelection, this,
                                                                  items, subItems, mode);
    commitTransient();
}

void Scene::onControllerReportCamera()
{
    broadcast(&SceneObserver::onControllerReportCamera, this);
    commitTransient();
}

void Scene::onControllerTranslation(const KQP::Vector3& translation)
{
    broadcast<Scene*, const KQP::Vector3&>(&SceneObserver::onControllerTranslation, this, translation);
    commitTransient();
}

void Scene::onControllerRotation(float angle, const KQP::Vector3& axis)
{
    // The parameter types are spelled out to choose between the two onControllerRotation
    // overloads.
    broadcast<Scene*, float, const KQP::Vector3&>(&SceneObserver::onControllerRotation, this, angle, axis);
    commitTransient();
}

void Scene::onControllerRotation(const KQP::Vector3& angles, int order)
{
    broadcast<Scene*, const KQP::Vector3&, int>(&SceneObserver::onControllerRotation, this, angles, order);
    commitTransient();
}

void Scene::onControllerScaleEnter()
{
    broadcast(&SceneObserver::onControllerScaleEnter, this);
    commitTransient();
}

void Scene::onControllerScale(const KQP::Vector3& scale)
{
    broadcast<Scene*, const KQP::Vector3&>(&SceneObserver::onControllerScale, this, scale);
    commitTransient();
}

void Scene::onControllerTiming(float a, float b)
{
    broadcast(&SceneObserver::onControllerTiming, this, a, b);
    commitTransient();
}

// Like enter and exit, these commit nothing.
void Scene::onAnimatedCameraStart() { broadcast(&SceneObserver::onAnimatedCameraStart, this); }
void Scene::onAnimatedCameraEnd() { broadcast(&SceneObserver::onAnimatedCameraEnd, this); }

} // namespace sg
