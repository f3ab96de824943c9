#pragma once
/// \file
/// The framework record's main-loop entry as the core sees it: null until
/// the main program made the application main loop (and after it deleted
/// it). Scenes join the loop's timer clients through it and the display
/// update asks it to redraw. The entry does not own the loop.

namespace wxUtils {
class AppMainLoop;
}

namespace KQX {

/// VEK::gVEK's main-loop member: null until a loop exists; not owned.
wxUtils::AppMainLoop*& MainLoopEntry();

} // namespace KQX
