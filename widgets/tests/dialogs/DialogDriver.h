#pragma once
/// \file
/// Driving modal dialogs from inside their loop with real X input: a step
/// runs from a timer once the loop is running, and a fallback ends any
/// dialog still modal when a step hangs, so that a failing test fails
/// instead of waiting for ever.

#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQDialog.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>
#include <vector>

namespace wxUtils::test {

/// The return code of a dialog ended by the fallback.
constexpr int NothingHappened = -99;

/// Runs `step` once, `delay` ms after it is made (from whatever loop runs
/// then), and ends every modal KQDialog with NothingHappened after
/// `limit` ms.
class DialogStep {
public:
    DialogStep(std::function<void()> step, int delay = 300, int limit = 8000) : m_step(std::move(step))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_step(); });
        m_fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<KQDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(NothingHappened);
        });
        m_timer.StartOnce(delay);
        m_fallback.StartOnce(limit);
    }
    DialogStep(const DialogStep&) = delete;
    DialogStep& operator=(const DialogStep&) = delete;

private:
    std::function<void()> m_step;
    wxTimer m_timer;
    wxTimer m_fallback;
};

/// The shown dialog of that type made last, or null.
template <typename Dialog>
Dialog* shownDialog()
{
    Dialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsShown())
            found = dialog;
    return found;
}

/// Gives the dialog the X focus as a window manager would, with the
/// pointer over it, and the keyboard focus to `focus` (when not null).
inline void focusDialog(wxTopLevelWindow& dialog, UserInput& input, wxWindow* focus = nullptr)
{
    input.simulator().MouseMove(dialog.GetScreenPosition() + wxPoint(4, 4));
    dialog.Raise();
    if (focus)
        focus->SetFocus();
    else if (!wxWindow::FindFocus() || wxGetTopLevelParent(wxWindow::FindFocus()) != &dialog)
        dialog.SetFocus();
    settleFor(80);
}

/// A real key press (down and up) of a key code.
inline void pressKey(UserInput& input, int keyCode)
{
    input.simulator().Char(keyCode);
    settleFor(80);
}

/// A real click in the middle of a window.
inline void clickMiddle(UserInput& input, const wxWindow& window)
{
    const wxSize size = window.GetClientSize();
    input.click(window, wxPoint(size.x / 2, size.y / 2));
}

} // namespace wxUtils::test
