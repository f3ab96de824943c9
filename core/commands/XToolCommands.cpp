#include "core/commands/XToolCommands.h"

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTool.h"

namespace KQX {

namespace {

// The scene's tool and edit-mode switches, done here through the scene
// settings, the tools and the selection until the scene offers them as
// operations of its own.

void refreshToolAndViews(XScene& scene)
{
    scene.UpdateActiveToolTransform();
    scene.UpdateActiveToolDisplay();
    scene.UpdateViewports();
}

/// Stores the tool index and hands it to the interactive controller.
void activateTool(XScene& scene, int index)
{
    scene.SceneSettings().ActiveTool().SetEnumeration(index);
    if (XSceneGraph* graph = scene.SceneGraph())
        graph->Controller().setActiveToolIndex(index);
    refreshToolAndViews(scene);
}

/// Enters edit mode `mode`, or object mode when the selection is in it.
void toggleEditMode(XScene& scene, int mode)
{
    XSelection selection = scene.Selection();
    const int next = selection.EditMode() == mode ? 0 : mode;
    selection.ClearSubObjects();
    selection.SetEditMode(next);
    refreshToolAndViews(scene);
}

} // namespace

void XActivateSelectTool::onRun() { activateTool(Scene(), XSceneSettings::SelectToolIndex); }
void XActivateMoveTool::onRun() { activateTool(Scene(), XSceneSettings::MoveToolIndex); }
void XActivateRotateTool::onRun() { activateTool(Scene(), XSceneSettings::RotateToolIndex); }
void XActivateScaleTool::onRun() { activateTool(Scene(), XSceneSettings::ScaleToolIndex); }
void XActivateTimingTool::onRun() { activateTool(Scene(), XSceneSettings::TimingToolIndex); }

void XToggleToolAxis::onRun()
{
    XScene& scene = Scene();
    XAttribute orientation;
    switch (scene.SceneSettings().ActiveTool().Enumeration()) {
    case XSceneSettings::MoveToolIndex:
        orientation = scene.MoveTool().Orientation();
        break;
    case XSceneSettings::RotateToolIndex:
        orientation = scene.RotateTool().Orientation();
        break;
    default:
        return;
    }
    orientation.SetEnumeration(orientation.Enumeration() == ObjectToolOrientation ? 0 : ObjectToolOrientation);
    refreshToolAndViews(scene);
}

void XToggleSelectedObjectSubObjectEditMode_1::onRun() { toggleEditMode(Scene(), 1); }
void XToggleSelectedObjectSubObjectEditMode_2::onRun() { toggleEditMode(Scene(), 2); }
void XToggleSelectedObjectSubObjectEditMode_3::onRun() { toggleEditMode(Scene(), 3); }
void XToggleSelectedObjectSubObjectEditMode_4::onRun() { toggleEditMode(Scene(), 4); }

} // namespace KQX
