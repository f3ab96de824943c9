// kalvora::Kalvora: start-up steps 2, 3 and 5 (application layer, plug-ins
// and user scripts, finish) and the definitions every settings database and
// scene receives.
#include "app/Definitions.h"
#include "app/DocumentTitleObserver.h"
#include "app/Kalvora.h"
#include "app/KalvoraColours.h"
#include "app/KalvoraDocument.h"
#include "app/KalvoraFrame.h"
#include "app/LuaTables.h"
#include "app/ScriptFolders.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/plugins/XPluginManager.h"
#include "core/python/XPythonScript.h"
#include "database/Library.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/StatusBarError.h"
#include "framework/windows/WindowManager.h"
#include "scenegraph/Library.h"
#include "simulation/XSimulation.h"
#include "simulation/XSimulationScripts.h"

#include <wx/filename.h>

namespace kalvora {

namespace {

constexpr const wchar_t* kFontKey = L"Preferences/ScriptEditor/Font";
constexpr const wchar_t* kFontSizeKey = L"Preferences/ScriptEditor/FontSize";

std::wstring scriptsDir() { return VEK::gVEK.envData->getAppScriptsDir().ToStdWstring(); }

/// True for a missing folder or one the script rule trusts (a refused one is logged).
bool folderUsable(const std::wstring& folder)
{
    // Only `found` counts; the list is dropped. A refused folder gives found = false while
    // DirExists() is true, so the answer is false. A missing one gives false for both, so the
    // answer is true and the caller's own script check decides.
    bool found = false;
    listScriptFolder(folder, found);
    return found || !wxFileName::DirExists(folder);
}

} // namespace

// The order carries the checks: writeDefaultPreferences() answers false without environment data,
// which startCoreLibraries() dereferences untested, and the chain at the end stops at its first
// failure, so runUIScripts() is reached only after createMainFrame() has succeeded.
bool Kalvora::initApplicationLayer()
{
    showSplash(L"kalvoraSplash.png");
    if (!writeDefaultPreferences())
        return false;
    startCoreLibraries();
    registerAppLuaFunctions();
    observeColours();
    return createMainFrame() && runUIScripts() && checkStartupComplete();
}

void Kalvora::observeColours()
{
    if (!m_colours)
        m_colours = std::make_unique<KalvoraColours>();
}

bool Kalvora::writeDefaultPreferences()
{
    VEK::EnvData* env = VEK::gVEK.envData;
    if (!env) {
        showMessage(L"Error accessing environment data...");
        return false;
    }
    // Only where the user has no choice of their own yet: a start never
    // overwrites the preferences.
    if (env->configGetType(kFontKey) == 0)
        env->configWrite(kFontKey, L"Courier New");
    if (env->configGetType(kFontSizeKey) == 0)
        env->configWrite(kFontSizeKey, L"10");
    return true;
}

// Needs gVEK.envData and gVEK.scriptManager, both used without a test. The two documents come near
// the end because they wrap the scene graphs of settings and a scene that Startup() creates.
void Kalvora::startCoreLibraries()
{
    VEK::EnvData& env = *VEK::gVEK.envData;
    db::initLibrary(VEK::gVEK.logger, L"kalvora", env.getVersionNumber().ToStdWstring());
    sg::initLibrary(VEK::gVEK.logger);
    m_coreStarted = true;
    KQX::XApplication& application = KQX::XApplication::Instance();
    // Before the core starts: it registers and creates the settings and the
    // first scene during Startup, and the definitions come from here.
    application.AddSceneObserver(this);
    application.AddSettingsObserver(this);
    m_observing = true;
    application.Startup(VEK::gVEK.scriptManager->getLuaStateOwner(), VEK::gVEK.logger,
                        env.getAppExecutableDir().wc_str());
    // The engines join the main loop, which exists by now.
    KQXSimulation::XSimulation::Instance().Startup();
    // The lambda reads m_sceneDocument at each call, so it can be installed before that document
    // is made below; until then the path is empty.
    KQXSimulation::XSimulationScripts::SetScenePathSource(
        [this] { return m_sceneDocument ? m_sceneDocument->getFilename() : std::wstring(); });
    loadSettings();
    // Descriptor 1 feeds the log here: printed text reaches it through the
    // host alone.
    application.PythonScript().SetEchoToProcessStreams(false);
    application.PythonScript().Initialise();
    m_settingsDocument = std::make_unique<KalvoraDocument>(*application.Settings().SceneGraph(), L"kvx");
    m_sceneDocument = std::make_unique<KalvoraDocument>(*application.GetScene(0).SceneGraph(), L"kvx");
    m_titleObserver = std::make_unique<DocumentTitleObserver>([this] { setFrameTitle(); });
    m_sceneDocument->observers.add(m_titleObserver.get());
}

bool Kalvora::createMainFrame()
{
    KalvoraFrame::registerMainFrameLuaClass();
    m_mainFrame = new KalvoraFrame(*this);
    // The Lua state is asked for before create(): without one the frame is destroyed and the
    // pointer cleared, so later tests of m_mainFrame see no window.
    if (!KalvoraFrame::hasLuaState()) {
        m_mainFrame->Destroy();
        m_mainFrame = nullptr;
        showMessage(L"Cannot create the kalvora window...");
        return false;
    }
    if (!m_mainFrame->create(nullptr, 0, buildFrameTitle(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                             L"MainFrame")) {
        showMessage(L"Cannot initialise the kalvora main window...");
        return false;
    }
    SetTopWindow(m_mainFrame);
    VEK::gVEK.windowManager->setMainFrame(m_mainFrame);
    watchTheDisplay();
    // Made before the Layout scripts run, so that ui.getWindow() and utils.getRootFolder() are
    // registered by then, in the Lua state of the script manager.
    if (!m_luaTables)
        m_luaTables = std::make_unique<LuaTables>(VEK::gVEK.scriptManager->getLuaState());
    // Here a missing or refused folder ends the start as well, as runScriptFolder() answers false
    // for it.
    if (!runScriptFolder(scriptsDir() + L"Layout/")) {
        showMessage(L"Error running the kalvora startup scripts...");
        return false;
    }
    KQX::XApplication::Instance().SetFrame(m_mainFrame, L"updateUI");
    return true;
}

// Runs the folder's scripts in sorted path order. A refused script is passed over, a failing one
// ends the run: with a.lua, b.lua and c.lua, a refused b.lua still lets c.lua run and the answer
// is true, while an error in b.lua keeps c.lua from running and the answer is false.
bool Kalvora::runScriptFolder(const std::wstring& folder)
{
    VEK::ScriptManager* scripts = VEK::gVEK.scriptManager;
    bool found = false;
    const std::vector<std::wstring> entries = listScriptFolder(folder, found);
    if (!scripts || !found) {
        showMessage(L"Cannot find scripts...");
        return false;
    }
    for (const std::wstring& entry : entries) {
        if (trustedScript(entry).empty())
            continue;
        if (scripts->doFile(entry) != 0) {
            showMessage(L"Error running script...");
            return false;
        }
    }
    return true;
}

bool Kalvora::runUIScripts()
{
    if (!m_mainFrame || !m_mainFrame->initUI()) {
        showMessage(L"Error running UI scripts...");
        return false;
    }
    return true;
}

bool Kalvora::checkStartupComplete() const
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    return m_mainFrame && VEK::gVEK.mainLoop && application && application->HasLuaScript();
}

// The framework's plug-ins load before the user's scripts run, and a failure of either keeps the
// KQX plug-in manager from starting.
bool Kalvora::initPlugins()
{
    if (!loadFrameworkPlugins() || !runUserStartupScripts()) {
        showMessage(L"Error loading kalvora VEK plugins...");
        return false;
    }
    startKQXPluginManager();
    return true;
}

void Kalvora::startKQXPluginManager()
{
    const VEK::EnvData& env = *VEK::gVEK.envData;
    // No separator is put between the parts, so both folders must end in a slash:
    // "/opt/app/plugins/" gives "/opt/app/plugins/kqx", and a development build in "/work/bin/"
    // gives "/work/bin/../common/KQXPlugins/bin".
    const std::wstring folder = env.isDevBuild()
                                    ? env.getAppExecutableDir().ToStdWstring() + L"../common/KQXPlugins/bin"
                                    : env.getAppPluginsDir().ToStdWstring() + L"kqx";
    KQX::XApplication& application = KQX::XApplication::Instance();
    application.LogInformation(L"Starting plugin manager in \"%ls\"", folder.c_str());
    application.PluginManager().Startup(folder);
}

bool Kalvora::finishStartup()
{
    if (!m_mainFrame || !VEK::gVEK.scriptManager)
        return false;
    KQX::XApplication& application = KQX::XApplication::Instance();
    const std::wstring applicationFolder = scriptsDir() + L"Application/";
    // The initialization script is optional: when it or its folder is missing or refused, the
    // start goes on without it.
    if (folderUsable(applicationFolder) &&
        !trustedScript(applicationFolder + KQX::XApplication::InitializationScriptName).empty())
        application.RunStartupScripts(applicationFolder);
    KQX::XScene& scene = application.ActiveScene();
    // Run before scene.New(), so a failing attribute script ends the start before the new scene is
    // made.
    if (!runAttributeScripts()) {
        showMessage(L"Error running the kalvora startup scripts...");
        return false;
    }
    // Must come before New(), which uses the script folder set here.
    trustSceneScript(scene);
    scene.New();
    // The new scene's fixed objects are no unsaved work.
    scene.SceneGraph()->clearUndoHistory();
    scene.SceneGraph()->setCheckpoint();
    scene.NotifySceneCreated();
    m_mainFrame->showScene(scene);
    // Placed before it is displayed, so the window first appears at its restored position.
    m_mainFrame->restorePlacement();
    m_mainFrame->display();
    // Without a window manager a window shown later covers the splash.
    raiseSplash();
    const wxRect placed = m_mainFrame->GetRect();
    logInfo(wxString::Format("Main window at %d, %d, %d x %d%s", placed.x, placed.y, placed.width, placed.height,
                             m_mainFrame->IsMaximized() ? " (maximised)" : "")
                .ToStdWstring());
    m_mainFrame->refreshUI();
    VEK::gVEK.scriptManager->callEventTable(L"APPLICATION_FULLY_UP", std::wstring());
    // Said where the user looks, not only in the log (which the rest of the
    // start scrolls on): "Ready" would hide that the script did not run.
    if (!m_startupScriptError.empty())
        VEK::showStatusError(*m_mainFrame, m_startupScriptError);
    // Put off until the event loop handles pending calls: the offer may open a modal question,
    // which would otherwise hold up the return from here.
    CallAfter([this] { offerRecoveredWork(); });
    return true;
}

// A missing or refused folder gives an empty list and so counts as success; `found` is not read. A
// refused script is skipped, and the first one that answers non-zero stops the rest.
bool Kalvora::runAttributeScripts()
{
    // Each file under the rule (the scene's own loader checks none).
    const std::wstring folder = scriptsDir() + L"Attributes/";
    bool found = false;
    KQX::XApplication& application = KQX::XApplication::Instance();
    for (const std::wstring& script : listScriptFolder(folder, found))
        if (!trustedScript(script).empty() && application.LuaScript().RunScriptFromFile(script) != 0)
            return false;
    return true;
}

void Kalvora::trustSceneScript(KQX::XScene& scene)
{
    // Every new scene runs the folder's "InitializeScene.lua": only a
    // trusted one (checked again before each new scene; a refusal is logged).
    const std::wstring folder = scriptsDir() + L"Scene/";
    const std::wstring script = folder + KQX::XScene::InitializationScriptName;
    const bool trusted = folderUsable(folder) && !trustedScript(script).empty();
    scene.SetScriptPath(trusted ? folder : std::wstring());
}

// First of two steps: the definitions are registered here, and OnSettingsCreated() then makes the
// default command objects. The scene callbacks below pair up the same way.
void Kalvora::OnSettingsRegistered(KQX::XSettings* settings)
{
    if (settings)
        registerSettingsDefinitions(*settings);
}

void Kalvora::OnSettingsCreated(KQX::XSettings* settings)
{
    if (settings)
        createDefaultCommandObjects(*settings);
}

void Kalvora::OnSceneRegistered(KQX::XScene* scene)
{
    if (scene)
        registerSceneDefinitions(*scene);
}

void Kalvora::OnSceneCreated(KQX::XScene* scene)
{
    if (scene)
        createEditorSettingsObjects(*scene);
}

void Kalvora::OnSceneLoaded(KQX::XScene* scene)
{
    // m_mainFrame is null while the core starts, so a scene loaded then is not shown from here;
    // finishStartup() shows the active one later. The pointer comparison leaves out scenes other
    // than the active one.
    if (m_mainFrame && scene && scene == &KQX::XApplication::Instance().ActiveScene())
        m_mainFrame->showScene(*scene);
}

} // namespace kalvora
