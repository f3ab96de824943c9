#pragma once
/// \file
/// KQX::XSettings: the settings database, a facade that holds one settings
/// object per command, the translators and the scene settings object (at
/// the path "SceneSettings"). Its events go to the application's settings
/// observers, in list order, each with the settings database.

#include "core/application/XObservers.h"
#include "core/database/XDatabase.h"

namespace KQX {

class XSettings : public XDatabase {
public:
    /// The undo limit of the settings database.
    static constexpr int MaximumUndoSteps = 100000;
    /// The path and node type of the scene settings object.
    static const std::wstring SceneSettingsPath; ///< "SceneSettings"

    XSettings();

    /// The base Register, then NotifySettingsRegistered.
    void Register() override;

    /// Empties the database and binds a fresh scene settings object, as one
    /// document-level change that leaves no undo step; tells the observers
    /// OnSettingsCreated, then OnSettingsLoaded.
    XSettings& New();
    /// The same after loading a file: removes invalid connections instead of
    /// emptying, and binds (making when missing) the scene settings object.
    XSettings& Open();
    /// Imports the file into the application's active scene through the
    /// translator filed under the file's key (TranslatorKey with the
    /// translators, so the longest registered extension wins) in the
    /// application's settings database. True when a translator that
    /// imports ran and succeeded; otherwise logs "Unable to import the file
    /// at "<path>"", after "There are no file translators which support
    /// importing from the format ("<key>")" when the translator found does
    /// not import.
    bool ImportFile(const std::wstring& path);
    /// The same into `scene`.
    bool ImportFile(const std::wstring& path, XScene& scene);
    /// Exports the active scene to the file the same way, through this
    /// database's translators ("Unable to export the file to "<path>"",
    /// "There are no file translators which support exporting to the
    /// format ("<key>")").
    bool ExportFile(const std::wstring& path);
    /// The same from `scene`.
    bool ExportFile(const std::wstring& path, XScene& scene);
    void NotifySettingsCreated();
    void NotifySettingsLoaded();
    void NotifySettingsChanged(const XSettingsChange& change, bool transient);
    void NotifySettingsRegistered();

    /// The scene settings object (empty before New or Open).
    const XObject& SceneSettings() const { return m_sceneSettings; }

    /// A load of the settings' scene graph: NotifySettingsLoaded.
    void onSceneLoaded(const XDatabaseChange& change) override;
    /// Every committed change (an edit, an undo or redo, a script's change)
    /// goes to the settings observers as a settings change.
    void onSceneChanged(const XDatabaseChange& change, bool transient) override;

private:
    /// Calls `handler` of every settings observer of the application, in
    /// list order, skipping null entries.
    template <typename... Params, typename... Args>
    void notify(void (XSettingsObserver::*handler)(Params...), Args&&... args);

    /// The shared document-level change of New and Open.
    XSettings& reset(bool keepContent);
    /// Binds the scene settings node, making one with the scene settings'
    /// defaults when there is none; a node of another type in its place is
    /// renamed aside with a warning.
    void bindSceneSettings();

    XObject m_sceneSettings;
};

} // namespace KQX
