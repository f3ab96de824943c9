-- The main window's panes and its refresh. The editors come from the
-- program's stock window factory; an editor it cannot make yet leaves its
-- pane out.

function MainFrame:layoutUI()
    self:addPane{ name = "Scene", caption = "Scene", stock = "XSceneExplorer", side = "left" }
    self:addPane{ name = "Attributes", caption = "Attributes", stock = "XAttributeEditor", side = "right" }
    self:addPane{ name = "Timeline", caption = "Timeline", stock = "XTimelineEditor", side = "bottom" }
end

function MainFrame:updateUI()
    self:setStatusText("Ready")
end
