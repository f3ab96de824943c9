#pragma once
/// \file
/// Stand-ins for the script hosts the application owns, until the Lua host
/// and the Python host are built. Each keeps the state the application
/// relies on and records the calls it receives, so that tests can see them.
///
/// - XLuaScript: holds the Lua state it was given; runs a startup script
///   inside a transient block of the active scene; pushes scene and object
///   tables; records the scene events.
/// - XPythonScript: counts idle notifications and records the sources it
///   is asked to run (the interpreter is never started here).

#include "platform/kqutils/Vector.h"

#include <string>
#include <vector>

namespace LuaPlus {
class LuaState;
class LuaStateOwner;
} // namespace LuaPlus

namespace KQX {

class XObject;
class XScene;

class XLuaScript {
public:
    explicit XLuaScript(LuaPlus::LuaStateOwner* owner) : m_owner(owner) {}
    XLuaScript(const XLuaScript&) = delete;
    XLuaScript& operator=(const XLuaScript&) = delete;

    /// The Lua state, null without one.
    LuaPlus::LuaState* State() const;
    /// Runs the Lua file inside a transient change block labelled "Execute
    /// Lua Script" on the active scene; 0 on success, Lua's status on a
    /// failure, -1 without a state or when the file cannot be read.
    int RunScriptFromFile(const std::wstring& path);
    /// Push one table each: a scene table (its name and database id), an
    /// object table (its object and database ids, -1 for an invalid handle)
    /// and an array table of object tables; each answers 1.
    static int PushScene(LuaPlus::LuaState* state, XScene* scene);
    static int PushObject(LuaPlus::LuaState* state, const XObject& object);
    static int PushObjects(LuaPlus::LuaState* state, const KQutils::Vector<XObject>& objects);

    void NotifySceneLoaded(XScene* scene) { sceneEvents.push_back(L"OnSceneLoaded"); (void)scene; }
    /// The "OnSelectionChanged", "OnSceneTimeChanged" and "OnSceneChanged"
    /// handlers (recorded under those names).
    void NotifySceneSelectionChanged(XScene*) { sceneEvents.push_back(L"OnSelectionChanged"); }
    void NotifySceneTimeChanged(XScene*) { sceneEvents.push_back(L"OnSceneTimeChanged"); }
    void NotifySceneChanged(XScene*) { sceneEvents.push_back(L"OnSceneChanged"); }

    /// The scene events received, in order.
    std::vector<std::wstring> sceneEvents;
    /// The script paths run, in order.
    std::vector<std::wstring> scriptsRun;

private:
    LuaPlus::LuaStateOwner* m_owner;
};

class XPythonScript {
public:
    XPythonScript() = default;
    XPythonScript(const XPythonScript&) = delete;
    XPythonScript& operator=(const XPythonScript&) = delete;

    /// The interpreter is never initialised here: counts the call only.
    void NotifyIdle() { ++idleNotifications; }
    /// The Python layer's selection handler: counts the call only.
    void NotifySceneSelectionChanged(XScene*) { ++selectionNotifications; }
    /// Records the source it was given; nothing runs. Answers 0.
    int RunScript(const wchar_t* source)
    {
        scriptsRun.emplace_back(source);
        return 0;
    }

    int idleNotifications = 0;
    int selectionNotifications = 0;
    /// The sources handed to RunScript, in order.
    std::vector<std::wstring> scriptsRun;
};

} // namespace KQX
