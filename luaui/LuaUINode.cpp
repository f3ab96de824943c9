// The nodes of a Lua-built user interface.

#include "luaui/LuaUINode.h"

#include "luaui/LuaClassManager.h"
#include "luaui/LuaFrame.h"

#include <wx/menuitem.h>

#include <algorithm>

namespace kqlua {

// Holds the tree of interface elements: parents own their children, while each child points back
// to its parent and frame without owning them. Paths are built upwards through the parents;
// searches and the release of Lua references go downwards.
LuaUINode::LuaUINode(Kind kind, const wxString& name, LuaFrame& frame) : m_kind(kind), m_name(name), m_frame(frame) {}

LuaUINode::~LuaUINode() = default;

std::wstring LuaUINode::getLuaClassName() const
{
    switch (m_kind) {
    case Kind::Frame:
        return m_frame.getLuaClassName();
    case Kind::Menu:
        return L"LuaMenu";
    case Kind::MenuItem:
        return L"LuaMenuItem";
    case Kind::Pane:
        return L"LuaPane";
    }
    return std::wstring();
}

// Recurses up to the root, whose name stands alone: "Open" under "File" under "MainFrame" gives
// "MainFrame/File/Open".
wxString LuaUINode::getPath() const { return m_parent ? m_parent->getPath() + "/" + m_name : m_name; }

LuaUINode* LuaUINode::addChild(std::unique_ptr<LuaUINode> child)
{
    // Set here only, so a node has no parent until it is added.
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

LuaUINode* LuaUINode::findChild(const wxString& name) const
{
    // Among children of the same name, whatever their kind, the first added wins.
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const std::unique_ptr<LuaUINode>& c) { return c->m_name == name; });
    return found == m_children.end() ? nullptr : found->get();
}

void LuaUINode::removeChildren(Kind kind)
{
    std::erase_if(m_children, [kind](const std::unique_ptr<LuaUINode>& c) { return c->m_kind == kind; });
}

void LuaUINode::releaseLuaReferences()
{
    function.Reset();
    for (const std::unique_ptr<LuaUINode>& child : m_children)
        child->releaseLuaReferences();
}

void LuaUINode::pushLuaObject(lua_State* state)
{
    // A frame node must push the frame's own object, since the frame methods cast their self to
    // LuaFrame.
    LuaClass& object = m_kind == Kind::Frame ? static_cast<LuaClass&>(m_frame) : *this;
    LuaClassManager::getInstance().pushObject(state, object);
}

wxString LuaUINode::plainLabel(const wxString& label) { return wxMenuItem::GetLabelText(label); }

} // namespace kqlua
