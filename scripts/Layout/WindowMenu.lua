-- The Window and Layout menus, made by the program and refilled each time
-- they open. Runs after MainMenus.lua (scripts run in name order) and adds
-- its blocks there.
--
-- The Window menu lists the panes, checked while shown: choosing a shown
-- pane hides it, choosing a hidden one brings it back. Its args describe
-- the layout of the menu: a list of pane names gives one item each; a pair
-- { "Title", { ... } } a sub menu; panes named nowhere follow under
-- "Additional".
--
-- The Layout menu lists the saved layouts (the current one checked, locked
-- ones with a lock) and manages them: save the arrangement under a name,
-- the layouts dialog, update or revert a locked layout, undo and redo of
-- arrangement changes, and full screen.

-- Before the Help menu, which stays last.
local at = #MainMenus + 1
if MainMenus[#MainMenus] and MainMenus[#MainMenus].title == "&Help" then
    at = #MainMenus
end

table.insert(MainMenus, at, { title = "&Window", stock = "WindowMenu", args = {
    { "Scene", "Attributes", "Timeline", "Curves" },
    { "Script Editor", "Simulation Scripts" },
    { "Display Groups", "Collision Groups", "Selection Groups", "Hierarchy", "Connections" },
    { "Assets", "Plug-ins" },
    { "Database", "Events" },
} })

table.insert(MainMenus, at + 1, { title = "&Layout", stock = "LayoutMenu" })
