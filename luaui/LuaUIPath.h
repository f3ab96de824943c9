#pragma once
/// \file
/// kqlua::LuaUIPath: names one element of the Lua-built user interface by
/// the names from its frame down, joined by "/": "MainFrame" is the frame
/// called MainFrame, "MainFrame/File/Open" the item "Open" of its menu
/// "File", "MainFrame/Scene" its pane "Scene". Names compare exactly; a
/// path is resolved once, when it is made, against the frames the
/// LuaUIManager knows.

#include <wx/string.h>

struct lua_State;

namespace kqlua {

class LuaUINode;

class LuaUIPath {
public:
    explicit LuaUIPath(const wxString& path);

    /// True when the path names an existing element.
    bool isValid() const { return m_node != nullptr; }
    /// The element; null when the path is not valid.
    LuaUINode* getNode() const { return m_node; }
    /// Pushes the element's Lua object, or nil when the path is not valid.
    void pushLuaObject(lua_State* state) const;

private:
    LuaUINode* m_node = nullptr;
};

} // namespace kqlua
