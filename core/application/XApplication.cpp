// KQX::XApplication: life, scenes, commands, frame, observers and logging.

#include "core/application/XApplication.h"

#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/database/XSceneGraph.h"
#include "core/plugins/XPluginManager.h"
#include "core/seams/LuaFrame.h"
#include "core/seams/MainLoop.h"
#include "core/lua/XLuaScript.h"
#include "core/python/XPythonScript.h"
#include "widgets/mainloop/AppMainLoop.h"

#include <cstdarg>

namespace KQX {

// Keeps the one application object alive from Startup to Shutdown and routes work from it to the
// scenes, the settings database, the script hosts and the logger. Switching scenes follows one
// path: the old active scene's selection is cleared, m_activeScene is moved, then the newly active
// scene is told it was loaded. Between Startup and Shutdown the list holds at least one scene and
// m_activeScene points into it, so the scene methods return it by reference without a check.
// Commands are kept as names and run on the active scene, leaving their objects in
// m_commandResults.
const std::wstring XApplication::InitializationScriptName = L"InitializeApplication.lua";
const std::wstring XApplication::SettingsFileName = L"settings.xml";

namespace {
XApplication*& instancePointer()
{
    // Returned by reference so that Instance can fill it and Shutdown can empty it. The null
    // initialiser is a constant, so the pointer is usable even during static initialisation.
    static XApplication* instance = nullptr;
    return instance;
}
} // namespace

XApplication& XApplication::Instance()
{
    XApplication*& instance = instancePointer();
    if (!instance)
        instance = new XApplication();
    return *instance;
}

XApplication* XApplication::Existing() { return instancePointer(); }

// Defined here because destroying the unique_ptr members needs the complete host and plug-in
// manager types, which the header only forward-declares.
XApplication::~XApplication() = default;

void XApplication::Startup(LuaPlus::LuaStateOwner* luaStateOwner, KQutils::BasicLogger* logger,
                           const wchar_t* executableDir)
{
    m_logger = logger;
    m_luaStateOwner = luaStateOwner;
    m_settings = new XSettings();
    m_settings->Register();
    auto* scene = new XScene();
    m_scenes.push_back(scene);
    // Set before Register, so code reached from the registration already finds this scene active.
    m_activeScene = scene;
    scene->Register();
    m_luaScript = std::make_unique<XLuaScript>(m_luaStateOwner);
    // Needs the Lua host made just above: without it the function returns and no table is filled.
    initAppScriptCommands();
    m_executableDir = executableDir ? executableDir : L"";
    m_pythonScript = std::make_unique<XPythonScript>();
    m_pluginManager = std::make_unique<XPluginManager>();
}

void XApplication::Shutdown()
{
    // Term runs on every scene while the hosts and the other scenes still exist; the hosts then go
    // before any scene is deleted.
    for (XScene* scene : m_scenes)
        scene->Term();
    m_luaScript.reset();
    m_pythonScript.reset();
    m_pluginManager.reset();
    for (XScene* scene : m_scenes) {
        // Each scene is made active while it unregisters, so m_activeScene does not point at one
        // deleted earlier in this loop.
        m_activeScene = scene;
        scene->Unregister();
        delete scene;
    }
    m_scenes.clear();
    if (m_settings) {
        m_settings->Unregister();
        delete m_settings;
    }
    m_activeScene = nullptr;
    m_settings = nullptr;
    m_luaStateOwner = nullptr;
    m_logger = nullptr;
    m_sceneObservers.clear();
    // Emptied before the delete, so Existing answers null while the destructor runs and a later
    // Instance call makes a new, empty application. No member may be touched after the delete.
    instancePointer() = nullptr;
    delete this;
}

// Scenes.

void XApplication::clearActiveSelection()
{
    if (m_activeScene)
        m_activeScene->ClearSelection();
}

void XApplication::activate(std::size_t index)
{
    m_activeScene = m_scenes[index];
    m_activeScene->NotifySceneLoaded();
}

// The scene leaves the list before it unregisters, so lookups made meanwhile no longer find it.
// Callers must first make another scene active, since m_activeScene is not adjusted here.
void XApplication::destroyScene(std::size_t index)
{
    XScene* scene = m_scenes[index];
    m_scenes.erase(m_scenes.begin() + static_cast<std::ptrdiff_t>(index));
    scene->Unregister();
    delete scene;
}

int XApplication::AddScene()
{
    clearActiveSelection();
    auto* scene = new XScene();
    m_scenes.push_back(scene);
    m_activeScene = scene;
    scene->Register();
    scene->New();
    scene->NotifySceneLoaded();
    return static_cast<int>(m_scenes.size()) - 1;
}

XScene& XApplication::RemoveScene() { return RemoveScene(ActiveSceneIndex()); }

XScene& XApplication::RemoveScene(int index)
{
    // Index 0 and indexes outside the list change nothing, not even the selection.
    if (index > 0 && index < static_cast<int>(m_scenes.size())) {
        clearActiveSelection();
        activateFirstScene();
        destroyScene(static_cast<std::size_t>(index));
    }
    return *m_activeScene;
}

void XApplication::activateFirstScene()
{
    // Observers and script handlers hold the active scene: they hear of the
    // change while the scene they held still exists.
    if (m_activeScene != m_scenes[0])
        activate(0);
}

XScene& XApplication::RemoveScenes()
{
    clearActiveSelection();
    activateFirstScene();
    // Destroying from the back keeps scene 0 in place: of three scenes, index 2 goes first, then
    // index 1.
    while (m_scenes.size() > 1)
        destroyScene(m_scenes.size() - 1);
    m_activeScene->New();
    return *m_activeScene;
}

XScene& XApplication::ClearScenes()
{
    clearActiveSelection();
    for (XScene* scene : m_scenes)
        scene->New();
    return *m_activeScene;
}

XScene& XApplication::GetScene(int index) const
{
    if (index >= 0 && index < static_cast<int>(m_scenes.size()))
        return *m_scenes[static_cast<std::size_t>(index)];
    return *m_activeScene;
}

XScene& XApplication::SetActiveScene(int index)
{
    // Asking for the scene that is already active keeps its selection and sends no loaded notice.
    if (index >= 0 && index < static_cast<int>(m_scenes.size()) && m_scenes[static_cast<std::size_t>(index)] &&
        m_scenes[static_cast<std::size_t>(index)] != m_activeScene) {
        clearActiveSelection();
        activate(static_cast<std::size_t>(index));
    }
    return *m_activeScene;
}

int XApplication::ActiveSceneIndex() const { return m_scenes.indexOf(m_activeScene); }

XScene& XApplication::ActivateNextScene()
{
    const int count = static_cast<int>(m_scenes.size());
    if (count < 2)
        return *m_activeScene;
    clearActiveSelection();
    // The remainder wraps past the end: from index 2 of 3 scenes, (2 + 1) % 3 gives 0.
    activate(static_cast<std::size_t>((ActiveSceneIndex() + 1) % count));
    return *m_activeScene;
}

XScene& XApplication::ActivatePreviousScene()
{
    const int count = static_cast<int>(m_scenes.size());
    if (count < 2)
        return *m_activeScene;
    clearActiveSelection();
    // Adding count keeps the left operand from going negative at index 0: with 3 scenes, (0 + 3 -
    // 1) % 3 gives 2, the last scene.
    activate(static_cast<std::size_t>((ActiveSceneIndex() + count - 1) % count));
    return *m_activeScene;
}

XScene* XApplication::GetSceneByName(const std::wstring& name) const
{
    for (XScene* scene : m_scenes)
        if (scene->SceneName() == name)
            return scene;
    return nullptr;
}

XDatabase* XApplication::GetDatabaseByID(int id) const
{
    for (XScene* scene : m_scenes)
        if (scene->DatabaseID() == id)
            return scene;
    if (m_settings && m_settings->DatabaseID() == id)
        return m_settings;
    return nullptr;
}

// Commands.

XApplication& XApplication::SetActiveCommandName(const std::wstring& name)
{
    m_activeCommandName = name;
    return *this;
}

XApplication& XApplication::SetLastCommandName(const std::wstring& name)
{
    m_lastCommandName = name;
    return *this;
}

// The name is resolved at each call, so the result follows the settings as they are now; without a
// settings database it is an empty object.
XObject XApplication::ActiveCommand() const { return m_settings ? m_settings->Object(m_activeCommandName) : XObject(); }

XObject XApplication::LastCommand() const { return m_settings ? m_settings->Object(m_lastCommandName) : XObject(); }

void XApplication::runCommand(const std::wstring& name)
{
    // The previous run's results are dropped first, so a reference held from CommandResults shows
    // the new run's objects.
    m_commandResults.clear();
    m_activeScene->RunCommand(name, m_commandResults);
}

void XApplication::runActiveCommand() { runCommand(Instance().m_activeCommandName); }

void XApplication::runLastCommand() { runCommand(Instance().m_lastCommandName); }

void XApplication::resetActiveCommand() { ActiveCommand().Initialize(); }

// Scripts and frame.

void XApplication::RunStartupScripts(const std::wstring& directory)
{
    // Plain concatenation: "/opt/app/" gives "/opt/app/InitializeApplication.lua", while
    // "/opt/app" would give "/opt/appInitializeApplication.lua".
    m_luaScript->RunScriptFromFile(directory + InitializationScriptName);
}

void XApplication::SetFrame(LuaFrame* frame, const std::wstring& frameName)
{
    m_frame = frame;
    m_frameName = frameName;
}

void XApplication::UpdateFrame()
{
    if (m_frame && !m_frameName.empty())
        m_frame->updateUI(m_frameName);
}

void XApplication::UpdateDisplay()
{
    if (wxUtils::AppMainLoop* loop = MainLoopEntry())
        loop->redraw();
}

void XApplication::Update()
{
    // The commits come first so that the frame and the display are refreshed from committed
    // values.
    m_settings->CommitTransient();
    for (XScene* scene : m_scenes)
        scene->CommitTransient();
    UpdateFrame();
    UpdateDisplay();
}

void XApplication::NotifyOnIdle() { m_pythonScript->NotifyIdle(); }

// Observers.

XApplication& XApplication::AddSceneObserver(XSceneObserver* observer)
{
    m_sceneObservers.appendUnique(observer);
    return *this;
}

XApplication& XApplication::AddSettingsObserver(XSettingsObserver* observer)
{
    m_settingsObservers.appendUnique(observer);
    return *this;
}

XApplication& XApplication::RemoveSceneObserver(XSceneObserver* observer)
{
    m_sceneObservers.removeValue(observer);
    return *this;
}

XApplication& XApplication::RemoveSettingsObserver(XSettingsObserver* observer)
{
    m_settingsObservers.removeValue(observer);
    return *this;
}

// Logging.

XApplication& XApplication::Log(KQutils::BasicLogger::Level level, const std::wstring& text)
{
    countError(level);
    if (m_logger)
        m_logger->log(level, text);
    return *this;
}

XApplication& XApplication::Log(KQutils::BasicLogger::Level level, const wchar_t* text)
{
    countError(level);
    if (m_logger)
        m_logger->log(level, text ? text : L"");
    return *this;
}

XApplication& XApplication::Log(KQutils::BasicLogger::Level level, const char* text)
{
    countError(level);
    if (m_logger)
        m_logger->log(level, text);
    return *this;
}

// The logging methods call this before they look for a logger, so the count rises even when the
// text goes nowhere.
void XApplication::countError(KQutils::BasicLogger::Level level)
{
    if (level == KQutils::BasicLogger::ERR)
        ++m_errorsLogged;
}

void XApplication::logFormattedV(KQutils::BasicLogger::Level level, const wchar_t* format, va_list args)
{
    countError(level);
    // Leaving here also spares the formatting when no logger would receive the text.
    if (!m_logger)
        return;
    const std::wstring text = KQutils::formatTruncated(SystemLogBufferSize, format, args);
    m_logger->log(level, text.c_str());
}

// Each generated method starts and ends its own va_list, because logFormattedV consumes the one it
// is given.
#define KQX_LOG_WITH_LEVEL(Name, level)                            \
    XApplication& XApplication::Name(const wchar_t* format, ...)   \
    {                                                              \
        va_list args;                                              \
        va_start(args, format);                                    \
        logFormattedV(level, format, args);                        \
        va_end(args);                                              \
        return *this;                                              \
    }
KQX_LOG_WITH_LEVEL(LogInformation, KQutils::BasicLogger::Info)
KQX_LOG_WITH_LEVEL(LogWarning, KQutils::BasicLogger::Warn)
KQX_LOG_WITH_LEVEL(LogError, KQutils::BasicLogger::ERR)
KQX_LOG_WITH_LEVEL(LogDebug, KQutils::BasicLogger::Debug)
#undef KQX_LOG_WITH_LEVEL

XApplication& XApplication::LogFormatted(KQutils::BasicLogger::Level level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logFormattedV(level, format, args);
    va_end(args);
    return *this;
}

} // namespace KQX
