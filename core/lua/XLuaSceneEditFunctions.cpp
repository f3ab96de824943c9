// The scene functions of the core's Lua API that copy, rename, reparent,
// unparent, remove and delete objects: by object table, by paths (patterns)
// or, given neither, the selection. An object table whose object is gone
// raises "Invalid object ID" and changes nothing.

#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XObject.h"

#include <lua5.1/lua.hpp>

namespace KQX {

int XLuaScript::XScene_CopyObjects(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    // Read only as paths: a Lua array of paths is taken, an object table
    // counts as the empty list.
    std::vector<std::wstring> paths;
    extractLuaArguments(state, true, paths);
    if (paths.empty())
        scene.CopySelection();
    else
        scene.CopyObjects(paths);
    return pushSceneOnToStack(state, scene);
}

namespace {

/// The argument at `index` is an object table: a table with an integer
/// "__objectID" (the invalid-object table's is -1).
bool isObjectTable(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return false;
    lua_getfield(L, index, "__objectID");
    const bool integer = lua_type(L, -1) == LUA_TNUMBER;
    lua_pop(L, 1);
    return integer;
}

} // namespace

int XLuaScript::editObjects(LuaPlus::LuaState* state, ObjectsEdit edit)
{
    XScene& scene = XSceneFromStack(state, 1);
    XObject object;
    std::vector<std::wstring> paths;
    std::wstring text; // the new name, or the parent path
    // A table that is no object table raises "Invalid scene ID" here, before
    // anything changes, so several paths come only as one pattern string.
    extractLuaArguments(state, true, object);
    extractLuaArguments(state, true, paths);
    if (edit == ObjectsEdit::Rename || edit == ObjectsEdit::Reparent) {
        std::wstring firstAsText;
        extractLuaArguments(state, true, firstAsText, text);
    }
    // An object table whose object is gone (deleted, or the invalid-object
    // table) names nothing: it must not fall through to the selection.
    if (!object.IsValid() && isObjectTable(state->GetCState(), 2))
        return luaL_error(state->GetCState(), "Invalid object ID");
    if (object.IsValid()) {
        paths = {object.Path()};
    } else if (paths.empty()) {
        switch (edit) {
        case ObjectsEdit::Rename:
            scene.RenameSelection(text);
            break;
        case ObjectsEdit::Reparent:
            scene.ReparentSelection(text);
            break;
        case ObjectsEdit::Unparent:
            scene.UnparentSelection();
            break;
        case ObjectsEdit::Remove:
            scene.RemoveSelection();
            break;
        case ObjectsEdit::Delete:
            scene.DeleteSelection();
            break;
        }
        return pushSceneOnToStack(state, scene);
    }
    switch (edit) {
    case ObjectsEdit::Rename:
        scene.RenameObjects(paths, text);
        break;
    case ObjectsEdit::Reparent:
        scene.ReparentObjects(paths, text);
        break;
    case ObjectsEdit::Unparent:
        scene.UnparentObjects(paths);
        break;
    case ObjectsEdit::Remove:
        scene.RemoveObjects(paths);
        break;
    case ObjectsEdit::Delete:
        scene.DeleteObjects(paths);
        break;
    }
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_RenameObjects(LuaPlus::LuaState* state) { return editObjects(state, ObjectsEdit::Rename); }
int XLuaScript::XScene_ReparentObjects(LuaPlus::LuaState* state) { return editObjects(state, ObjectsEdit::Reparent); }
int XLuaScript::XScene_UnparentObjects(LuaPlus::LuaState* state) { return editObjects(state, ObjectsEdit::Unparent); }
int XLuaScript::XScene_RemoveObjects(LuaPlus::LuaState* state) { return editObjects(state, ObjectsEdit::Remove); }
int XLuaScript::XScene_DeleteObjects(LuaPlus::LuaState* state) { return editObjects(state, ObjectsEdit::Delete); }

} // namespace KQX
