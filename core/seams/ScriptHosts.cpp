/*
 * Runs Lua files in the owner's state and hands scenes and objects to Lua as small tables of
 * identifiers. A run loads the whole file, executes it inside a change block on the active scene,
 * logs an error and restores the stack. The push functions each leave one table on the stack and
 * return 1, the count of results a Lua C function reports.
 */
#include "core/seams/ScriptHosts.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaObject.h"

#include <lua5.1/lua.hpp>

#include <fstream>
#include <sstream>

namespace KQX {

LuaPlus::LuaState* XLuaScript::State() const { return m_owner ? m_owner->Get() : nullptr; }

int XLuaScript::RunScriptFromFile(const std::wstring& path)
{
    // Recorded before any check, so runs that fail for want of a state or a readable file are
    // listed too.
    scriptsRun.push_back(path);
    LuaPlus::LuaState* state = State();
    if (!state)
        return -1;
    std::ifstream file(KQutils::wstringToString(path), std::ios::binary);
    if (!file)
        return -1;
    std::ostringstream text;
    text << file.rdbuf();
    // The block lives until the function returns, so the edits of the script fall inside it.
    XChangeBlock block(XApplication::Instance().ActiveScene(), L"Execute Lua Script", true);
    const int top = state->GetTop();
    std::string chunkName = "@";
    // Lua takes a chunk name starting with "@" as a file name and shows it in error messages.
    chunkName += KQutils::wstringToString(path);
    int status = state->LoadBuffer(text.str(), chunkName);
    if (status == 0)
        status = lua_pcall(state->GetCState(), 0, 0, 0);
    if (status != 0) {
        // The error message is on top of the stack, so it must be read before the stack is reset
        // below. It can be null when the error value is neither a string nor a number.
        const char* message = lua_tostring(state->GetCState(), -1);
        XApplication::Instance().LogError(L"%ls", KQutils::stringToWstring(message ? message : "").c_str());
    }
    lua_settop(state->GetCState(), top);
    return status;
}

int XLuaScript::PushScene(LuaPlus::LuaState* state, XScene* scene)
{
    LuaPlus::LuaObject table = LuaPlus::LuaObject::NewTable(state);
    table.SetString(L"name", scene ? scene->SceneName() : std::wstring());
    table.SetInteger(L"databaseID", scene ? scene->DatabaseID() : -1);
    table.Push(state->GetCState());
    return 1;
}

namespace {

LuaPlus::LuaObject objectTable(LuaPlus::LuaState* state, const XObject& object)
{
    LuaPlus::LuaObject table = LuaPlus::LuaObject::NewTable(state);
    const bool valid = object.IsValid();
    table.SetInteger(L"objectID", valid ? object.ObjectID() : -1);
    table.SetInteger(L"databaseID", valid ? object.Database().DatabaseID() : -1);
    return table;
}

} // namespace

int XLuaScript::PushObject(LuaPlus::LuaState* state, const XObject& object)
{
    objectTable(state, object).Push(state->GetCState());
    return 1;
}

int XLuaScript::PushObjects(LuaPlus::LuaState* state, const KQutils::Vector<XObject>& objects)
{
    LuaPlus::LuaObject array = LuaPlus::LuaObject::NewTable(state);
    // Lua arrays count from 1, so objects[0] goes to slot 1.
    for (std::size_t i = 0; i < objects.size(); ++i)
        array.SetObject(static_cast<int>(i + 1), objectTable(state, objects[i]));
    array.Push(state->GetCState());
    return 1;
}

} // namespace KQX
