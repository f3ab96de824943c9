// kqlua::LuaFrame: the window, its areas, menus, panes and UI functions.

#include "luaui/LuaFrame.h"

#include "framework/layouts/LayoutAuiManager.h"
#include "framework/layouts/LayoutManager.h"
#include "luaui/LuaClassManager.h"
#include "luaui/LuaScripts.h"
#include "luaui/LuaUIManager.h"
#include "luaui/LuaUIStockFactories.h"

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include <lua5.1/lua.hpp>

namespace kqlua {

namespace {

using Kind = LuaUINode::Kind;

/// Command ids of menu items: a range of their own, clear of wx's standard
/// ids and of the recent-files ids (5050 and up).
int nextMenuItemId()
{
    // The counter is shared by all frames and goes on across menu rebuilds: if the first menus
    // took 20000 to 20004, a rebuilt item gets 20005 and an old id finds nothing.
    static int next = 20000;
    return next++;
}

} // namespace

LuaFrame::LuaFrame(VEK::VEKCommonApp* app, const wxString& name, const wxString& layoutsDir)
    : VEK::VEKBasicFrame(app), m_frameName(name), m_root(std::make_unique<LuaUINode>(Kind::Frame, name, *this)),
      m_layoutsDir(layoutsDir)
{
    // The manager gets a plain pointer to the root, so the destructor must take it back before
    // m_root is freed.
    LuaUIManager::getInstance().addFrameNode(m_root.get());
    // Bound without an id, so it receives each menu command that reaches the frame; onMenu passes
    // on those that are not its own.
    Bind(wxEVT_MENU, &LuaFrame::onMenu, this);
}

LuaFrame::~LuaFrame()
{
    releaseStockParts(*m_root); // wx destroys the menu bar and panes after this body
    LuaUIManager::getInstance().removeFrameNode(m_root.get());
    // Null when create() did not run or failed. The manager is ended here while the layout area
    // still exists, since wx destroys the child windows later, in the base destructors.
    if (m_layoutManager) {
        m_layoutManager->stopRecordingLayoutChanges();
        m_layoutManager->term();
    }
}

bool LuaFrame::create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                      long style, const wxString& name)
{
    if (!VEK::VEKBasicFrame::Create(parent, id, title, pos, size, style, name))
        return false;
    // As the frame's one child besides its bars, this panel is resized by wx to fill the client
    // area. The document area is its child because wxAUI docks children of the window it manages.
    m_layoutArea = new wxPanel(this, wxID_ANY);
    m_documentArea = new wxPanel(m_layoutArea, wxID_ANY);
    m_layoutManager = std::make_unique<VEK::LayoutManager>(m_layoutsDir);
    m_layoutManager->init(m_layoutArea);
    m_layoutManager->getAuiManager().AddPane(m_documentArea, wxAuiPaneInfo().Name("DocumentArea").CenterPane());
    m_layoutManager->getAuiManager().Update();
    return true;
}

bool LuaFrame::initStaticUI(const std::wstring& functionName)
{
    // The factories must hear of their menus while the nodes still point to them, so this comes
    // before the nodes are dropped and the old bar is deleted.
    for (const std::unique_ptr<LuaUINode>& child : m_root->getChildren())
        if (child->getKind() == Kind::Menu)
            releaseStockParts(*child);
    m_root->removeChildren(Kind::Menu);
    // SetMenuBar(nullptr) detaches the bar without deleting it; deleting it here takes its menus
    // along.
    if (wxMenuBar* previous = GetMenuBar()) {
        SetMenuBar(nullptr);
        delete previous;
    }
    SetMenuBar(new wxMenuBar);
    // CreateStatusBar expects a frame without a status bar, so the previous one is detached and
    // destroyed first.
    if (wxStatusBar* previous = GetStatusBar()) {
        SetStatusBar(nullptr);
        previous->Destroy();
    }
    CreateStatusBar(1);
    return runUIFunction(functionName);
}

bool LuaFrame::initLayoutUI(const std::wstring& functionName)
{
    const bool ran = runUIFunction(functionName);
    // Done after a failed run too, so that panes added before the Lua error are laid out.
    if (m_layoutManager)
        m_layoutManager->getAuiManager().update();
    return ran;
}

