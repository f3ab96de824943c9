// kalvora::Kalvora: the framework layer: clock calibration, environment
// data and wx's global settings, the framework managers in VEK::gVEK with
// the log file and its start-up lines, the crash report, the start-up, user
// and shutdown scripts around the framework plug-ins, and their teardown.
#include "app/AppFolders.h"
#include "app/ClockCalibration.h"
#include "app/CrashReport.h"
#include "app/DisplayWatch.h"
#include "app/Kalvora.h"
#include "app/KalvoraColours.h"
#include "app/ScriptFolders.h"
#include "app/StopSignals.h"
#include "database/Library.h"
#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/colours/ColourManager.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "framework/plugins/DebugPluginLoader.h"
#include "framework/plugins/PluginManager.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "framework/windows/XPMData.h"
#include "luaui/LuaClassManager.h"
#include "luaui/LuaUIManager.h"
#include "widgets/GUIServices.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/shell/KQSplash.h"

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/tooltip.h>
#include <wx/window.h>

#include <utility>
#include <vector>

namespace kalvora {

namespace {

// Builds and takes down the framework objects that the rest of the program reaches through
// VEK::gVEK. initFrameworkLayer creates the environment data first, because the debug plug-ins,
// the logger and the managers all read it, and then the main loop and the Lua user interface.
// loadFrameworkPlugins and runUserStartupScripts run the script files on top of that.
// runShutdownScripts must come before destroyFrameworkManagers, since it still needs the script
// and plug-in managers. Raw pointers needed again at exit are kept in startupObjects, and the
// debug plug-ins' hooks bracket the main steps both ways.
constexpr const wchar_t* kAppName = L"kalvora";
constexpr const wchar_t* kDisplayName = L"Kalvora";
constexpr const wchar_t* kVendor = L"Corvantis";

/// The scripts of one kind, common folder first.
std::vector<std::wstring> scriptsOfKind(const std::wstring& prefix)
{
    // Needs the environment data, which is used without a check. collectScripts keeps the folder
    // order and, inside a folder, lists the sorted files before those of its sub-folders, so
    // common scripts run ahead of the application's own.
    const VEK::EnvData& env = *VEK::gVEK.envData;
    return collectScripts({env.getCommonScriptsDir().ToStdWstring(), env.getAppScriptsDir().ToStdWstring()}, prefix);
}

/// Runs one script with the script manager; answers doFile's code. A
/// script that logged an error (a syntax error, a failed run) and no other
/// before it fills `broken` with its file name and the error.
int runScript(const std::wstring& script, std::wstring* broken)
{
    // doFile's code carries no error text, so the logger's error count is compared before and
    // after: a count going from 3 to 4 means this script logged an error. Without a logger the
    // script still runs, but `broken` stays as it was.
    const VEK::Logger* logger = VEK::gVEK.logger;
    const unsigned long errors = logger ? logger->getErrorCount() : 0;
    const int result = VEK::gVEK.scriptManager->doFile(script);
    if (broken && broken->empty() && logger && logger->getErrorCount() != errors) {
        // Lua's message as the user wrote the file: its name, not the whole path.
        const std::wstring name = wxFileName(script).GetFullName().ToStdWstring();
        wxString error = logger->getLastError();
        // "...ripts/startup.lua:12: x" has the name at 9 and is cut to "startup.lua:12: x". When
        // the name is not found the whole message is kept.
        if (const int at = error.Find(name + ":"); at != wxNOT_FOUND)
            error = error.Mid(static_cast<size_t>(at)); // Lua writes the path shortened in front
        *broken = L"The start-up script " + name + L" has an error: " + error.ToStdWstring();
    }
    return result;
}

/// Runs each script with the script manager; false at the first one an
/// exception left (-1) when `stopOnException`.
bool runScripts(const std::vector<std::wstring>& scripts, bool stopOnException, std::wstring* broken = nullptr)
{
    // The script runs before the flag is looked at, so with `stopOnException` false all of them
    // run and the answer is true. Codes other than -1 do not stop the loop either.
    for (const std::wstring& script : scripts)
        if (runScript(script, broken) == -1 && stopOnException)
            return false;
    return true;
}

} // namespace

bool Kalvora::initFrameworkLayer()
{
    // The order matters and the first failure skips the rest: the debug plug-ins read the
    // environment data, and the managers call the debug plug-ins' hooks.
    if (!createEnvironment() || !loadDebugPlugins() || !createFrameworkManagers()) {
        showMessage(L"A serious internal error has occurred.\nkalvora cannot start.");
        return false;
    }
    VEK::gVEK.mainLoop = new wxUtils::AppMainLoop();
    // Wraps the Lua module searchers once the Lua state exists and before the plug-in and start-up
    // scripts run, so that a `require` in those scripts has its module file checked.
    requireTrustedModulesOnly(VEK::gVEK.scriptManager->getLuaState()->GetCState());
    initLuaUserInterface();
    return true;
}

bool Kalvora::createEnvironment()
{
    // Comes first because the result goes into the environment data and later into the log. On
    // failure gVEK.envData is not created.
    if (!calibrateClockTicks(m_clockTicks))
        return false;
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i].ToStdWstring());
    // The pointers are taken in a second loop, when `arguments` has stopped growing: a
    // reallocation moves the strings, and a short string's characters move with it, which would
    // leave earlier pointers dangling.
    std::vector<wchar_t*> pointers;
    for (std::wstring& argument : arguments)
        pointers.push_back(argument.data());
    VEK::gVEK.envData = new VEK::EnvData(m_buildStamp, kAppName, kDisplayName, argc, pointers.data(), 3, 0, 0, 1,
                                         wxString(), kAppName, kVendor, m_clockTicks);
    // The crash report takes its folder and file name from the environment data, so it cannot be
    // installed any earlier. Development builds go without it.
    if (!VEK::gVEK.envData->isDevBuild())
        installCrashReport();
    installStopSignals();
    startupObjects.applicationName = kAppName;
    startupObjects.vendorName = kVendor;
    startupObjects.value = 0;

    // A null stream makes wxLogStream write to standard error. SetActiveTarget hands back the
    // previous target, which is then ours to delete; the new one is remembered so that
    // detachLogTargets can delete it.
    auto* logTarget = new wxLogStream(nullptr);
    delete wxLog::SetActiveTarget(logTarget);
    startupObjects.logTarget = logTarget;
    auto* messageOutput = new wxMessageOutputLog();
    wxMessageOutput::Set(messageOutput);
    startupObjects.messageOutput = messageOutput;

    wxInitAllImageHandlers();
    // wxFileSystem takes ownership of the handler, so it is not deleted here.
    wxFileSystem::AddHandler(new wxZipFSHandler);
    // From here on wx sends update-UI and idle events only to windows that ask for them with the
    // extra styles wxWS_EX_PROCESS_UI_UPDATES and wxWS_EX_PROCESS_IDLE. A new window whose
    // handlers for these events stay silent probably lacks the style.
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxToolTip::Enable(true);
    wxToolTip::SetDelay(1000);
    return true;
}

