/*
 * Turns each tool and edit-mode command into one request to the command's scene. Tool commands
 * pass a fixed tool index, and the axis command leaves the choice of orientation to the scene. The
 * four edit-mode commands share a helper that compares their number with the selection's current
 * mode.
 */
#include "core/commands/XToolCommands.h"

#include "core/application/XScene.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"

namespace KQX {

namespace {

/// Enters edit mode `mode`, or object mode when the selection is in it.
void toggleEditMode(XScene& scene, int mode)
{
    // Mode 0 is object mode. Running command 2 in mode 1 switches straight to 2; running it again
    // returns to 0.
    scene.ChangeEditMode(scene.Selection().EditMode() == mode ? 0 : mode);
}

} // namespace

void XActivateSelectTool::onRun() { Scene().SetActiveTool(XSceneSettings::SelectToolIndex); }
void XActivateMoveTool::onRun() { Scene().SetActiveTool(XSceneSettings::MoveToolIndex); }
void XActivateRotateTool::onRun() { Scene().SetActiveTool(XSceneSettings::RotateToolIndex); }
void XActivateScaleTool::onRun() { Scene().SetActiveTool(XSceneSettings::ScaleToolIndex); }
void XActivateTimingTool::onRun() { Scene().SetActiveTool(XSceneSettings::TimingToolIndex); }

void XToggleToolAxis::onRun() { Scene().ToggleActiveToolOrientation(); }

void XToggleSelectedObjectSubObjectEditMode_1::onRun() { toggleEditMode(Scene(), 1); }
void XToggleSelectedObjectSubObjectEditMode_2::onRun() { toggleEditMode(Scene(), 2); }
void XToggleSelectedObjectSubObjectEditMode_3::onRun() { toggleEditMode(Scene(), 3); }
void XToggleSelectedObjectSubObjectEditMode_4::onRun() { toggleEditMode(Scene(), 4); }

} // namespace KQX
