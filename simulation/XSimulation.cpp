/*
 * Keeps one lazily made singleton that owns the simulation engines and passes run requests and
 * script forces to the active one. Startup binds the Lua closures and makes the engines from the
 * factory list; Shutdown undoes this before deleting the singleton. A script call goes through
 * callFromLua, which checks the receiver and the singleton, then through a handler to
 * applyToActiveEngine. Run requests and script forces do nothing while no engine is active.
 */
#include "simulation/XSimulation.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XObject.h"
#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaState.h"
#include "simulation/XKarmaEngine.h"
#include "simulation/XPhysXEngine.h"

#include <lua5.1/lua.hpp>

namespace KQXSimulation {

XSimulation* XSimulation::_instance = nullptr;

XSimulation& XSimulation::Instance()
{
    if (!_instance)
        _instance = new XSimulation;
    return *_instance;
}

void XSimulation::Startup()
{
    // Startup never makes the singleton, so a call to Instance has to come first for any engine to
    // exist.
    if (_instance)
        _instance->OnStartup();
}

void XSimulation::Shutdown()
{
    if (!_instance)
        return;
    // The destructor is defaulted and ends no run itself, so the engines are finished and shut
    // down here, while the singleton still exists.
    _instance->OnShutdown();
    delete _instance;
    _instance = nullptr;
}

XSimulation::~XSimulation() = default;

std::vector<XSimulation::EngineFactory>& XSimulation::EngineFactories()
{
    // The list is handed out by reference: a change made before Startup decides which engines are
    // made, a later one leaves the existing engines as they are.
    static std::vector<EngineFactory> factories{[] { return std::make_unique<XPhysXEngine>(); },
                                                [] { return std::make_unique<XKarmaEngine>(); }};
    return factories;
}

void XSimulation::OnStartup()
{
    // The closures hold the singleton and look up the active engine at each call, so they can be
    // bound before any engine exists.
    registerSimulationFunctions();
    createEngines();
}

void XSimulation::OnShutdown() { destroyEngines(); }

void XSimulation::createEngines()
{
    // Appends to m_engines, so it should run once per singleton. A factory that answers null is
    // skipped: if the first of two does so, the second one's engine becomes the active one. Every
    // engine is made before the first is started.
    for (const EngineFactory& make : EngineFactories())
        if (std::unique_ptr<XSimulationEngine> engine = make())
            m_engines.push_back(std::move(engine));
    for (const std::unique_ptr<XSimulationEngine>& engine : m_engines)
        engine->Startup();
    m_activeEngine = m_engines.empty() ? nullptr : m_engines.front().get();
}

void XSimulation::destroyEngines()
{
    // Cleared first, so that a force or run request arriving while the engines finish finds no
    // active engine instead of one being torn down.
    m_activeEngine = nullptr;
    for (const std::unique_ptr<XSimulationEngine>& engine : m_engines) {
        // A run the main loop never ended gives its scene back first.
        engine->FinishRun();
        engine->Shutdown();
    }
    m_engines.clear();
}

XSimulation& XSimulation::SimulateAll()
{
    if (m_activeEngine)
        m_activeEngine->SimulateAll();
    return *this;
}

XSimulation& XSimulation::SimulateInteractive()
{
    if (m_activeEngine)
        m_activeEngine->SimulateInteractive();
    return *this;
}

// ---- Lua ------------------------------------------------------------------------

void XSimulation::registerSimulationFunctions()
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application || !application->HasLuaScript())
        return;
    LuaPlus::LuaState* state = application->LuaScript().State();
    if (!state)
        return;
    const LuaPlus::LuaObject sceneMetaTable = state->GetGlobals().GetByName(SceneMetaTable);
    registerSimulationFunctions(&sceneMetaTable);
}

void XSimulation::registerSimulationFunctions(const LuaPlus::LuaObject* sceneMetaTable)
{
    if (!sceneMetaTable || !sceneMetaTable->IsTable())
        return;
    lua_State* L = sceneMetaTable->GetCState();
    sceneMetaTable->Push(L);
    // Scene tables find their methods in the metatable's "__index" table.
    lua_getfield(L, -1, "__index");
    // Without an "__index" table the methods go into the metatable itself. Its copy replaces the
    // popped value, so both paths leave two values on the stack for the final lua_pop.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
    }
    // Setting the field pops the closure, which leaves the function table on top again for the
    // next bind; that is why the index is -2.
    const auto bind = [this, L](const char* name, lua_CFunction function) {
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, function, 1);
        lua_setfield(L, -2, name);
    };
    bind("applyForce", &callFromLua<&XSimulation::XScene_ApplyForce>);
    bind("applyTorque", &callFromLua<&XSimulation::XScene_ApplyTorque>);
    lua_pop(L, 2);
}

namespace {

/// True when the value at `index` is a table whose metatable is the global
/// "__sceneMetaTable": a scene table.
bool isSceneTable(lua_State* L, int index)
{
    // lua_getmetatable pushes nothing when it fails, so this early return leaves the stack
    // balanced; past it, two values have to be popped.
    if (!lua_istable(L, index) || !lua_getmetatable(L, index))
        return false;
    lua_getglobal(L, "__sceneMetaTable");
    const bool scene = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return scene;
}

} // namespace

template <int (XSimulation::*Handler)(LuaPlus::LuaState*)>
int XSimulation::callFromLua(lua_State* L)
{
    if (!isSceneTable(L, 1))
        return luaL_argerror(L, 1, "must be a scene table (call it as scene:applyForce(body, x, y, z))");
    auto* simulation = static_cast<XSimulation*>(lua_touserdata(L, lua_upvalueindex(1)));
    // The upvalue is compared before it is dereferenced, because a closure can outlive the
    // singleton in the Lua state.
    if (simulation != _instance)
        return 0; // the singleton this closure was made for is gone
    // The argument readers' method form expects a copy of the receiver on top.
    lua_pushvalue(L, 1);
    LuaPlus::LuaState state(L);
    return (simulation->*Handler)(&state);
}

int XSimulation::applyToActiveEngine(LuaPlus::LuaState* state, bool torque)
{
    if (!m_activeEngine)
        return 0;
    KQX::XObject object;
    std::wstring path;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The arguments are read twice, with the body once as an object and once as a path; a valid
    // object takes precedence over the path.
    extractLuaArguments(state, true, object, x, y, z);
    extractLuaArguments(state, true, path, x, y, z);
    const std::wstring target = object.IsValid() ? object.Path() : path;
    if (torque)
        m_activeEngine->ApplyTorque(target, x, y, z);
    else
        m_activeEngine->ApplyForce(target, x, y, z);
    KQX::XApplication& application = KQX::XApplication::Instance();
    // The returned number travels back through callFromLua to Lua as the count of results.
    return application.LuaScript().PushScene(state, application.ActiveScene());
}

} // namespace KQXSimulation
