#pragma once
/// \file
/// Real pointer input from a thread of its own, on an X connection of its
/// own: for drags whose source runs a loop of its own on the test's thread
/// (the toolkit's drag and drop), so that the test cannot move the pointer
/// itself until the drop is over.

#include <wx/gdicmn.h>

#include <atomic>
#include <thread>

namespace wxUtils::test {

class PointerScript {
public:
    /// Starts at once, with the left button held down at `from`: moves 8
    /// pixels right (past any drag threshold), glides to `to` in small
    /// steps and releases the button there.
    PointerScript(const wxPoint& from, const wxPoint& to);
    /// Waits for the script to end.
    ~PointerScript();
    PointerScript(const PointerScript&) = delete;
    PointerScript& operator=(const PointerScript&) = delete;

    bool finished() const { return m_finished; }

private:
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace wxUtils::test
