// kalvora::Kalvora: the program's twelve functions of the Lua table `app`,
// and the settings and scene file operations behind them.
#include "app/Kalvora.h"
#include "app/KalvoraDocument.h"
#include "app/KalvoraFrame.h"
#include "app/ProgramMessageSink.h"
#include "editors/attributes/XAttributeEditorSettings.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/database/XSceneGraph.h"
#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/env/EnvData.h"
#include "framework/script/ScriptManager.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaState.h"
#include "simulation/XSimulation.h"
#include "simulation/XSimulationEngine.h"

#include <lua5.1/lua.hpp>

#include <wx/app.h>
#include <wx/filename.h>

namespace kalvora {

void Kalvora::registerAppLuaFunctions()
{
    Bind(wxEVT_IDLE, &Kalvora::onIdle, this);
    VEK::ScriptManager& scripts = *VEK::gVEK.scriptManager;
    scripts.createEvent(L"APPLICATION_FULLY_UP");
    using Function = int (Kalvora::*)(LuaPlus::LuaState*);
    struct Entry {
        const wchar_t* name;
        Function function;
    };
    static constexpr Entry entries[] = {
        {L"exit", &Kalvora::luaExit},
        {L"focusWindow", &Kalvora::luaFocusWindow},
        {L"loadSettings", &Kalvora::luaLoadSettings},
        {L"newScene", &Kalvora::luaNewScene},
        {L"openScene", &Kalvora::luaOpenScene},
        {L"path", &Kalvora::luaPath},
        {L"saveScene", &Kalvora::luaSaveScene},
        {L"saveSceneAs", &Kalvora::luaSaveSceneAs},
        {L"saveSettings", &Kalvora::luaSaveSettings},
        {L"select", &Kalvora::luaSelect},
        {L"showWindow", &Kalvora::luaShowWindow},
        {L"update", &Kalvora::luaUpdate},
    };
    for (const Entry& entry : entries) {
        const LuaPlus::LuaObject app = scripts.getLuaState()->GetGlobals().GetByName(L"app");
        if (app.IsTable())
            app.Register(entry.name, *this, entry.function);
        scripts.setAppFuncDescription(entry.name, L"");
        if (VEK::gVEK.autoCompleteManager)
            VEK::gVEK.autoCompleteManager->registerAppFunctionToDefaultDictionary(entry.name, L"()", L"nil", L"");
    }
}

std::wstring Kalvora::stringArgument(LuaPlus::LuaState* state) const
{
    std::wstring text;
    extractLuaArguments(state, false, text);
    return text;
}

int Kalvora::luaExit(LuaPlus::LuaState*)
{
    requestExit();
    return 0;
}

int Kalvora::luaFocusWindow(LuaPlus::LuaState* state)
{
    const std::wstring name = stringArgument(state);
    if (m_mainFrame)
        m_mainFrame->focusWindow(name);
    return 0;
}

int Kalvora::luaLoadSettings(LuaPlus::LuaState*)
{
    loadSettings();
    return 0;
}

int Kalvora::luaNewScene(LuaPlus::LuaState*)
{
    newScene();
    return 0;
}

int Kalvora::luaOpenScene(LuaPlus::LuaState* state)
{
    openScene(stringArgument(state));
    return 0;
}

int Kalvora::luaPath(LuaPlus::LuaState* state)
{
    const std::wstring path = appPath(stringArgument(state));
    lua_pushstring(state->GetCState(), KQutils::wstringToString(path).c_str());
    return 1;
}

int Kalvora::luaSaveScene(LuaPlus::LuaState*)
{
    saveScene();
    return 0;
}

int Kalvora::luaSaveSceneAs(LuaPlus::LuaState* state)
{
    saveSceneAs(stringArgument(state));
    return 0;
}

int Kalvora::luaSaveSettings(LuaPlus::LuaState*)
{
    saveSettings();
    return 0;
}

int Kalvora::luaSelect(LuaPlus::LuaState* state)
{
    const std::wstring name = stringArgument(state);
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application || !application->HasLuaScript())
        return 0;
    application->SetActiveCommandName(name);
    // Through ActiveSelection, so the attribute editor sees a change even
    // when it already showed the active command.
    // Looked up quietly: before the first scene exists there is none yet.
    KQX::XSceneGraph* graph = application->ActiveScene().SceneGraph();
    sg::Node* node = graph ? graph->Node(KQXUI::XAttributeEditorSettings::TypeID) : nullptr;
    const KQXUI::XAttributeEditorSettings settings(node ? KQX::XObject(node) : KQX::XObject());
    if (settings.IsValid()) {
        settings.DisplayMode().SetEnumeration(KQXUI::XAttributeEditorSettings::ActiveSelection);
        settings.DisplayMode().SetEnumeration(KQXUI::XAttributeEditorSettings::ActiveCommand);
    }
    return 0;
}

