#include "core/commands/XPlaybackCommands.h"

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"

namespace KQX {

void XUndo::onRun()
{
    if (XSceneGraph* graph = Scene().SceneGraph())
        graph->Undo();
}

void XRedo::onRun()
{
    if (XSceneGraph* graph = Scene().SceneGraph())
        graph->Redo();
}

void XPlay::onRun() { Scene().Play(); }

void XPlayReverse::onRun() { Scene().PlayReverse(); }

void XPlayToggle::onRun()
{
    XScene& scene = Scene();
    if (scene.IsPlaying() || scene.IsSimulating())
        scene.Stop();
    else
        scene.Play();
}

void XStop::onRun() { Scene().Stop(); }

void XGoToFirstFrame::onRun() { Scene().GoToFirstFrame(); }

void XGoToPreviousFrame::onRun() { Scene().GoToPreviousFrame(); }

void XGoToNextFrame::onRun() { Scene().GoToNextFrame(); }

void XGoToLastFrame::onRun() { Scene().GoToLastFrame(); }

} // namespace KQX
