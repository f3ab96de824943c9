#pragma once
/// \file
/// KQXSimulation::XSimulation: the process-wide entry of the simulation.
/// It owns the engines, chooses the active one, forwards the two ways of
/// running a simulation of the active scene to it, and gives scripts the
/// scene methods `applyForce` and `applyTorque`.
///
/// Life: made empty by the first Instance; Startup (the program calls it
/// right after the application started, while the main loop exists)
/// registers the Lua functions and makes the engines; Shutdown (after the
/// main loop was deleted, before the application shuts down) finishes a run
/// still marked running, shuts every engine down, deletes them and the
/// singleton. A later Instance makes a fresh, unstarted one.
///
/// Engines: `EngineFactories` lists how they are made, in order; every one
/// is made and started, and the first is the active one. The list holds the
/// engine with physics (XPhysXEngine) first, then the engine that does
/// nothing (XKarmaEngine); tests put a recording engine there.
///
/// Lua: `scene:applyForce(body, x, y, z)` and `scene:applyTorque(...)` on a
/// scene table (the body a physics joint or body, as an object table or its
/// path) push a force or torque into the active engine and answer the
/// scene; nothing without an active engine. They are C closures holding the
/// singleton, bound into the scene tables' "__index" table; a first
/// argument that is no scene table raises a Lua argument error. A call
/// after Shutdown answers nothing.
///
/// GUI thread only.

#include "core/application/XScriptBase.h"
#include "simulation/XSimulationEngine.h"

#include <functional>
#include <memory>
#include <vector>

namespace KQXSimulation {

class XSimulation : public KQX::XScriptBase {
public:
    using EngineFactory = std::function<std::unique_ptr<XSimulationEngine>()>;

    /// The singleton, made on first use (no engines, nothing started).
    static XSimulation& Instance();
    /// OnStartup of the singleton when there is one; nothing otherwise.
    static void Startup();
    /// OnShutdown of the singleton, then deletes it; nothing without one.
    static void Shutdown();

    ~XSimulation() override;
    XSimulation(const XSimulation&) = delete;
    XSimulation& operator=(const XSimulation&) = delete;

    /// A whole run of the active scene on the active engine; nothing without one.
    XSimulation& SimulateAll();
    /// Starts an interactive run on the active engine; nothing without one.
    XSimulation& SimulateInteractive();

    /// The engine that runs simulations; null before Startup.
    XSimulationEngine* ActiveEngine() const { return m_activeEngine; }
    const std::vector<std::unique_ptr<XSimulationEngine>>& Engines() const { return m_engines; }

    /// How Startup makes the engines, in order (see the file comment).
    static std::vector<EngineFactory>& EngineFactories();

protected:
    XSimulation() = default;

private:
    void OnStartup();
    void OnShutdown();
    void createEngines();
    void destroyEngines();
    /// Binds the Lua functions into the scene tables' function table of the
    /// application's Lua state; nothing without a state or a scene metatable.
    void registerSimulationFunctions();
    void registerSimulationFunctions(const LuaPlus::LuaObject* sceneMetaTable);
    int XScene_ApplyForce(LuaPlus::LuaState* state) { return applyToActiveEngine(state, false); }
    int XScene_ApplyTorque(LuaPlus::LuaState* state) { return applyToActiveEngine(state, true); }
    /// Reads (body, x, y, z) of a scene method call and hands them on.
    int applyToActiveEngine(LuaPlus::LuaState* state, bool torque);
    template <int (XSimulation::*Handler)(LuaPlus::LuaState*)>
    static int callFromLua(lua_State* L);

    static XSimulation* _instance;

    XSimulationEngine* m_activeEngine = nullptr;
    std::vector<std::unique_ptr<XSimulationEngine>> m_engines;
};

} // namespace KQXSimulation
