// Paths of the Lua-built user interface.

#include "luaui/LuaUIPath.h"

#include "luaui/LuaUIManager.h"
#include "luaui/LuaUINode.h"

#include <wx/tokenzr.h>

#include <lua5.1/lua.hpp>

namespace kqlua {

// Resolves a path to a node by matching the frame's name, then one child per name; the plain
// pointer it keeps is valid only while that node lives.
LuaUIPath::LuaUIPath(const wxString& path)
{
    // Empty names are kept, so "MainFrame/" looks for a child named "" instead of meaning the
    // frame.
    wxStringTokenizer names(path, "/", wxTOKEN_RET_EMPTY_ALL);
    if (!names.HasMoreTokens())
        return;
    const wxString frameName = names.GetNextToken();
    LuaUINode* node = nullptr;
    for (LuaUINode* frame : LuaUIManager::getInstance().getFrameNodes())
        if (frame->getName() == frameName) {
            node = frame;
            break;
        }
    while (node && names.HasMoreTokens())
        node = node->findChild(names.GetNextToken());
    m_node = node;
}

void LuaUIPath::pushLuaObject(lua_State* state) const
{
    if (m_node)
        m_node->pushLuaObject(state);
    else
        lua_pushnil(state);
}

} // namespace kqlua
