-- The Window menu: the panes that start hidden, shown on request. Runs
-- after MainMenus.lua (scripts run in name order) and adds its block there.

MainMenus[#MainMenus + 1] = { title = "&Window", items = {
    { "&Script Editor", "Show the script editor, which runs scripts in the scene's language",
      run = function(frame) frame:showPane("Script Editor", true) end },
    { "S&imulation Scripts", "Show the scene's start, update and end simulation scripts",
      run = function(frame) frame:showPane("Simulation Scripts", true) end },
    { "&Display Groups", "Show the scene's display groups: which objects are drawn, and in which colour",
      run = function(frame) frame:showPane("Display Groups", true) end },
    { "&Collision Groups", "Show the scene's collision groups: which physics joints collide",
      run = function(frame) frame:showPane("Collision Groups", true) end },
    { "S&election Groups", "Show the scene's selection groups: sets of objects selected together",
      run = function(frame) frame:showPane("Selection Groups", true) end },
    { "&Hierarchy", "Show the scene's objects as a graph; drop a box on another to re-parent it",
      run = function(frame) frame:showPane("Hierarchy", true) end },
} }
