/*
 * Runs the script texts of one simulation run, in Lua through a sandbox or in Python through the
 * application. Run picks the language; the Lua path builds its sandbox on first use and keeps it
 * for later scripts. Both paths depend on sceneTrusted, which asks once and keeps the answer for
 * the life of the object: Python is refused outright without trust, while the sandbox gets a
 * callback to ask with.
 */
#include "simulation/XSimulationScripts.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSceneTrust.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSceneSettings.h"
#include "core/python/XPythonScript.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaState.h"

#include <utility>

namespace KQXSimulation {

namespace {

std::function<std::wstring()>& scenePathSource()
{
    // One source shared by all instances, created on first use and empty until SetScenePathSource
    // is called.
    static std::function<std::wstring()> source;
    return source;
}

} // namespace

XSimulationScripts::~XSimulationScripts()
{
    // The sandbox lives in the application's state, which outlives every
    // run; a state that changed meanwhile no longer holds it.
    LuaPlus::LuaState* state = applicationLuaState();
    if (m_sandbox && !(state && state->GetCState() == m_sandboxState))
        m_sandbox->Abandon();
}

void XSimulationScripts::SetScenePathSource(std::function<std::wstring()> source)
{
    scenePathSource() = std::move(source);
}

void XSimulationScripts::ForgetTrustedScenes() { KQX::XSceneTrust::Forget(); }

void XSimulationScripts::Run(const std::wstring& source, int language)
{
    if (source.empty())
        return;
    // A language number that is neither of the two runs nothing and logs nothing.
    if (language == LuaLanguage)
        runLua(source);
    else if (language == PythonLanguage)
        runPython(source);
}

KQX::XSceneScriptSandbox& XSimulationScripts::sandbox(lua_State* L)
{
    // A sandbox belongs to the Lua state it was made for. When the state has changed, the old
    // sandbox is abandoned before its replacement is made.
    if (!m_sandbox || m_sandboxState != L) {
        if (m_sandbox)
            m_sandbox->Abandon();
        // The callback captures this object, so the sandbox must not be used beyond its life.
        m_sandbox = std::make_unique<KQX::XSceneScriptSandbox>(L, [this] { return sceneTrusted(); });
        m_sandboxState = L;
    }
    return *m_sandbox;
}

void XSimulationScripts::runLua(const std::wstring& source)
{
    LuaPlus::LuaState* state = applicationLuaState();
    if (!state)
        return;
    KQX::XChangeBlock block(KQX::XApplication::Instance().ActiveScene(), L"Execute Lua Script", true);
    std::string error;
    if (sandbox(state->GetCState()).Run(KQutils::wstringToString(source), "simulation script", error) != 0)
        logLuaExceptionError(KQutils::stringToWstring(error));
}

void XSimulationScripts::runPython(const std::wstring& source)
{
    KQX::XApplication& application = KQX::XApplication::Instance();
    if (sceneTrusted()) {
        application.PythonScript().RunScript(source.c_str());
    } else if (!m_pythonRefusalLogged) {
        // The update script runs before every frame but the last, so without this flag a run of
        // 121 frames could log the refusal 120 times for it alone.
        m_pythonRefusalLogged = true;
        application.Log(KQutils::BasicLogger::Warn, L"Simulation: the Python scripts of " +
                                                        KQX::XSceneTrust::Describe(scenePath()) +
                                                        L" were not run: the scene is not trusted.");
    }
}

std::wstring XSimulationScripts::scenePath() { return scenePathSource() ? scenePathSource()() : std::wstring(); }

bool XSimulationScripts::sceneTrusted()
{
    // This tests whether there is an answer, not what it is, so a refusal is remembered as well.
    if (m_trusted)
        return *m_trusted;
    KQX::XApplication& application = KQX::XApplication::Instance();
    const KQX::XSceneSettings settings = application.ActiveScene().SceneSettings();
    const std::wstring path = scenePath();
    // The null characters keep the three texts apart: without them, "ab" followed by "c" would
    // give the same key as "a" followed by "bc".
    const std::wstring scripts = settings.StartScript().String() + L'\0' + settings.UpdateScript().String() + L'\0' +
                                 settings.EndScript().String();
    m_trusted = KQX::XSceneTrust::Ask(KQX::XSceneTrust::Key(path, scripts), path);
    return *m_trusted;
}

} // namespace KQXSimulation