bool LuaFrame::runUIFunction(const std::wstring& functionName)
{
    LuaPlus::LuaState* state = LuaUIManager::getInstance().getLuaState();
    if (!state)
        return false;
    lua_State* L = state->GetCState();
    const int top = lua_gettop(L);
    LuaClassManager::getInstance().pushObject(L, *this);
    if (!lua_istable(L, -1)) { // the frame's class is not registered: nothing to run
        lua_settop(L, top);
        return true;
    }
    // The lookup follows `__index`, so it finds a function in the frame's class table or, failing
    // that, in its base class's.
    lua_getfield(L, -1, wxString(functionName).utf8_str());
    // Both values are taken from the stack before settop clears it; the call below pushes them
    // afresh.
    const LuaPlus::LuaObject self(state, -2);
    const LuaPlus::LuaObject function(state, -1);
    lua_settop(L, top);
    if (!function.IsFunction())
        return true;
    // The callback pushes the arguments and answers their number: here one, `self`.
    return callLuaFunction(L, function, [&](lua_State* s) {
        self.Push(s);
        return 1;
    });
}

void LuaFrame::clearLayoutUI()
{
    // Per pane the order matters: the factory is told, the layout manager lets go of the window,
    // then the window is destroyed. The nodes are dropped after the loop because it reads them.
    for (const std::unique_ptr<LuaUINode>& child : m_root->getChildren())
        if (child->getKind() == Kind::Pane && child->window) {
            releaseStockParts(*child);
            if (m_layoutManager)
                m_layoutManager->removeWindow(child->window);
            child->window->Destroy();
        }
    m_root->removeChildren(Kind::Pane);
    if (m_layoutManager)
        m_layoutManager->removeEmptyPanes();
}

void LuaFrame::display()
{
    VEK::VEKBasicFrame::display();
    Raise();
    // Floating panes made before the frame was shown stay above it.
    if (m_layoutManager) {
        // `frame` is the floating frame of a pane and null for a docked one.
        const wxAuiPaneInfoArray& panes = m_layoutManager->getAuiManager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
            if (panes.Item(i).frame && panes.Item(i).frame->IsShown())
                panes.Item(i).frame->Raise();
    }
}

LuaUINode* LuaFrame::addMenu(const wxString& title)
{
    // There is no bar yet when a menu is added before initStaticUI has run.
    wxMenuBar* bar = GetMenuBar();
    if (!bar) {
        bar = new wxMenuBar;
        SetMenuBar(bar);
    }
    auto node = std::make_unique<LuaUINode>(Kind::Menu, LuaUINode::plainLabel(title), *this);
    // The bar owns the menu once it is appended; the node merely points to it, so the node must
    // not be used after the bar is deleted.
    node->menu = new wxMenu;
    bar->Append(node->menu, title);
    return m_root->addChild(std::move(node));
}

LuaUINode* LuaFrame::addMenuBarStockMenu(const wxString& title, const wxString& name, const LuaPlus::LuaObject& args)
{
    wxMenu* made = nullptr;
    // The menu is made before anything else, so a failure leaves bar and nodes untouched. A
    // factory that reports success but gives no menu counts as failure too.
    if (!LuaUIManager::getInstance().createStockMenu(name, args, &made) || !made)
        return nullptr;
    wxMenuBar* bar = GetMenuBar();
    if (!bar) {
        bar = new wxMenuBar;
        SetMenuBar(bar);
    }
    auto node = std::make_unique<LuaUINode>(Kind::Menu, LuaUINode::plainLabel(title), *this);
    node->menu = made;
    // This flag is what makes releaseStockParts tell the factories about the menu.
    node->stockMenu = true;
    bar->Append(made, title);
    return m_root->addChild(std::move(node));
}

LuaUINode* LuaFrame::addMenuItem(LuaUINode& menu, const wxString& label, const LuaPlus::LuaObject& function,
                                 const wxString& help)
{
    auto node = std::make_unique<LuaUINode>(Kind::MenuItem, LuaUINode::plainLabel(label), *this);
    // The id ties the wx item to its node: a menu event carries just the id, and findItem leads
    // from it back to the Lua function.
    node->itemId = nextMenuItemId();
    node->function = function;
    menu.menu->Append(node->itemId, label, help);
    return menu.addChild(std::move(node));
}

LuaUINode* LuaFrame::addSubMenu(LuaUINode& menu, const wxString& title)
{
    auto node = std::make_unique<LuaUINode>(Kind::Menu, LuaUINode::plainLabel(title), *this);
    node->menu = new wxMenu;
    // The parent menu takes ownership of the sub-menu, so it goes when the parent goes.
    menu.menu->AppendSubMenu(node->menu, title);
    return menu.addChild(std::move(node));
}

