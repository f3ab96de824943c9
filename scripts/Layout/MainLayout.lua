-- The main window's panes and its refresh. The editors come from the
-- program's stock window factory, which keeps each under the "name" of its
-- args; an editor it cannot make yet leaves its pane out.
--
-- A pane added with shown = false starts hidden on a first start (no layout
-- of the user's yet); once the user has a layout, every pane is shown or
-- hidden as that layout has it, and the Window menu shows the others.

function MainFrame:layoutUI()
    self:addPane{ name = "Scene", caption = "Scene", stock = "XSceneExplorer", side = "left",
                   args = { name = "Scene" } }
    self:addPane{ name = "Attributes", caption = "Attributes", stock = "XAttributeEditor", side = "right",
                   args = { name = "Attributes" } }
    self:addPane{ name = "Timeline", caption = "Timeline", stock = "XTimelineEditor", side = "bottom",
                   args = { name = "Timeline" } }
    self:addPane{ name = "Curves", caption = "Curves", stock = "XCurveEditor", side = "bottom", args = { name = "Curves" } }
    -- The script editors, the group editors, the two graphs, the asset and
    -- plug-in lists and the developers' database and event panels start
    -- hidden.
    for _, pane in ipairs{ { "Script Editor", "XScriptEditor", "bottom" },
                           { "Simulation Scripts", "XSimulationScriptEditor", "bottom" },
                           { "Display Groups", "XDisplayGroupEditor", "left" },
                           { "Collision Groups", "XCollisionGroupEditor", "left" },
                           { "Selection Groups", "XSelectionGroupEditor", "left" },
                           { "Hierarchy", "XObjectConnectionsEditor", "bottom" },
                           { "Connections", "XAttributeConnectionsEditor", "bottom" },
                           { "Assets", "XAssetExplorer", "left" },
                           { "Plug-ins", "XPluginEditor", "right" },
                           { "Database", "DatabaseDebugPanel", "right" },
                           { "Events", "wxEventDebuggingPanel", "right" } } do
        self:addPane{ name = pane[1], caption = pane[1], stock = pane[2], side = pane[3], args = { name = pane[1] },
                      shown = false }
    end
end

function MainFrame:updateUI()
    self:setStatusText("Ready")
end