int Kalvora::luaShowWindow(LuaPlus::LuaState* state)
{
    const std::wstring kind = stringArgument(state);
    if (!m_mainFrame)
        return 0;
    if (kind == L"SystemInformation")
        m_mainFrame->showAboutBox();
    else if (kind == L"ColourManager")
        m_mainFrame->showColourEditor();
    return 0;
}

int Kalvora::luaUpdate(LuaPlus::LuaState*)
{
    if (KQX::XApplication* application = KQX::XApplication::Existing(); application && application->HasLuaScript())
        application->Update();
    wxYield();
    return 0;
}

std::wstring Kalvora::appPath(const std::wstring& folder) const
{
    const VEK::EnvData* env = VEK::gVEK.envData;
    if (!env)
        return {};
    if (folder == L"Executable")
        return env->getAppExecutableDir().ToStdWstring();
    if (folder == L"Resources")
        return env->getAppResourcesDir().ToStdWstring();
    if (folder == L"Plugins")
        return env->getAppPluginsDir().ToStdWstring();
    if (folder == L"Scripts")
        return env->getAppScriptsDir().ToStdWstring();
    return {};
}

void Kalvora::loadSettings()
{
    KQX::XApplication& application = KQX::XApplication::Instance();
    const std::wstring path = KQX::XApplication::SettingsFilePath();
    // A first start has no file yet: fresh defaults, without the failed
    // read's errors in the log.
    if (!wxFileName::FileExists(path)) {
        application.Settings().New();
        return;
    }
    application.LoadSettings(path);
}

void Kalvora::saveSettings()
{
    KQX::XApplication::Instance().SaveSettings(KQX::XApplication::SettingsFilePath());
}

template <class Step, class Finish>
void Kalvora::runSceneDocumentStep(Step step, Finish finish, bool needsFrame)
{
    if (!m_sceneDocument || (needsFrame && !m_mainFrame))
        return;
    KQX::XApplication& application = KQX::XApplication::Instance();
    KQX::XScene& scene = application.SetActiveScene(0);
    endSimulationRun(scene);
    // The document step and the scene's New or Open each commit on their
    // own: New and Open are document-level changes that clear the undo
    // history, which must not happen inside a block still collecting changes.
    // A failed open put the previous content back into the database: the
    // scene binds its objects again just as after a successful one.
    const dbui::Document::ErrorCode result = step(*m_sceneDocument);
    if (result == dbui::Document::Done || result == dbui::Document::LoadFailed) {
        finish(scene);
        scene.SceneGraph()->clearUndoHistory();
        scene.SceneGraph()->setCheckpoint();
        scene.NotifySceneLoaded();
    }
    setFrameTitle();
}