LuaUINode* LuaFrame::addStockMenu(LuaUINode& menu, const wxString& title, const wxString& name,
                                  const LuaPlus::LuaObject& args)
{
    wxMenu* made = nullptr;
    if (!LuaUIManager::getInstance().createStockMenu(name, args, &made) || !made)
        return nullptr;
    auto node = std::make_unique<LuaUINode>(Kind::Menu, LuaUINode::plainLabel(title), *this);
    node->menu = made;
    node->stockMenu = true;
    menu.menu->AppendSubMenu(made, title);
    return menu.addChild(std::move(node));
}

LuaUINode* LuaFrame::addPane(const wxString& name, const wxString& caption, const wxString& stock, const wxString& side,
                             const LuaPlus::LuaObject& args, bool shown)
{
    // Refused before create(), since there is no layout area yet, and for a name in use, because
    // showPane finds the pane by name.
    if (!m_layoutManager || name.empty() || m_root->findChild(name))
        return nullptr;
    wxWindow* window = nullptr;
    if (stock.empty())
        window = new wxPanel(m_layoutArea, wxID_ANY);
    else if (!LuaUIManager::getInstance().createStockWindow(stock, args, m_layoutArea, &window) || !window)
        return nullptr;
    // Used just in the branch without a current layout; otherwise caption, size and side given
    // here have no effect. A `side` that matches none of the names, such as an empty one, docks
    // left.
    wxAuiPaneInfo info;
    info.Name(name).Caption(caption.empty() ? name : caption).CloseButton(true).BestSize(240, 200);
    if (side == "right")
        info.Right();
    else if (side == "top")
        info.Top();
    else if (side == "bottom")
        info.Bottom();
    else if (side == "centre" || side == "center")
        info.Center().Layer(0).Position(1);
    else
        info.Left();
    // While a layout is current the window takes its place there, shown or
    // hidden as the layout has it; without one it is docked as asked (or
    // stays hidden, as every window added without a layout does).
    m_layoutManager->addWindow(window, name);
    if (shown && m_layoutManager->getCurrentLayout().empty())
        m_layoutManager->showWindow(m_layoutManager->getWindowName(window), true, &info);
    auto node = std::make_unique<LuaUINode>(Kind::Pane, name, *this);
    node->window = window;
    node->stockWindow = !stock.empty();
    return m_root->addChild(std::move(node));
}

bool LuaFrame::showPane(const wxString& name, bool show)
{
    // The root holds menus beside panes, so the kind is checked before the window is used.
    LuaUINode* pane = m_root->findChild(name);
    if (!pane || pane->getKind() != Kind::Pane || !m_layoutManager)
        return false;
    return m_layoutManager->showWindow(m_layoutManager->getWindowName(pane->window), show);
}

bool LuaFrame::runMenuItem(int id)
{
    LuaUINode* item = findItem(*m_root, id);
    LuaPlus::LuaState* state = LuaUIManager::getInstance().getLuaState();
    if (!item || !state)
        return false;
    // The function may rebuild the menus: keep what the call needs.
    const LuaPlus::LuaObject function = item->function;
    // The function gets one argument, the frame as a newly pushed Lua object.
    return callLuaFunction(state->GetCState(), function, [this](lua_State* s) {
        LuaClassManager::getInstance().pushObject(s, *this);
        return 1;
    });
}

void LuaFrame::onClose(wxCloseEvent& event) { VEK::VEKBasicFrame::onClose(event); }

void LuaFrame::onMenu(wxCommandEvent& event)
{
    // Items inside stock menus and wx's own commands have no node here; Skip lets other handlers
    // have them.
    if (!findItem(*m_root, event.GetId())) {
        event.Skip();
        return;
    }
    // Goes through the virtual method, so a subclass that wraps runMenuItem sees chosen items too.
    runMenuItem(event.GetId());
}

// Walks the whole subtree, so a stock sub-menu deep in an ordinary menu is reached. Call it while
// the menus and windows still exist, as their pointers are handed to the factories.
void LuaFrame::releaseStockParts(LuaUINode& node)
{
    if (node.stockMenu)
        LuaUIManager::getInstance().releaseStockMenu(node.menu);
    if (node.stockWindow)
        LuaUIManager::getInstance().releaseStockWindow(node.window);
    for (const std::unique_ptr<LuaUINode>& child : node.getChildren())
        releaseStockParts(*child);
}

// Depth-first search, `node` itself included. Ids are unique, so the first match is the one; the
// kind is tested because menu and pane nodes are given no item id.
LuaUINode* LuaFrame::findItem(LuaUINode& node, int id)
{
    if (node.getKind() == Kind::MenuItem && node.itemId == id)
        return &node;
    for (const std::unique_ptr<LuaUINode>& child : node.getChildren())
        if (LuaUINode* found = findItem(*child, id))
            return found;
    return nullptr;
}

} // namespace kqlua
