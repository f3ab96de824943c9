#pragma once
/// \file
/// The application's observer interfaces: KQX::XSceneObserver hears the
/// events of every scene, KQX::XSettingsObserver those of the settings
/// database. Every default does nothing. Observers are kept, not owned, in
/// the application's lists, and notified in list order.

#include "core/database/XDatabaseChange.h"

namespace KQX {

class XScene;
class XSettings;

/// A committed change of a scene, with the scene it belongs to.
class XSceneChange : public XDatabaseChange {
public:
    XSceneChange(XScene& scene, const XDatabaseChange& change);
    XScene& Scene() const { return *m_scene; }

private:
    XScene* m_scene;
};

class XSceneObserver {
public:
    XSceneObserver() = default;
    XSceneObserver(const XSceneObserver&) = default;
    XSceneObserver& operator=(const XSceneObserver&) = default;
    virtual ~XSceneObserver() = default;

    virtual void OnSceneRegistered(XScene*) {}
    virtual void OnSceneCreated(XScene*) {}
    virtual void OnSceneLoaded(XScene*) {}
    virtual void OnSceneSelectionChanged(XScene*, bool) {}
    virtual void OnSceneTimeChanged(XScene*, bool) {}
    virtual void OnSceneChanged(const XSceneChange&, bool) {}
};

class XSettingsObserver {
public:
    XSettingsObserver() = default;
    XSettingsObserver(const XSettingsObserver&) = default;
    XSettingsObserver& operator=(const XSettingsObserver&) = default;
    virtual ~XSettingsObserver() = default;

    virtual void OnSettingsCreated(XSettings*) {}
    virtual void OnSettingsLoaded(XSettings*) {}
    virtual void OnSettingsChanged(XSettings*) {}
    virtual void OnSettingsRegistered(XSettings*) {}
};

} // namespace KQX
