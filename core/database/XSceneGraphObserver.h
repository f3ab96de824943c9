#pragma once
/// \file
/// KQX::XSceneGraphObserver: the bridge from a scene graph's notifications
/// to its database facade's hooks. Registered in deferred mode (an observer
/// added during a notification joins after it) and unregistered in
/// immediate mode (a notification under way skips it at once).

#include "scenegraph/scene/SceneObserver.h"

namespace KQX {

class XDatabase;
class XSceneGraph;

class XSceneGraphObserver : public sg::SceneObserver {
public:
    XSceneGraphObserver(XDatabase& database, XSceneGraph& sceneGraph);
    XSceneGraphObserver(const XSceneGraphObserver&) = delete;
    XSceneGraphObserver& operator=(const XSceneGraphObserver&) = delete;

    void Register();
    void UnRegister();

    /// The database's onSceneLoaded with an empty change.
    void onSceneLoaded(sg::Scene* scene) override;
    void onSceneChanged(sg::Scene* scene, const db::ChangeSet& changes, bool transient) override;
    void onControllerEnter(sg::Scene* scene, int controller, int b, bool c, bool d, bool e) override;
    void onControllerExit(sg::Scene* scene, int controller, int b) override;
    void onControllerCancel(sg::Scene* scene, int controller, int b) override;
    void onControllerReportSelection(sg::Scene* scene, std::vector<int>& items, std::vector<int>& subItems,
                                     int mode) override;
    void onControllerReportCamera(sg::Scene* scene) override;
    void onControllerTranslation(sg::Scene* scene, const KQP::Vector3& translation) override;
    void onControllerRotation(sg::Scene* scene, const KQP::Vector3& angles, int order) override;
    void onControllerRotation(sg::Scene* scene, float angle, const KQP::Vector3& axis) override;
    void onControllerScaleEnter(sg::Scene* scene) override;
    void onControllerScale(sg::Scene* scene, const KQP::Vector3& scale) override;

private:
    XDatabase& m_database;
    XSceneGraph& m_sceneGraph;
};

} // namespace KQX
