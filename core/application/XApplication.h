#pragma once
/// \file
/// KQX::XApplication: the one process-wide object of the core library.
///
/// It owns the settings database, the open scenes (one of them active; scene
/// 0 is never removed), the Lua and Python script hosts and the plug-in
/// manager; it borrows the framework's Lua state owner and logger. It keeps
/// the application's scene and settings observer lists (not owned), the
/// active and last command names, and the Lua frame it refreshes.
///
/// Life: created empty by the first Instance call (observers may be added,
/// logging is silent); Startup registers the settings database and scene 0,
/// makes the hosts and fills the Lua table `app`; Shutdown unregisters and
/// destroys everything, the singleton included. GUI thread only.
///
/// Settings file. SaveSettings writes the settings database's XML form
/// through a temporary file renamed over the target, so a failed save keeps
/// the previous file. LoadSettings of an existing file that cannot be
/// parsed keeps that file as a backup beside it ("<file>.bak", then
/// ".bak1", ...), logs what happened, and leaves fresh default settings, so
/// saving at exit cannot silently replace the user's file. SettingsFilePath
/// gives the usual place: $KALVORA_SETTINGS_DIR when set (tests), else
/// $XDG_CONFIG_HOME/kalvora/, else ~/.config/kalvora/.
///
/// Log texts are never format strings: names and paths reach the printf-style
/// calls only as arguments.

#include "core/application/XObservers.h"
#include "core/application/XScriptBase.h"
#include "core/objects/XObject.h"
#include "platform/kqutils/BasicLogger.h"
#include "platform/kqutils/Vector.h"

#include <memory>
#include <string>

namespace LuaPlus {
class LuaState;
class LuaStateOwner;
} // namespace LuaPlus

namespace KQX {

class LuaFrame;
class XDatabase;
class XLuaScript;
class XPluginManager;
class XPythonScript;
class XScene;
class XSettings;

class XApplication : public XScriptBase {
public:
    /// Wide characters of the printf-style logging buffer.
    static constexpr int SystemLogBufferSize = 16384;
    static const std::wstring InitializationScriptName; ///< "InitializeApplication.lua"
    /// The settings file's name inside SettingsDirectory.
    static const std::wstring SettingsFileName; ///< "settings.xml"

    /// The singleton, created on first use.
    static XApplication& Instance();
    /// The singleton when it exists, else null (never creates it).
    static XApplication* Existing();

    ~XApplication() override;
    XApplication(const XApplication&) = delete;
    XApplication& operator=(const XApplication&) = delete;

    /// Keeps the logger and the Lua state, registers the settings database
    /// and scene 0, makes the Lua host and the table `app`, keeps the
    /// executable directory, makes the Python host and the plug-in manager.
    void Startup(LuaPlus::LuaStateOwner* luaStateOwner, KQutils::BasicLogger* logger, const wchar_t* executableDir);
    /// Ends every scene, destroys the hosts, unregisters and destroys the
    /// scenes and the settings database, then the singleton itself.
    void Shutdown();

    // Accessors.
    XSettings& Settings() const { return *m_settings; }
    XScene& ActiveScene() const { return *m_activeScene; }
    XLuaScript& LuaScript() const { return *m_luaScript; }
    /// True between Startup and Shutdown (the Lua host exists).
    bool HasLuaScript() const { return m_luaScript != nullptr; }
    XPythonScript& PythonScript() const { return *m_pythonScript; }
    XPluginManager& PluginManager() const { return *m_pluginManager; }
    const std::wstring& ExecutableDir() const { return m_executableDir; }
    unsigned SceneCount() const { return static_cast<unsigned>(m_scenes.size()); }
    KQutils::Vector<XSceneObserver*>& SceneObservers() { return m_sceneObservers; }
    KQutils::Vector<XSettingsObserver*>& SettingsObservers() { return m_settingsObservers; }

    // Scenes.
    /// Adds a scene, makes it active, registers and resets it; its index.
    int AddScene();
    /// Removes the active scene unless it is scene 0; scene 0 is then active
    /// (observers hear it was loaded before the removed scene goes).
    XScene& RemoveScene();
    /// Removes the scene at the index when 0 < index < count; scene 0 active.
    XScene& RemoveScene(int index);
    /// Removes every scene but scene 0, which becomes active and is reset.
    XScene& RemoveScenes();
    /// Resets every scene; answers the active one.
    XScene& ClearScenes();
    /// The scene at the index; the active scene for an index outside the list.
    XScene& GetScene(int index) const;
    XScene& SetActiveScene(int index);
    int ActiveSceneIndex() const;
    XScene& ActivateNextScene();
    XScene& ActivatePreviousScene();
    XScene* GetSceneByName(const std::wstring& name) const;
    /// The scene (else the settings database) whose database id is `id`, or null.
    XDatabase* GetDatabaseByID(int id) const;

