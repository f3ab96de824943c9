#pragma once
/// \file
/// KQXSimulation::XSimulationScripts: runs a simulation run's start, update
/// and end scripts (the scene settings "StartScript", "UpdateScript",
/// "EndScript" in the language "ScriptingLanguage": 0 Python, 1 Lua, any
/// other value nothing). One object lives for one run.
///
/// The scripts come from the scene file, so they are not run with the
/// user's full rights unless the user trusts the scene (KQX::XSceneTrust,
/// the one question for both languages, asked at most once a run, when a
/// script first needs more than the scene; an unattended program answers
/// No):
/// - Lua runs in a KQX::XSceneScriptSandbox of the run's own (globals a
///   script sets are seen by the run's later scripts): the scene, math,
///   string and table; any other name stops the script of an untrusted
///   scene with one logged error. Each script runs in one transient block
///   "Execute Lua Script" on the active scene; an error is logged ("Error
///   running script: <message>") and the run goes on.
/// - Python runs through the application's Python host only for a trusted
///   scene; a refusal logs one warning per run.
/// The trust key is the scene's file path and the hash of its three
/// scripts.
///
/// GUI thread only.

#include "core/application/XScriptBase.h"
#include "core/lua/XSceneScriptSandbox.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace KQXSimulation {

class XSimulationScripts : public KQX::XScriptBase {
public:
    enum Language { PythonLanguage = 0, LuaLanguage = 1 };

    XSimulationScripts() = default;
    /// Releases the run's Lua sandbox.
    ~XSimulationScripts() override;
    XSimulationScripts(const XSimulationScripts&) = delete;
    XSimulationScripts& operator=(const XSimulationScripts&) = delete;

    /// Runs `source` in `language`; nothing for an empty source or another
    /// language.
    void Run(const std::wstring& source, int language);

    /// Where the trust of the scripts learns the active scene's file
    /// path (the program sets its scene document's); empty without one.
    static void SetScenePathSource(std::function<std::wstring()> source);
    /// Forgets every scene trusted in this session.
    static void ForgetTrustedScenes();

private:
    void runLua(const std::wstring& source);
    void runPython(const std::wstring& source);
    /// The run's sandbox in `L`, made on first use.
    KQX::XSceneScriptSandbox& sandbox(lua_State* L);
    /// Whether the user trusts the active scene (asked once a run).
    bool sceneTrusted();
    /// The active scene's file path (empty without one).
    static std::wstring scenePath();

    std::unique_ptr<KQX::XSceneScriptSandbox> m_sandbox;
    lua_State* m_sandboxState = nullptr;
    std::optional<bool> m_trusted;
    bool m_pythonRefusalLogged = false;
};

} // namespace KQXSimulation
