#pragma once
/// \file
/// KQXSimulation::XSimulationScripts: runs a simulation run's start, update
/// and end scripts (the scene settings "StartScript", "UpdateScript",
/// "EndScript" in the language "ScriptingLanguage": 0 Python, 1 Lua, any
/// other value nothing). One object lives for one run.
///
/// The scripts come from the scene file, so they are not run with the
/// user's full rights:
/// - Lua runs in an environment of the run's own (globals a script sets are
///   seen by the run's later scripts) that reads the application's globals
///   except `os`, `io`, `package`, `debug`, `require`, `dofile`,
///   `loadfile`, `module`, and the ways out of an environment (`load`,
///   `loadstring`, `getfenv`, `setfenv`; `_G` is the environment itself).
///   Each script runs in one transient block "Execute Lua Script" on the
///   active scene; an error is logged ("Error running script: <message>")
///   and the run goes on.
/// - Python runs through the application's Python host only for a scene
///   the user trusts: the first Python script of a run asks once (a Yes/No
///   message box; an unattended program answers No), and a Yes is kept for
///   the session under the scene's file path and the hash of its three
///   scripts. A refusal logs one warning per run.
///
/// GUI thread only.

#include "core/application/XScriptBase.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace KQXSimulation {

class XSimulationScripts : public KQX::XScriptBase {
public:
    enum Language { PythonLanguage = 0, LuaLanguage = 1 };

    XSimulationScripts() = default;
    /// Releases the run's Lua environment.
    ~XSimulationScripts() override;
    XSimulationScripts(const XSimulationScripts&) = delete;
    XSimulationScripts& operator=(const XSimulationScripts&) = delete;

    /// Runs `source` in `language`; nothing for an empty source or another
    /// language.
    void Run(const std::wstring& source, int language);

    /// The global names a Lua simulation script cannot reach.
    static constexpr std::array<const char*, 12> BlockedLuaNames = {"os",      "io",         "package",  "debug",
                                                                    "require", "dofile",     "loadfile", "module",
                                                                    "load",    "loadstring", "getfenv",  "setfenv"};

    /// Where the trust of Python scripts learns the active scene's file
    /// path (the program sets its scene document's); empty without one.
    static void SetScenePathSource(std::function<std::wstring()> source);
    /// Forgets every scene trusted in this session.
    static void ForgetTrustedScenes();

private:
    void runLua(const std::wstring& source);
    void runPython(const std::wstring& source);
    /// Pushes the run's Lua environment, made on first use.
    void pushEnvironment(lua_State* L);
    /// Whether the active scene's Python scripts may run (asked once a run).
    bool pythonAllowed();

    lua_State* m_environmentState = nullptr;
    int m_environment = -2; // LUA_NOREF
    std::optional<bool> m_pythonAllowed;
};

} // namespace KQXSimulation
