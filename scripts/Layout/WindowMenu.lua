-- The Window menu: the panes that start hidden, shown on request. Runs
-- after MainMenus.lua (scripts run in name order) and adds its block there.

MainMenus[#MainMenus + 1] = { title = "&Window", items = {
    { "&Script Editor", "Show the script editor, which runs scripts in the scene's language",
      run = function(frame) frame:showPane("Script Editor", true) end },
    { "S&imulation Scripts", "Show the scene's start, update and end simulation scripts",
      run = function(frame) frame:showPane("Simulation Scripts", true) end },
} }
