#pragma once
/// \file
/// kalvora::Kalvora: the program's one wx application object. It owns the
/// start-up and the shutdown of the whole system.
///
/// Start-up (OnInit) runs five steps and stops at the first that fails:
/// the framework layer (environment, framework managers into VEK::gVEK,
/// log file, main loop), the application layer (libraries, core, documents,
/// app Lua functions, main window and its layout scripts), plug-ins and user
/// start-up scripts, the splash, and the finish (application and scene
/// scripts, a new scene, the window shown, "APPLICATION_FULLY_UP"). A failed
/// step has shown its message; the first idle event then closes the main
/// window (or ends the loop) and the whole shutdown runs as after a normal
/// session. When the framework layer itself fails there is neither a
/// window manager nor a main loop to act on that request: OnInit then tears
/// down what exists and answers false, so the program ends at once instead
/// of waiting for an idle event that never acts.
///
/// Shutdown: closing the main window logs "Kalvora terminating." and runs
/// the shutdown scripts; OnExit then saves the settings and deletes
/// everything in the reverse order of its making. The process's exit code
/// is always 0; scripts cannot change it.
///
/// Message boxes all go through wxUtils::KQMessageBox, whose sink the
/// program installs: each text is also logged, and with the command-line
/// option "unattended" no box is shown at all (the answer is the one of a
/// user closing it), so unattended runs never wait for a click.
///
/// GUI thread only.

#include "core/application/XObservers.h"
#include "core/application/XScriptBase.h"
#include "framework/app/VEKCommonApp.h"

#include <cstdint>
#include <memory>
#include <string>

namespace KQX {
class XScene;
}
namespace LuaPlus {
class LuaState;
}

class wxIdleEvent;

namespace wxUtils {
class KQSplash;
}