void Kalvora::endSimulationRun(KQX::XScene& scene)
{
    // A run holds the scene's change block, its characters and its frame
    // range: New or Open would replace the scene under it. It ends first, as
    // Simulation > Stop ends it, and its keys stay with the scene it ran on.
    KQXSimulation::XSimulationEngine* engine = KQXSimulation::XSimulation::Instance().ActiveEngine();
    if (!engine || !engine->IsRunning())
        return;
    scene.Stop();
    engine->FinishRun();
    logWarning(L"Kalvora:: The simulation run was stopped before the scene was replaced.");
}

void Kalvora::newScene()
{
    runSceneDocumentStep([](dbui::Document& document) { return document.createNew(); },
                         [this](KQX::XScene& scene) {
                             trustSceneScript(scene);
                             scene.New();
                         },
                         true);
}

void Kalvora::openScene(const std::wstring& path)
{
    runSceneDocumentStep(
        [&path](dbui::Document& document) { return path.empty() ? document.open() : document.open(path); },
        [](KQX::XScene& scene) { scene.Open(); }, true);
}

void Kalvora::openSceneFile(const std::wstring& path)
{
    runSceneDocumentStep([&path](dbui::Document& document) { return document.open(path); },
                         [](KQX::XScene& scene) { scene.Open(); }, false);
}

void Kalvora::openRecentScene(int index)
{
    runSceneDocumentStep([index](dbui::Document& document) { return document.openRecent(index); },
                         [](KQX::XScene& scene) { scene.Open(); }, false);
}

bool Kalvora::canCloseScene()
{
    if (!m_sceneDocument)
        return true;
    KQX::XApplication::Instance().SetActiveScene(0);
    m_sceneDocument->applyPendingEdits(); // typing not yet written counts as a change
    if (m_messageSink && m_messageSink->unattended() && m_sceneDocument->hasChangedSinceLastSave()) {
        // Nobody is there to answer the question: the work goes to the
        // recovery file and the run may end.
        const std::wstring recovery = m_sceneDocument->getCrashRecoveryFilename();
        if (m_sceneDocument->saveFile(recovery)) {
            logWarning(L"Kalvora:: Unsaved changes of the scene kept in '" + recovery + L"'.");
            return true;
        }
        // Nobody can answer a question either: waiting would hang the run
        // for ever. It ends, and its exit status says the work was lost.
        logError(L"Kalvora:: The unsaved changes of the scene could not be kept in '" + recovery +
                 L"'; the unattended run ends without them.");
        setExitStatus(kExitWorkLost);
        return true;
    }
    const bool allowed = m_sceneDocument->canClose();
    setFrameTitle();
    return allowed;
}

void Kalvora::saveScene()
{
    if (!m_sceneDocument)
        return;
    KQX::XApplication::Instance().SetActiveScene(0);
    m_sceneDocument->save();
}

void Kalvora::saveSceneAs(const std::wstring& path)
{
    if (!m_sceneDocument)
        return;
    KQX::XApplication::Instance().SetActiveScene(0);
    m_sceneDocument->saveAs(path);
    setFrameTitle();
}

void Kalvora::setFrameTitle()
{
    if (!m_mainFrame)
        return;
    const wxString title = buildFrameTitle();
    if (title != m_mainFrame->GetTitle()) // every keystroke of a drag or script reaches here
        m_mainFrame->SetTitle(title);
}

std::wstring Kalvora::buildFrameTitle() const
{
    const VEK::EnvData* env = VEK::gVEK.envData;
    std::wstring title;
    if (env)
        title = (env->getAppDisplayName() + " " + env->getVersionNumber()).ToStdWstring();
    if (m_sceneDocument) {
        const std::wstring& documentTitle = m_sceneDocument->getTitle();
        const bool untitled = documentTitle == L"No file open" || documentTitle == L"Unnamed";
        title += L"  -  " + (untitled ? std::wstring(L"Untitled") : documentTitle + L".kvx");
        if (m_sceneDocument->hasChangedSinceLastSave())
            title += L" *"; // unsaved changes
    }
    return title;
}

} // namespace kalvora
