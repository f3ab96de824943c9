#pragma once
/// \file
/// kqlua::LuaClassManager: the Lua classes of the user-interface library.
///
/// A class is a function table kept under its name; registerMetatable makes
/// the table its own `__index` (so its Lua objects find their methods in
/// it) and stores it as the global of the class's name, where scripts add
/// methods ("function MainFrame:staticUI() ... end"). registerClassHierarchy
/// makes a class look up what it lacks in its base class's table.
///
/// A C++ object (LuaClass) is registered once and gets a handle; its Lua
/// objects are tables holding that handle with the class's table as
/// metatable. Unregistering (the LuaClass destructor does it) makes the
/// handle stale: fromLua then answers null.
///
/// One manager per process (getInstance). It holds Lua references between
/// init and term: term releases them, and must come before the Lua state
/// closes. GUI thread only.

#include "platform/luaplus/LuaObject.h"

#include <map>
#include <string>

struct lua_State;

namespace kqlua {

class LuaClass;

class LuaClassManager {
public:
    static LuaClassManager& getInstance();

    LuaClassManager(const LuaClassManager&) = delete;
    LuaClassManager& operator=(const LuaClassManager&) = delete;

    /// Binds the manager to the framework's shared Lua state (VEK::gVEK's
    /// script manager); false, leaving it unbound, when there is none.
    bool init();
    /// Binds the manager to `state` (not owned); false for null.
    bool init(LuaPlus::LuaState* state);
    /// Releases every Lua reference and forgets the classes; registered
    /// objects stay registered (their Lua objects cannot be made any more).
    void term();
    /// The bound state; null before init and after term.
    LuaPlus::LuaState* getLuaState() const { return m_state; }

    /// `className` looks up what its table lacks in `baseClassName`'s
    /// table (whenever both are registered).
    void registerClassHierarchy(const std::wstring& className, const std::wstring& baseClassName);
    /// Makes `functions` the table of `className` (see the file comment).
    /// An existing table is kept unless `replace`; false without a state or
    /// when `functions` is not a table.
    bool registerMetatable(const std::wstring& className, const LuaPlus::LuaObject& functions, bool replace);
    /// The table of `className`; an unbound object when there is none.
    LuaPlus::LuaObject getMetatable(const std::wstring& className) const;

    /// Gives `object` a handle (once); answers it.
    int registerClassObject(LuaClass& object);
    /// Makes the object's handle stale; nothing for an unregistered object.
    void unregisterClassObject(LuaClass& object);
    /// Pushes a Lua object of `object` (registering it when needed) onto
    /// `state`'s stack: a table with the handle and the class's table as
    /// metatable. Pushes nil without a table for its class.
    void pushObject(lua_State* state, LuaClass& object);
    /// The live object whose Lua object is at stack `index`; null for any
    /// other value and for stale handles.
    LuaClass* fromLua(lua_State* state, int index) const;

private:
    LuaClassManager() = default;
    /// Gives every table whose base class has a table that base's lookup.
    void linkTables();

    LuaPlus::LuaState* m_state = nullptr;
    std::map<std::wstring, LuaPlus::LuaObject> m_tables;
    std::map<std::wstring, std::wstring> m_bases;
    std::map<int, LuaClass*> m_objects;
    int m_nextHandle = 1;
};

} // namespace kqlua
