-- The main window's panes and its refresh. The editors come from the
-- program's stock window factory, which keeps each under the "name" of its
-- args; an editor it cannot make yet leaves its pane out.

function MainFrame:layoutUI()
    self:addPane{ name = "Scene", caption = "Scene", stock = "XSceneExplorer", side = "left",
                   args = { name = "Scene" } }
    self:addPane{ name = "Attributes", caption = "Attributes", stock = "XAttributeEditor", side = "right",
                   args = { name = "Attributes" } }
    self:addPane{ name = "Timeline", caption = "Timeline", stock = "XTimelineEditor", side = "bottom",
                   args = { name = "Timeline" } }
    self:addPane{ name = "Curves", caption = "Curves", stock = "XCurveEditor", side = "bottom", args = { name = "Curves" } }
    -- The script editors start hidden; the Window menu shows them.
    self:addPane{ name = "Script Editor", caption = "Script Editor", stock = "XScriptEditor", side = "bottom",
                   args = { name = "Script Editor" } }
    self:showPane("Script Editor", false)
    self:addPane{ name = "Simulation Scripts", caption = "Simulation Scripts", stock = "XSimulationScriptEditor",
                   side = "bottom", args = { name = "Simulation Scripts" } }
    self:showPane("Simulation Scripts", false)
    -- The group editors, the two graphs, the asset and plug-in lists and
    -- the developers' database and event panels start hidden too.
    for _, pane in ipairs{ { "Display Groups", "XDisplayGroupEditor", "left" },
                           { "Collision Groups", "XCollisionGroupEditor", "left" },
                           { "Selection Groups", "XSelectionGroupEditor", "left" },
                           { "Hierarchy", "XObjectConnectionsEditor", "bottom" },
                           { "Connections", "XAttributeConnectionsEditor", "bottom" },
                           { "Assets", "XAssetExplorer", "left" },
                           { "Plug-ins", "XPluginEditor", "right" },
                           { "Database", "DatabaseDebugPanel", "right" },
                           { "Events", "wxEventDebuggingPanel", "right" } } do
        self:addPane{ name = pane[1], caption = pane[1], stock = pane[2], side = pane[3], args = { name = pane[1] } }
        self:showPane(pane[1], false)
    end
end

function MainFrame:updateUI()
    self:setStatusText("Ready")
end