    // Commands.
    std::wstring ActiveCommandName() const { return m_activeCommandName; }
    std::wstring LastCommandName() const { return m_lastCommandName; }
    XApplication& SetActiveCommandName(const std::wstring& name);
    XApplication& SetLastCommandName(const std::wstring& name);
    /// The settings object at the active (last) command name; empty when none.
    XObject ActiveCommand() const;
    XObject LastCommand() const;
    /// The objects the last command run by name through this class produced.
    const KQutils::Vector<XObject>& CommandResults() const { return m_commandResults; }

    // Scripts and frame.
    /// Runs `directory` + "InitializeApplication.lua" through the Lua host
    /// (the directory must end with a separator).
    void RunStartupScripts(const std::wstring& directory);
    void SetFrame(LuaFrame* frame, const std::wstring& frameName);
    void UpdateFrame();
    void UpdateDisplay();
    /// Commits the transient changes of the settings and of every scene,
    /// then refreshes the frame and the display.
    void Update();
    void NotifyOnIdle();

    // Observers; each answers the application.
    XApplication& AddSceneObserver(XSceneObserver* observer);
    XApplication& AddSettingsObserver(XSettingsObserver* observer);
    XApplication& RemoveSceneObserver(XSceneObserver* observer);
    XApplication& RemoveSettingsObserver(XSettingsObserver* observer);

    // Logging; silent without a logger. Each answers the application.
    XApplication& Log(KQutils::BasicLogger::Level level, const std::wstring& text);
    XApplication& Log(KQutils::BasicLogger::Level level, const wchar_t* text);
    XApplication& Log(KQutils::BasicLogger::Level level, const char* text);
    /// printf-style into SystemLogBufferSize characters (longer output cut).
    XApplication& LogFormatted(KQutils::BasicLogger::Level level, const wchar_t* format, ...);
    XApplication& LogInformation(const wchar_t* format, ...);
    XApplication& LogWarning(const wchar_t* format, ...);
    XApplication& LogError(const wchar_t* format, ...);
    XApplication& LogDebug(const wchar_t* format, ...);
    /// How many errors were logged through the functions above (with or
    /// without a logger): a caller compares it before and after a step to
    /// learn whether the step said what went wrong.
    unsigned long ErrorsLogged() const { return m_errorsLogged; }

    // Settings file.
    /// Saves the settings database; false when the file could not be
    /// written completely (the previous file then stays).
    bool SaveSettings(const std::wstring& path) const;
    /// Loads the settings database; false, leaving fresh defaults, when the
    /// file is missing or unreadable (an unreadable existing file is backed
    /// up, see above).
    bool LoadSettings(const std::wstring& path);
    /// The settings folder (ends with "/"); created when missing.
    static std::wstring SettingsDirectory();
    /// SettingsDirectory() + SettingsFileName.
    static std::wstring SettingsFilePath();

protected:
    void runCommand(const std::wstring& name);
    void runActiveCommand();
    void runLastCommand();
    void resetActiveCommand();

    // The functions of the Lua table `app`.
    int Application_Command(LuaPlus::LuaState* state);
    int Application_ResetActiveCommand(LuaPlus::LuaState* state);
    int Application_RunActiveCommand(LuaPlus::LuaState* state);
    int Application_RunLastCommand(LuaPlus::LuaState* state);
    int Application_RunCommand(LuaPlus::LuaState* state);
    int Application_Scene(LuaPlus::LuaState* state);
    /// Fills the global table `app` (made when missing) with the five functions.
    void initAppScriptCommands();

private:
    XApplication() = default;

    /// Clears the selection of the active scene.
    void clearActiveSelection();
    /// Makes the scene at the index active and tells it it was loaded.
    void activate(std::size_t index);
    /// activate(0) unless scene 0 is already active.
    void activateFirstScene();
    /// Unregisters and destroys the scene at the index and erases it.
    void destroyScene(std::size_t index);
    /// Counts an error for ErrorsLogged.
    void countError(KQutils::BasicLogger::Level level);
    /// Passes a formatted text to the logger's wide log.
    void logFormattedV(KQutils::BasicLogger::Level level, const wchar_t* format, va_list args);
    /// Keeps an unreadable settings file beside itself; logs what happened.
    void backUpUnreadableSettings(const std::wstring& path);

    KQutils::Vector<XScene*> m_scenes;
    KQutils::Vector<XSceneObserver*> m_sceneObservers;
    KQutils::Vector<XSettingsObserver*> m_settingsObservers;
    XScene* m_activeScene = nullptr;
    XSettings* m_settings = nullptr;
    std::wstring m_activeCommandName;
    std::wstring m_lastCommandName;
    KQutils::Vector<XObject> m_commandResults;
    std::unique_ptr<XLuaScript> m_luaScript;
    std::unique_ptr<XPythonScript> m_pythonScript;
    LuaPlus::LuaStateOwner* m_luaStateOwner = nullptr;
    KQutils::BasicLogger* m_logger = nullptr;
    unsigned long m_errorsLogged = 0;
    LuaFrame* m_frame = nullptr;
    std::wstring m_frameName;
    std::unique_ptr<XPluginManager> m_pluginManager;
    std::wstring m_executableDir;
};

} // namespace KQX