void Kalvora::installCrashReport()
{
    // The report goes where the log goes; the log's name is known before the
    // logger exists, and a crash during start-up copies what was written.
    const VEK::EnvData& env = *VEK::gVEK.envData;
    const std::wstring folder = userOutputFolder(env);
    const std::wstring name = env.getAppDisplayNameAsLegalFilename().ToStdWstring();
    // The log path must be put together just as in createFrameworkManagers, or the report would
    // look for a different file: the name "Kalvora" gives "Kalvora_log.txt" in the same folder.
    installCrashHandler({folder, name, folder + name + L"_log.txt"});
    setCrashRecovery(
        [] {
            // The application is looked up at the time of the crash, not captured at installation;
            // when there is none, no work is kept.
            if (Kalvora* application = getApplication())
                application->keepTheWorkBeforeAFatalEnd();
        },
        handOverFatalSignal);
}

bool Kalvora::loadDebugPlugins()
{
    // The loader exists in release builds too, where LoadPlugins is not called, so the hook calls
    // need no build check. startupObjects only borrows the pointer; destroyFrameworkManagers
    // clears it before the loader goes.
    m_debugPlugins = std::make_unique<VEK::DebugPluginLoader>();
    startupObjects.debugPluginLoader = m_debugPlugins.get();
    // Hooks run inside the program before anything else: only a developer's
    // own build loads them, and only from the install's plug-in folders.
    const VEK::EnvData& env = *VEK::gVEK.envData;
    if (env.isDevBuild())
        m_debugPlugins->LoadPlugins(KQutils::Vector<wxString>{env.getCommonPluginsDir(), env.getAppPluginsDir()});
    // Despite the hook's name the environment data is already in gVEK here; the logger and the
    // managers are not.
    m_debugPlugins->preGVEKcreate();
    return true;
}

