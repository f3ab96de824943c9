-- The main window's menus. Each menu is one block below: a title and its
-- items, in order. An item is { label, help, command = name } (runs the
-- command on the active scene), { label, help, run = function } (runs the
-- function) or "-" (a separator). A label may end with "\t" and its key.
-- A block { title = , stock = name, args = } is a whole menu that the
-- program makes (its "WindowMenu" and "LayoutMenu", see WindowMenu.lua).
--
-- Built by the frame's "staticUI" function (see luaui/LuaFrame.h
-- for the menu functions). Another layout script may add a menu of its own
-- by appending one more block to MainMenus before the window is built.
--
-- A command that its selection rule refuses logs why; the main window shows
-- that in the status bar. Within one menu every mnemonic (the letter after
-- "&") is different, so the keyboard reaches each item.

MainMenus = {}

local function menu(title, items)
    MainMenus[#MainMenus + 1] = { title = title, items = items }
end

-- File ---------------------------------------------------------------------
menu("&File", {
    { "&New\tCtrl+N", "Make a new, empty scene", run = function() app.newScene() end },
    { "&Open...\tCtrl+O", "Open a scene file", run = function() app.openScene() end },
    { "Open &Recent", stock = "RecentFilesMenu" },
    "-",
    { "&Save\tCtrl+S", "Save the scene to its file", run = function() app.saveScene() end },
    { "Save &As...\tCtrl+Shift+S", "Save the scene to a new file", run = function() app.saveSceneAs() end },
    "-",
    { "&Import...", "Import the objects of a file into the scene", command = "ImportFile" },
    { "&Export...", "Export the scene or the selection to a file", command = "ExportFile" },
    "-",
    { "E&xit\tCtrl+Q", "Leave the program (asks about unsaved changes)", run = function() app.exit() end },
})

-- Edit ---------------------------------------------------------------------
menu("&Edit", {
    { "&Undo\tCtrl+Z", "Take the last change back", command = "Undo" },
    { "&Redo\tCtrl+Y", "Make the change taken back again", command = "Redo" },
    "-",
    { "&Copy\tCtrl+C", "Copy the selected objects", command = "Copy" },
    { "&Paste\tCtrl+V", "Paste the copied objects into the scene", command = "Paste" },
    { "&Delete\tDel", "Delete the selected objects", command = "Delete" },
    { "Re&move", "Remove the selected objects, handing their children to their parents", command = "Remove" },
    "-",
    { "Select &All\tCtrl+A", "Select every object of the scene", command = "SelectAll" },
    { "C&lear Selection", "Select nothing", command = "ClearSelection" },
    { "&Select Parent", "Select the parents of the selected objects", command = "SelectParent" },
    { "Select C&hild", "Select the first children of the selected objects", command = "SelectChild" },
    { "Select Pre&vious", "Select the objects before the selected ones among their siblings", command = "SelectPrevious" },
    { "Select &Next", "Select the objects after the selected ones among their siblings", command = "SelectNext" },
    "-",
    { "&Group", "Put the selected objects under a new transform", command = "Group" },
    { "Paren&t", "Make the last selected object the parent of the others", command = "Parent" },
    { "Unpar&ent", "Move the selected objects to the top of the scene", command = "Unparent" },
    "-",
    { "C&olours", "Edit the colour schemes of the windows", run = function() app.showWindow("ColourManager") end },
})

-- Create -------------------------------------------------------------------
menu("&Create", {
    { "&Transform", "Create a transform", command = "CreateTransform" },
    { "&Joint", "Create a joint", command = "CreateJoint" },
    { "&Shape", "Create a primitive shape", command = "CreateShape" },
    { "Joint &Limit", "Create a joint limit for each selected joint", command = "CreateJointLimit" },
    "-",
    { "Physics &Body", "Create a physics body on each selected shape", command = "CreatePhysicsBody" },
    { "Physics J&oint", "Join two physics bodies with a physics joint", command = "CreatePhysicsJoint" },
    { "P&hysics Joint Limit", "Create a limit for the selected physics joint", command = "CreatePhysicsJointLimit" },
    { "Physics &Constraint", "Constrain the selected physics bodies", command = "CreatePhysicsConstraint" },
    "-",
    { "Ki&nematics Constraint", "Make the first selected transform follow the others", command = "CreateKinematicsConstraint" },
    { "&Aim Constraint", "Turn the third selected transform to aim at the first", command = "CreateAimConstraint" },
    { "&Pole Vector", "Create a pole vector for the two or three selected transforms of a branch", command = "CreatePoleVector" },
    { "S&keletal Constraint", "Make each joint of the first hierarchy follow the same-named joints of the others", command = "CreateSkeletalConstraint" },
    { "Mi&rror Constraints", "Make one skeleton play the mirror image of another", command = "CreateMirrorConstraints" },
    "-",
    { "&IK Rig", "Create an IK rig from the selected joints", command = "CreateIKRig" },
    { "&Mirror", "Create a mirrored copy of the selected hierarchy", command = "Mirror" },
})

-- Animate ------------------------------------------------------------------
menu("&Animate", {
    { "Set &Key", "Key the selected objects at the current frame", command = "SetKey" },
    { "&Bake Animation", "Bake the selected objects' motion into keys", command = "BakeAnimation" },
    "-",
    { "&Generate Trajectory", "Make an editable trajectory from each moving selected transform", command = "GenerateTrajectory" },
    { "&Fit Trajectory", "Fit the selected trajectory with fewer keys", command = "FitTrajectory" },
    { "Sample Trajectory &Uniformly", "Resample the selected trajectory at even arc lengths", command = "SampleTrajectoryUniformly" },
    { "Sample Trajectory &Adaptively", "Resample the selected trajectory where it bends", command = "SampleTrajectoryAdaptively" },
    { "To &Spline Trajectory", "Turn the selected sampled trajectory into an editable spline", command = "ToSplineTrajectory" },
    "-",
    { "&Play", "Play the animation forward", command = "Play" },
    { "Play &Reverse", "Play the animation backward", command = "PlayReverse" },
    { "Play &or Stop\tSpace", "Start or stop playing", command = "PlayToggle" },
    { "S&top", "Stop playing", command = "Stop" },
    "-",
    { "F&irst Frame", "Go to the first frame", command = "GoToFirstFrame" },
    { "Pre&vious Frame\t,", "Go one frame back", command = "GoToPreviousFrame" },
    { "&Next Frame\t.", "Go one frame forward", command = "GoToNextFrame" },
    { "&Last Frame", "Go to the last frame", command = "GoToLastFrame" },
})

-- Physics ------------------------------------------------------------------
menu("&Physics", {
    { "&Auto Create Physics", "Give the selected characters physics bodies, joints and limits", command = "AutoCreatePhysics" },
    { "&Characterize", "Make a character of the selected hierarchy", command = "Characterize" },
    { "Add &Floor", "Add a floor at height 0 for the simulated bodies to land on", command = "CreateFloor" },
    "-",
    { "&Simulate", "Simulate the scene's physics", command = "Simulate" },
    { "&Bake Simulation", "Bake the simulated motion into keys", command = "BakeSimulation" },
    { "C&lear Simulation", "Drop the baked simulation", command = "ClearSimulation" },
    "-",
    { "Generate &Motion Path", "Make a path, timing and facing trajectory from the motion of every character with joints named Hips, LeftFoot and RightFoot", command = "GenerateMotionPath" },
})

-- Rig ----------------------------------------------------------------------
menu("&Rig", {
    { "Set IK &Root Joints", "Make the selected joints roots of their IK rig", command = "SetIKRootJoints" },
    { "Set IK &End Effectors", "Make the selected joints end effectors of their IK rig", command = "SetIKEndEffectors" },
    { "Set IK Pole &Vector Pairs", "Pair the selected control and reference pole vectors", command = "SetIKPoleVectorPairs" },
    { "Set IK &Bind Pose", "Record the IK rig's current pose as a bind pose", command = "SetIKBindPose" },
    { "Clear &Last IK Bind Pose", "Drop the last recorded bind pose", command = "ClearLastIKBindPose" },
    { "Clear &All IK Bind Poses", "Drop every recorded bind pose", command = "ClearAllIKBindPoses" },
    "-",
    { "Retarget A&ttach", "Retarget the second selected character from the first", command = "RetargetAttach" },
    { "Retarget &Detach", "Remove the retargeting of the selected character", command = "RetargetDetach" },
    { "Retarget: Joints To &Origin", "Put the selected joints at their stored origins", command = "RetargetSetJointsToOrigin" },
    { "Retarget: &Store Joint Origins", "Store the selected joints' poses as their origins", command = "RetargetSetJointOrigins" },
    { "Retarget: Set Joint Re&ferent", "Set the referent of the selected joints", command = "RetargetSetJointReferent" },
    { "Retarget: Referent To &World", "Make the world the referent of the selected joints", command = "RetargetSetJointReferentToWorld" },
    { "Retarget: Reset Refere&nts", "Reset the referents of the selected joints", command = "RetargetResetJointReferents" },
    "-",
    { "Set &Constraint Target", "Make the selected object the constraint's target", command = "SetConstraintTarget" },
    { "Clear Constraint Tar&get", "Clear the selected constraint's target", command = "ClearConstraintTarget" },
    "-",
    { "Align A&xis", "Align the selected joints' axes", command = "AlignAxis" },
    { "Align Joint L&imit", "Align the selected joint limits to their joints", command = "AlignJointLimit" },
    { "Align &Hinge Offset", "Align the hinge offset of the selected joint limits", command = "AlignHingeOffset" },
    { "Free&ze Transform", "Fold the selected transforms' channels into their pose", command = "FreezeTransform" },
})

-- View ---------------------------------------------------------------------
menu("&View", {
    { "&Zoom To Fit\tF", "Frame the selection (everything without one) in the viewport", command = "ZoomToFit" },
    "-",
    { "&Select Tool\tQ", "Pick objects in the viewport", command = "ActivateSelectTool" },
    { "&Move Tool\tW", "Move the selected objects with the move arrows", command = "ActivateMoveTool" },
    { "&Rotate Tool\tE", "Turn the selected objects with the rotate rings", command = "ActivateRotateTool" },
    { "S&cale Tool\tR", "Scale the selected objects with the scale handles", command = "ActivateScaleTool" },
    { "&Timing Tool", "Slide and scale the timing of the selected trajectory", command = "ActivateTimingTool" },
    { "Toggle Tool &Axis", "Switch the tool between world and local axes", command = "ToggleToolAxis" },
    "-",
    { "Edit Mode &1", "Toggle the selected object's first sub-object edit mode", command = "ToggleSelectedObjectSubObjectEditMode_1" },
    { "Edit Mode &2", "Toggle the selected object's second sub-object edit mode", command = "ToggleSelectedObjectSubObjectEditMode_2" },
    { "Edit Mode &3", "Toggle the selected object's third sub-object edit mode", command = "ToggleSelectedObjectSubObjectEditMode_3" },
    { "Edit Mode &4", "Toggle the selected object's fourth sub-object edit mode", command = "ToggleSelectedObjectSubObjectEditMode_4" },
})

-- Simulation ---------------------------------------------------------------
-- An interactive simulation of the active scene (one frame per main-loop
-- tick) and its end.
menu("&Simulation", {
    { "&Simulate", "Simulate the physics characters of the scene", command = "Simulate" },
    { "S&top", "End the running simulation", command = "Stop" },
})

-- Help ---------------------------------------------------------------------
-- The last menu: WindowMenu.lua puts the Window and Layout menus before it.
menu("&Help", {
    { "&About...", "Show the program's name, version and credits", run = function() app.showWindow("SystemInformation") end },
})

-- Building -----------------------------------------------------------------

local function runCommand(name)
    return function() app.scene():run(name) end
end

local function addItems(target, items)
    for _, item in ipairs(items) do
        if item == "-" then
            target:addSeparator()
        elseif item.stock then
            target:addStockMenu(item[1], item.stock)
        else
            target:addItem(item[1], item.run or runCommand(item.command), item[2])
        end
    end
end

function MainFrame:staticUI()
    for _, block in ipairs(MainMenus) do
        if block.stock then
            self:addStockMenu(block.title, block.stock, block.args)
        else
            addItems(self:addMenu(block.title), block.items)
        end
    end
    self:setStatusFields(1)
end

