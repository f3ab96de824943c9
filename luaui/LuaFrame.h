#pragma once
/// \file
/// kqlua::LuaFrame: a top-level frame whose menus, status bar and panes are
/// built by Lua. It is the Lua-driven frame the core refreshes (KQX::LuaFrame)
/// and a Lua object of its own class (LuaClass).
///
/// Lua functions of the frame. A program registers the frame's class (for
/// example "MainFrame") with the LuaClassManager: its function table, filled
/// by registerLuaFunctions and set under ClassAlias in the class hierarchy,
/// becomes the global "MainFrame", to which layout scripts add the frame's
/// UI functions:
///
///     function MainFrame:staticUI()   -- menus and status bar, once
///         local file = self:addMenu("&File")
///         file:addItem("&New\tCtrl+N", function() app.newScene() end, "Make a new scene")
///     end
///     function MainFrame:layoutUI() self:addPane{ name = "Scene", stock = "XSceneExplorer" } end
///     function MainFrame:updateUI() self:setStatusText("Ready") end
///
/// initStaticUI, initLayoutUI and runUIFunction call such a function by name
/// with the frame as `self`; a function the class does not have counts as
/// done, a Lua error as failure (reported through `_ALERT`).
///
/// The frame's methods (see LuaFrameFunctions.cpp for the exact forms):
/// - addMenu(title) -> menu: a menu of the menu bar;
///   addStockMenu(title, name [, args]) -> bool: a menu of the menu bar
///   that a stock menu factory makes (false, and no menu, when none does);
///   menu:addItem(label, function [, help]) -> item, runs the function with
///   the frame when chosen; menu:addSeparator(); menu:addSubMenu(title) ->
///   menu; menu:addStockMenu(title, name [, args]) -> bool, a sub-menu a
///   stock menu factory makes; menu:addStockItems(name [, args]) -> bool;
///   menu:getName(); item:enable([bool]), item:isEnabled(), item:getLabel()
///   (with mnemonic and accelerator), item:getName() (without),
///   item:getHelp(), item:run() (chooses it as the menu does);
/// - setStatusFields(count), setStatusText(text [, field]),
///   getStatusText([field]): the status bar (fields count from 1);
/// - addPane{ name = , caption = , stock = , side = , args = , shown = } ->
///   bool: a docked pane: the stock window `stock` (made by a stock window
///   factory; false, and no pane, when none makes it) or an empty panel; a
///   name already taken answers false; while a layout is current the pane
///   is shown or hidden as that layout has it (a pane the user hid stays
///   hidden, one the user showed stays shown), otherwise it is docked as
///   asked, or left hidden with `shown = false`;
///   side "left", "right", "top", "bottom" or "centre" (default "left");
///   pane:show(bool), pane:isShown(), pane:getName();
///   showPane(name, bool) -> bool; clearPanes();
/// - getName(), getTitle(), setTitle(text).
///
/// The frame's client area is the layout area, a panel whose panes are
/// docked around the document area (its centre) by the frame's layout
/// manager: every pane is a window registered with it under the pane's
/// name, shown as a tab of a docking pane that can be dragged, floated and
/// closed, and placed by the current layout when that has it.

#include "core/seams/LuaFrame.h"
#include "framework/frames/VEKBasicFrame.h"
#include "luaui/LuaClass.h"
#include "luaui/LuaUINode.h"

#include <memory>
#include <string>

class wxCloseEvent;
class wxCommandEvent;
class wxMenuBar;
class wxPanel;

namespace LuaPlus {
class LuaObject;
}
namespace VEK {
class LayoutManager;
class VEKCommonApp;
} // namespace VEK

namespace kqlua {

class LuaFrame : public VEK::VEKBasicFrame, public KQX::LuaFrame, public LuaClass {
public:
    /// The class name under which the frame's own functions are known; a
    /// program's frame class names it as its base.
    static constexpr const wchar_t* ClassAlias = L"LuaFrame";

    /// A frame of `app` (not owned; may be null) called `name` whose layout
    /// manager keeps its layout files in `layoutsDir` (none when empty); the
    /// window is made by create().
    LuaFrame(VEK::VEKCommonApp* app, const wxString& name, const wxString& layoutsDir = wxString());
    ~LuaFrame() override;

    /// Makes the window with its layout and document areas at the placement
    /// the last run left (VEKBasicFrame; the given position and size are not
    /// used); false when wx cannot.
    bool create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style, const wxString& name);

