#pragma once
/// \file
/// kqlua::LuaUINode: one named element of a Lua-built user interface: a
/// frame, a menu, a menu item or a pane. The nodes of a frame form a tree
/// under the frame's root node, which the frame owns; every node owns its
/// children. A node is named by its label without mnemonic and accelerator
/// ("&Open\tCtrl+O" is "Open"), and reached by a LuaUIPath.
///
/// A node is a LuaClass: scripts get it as an object of "LuaMenu",
/// "LuaMenuItem" or "LuaPane"; a frame node stands for its frame and
/// pushes the frame's own object.

#include "luaui/LuaClass.h"
#include "platform/luaplus/LuaObject.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class wxMenu;
class wxWindow;
struct lua_State;

namespace kqlua {

class LuaFrame;

class LuaUINode : public LuaClass {
public:
    enum class Kind { Frame, Menu, MenuItem, Pane };

    LuaUINode(Kind kind, const wxString& name, LuaFrame& frame);
    ~LuaUINode() override;

    std::wstring getLuaClassName() const override;

    Kind getKind() const { return m_kind; }
    const wxString& getName() const { return m_name; }
    /// The frame whose interface the node belongs to.
    LuaFrame& getFrame() const { return m_frame; }
    LuaUINode* getParent() const { return m_parent; }
    /// The names from the frame down to this node, joined by "/".
    wxString getPath() const;

    /// Appends `child` and answers it.
    LuaUINode* addChild(std::unique_ptr<LuaUINode> child);
    /// The first child called `name` (exact comparison); null when none.
    LuaUINode* findChild(const wxString& name) const;
    /// The children in the order they were added.
    const std::vector<std::unique_ptr<LuaUINode>>& getChildren() const { return m_children; }
    /// Removes (and destroys) the children of `kind`.
    void removeChildren(Kind kind);
    /// Drops the Lua references of this node and of every node below it.
    void releaseLuaReferences();

    /// Pushes the node's Lua object (for a frame node, the frame's).
    void pushLuaObject(lua_State* state);

    // What the node stands for (null or 0 when it is of another kind).
    /// A menu's wx menu (owned by wx's menu bar or parent menu).
    wxMenu* menu = nullptr;
    /// The menu was made by a stock menu factory.
    bool stockMenu = false;
    /// A menu item's command id.
    int itemId = 0;
    /// A pane's window (owned by wx).
    wxWindow* window = nullptr;
    /// The pane's window was made by a stock window factory.
    bool stockWindow = false;
    /// The Lua function a menu item runs.
    LuaPlus::LuaObject function;

    /// The label without mnemonic ('&') and accelerator ("\t...").
    static wxString plainLabel(const wxString& label);

private:
    Kind m_kind;
    wxString m_name;
    LuaFrame& m_frame;
    LuaUINode* m_parent = nullptr;
    std::vector<std::unique_ptr<LuaUINode>> m_children;
};

} // namespace kqlua
