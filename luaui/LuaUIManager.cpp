// The state of the Lua-built user interface and its stock factories.

#include "luaui/LuaUIManager.h"

#include "framework/app/VEKglobals.h"
#include "framework/script/ScriptManager.h"
#include "luaui/LuaFrame.h"
#include "luaui/LuaUINode.h"
#include "luaui/LuaUIStockFactories.h"

#include <algorithm>

namespace kqlua {

namespace {

// Keeps the Lua state, the frames' root nodes and the stock factories of the interface, and passes
// requests for stock elements to the factories. A creation request stops at the first factory that
// answers true, while a release goes to every factory of its type. The lists hold plain pointers
// without null or duplicates, so an object must be removed before it is destroyed.
template <typename T>
void addOnce(std::vector<T*>& list, T* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <typename T>
void removeAll(std::vector<T*>& list, T* item)
{
    std::erase(list, item);
}

} // namespace

LuaUIManager& LuaUIManager::getInstance()
{
    static LuaUIManager manager;
    return manager;
}

bool LuaUIManager::init() { return init(VEK::gVEK.scriptManager ? VEK::gVEK.scriptManager->getLuaState() : nullptr); }

bool LuaUIManager::init(LuaPlus::LuaState* state)
{
    // Runs even when `state` is null, so a failed init also ends an earlier binding. References
    // into the old state are dropped before the new one is stored.
    term();
    m_state = state;
    if (!m_state)
        return false;
    LuaFrame::registerUINodeClasses(*m_state);
    return true;
}

void LuaUIManager::term()
{
    // Walks each frame's whole tree. The frames and factories stay listed, so a later init finds
    // them again.
    for (LuaUINode* frame : m_frames)
        frame->releaseLuaReferences();
    m_state = nullptr;
}

void LuaUIManager::addStockWindowFactory(LuaUIStockWindowFactory* factory) { addOnce(m_windowFactories, factory); }
void LuaUIManager::removeStockWindowFactory(LuaUIStockWindowFactory* factory) { removeAll(m_windowFactories, factory); }
void LuaUIManager::addStockMenuFactory(LuaUIStockMenuFactory* factory) { addOnce(m_menuFactories, factory); }
void LuaUIManager::removeStockMenuFactory(LuaUIStockMenuFactory* factory) { removeAll(m_menuFactories, factory); }
void LuaUIManager::addStockButtonFactory(LuaUIStockButtonFactory* factory) { addOnce(m_buttonFactories, factory); }
void LuaUIManager::removeStockButtonFactory(LuaUIStockButtonFactory* factory) { removeAll(m_buttonFactories, factory); }

bool LuaUIManager::createStockWindow(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                                     wxWindow** window)
{
    // Walks a copy of the list, so a factory may add or remove factories during its call without
    // breaking the loop. One removed meanwhile is still asked in this round and must live until it
    // ends.
    for (LuaUIStockWindowFactory* factory : std::vector(m_windowFactories))
        if (factory->createStockWindow(name, args, parent, window))
            return true;
    return false;
}

void LuaUIManager::releaseStockWindow(wxWindow* window)
{
    // No record is kept of which factory made the window, so each one is told and must cope with
    // windows of others.
    for (LuaUIStockWindowFactory* factory : std::vector(m_windowFactories))
        factory->releaseStockWindow(window);
}

bool LuaUIManager::createStockMenu(const wxString& name, const LuaPlus::LuaObject& args, wxMenu** menu)
{
    for (LuaUIStockMenuFactory* factory : std::vector(m_menuFactories))
        if (factory->createStockMenu(name, args, menu))
            return true;
    return false;
}

void LuaUIManager::releaseStockMenu(wxMenu* menu)
{
    for (LuaUIStockMenuFactory* factory : std::vector(m_menuFactories))
        factory->releaseStockMenu(menu);
}

bool LuaUIManager::createStockMenuItems(const wxString& name, const LuaPlus::LuaObject& args, wxMenu* menu)
{
    // A factory that answers true ends the search, so two factories never both report entries for
    // one request.
    for (LuaUIStockMenuFactory* factory : std::vector(m_menuFactories))
        if (factory->createStockMenuItems(name, args, menu))
            return true;
    return false;
}

bool LuaUIManager::createStockButton(const wxString& name, const LuaPlus::LuaObject& args, wxWindow* parent,
                                     wxWindow** button)
{
    for (LuaUIStockButtonFactory* factory : std::vector(m_buttonFactories))
        if (factory->createStockButton(name, args, parent, button))
            return true;
    return false;
}

// Frames are appended, and LuaUIPath takes the first of two with the same name.
void LuaUIManager::addFrameNode(LuaUINode* node) { addOnce(m_frames, node); }

void LuaUIManager::removeFrameNode(LuaUINode* node) { removeAll(m_frames, node); }

} // namespace kqlua
