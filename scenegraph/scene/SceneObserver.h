#pragma once
/// \file
/// sg::SceneObserver: the observer interface of a scene. A database observer
/// that turns the database's change notifications into scene-typed ones and
/// hears the controller events that the viewport's manipulators report
/// through the scene (sg::Scene::onControllerEnter and the others). Every
/// handler does nothing here.
///
/// Observers are kept in the scene's own observer list, in registration
/// order; an observer removes itself before it is destroyed.

#include "database/changes/DatabaseObserver.h"
#include "numerics/Math3D.h"

#include <vector>

namespace sg {

class Scene;

class SceneObserver : public db::DatabaseObserver {
public:
    SceneObserver() = default;
    SceneObserver(const SceneObserver&) = default;
    SceneObserver& operator=(const SceneObserver&) = default;
    ~SceneObserver() override = default;

    /// onSceneChanged when the database is a scene.
    void onDatabaseChanged(db::Database* database, const db::ChangeSet& changes, bool transient) override;
    /// postSceneChanged when the database is a scene.
    void postDatabaseChanged(db::Database* database, bool transient) override;

    /// A hook for the scene's owner; the scene graph never calls it.
    virtual void onSceneLoaded(Scene*) {}
    virtual void onSceneChanged(Scene*, const db::ChangeSet&, bool) {}
    virtual void postSceneChanged(Scene*, bool) {}
    virtual void onControllerEnter(Scene*, int, int, bool, bool, bool) {}
    virtual void onControllerExit(Scene*, int, int) {}
    /// A hook for observers; the scene graph never calls it.
    virtual void onControllerUpdate(int, int) {}
    virtual void onControllerCancel(Scene*, int, int) {}
    virtual void onControllerReportSelection(Scene*, std::vector<int>&, std::vector<int>&, int) {}
    virtual void onControllerReportCamera(Scene*) {}
    /// A hook for observers; the scene graph never calls it.
    virtual void onControllerTranslationEnter(Scene*) {}
    virtual void onControllerTranslation(Scene*, const KQP::Vector3&) {}
    /// Euler angles and a rotation order.
    virtual void onControllerRotation(Scene*, const KQP::Vector3&, int) {}
    /// An angle and an axis.
    virtual void onControllerRotation(Scene*, float, const KQP::Vector3&) {}
    virtual void onControllerScaleEnter(Scene*) {}
    virtual void onControllerScale(Scene*, const KQP::Vector3&) {}
    virtual void onControllerTiming(Scene*, float, float) {}
    virtual void onAnimatedCameraStart(Scene*) {}
    virtual void onAnimatedCameraEnd(Scene*) {}
};

} // namespace sg
