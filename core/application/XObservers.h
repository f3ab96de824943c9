#pragma once
/// \file
/// The views of one committed change and the observer interfaces.
///
/// KQX::XSceneChange and KQX::XSettingsChange are read-only views of one
/// committed change of a scene or of the settings document: the generic
/// questions of XDatabaseChange plus the typed document. They are built on
/// the stack for one notification, copied freely, own nothing, and must not
/// be kept by an observer.
///
/// KQX::XSceneObserver hears the events of every scene, KQX::XSettingsObserver
/// those of the settings document. Every handler does nothing by default, so
/// an observer overrides only what it needs. Observers are kept, not owned,
/// in the application's lists, notified in registration order, and must
/// remove themselves before they are destroyed. The transient flag of a
/// change is the database commit's: true for a transient block (playback,
/// dragging a manipulator), false for a final commit.

#include "core/database/XDatabaseChange.h"

namespace KQX {

class XScene;
class XSettings;

/// A committed change of a scene, with the scene it belongs to.
class XSceneChange : public XDatabaseChange {
public:
    /// Copies the change; the scene is its database seen as a scene (null
    /// when the database is not one).
    explicit XSceneChange(const XDatabaseChange& change);
    XSceneChange(XScene& scene, const XDatabaseChange& change);
    XSceneChange(const XSceneChange&) = default;
    XSceneChange& operator=(const XSceneChange&) = default;

    XScene& Scene() const { return *m_scene; }

private:
    XScene* m_scene;
};

/// A committed change of the settings document.
class XSettingsChange : public XDatabaseChange {
public:
    /// Copies the change; its database is taken as the settings document.
    explicit XSettingsChange(const XDatabaseChange& change);
    XSettingsChange(const XSettingsChange&) = default;
    XSettingsChange& operator=(const XSettingsChange&) = default;

    XSettings& Settings() const { return *m_settings; }

private:
    XSettings* m_settings;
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
    virtual void OnSettingsChanged(const XSettingsChange&, bool) {}
    virtual void OnSettingsRegistered(XSettings*) {}
};

} // namespace KQX