bool Kalvora::createFrameworkManagers()
{
    VEK::gVEK.guiServices = wxUtils::GUIServices::getInstance();
    VEK::gVEK.logger = new VEK::Logger();
    VEK::gVEK.autoCompleteManager = new VEK::AutoCompleteManager();
    VEK::gVEK.scriptManager = new VEK::ScriptManager();
    VEK::gVEK.scriptManager->Init();
    // The environment data was made before the script manager, so its Lua side has to wait until
    // Init has run.
    VEK::gVEK.envData->initLua();
    VEK::gVEK.pluginManager = new VEK::PluginManager(VEK::Application::Spec{kAppName, kVendor});
    VEK::gVEK.windowManager = new VEK::WindowManager();
    VEK::Icons::registerXPMsWithWindowManager();

    const VEK::EnvData& env = *VEK::gVEK.envData;
    VEK::Logger& logger = *VEK::gVEK.logger;
    const std::wstring folder = userOutputFolder(env);
    // The file name is set before logging to file is switched on, and standard output is
    // redirected only after that. destroyFrameworkManagers undoes the redirection before it
    // deletes the logger.
    logger.setFilename(folder + env.getAppDisplayNameAsLegalFilename().ToStdWstring() + L"_log.txt");
    logger.enableLogging(VEK::Logger::LogToFile | VEK::Logger::RaiseEvents);
    logger.registerWithScripting();
    logger.redirectStandardOutput();
    writeStartupLines();
    m_debugPlugins->postGVEKcreate();
    // The colour-scheme files are database files: the database library
    // knows the product before the colour manager, created last, reads them.
    db::initLibrary(VEK::gVEK.logger, L"kalvora", env.getVersionNumber().ToStdWstring());
    VEK::gVEK.colourManager = new VEK::ColourManager();
    VEK::gVEK.colourManager->init();
    return true;
}

void Kalvora::writeStartupLines()
{
    const VEK::EnvData& env = *VEK::gVEK.envData;
    VEK::Logger& logger = *VEK::gVEK.logger;
    const auto info = KQutils::BasicLogger::Info;
    logger.logFormatted(info, L"%ls version %ls from %ls started.", env.getAppDisplayName().wc_str(),
                        env.getFullVersionString().wc_str(), env.getVendor().wc_str());
    if (env.isDevBuild()) {
        logger.log(info, L"This is a development build.");
        logger.logFormatted(info, L"Development branch: %ls", env.getDevelopmentBranch().wc_str());
    }
    logger.logFormatted(info, L"Application executable located at %ls", env.getAppExecutableDir().wc_str());
    logger.logFormatted(info, L"Command line: %ls", env.getFullCommandLine().c_str());
    logger.logFormatted(info, L"Application config root key: %ls", env.getConfigRootKey().wc_str());
    // The environment data is built before there is a logger, so its warnings are held there and
    // written now.
    for (const wxString& warning : env.getConfigWarnings())
        logger.log(KQutils::BasicLogger::Warn, warning.wc_str());
    // The division drops the remainder: 2,400,500,000 ticks are shown as 2400MHz.
    logger.logFormatted(info, L"Timer calibrated for CPU at %lluMHz.",
                        static_cast<unsigned long long>(m_clockTicks / 1000000u));
    const unsigned monitors = wxDisplay::GetCount();
    if (monitors == 1)
        logger.log(info, L"Running with 1 monitor.");
    else
        logger.logFormatted(info, L"Running with %u monitors.", monitors);
    // The build stamp is logged for release builds only; a development build has named its branch
    // above instead.
    if (env.isDevBuild())
        return;
    const VEK::BuildStampInfo& stamp = env.getBuildStampInfo();
    logger.logFormatted(info, L"Build ID: %ls", stamp.getBuildID());
    logger.logFormatted(info, L"Build SKU ID: %ls", stamp.getSkuID());
    logger.logFormatted(info, L"Build stamp version: %d", stamp.getBuildStampVersion());
    logger.logFormatted(info, L"Build type: %ls", stamp.getBuildSpec());
    logger.logFormatted(info, L"Build codeline: %ls", stamp.getCodeline());
    // -1 stands for a missing number, here and for the build number below.
    if (stamp.getRevisionNumber() == -1)
        logger.log(info, L"Build revision: No revision number");
    else
        logger.logFormatted(info, L"Build revision: %d", stamp.getRevisionNumber());
    if (stamp.getBuildNumber() == -1)
        logger.log(info, L"Build number: No build number");
    else
        logger.logFormatted(info, L"Build number: %d", stamp.getBuildNumber());
    logger.logFormatted(info, L"Build date %ls", stamp.getBuildDate());
    logger.logFormatted(info, L"Build time %ls", stamp.getBuildTime());
    logger.logFormatted(info, L"Build host: %ls", stamp.getBuildHost());
}