    /// Puts the frame's Lua methods (see the file comment) into `table`.
    static void registerLuaFunctions(const LuaPlus::LuaObject& table);
    /// Registers the classes "LuaMenu", "LuaMenuItem" and "LuaPane" with the
    /// LuaClassManager (LuaUIManager::init does it).
    static void registerUINodeClasses(LuaPlus::LuaState& state);

    /// The frame's name (its Lua class's objects and UI paths use it).
    const wxString& getFrameName() const { return m_frameName; }
    /// Answers the name given at construction (the frame's class).
    std::wstring getLuaClassName() const override { return m_frameName.ToStdWstring(); }

    /// Clears the menu bar and status bar, then runs the Lua function
    /// `functionName`; true when it ran (or does not exist).
    bool initStaticUI(const std::wstring& functionName);
    /// Runs the Lua function `functionName` that adds panes, then lays the
    /// panes out; true when it ran (or does not exist).
    bool initLayoutUI(const std::wstring& functionName);
    /// Runs the Lua function `functionName` of the frame; true when it ran
    /// (or does not exist).
    bool runUIFunction(const std::wstring& functionName);
    /// The core's refresh: runUIFunction(frameName).
    void updateUI(const std::wstring& frameName) override { runUIFunction(frameName); }
    /// Removes and destroys every pane.
    void clearLayoutUI();
    /// Shows the frame (full screen when it was closed so) and brings it to
    /// the front, its floating panes above it.
    void display() override;

    /// The panel of the frame's client area that holds the panes.
    wxPanel* getLayoutArea() const { return m_layoutArea; }
    /// The centre of the layout area.
    wxPanel* getDocumentArea() const { return m_documentArea; }
    /// The docking and layout manager of the layout area; null before create().
    VEK::LayoutManager* getLayoutManager() const { return m_layoutManager.get(); }
    /// The root of the frame's UI nodes (menus, items, panes).
    LuaUINode& getUINode() { return *m_root; }

    // The operations behind the Lua methods, for C++ callers too.
    /// A menu of the menu bar titled `title`; its node.
    LuaUINode* addMenu(const wxString& title);
    /// An item of `menu` running `function` when chosen; its node.
    LuaUINode* addMenuItem(LuaUINode& menu, const wxString& label, const LuaPlus::LuaObject& function,
                           const wxString& help);
    /// A sub-menu of `menu`; its node.
    LuaUINode* addSubMenu(LuaUINode& menu, const wxString& title);
    /// A menu of the menu bar made by the stock menu factories; null when
    /// none made it.
    LuaUINode* addMenuBarStockMenu(const wxString& title, const wxString& name, const LuaPlus::LuaObject& args);
    /// A sub-menu made by the stock menu factories; null when none made it.
    LuaUINode* addStockMenu(LuaUINode& menu, const wxString& title, const wxString& name,
                            const LuaPlus::LuaObject& args);
    /// A pane (see the file comment); null when the stock window is unknown.
    LuaUINode* addPane(const wxString& name, const wxString& caption, const wxString& stock, const wxString& side,
                       const LuaPlus::LuaObject& args, bool shown = true);
    /// Shows or hides the pane called `name`; false when there is none.
    bool showPane(const wxString& name, bool show);
    /// Runs the function of the item with command id `id`; false when no
    /// item of the frame has the id or its function failed. Choosing a menu
    /// item calls it too, so a program's frame may wrap it.
    virtual bool runMenuItem(int id);

protected:
    /// The close event: keeps the placement, tells the application
    /// (onMainFrameClosing), then destroys the frame. Subclasses that
    /// override it call it last.
    void onClose(wxCloseEvent& event) override;

private:
    void onMenu(wxCommandEvent& event);
    /// Tells the stock factories of the stock menus and pane windows below
    /// `node` before they go.
    static void releaseStockParts(LuaUINode& node);
    /// The item node with command id `id` below `node`; null when none.
    static LuaUINode* findItem(LuaUINode& node, int id);

    wxString m_frameName;
    std::unique_ptr<LuaUINode> m_root;
    wxString m_layoutsDir;
    std::unique_ptr<VEK::LayoutManager> m_layoutManager;
    wxPanel* m_layoutArea = nullptr;
    wxPanel* m_documentArea = nullptr;
};

} // namespace kqlua
