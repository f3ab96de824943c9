#pragma once
/// \file
/// kqlua::LuaClass: a C++ object that Lua scripts see as an object of a Lua
/// class (LuaClassManager). Lua holds only a handle to it: a call on an
/// object that was destroyed meanwhile raises a Lua error instead of
/// touching freed memory.

#include <string>

namespace kqlua {

class LuaClass {
public:
    LuaClass() = default;
    LuaClass(const LuaClass&) = delete;
    LuaClass& operator=(const LuaClass&) = delete;
    /// Leaves the class manager (its Lua handles go stale).
    virtual ~LuaClass();

    /// The name of the object's Lua class, whose function table
    /// (LuaClassManager::registerMetatable) its Lua objects use.
    virtual std::wstring getLuaClassName() const = 0;
    /// True when the C++ object belongs to its Lua objects (a script made
    /// it); false for objects the program owns, such as frames. Nothing
    /// here deletes an object either way: the answer tells scripts and
    /// tools who owns it.
    virtual bool isOwnedByLua() const { return false; }

    /// The handle Lua objects carry; 0 while the object is not registered.
    int getLuaHandle() const { return m_luaHandle; }

private:
    friend class LuaClassManager;
    int m_luaHandle = 0;
};

} // namespace kqlua