bool Kalvora::loadFrameworkPlugins()
{
    VEK::ScriptManager& scripts = *VEK::gVEK.scriptManager;
    // The table is emptied before the prepluginload scripts run, so what they put in it is still
    // there when the plug-ins load. The type test avoids a Lua error when `app` is not a table.
    scripts.doString(L"if type(app) == 'table' then app.blockedplugins = {} end", L"blockedplugins");
    runScripts(scriptsOfKind(L"prepluginload"), false);
    const VEK::EnvData& env = *VEK::gVEK.envData;
    if (m_debugPlugins)
        m_debugPlugins->prePluginLoad();
    VEK::gVEK.pluginManager->loadAndRegisterPlugins(
        std::vector<std::wstring>{env.getCommonPluginsDir().ToStdWstring(), env.getAppPluginsDir().ToStdWstring()});
    if (m_debugPlugins)
        m_debugPlugins->postPluginLoad();
    raiseSplash();
    return true;
}

bool Kalvora::runUserStartupScripts()
{
    // Unlike the other kinds, an exception in a start-up script ends the sequence and is reported
    // to the caller. An error that was merely logged lets it go on and is kept in
    // m_startupScriptError.
    if (!runScripts(scriptsOfKind(L"startup"), true, &m_startupScriptError))
        return false;
    const VEK::EnvData& env = *VEK::gVEK.envData;
    for (const wxString& folder : {env.getCommonScriptsDir(), env.getAppScriptsDir()}) {
        // user.lua runs after all the start-up scripts, the common one first. trustedScript
        // answers an empty string for a missing or refused file, so having no user.lua is no
        // failure. The same error string is passed on, so an earlier script's error is not
        // overwritten.
        const std::wstring user = trustedScript(folder.ToStdWstring() + L"user.lua");
        if (!user.empty() && runScript(user, &m_startupScriptError) == -1)
            return false;
    }
    raiseSplash();
    return true;
}

bool Kalvora::runShutdownScripts()
{
    // Without a script manager start-up did not get far enough to have scripts or plug-ins to end.
    if (!VEK::gVEK.scriptManager)
        return true;
    // Exceptions are ignored here so that the plug-ins are still unloaded.
    runScripts(scriptsOfKind(L"shutdown"), false);
    if (VEK::gVEK.pluginManager) {
        if (m_debugPlugins)
            m_debugPlugins->prePluginUnload();
        VEK::gVEK.pluginManager->unregisterAndUnloadAllPlugins();
        if (m_debugPlugins)
            m_debugPlugins->postPluginUnload();
    }
    return true;
}

