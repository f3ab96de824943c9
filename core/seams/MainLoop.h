#pragma once
/// \file
/// The framework's main loop as the core sees it. The framework's global
/// record holds a main-loop entry that is null until the main program made
/// the loop; the core registers scenes as timer clients there and asks it
/// to redraw. Until the main loop is built, KQX::MainLoopEntry is that
/// entry, and tests install a recording loop in it.

namespace KQX {

class XScene;

/// The operations the core calls on the main loop.
class MainLoop {
public:
    MainLoop() = default;
    MainLoop(const MainLoop&) = default;
    MainLoop& operator=(const MainLoop&) = default;
    virtual ~MainLoop() = default;

    /// Calls the redraw clients.
    virtual void redraw() = 0;
    /// A scene joins (leaves) the timer clients.
    virtual void addTimerClient(XScene* scene) = 0;
    virtual void removeTimerClient(XScene* scene) = 0;
};

/// The framework record's main-loop entry: null until a loop exists; not owned.
MainLoop*& MainLoopEntry();

} // namespace KQX
