/*
 * Forwards each history, playback and frame command to one call on the command's own scene; only
 * the play toggle looks at the scene's state first.
 */
#include "core/commands/XPlaybackCommands.h"

#include "core/application/XScene.h"

namespace KQX {

void XUndo::onRun() { Scene().Undo(); }

void XRedo::onRun() { Scene().Redo(); }

void XPlay::onRun() { Scene().Play(); }

void XPlayReverse::onRun() { Scene().PlayReverse(); }

void XPlayToggle::onRun()
{
    XScene& scene = Scene();
    // A running simulation counts as playing, so the toggle stops it instead of starting playback.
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