void Kalvora::destroyFrameworkManagers()
{
    if (m_debugPlugins)
        m_debugPlugins->preGVEKdestroy();
    // Each gVEK entry is emptied before its object is deleted, so code reached from the destructor
    // finds null, not a half-destroyed manager. Deleting null does nothing, which lets this run
    // after a partial start-up.
    VEK::WindowManager* windows = std::exchange(VEK::gVEK.windowManager, nullptr);
    delete windows;
    VEK::PluginManager* plugins = std::exchange(VEK::gVEK.pluginManager, nullptr);
    delete plugins;
    // Has to go before the colour manager, or it would be left observing a deleted object.
    m_colours.reset(); // observes the colour manager
    VEK::ColourManager* colours = std::exchange(VEK::gVEK.colourManager, nullptr);
    delete colours;
    // Standard output is given back while the logger still exists. The logger itself is deleted
    // after the window, plug-in, colour and script managers, so it is available while they are
    // destroyed.
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->restoreStandardOutput();
    VEK::ScriptManager* scripts = std::exchange(VEK::gVEK.scriptManager, nullptr);
    delete scripts;
    VEK::Logger* logger = std::exchange(VEK::gVEK.logger, nullptr);
    delete logger;
    stopEscapeWatch();
    // Removed only now, so a crash in the destructors above is still caught.
    removeCrashHandler();
    removeStopSignals();
    VEK::EnvData* env = std::exchange(VEK::gVEK.envData, nullptr);
    delete env;
    // The GUI services live for the whole process: only the entry is emptied.
    VEK::gVEK.guiServices = nullptr;
    VEK::AutoCompleteManager* autoComplete = std::exchange(VEK::gVEK.autoCompleteManager, nullptr);
    delete autoComplete;
    // The last hook needs the plug-in code still loaded, so unloading follows it, and the borrowed
    // pointer is cleared before the loader is deleted.
    if (m_debugPlugins) {
        m_debugPlugins->postGVEKdestroy();
        m_debugPlugins->UnloadPlugins();
        startupObjects.debugPluginLoader = nullptr;
        m_debugPlugins.reset();
    }
}

void Kalvora::detachLogTargets()
{
    // The targets are detached before they are deleted, so wx does not keep a pointer to a dead
    // object. The exchange leaves null behind, which makes a second call harmless.
    wxLog::SetActiveTarget(nullptr);
    delete std::exchange(startupObjects.logTarget, nullptr);
    wxMessageOutput::Set(nullptr);
    delete std::exchange(startupObjects.messageOutput, nullptr);
    startupObjects.debugPluginLoader = nullptr;
}

void Kalvora::initLuaUserInterface()
{
    kqlua::LuaClassManager::getInstance().init();
    kqlua::LuaUIManager::getInstance().init();
}

void Kalvora::terminateLuaUserInterface()
{
    kqlua::LuaClassManager::getInstance().term();
    kqlua::LuaUIManager::getInstance().term();
}

// Answers true on every path: a missing or unreadable picture does not hold up the start.
bool Kalvora::showSplash(const std::wstring& file)
{
    VEK::EnvData* env = VEK::gVEK.envData;
    if (!env || env->isDevBuild() || env->isCmdLineOptSet("nosplash"))
        return true;
    // The file name is appended directly, so the resources folder has to end with a slash.
    const wxString path = env->getAppResourcesDir() + file;
    if (!wxFileExists(path))
        return true;
    const wxBitmap bitmap(path, wxBITMAP_TYPE_PNG);
    if (!bitmap.IsOk()) {
        logWarning(L"Kalvora:: Unable to load the splash screen " + path.ToStdWstring());
        return true;
    }
    // The window is not stored here: the splash is given the address of m_splash, the member that
    // raiseSplash and closeSplash test.
    new wxUtils::KQSplash(bitmap, 3000, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR, &m_splash);
    // Lets pending events through so the splash can appear before the start-up work continues.
    // Other waiting event handlers may run here too.
    wxYield();
    return true;
}

bool Kalvora::raiseSplash()
{
    if (!m_splash)
        return false;
    m_splash->Raise();
    // Repaints at once, since start-up work may keep the event loop from running for a while.
    m_splash->Update();
    return true;
}

bool Kalvora::closeSplash()
{
    if (!m_splash)
        return true;
    // False means the splash may not close yet and the caller has to ask again; with no splash the
    // answer is true straight away.
    if (!m_splash->canClose())
        return false;
    // Forced, so a close handler cannot veto it.
    m_splash->Close(true);
    return true;
}

} // namespace kalvora
