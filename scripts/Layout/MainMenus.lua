-- The main window's menus: File, Edit and Create. Each item calls the
-- program's `app` functions or runs a command on the active scene.
--
-- Built by the frame's "staticUI" function (see platform/kqlua/LuaFrame.h
-- for the menu functions): self:addMenu(title) gives a menu,
-- menu:addItem(label, function, help) an item that runs the function.

local function runCommand(name)
    return function() app.scene():run(name) end
end

function MainFrame:staticUI()
    local file = self:addMenu("&File")
    file:addItem("&New\tCtrl+N", function() app.newScene() end, "Make a new, empty scene")
    file:addItem("&Open\tCtrl+O", function() app.openScene() end, "Open a scene file")
    file:addStockMenu("Open &Recent", "RecentFilesMenu")
    file:addSeparator()
    file:addItem("&Save\tCtrl+S", function() app.saveScene() end, "Save the scene to its file")
    file:addItem("Save &As\tCtrl+Shift+S", function() app.saveSceneAs() end, "Save the scene to a new file")
    file:addSeparator()
    file:addItem("E&xit\tCtrl+Q", function() app.exit() end, "Leave the program")

    local edit = self:addMenu("&Edit")
    edit:addItem("&Undo\tCtrl+Z", function() app.scene():undo() end, "Take the last change back")
    edit:addItem("&Redo\tCtrl+Y", function() app.scene():redo() end, "Make the change taken back again")

    local create = self:addMenu("&Create")
    create:addItem("&Transform", runCommand("CreateTransform"), "Create a transform")
    create:addItem("&Joint", runCommand("CreateJoint"), "Create a joint")
    create:addItem("&Shape", runCommand("CreateShape"), "Create a primitive shape")

    self:setStatusFields(1)
end

-- The Simulation menu: an interactive simulation of the active scene (one
-- frame per main-loop tick) and its end.
do
    local buildMainMenus = MainFrame.staticUI
    function MainFrame:staticUI()
        buildMainMenus(self)
        local simulation = self:addMenu("&Simulation")
        simulation:addItem("&Simulate", runCommand("Simulate"), "Simulate the physics characters of the scene")
        simulation:addItem("S&top", runCommand("Stop"), "End the running simulation")
    end
end