namespace kalvora {

class DocumentTitleObserver;
class KalvoraColours;
class KalvoraDocument;
class KalvoraFrame;
class LuaTables;
class ProgramMessageSink;

class Kalvora : public VEK::VEKCommonApp,
                public KQX::XSceneObserver,
                public KQX::XSettingsObserver,
                public KQX::XScriptBase {
public:
    /// `buildStamp` is the executable's build-stamp block (read by release builds).
    explicit Kalvora(const void* buildStamp);
    ~Kalvora() override;
    Kalvora(const Kalvora&) = delete;
    Kalvora& operator=(const Kalvora&) = delete;

    /// The one application object; null before it is made and after it is gone.
    static Kalvora* getApplication();

    KalvoraDocument* getSceneDocument() const { return m_sceneDocument.get(); }
    KalvoraDocument* getSettingsDocument() const { return m_settingsDocument.get(); }
    KalvoraFrame* getMainFrame() const { return m_mainFrame; }
    LuaTables* getLuaTables() const { return m_luaTables.get(); }
    /// "Kalvora": the caption of every message box of the program.
    static const wchar_t* getAppCaption() { return L"Kalvora"; }
    /// The process's exit status: 0, or kExitWorkLost after an unattended
    /// exit that could not keep the unsaved work.
    static int exitStatus();
    static void setExitStatus(int status);
    static constexpr int kExitWorkLost = 3;

    /// A message box captioned "Kalvora"; answers the button (2 Yes, 4 OK,
    /// 8 No, 16 Cancel). Start-up failures use style 5 (OK, centred).
    int showMessage(const std::wstring& text, long style = 5, bool* dontShowAgain = nullptr) const;
    /// An empty caption becomes "Kalvora".
    int showMessageWithCaption(const std::wstring& text, const std::wstring& caption, long style,
                               bool* dontShowAgain = nullptr) const;
    /// Style 261 (OK, centred, exclamation); an empty caption becomes "Kalvora Error".
    int showErrorMessage(const std::wstring& text, const std::wstring& caption = {},
                         bool* dontShowAgain = nullptr) const;

    /// Level 0 to 3 of gVEK's logger; nothing without a logger.
    void logInfo(const std::wstring& text) const;
    void logWarning(const std::wstring& text) const;
    void logError(const std::wstring& text) const;
    void logDebug(const std::wstring& text) const;

    /// Brings the splash to the front; false when none is shown.
    bool raiseSplash();
    /// Closes the splash once its minimum time has passed; true when none is
    /// left, false when it must stay.
    bool closeSplash();

    // The application's scene and settings file operations (the `app` Lua
    // functions call them).
    void loadSettings();
    void saveSettings();
    /// A new scene after the save prompt; nothing without scene document or frame.
    void newScene();
    /// Asks for a file (an empty `path`) or takes `path`, then opens it as the scene.
    void openScene(const std::wstring& path = {});
    /// Opens `path` as the scene; the title follows.
    void openSceneFile(const std::wstring& path);
    /// Opens entry `index` of the recent-files list (which offers to drop
    /// an entry that cannot be opened).
    void openRecentScene(int index);
    /// Whether the scene may close: true without unsaved changes, after the
    /// user's No, or after a successful save; false after Cancel or a
    /// failed save.
    bool canCloseScene();
    /// Whether the Script Editor's pages may close: asks about each
    /// modified page as canCloseScene asks about the scene. An unattended
    /// run keeps them in the state folder instead ("<title>.unsaved").
    bool canCloseScripts();
    void saveScene();
    /// Saves under a new name: asks for one when `path` is empty.
    void saveSceneAs(const std::wstring& path = {});
    /// Display name, blank, version, then "  -  " and "Untitled" or the
    /// document's title + ".kvx", and " *" while the scene has unsaved changes.
    std::wstring buildFrameTitle() const;
    /// The `app.path` answer for a folder name ("Executable", "Resources",
    /// "Plugins", "Scripts"; exact case); empty for any other name.
    std::wstring appPath(const std::wstring& folder) const;

    /// Asks for the exit: the next idle event acts on it, once.
    void requestExit() { m_exitRequested = true; }
    bool exitRequested() const { return m_exitRequested; }
    /// True once an exit request was acted on.
    bool exitHandled() const { return m_exitHandled; }

    // wxApp.
    bool OnInit() override;
    int OnExit() override;
    void OnFatalException() override;
    int FilterEvent(wxEvent& event) override;
    int MainLoop() override;
    void ExitMainLoop() override;
    void onMainFrameClosing() override;

    // Definitions and default objects of every settings database and scene.
    void OnSettingsRegistered(KQX::XSettings* settings) override;
    void OnSettingsCreated(KQX::XSettings* settings) override;
    void OnSceneRegistered(KQX::XScene* scene) override;
    void OnSceneCreated(KQX::XScene* scene) override;
    /// The main window's viewport follows the active scene.
    void OnSceneLoaded(KQX::XScene* scene) override;

protected:
    // The start-up steps, each true on success (virtual: the tests make one fail).
    virtual bool initFrameworkLayer();
    virtual bool initApplicationLayer();
    virtual bool initPlugins();
    virtual bool finishStartup();
    /// Calibrates the clock and makes the environment data and wx's global
    /// settings; false when the clock cannot be calibrated.
    virtual bool createEnvironment();

private:
    // Framework layer (KalvoraFramework.cpp).
    /// Makes the debug-hook loader (startupObjects.debugPluginLoader); in a
    /// development build it loads the hooks of the install's common and
    /// application plug-in folders and calls their preGVEKcreate.
    bool loadDebugPlugins();
    bool createFrameworkManagers();
    void writeStartupLines();
    void installCrashReport();
    bool loadFrameworkPlugins();
    bool runUserStartupScripts();
    bool runShutdownScripts();
    void destroyFrameworkManagers();
    void detachLogTargets();
    bool showSplash(const std::wstring& file);
    /// The Lua user-interface library's class and user-interface managers.
    void initLuaUserInterface();
    void terminateLuaUserInterface();

    // Application layer (KalvoraStartup.cpp).
    bool writeDefaultPreferences();
    void startCoreLibraries();
    /// Makes the program's colour observer, which adds the editor
    /// controls' display items now and whenever the colour manager rebuilds
    /// its defaults.
    void observeColours();
    bool createMainFrame();
    bool runUIScripts();
    bool checkStartupComplete() const;
    /// Runs every "*.lua" directly inside `folder` on the shared Lua state;
    /// false (after its message) at the first failing script or without the folder.
    bool runScriptFolder(const std::wstring& folder);
    void startKQXPluginManager();
    /// Runs the trusted scripts of "Attributes/"; false when one fails.
    bool runAttributeScripts();
    /// Lets `scene` run "Scene/InitializeScene.lua" for each new scene only
    /// when that file is trusted now.
    void trustSceneScript(KQX::XScene& scene);

    // Lua functions (AppLuaFunctions.cpp).
    void registerAppLuaFunctions();
    int luaExit(LuaPlus::LuaState* state);
    int luaFocusWindow(LuaPlus::LuaState* state);
    int luaLoadSettings(LuaPlus::LuaState* state);
    int luaNewScene(LuaPlus::LuaState* state);
    int luaOpenScene(LuaPlus::LuaState* state);
    int luaPath(LuaPlus::LuaState* state);
    int luaSaveScene(LuaPlus::LuaState* state);
    int luaSaveSceneAs(LuaPlus::LuaState* state);
    int luaSaveSettings(LuaPlus::LuaState* state);
    int luaSelect(LuaPlus::LuaState* state);
    int luaShowWindow(LuaPlus::LuaState* state);
    int luaUpdate(LuaPlus::LuaState* state);
    /// The optional string argument of an `app` function; empty when missing.
    std::wstring stringArgument(LuaPlus::LuaState* state) const;
    /// Runs `step` on the scene document with scene 0 active, then the
    /// scene's `finish` (New or Open) when it answered Done, and refreshes
    /// the title.
    template <class Step, class Finish>
    void runSceneDocumentStep(Step step, Finish finish, bool needsFrame);
    /// Ends a simulation run in progress (logged) before New or Open.
    void endSimulationRun(KQX::XScene& scene);
    void setFrameTitle();

    // Idle processing and the exit request (Kalvora.cpp).
    void onIdle(wxIdleEvent& event);
    void processExitRequest(bool requested);
    /// SIGTERM or SIGINT arrived: keeps unsaved work in the recovery file,
    /// then ends the session without a question.
    void stopOnSignal(int signal);
    /// Logs `why`, ends the modal dialogs as Cancel, keeps unsaved work in
    /// the recovery file and asks for the session's end without a question.
    void stopKeepingTheWork(const std::wstring& why);
    /// Watches the display's loss, the main window's destruction from
    /// outside and Escape taps (DisplayWatch.h).
    void watchTheDisplay();
    /// The process is about to end (the display is gone, a fatal signal):
    /// logs `why` and keeps unsaved work in the recovery file, touching no
    /// window.
    void keepTheWorkAsItStands(const wchar_t* why);
    /// keepTheWorkAsItStands for a fatal signal.
    void keepTheWorkBeforeAFatalEnd() { keepTheWorkAsItStands(L"Kalvora:: A fatal signal: keeping the scene before the end."); }
    /// A recovery file newer than its scene (or of an unnamed scene) that an
    /// earlier run kept: it enters the file history and the user may open
    /// it (unattended: a log line). RecoveryOffer.cpp.
    void offerRecoveredWork();
    /// The newest such file and its scene (empty for an unnamed one);
    /// empty when there is none.
    std::wstring recoveredWork(std::wstring& scene) const;
    /// Everything OnExit deletes, in its order; safe to run on a partial start.
    void teardown();

    std::unique_ptr<KalvoraDocument> m_sceneDocument;
    /// Observes m_sceneDocument while both live: the title's unsaved mark.
    std::unique_ptr<DocumentTitleObserver> m_titleObserver;
    std::unique_ptr<KalvoraDocument> m_settingsDocument;
    std::unique_ptr<LuaTables> m_luaTables;
    /// Lives from the application layer's start until the colour manager goes.
    std::unique_ptr<KalvoraColours> m_colours;
    /// The debug-hook plug-ins, from the framework layer's start to its end.
    std::unique_ptr<VEK::DebugPluginLoader> m_debugPlugins;
    /// The first error of the user's start-up scripts, shown in the status
    /// bar once the window is up; empty when they ran cleanly.
    std::wstring m_startupScriptError;
    KalvoraFrame* m_mainFrame = nullptr; ///< destroyed by wx
    std::unique_ptr<ProgramMessageSink> m_messageSink;
    const void* m_buildStamp;
    std::uint64_t m_clockTicks = 0;
    bool m_exitRequested = false;
    /// The shown splash; it nulls this pointer when it closes.
    wxUtils::KQSplash* m_splash = nullptr;
    /// A failed start-up closes the window without asking about the scene.
    bool m_forceExit = false;
    /// Another client destroyed the main window: the session ends as on SIGTERM.
    bool m_mainWindowLost = false;
    bool m_exitHandled = false;
    bool m_fatalHandled = false;
    int m_eventSequence = 0;
    bool m_coreStarted = false;
    bool m_observing = false;
};

} // namespace kalvora
