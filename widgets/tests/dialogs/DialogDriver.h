#pragma once
/// \file
/// Driving modal dialogs from inside their loop with real X input: a step
/// runs from a timer once the loop is running, and a fallback ends any
/// dialog still modal when a step hangs, so that a failing test fails
/// instead of waiting for ever.

#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQDialog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>
#include <vector>

namespace wxUtils::test {

/// The return code of a dialog ended by the fallback.
constexpr int NothingHappened = -99;

/// Runs `step` once, from the first timer tick (every 50 ms) at which
/// `ready` holds (by default: a KQDialog runs its modal loop), and ends
/// every modal KQDialog with NothingHappened after `limit` ms.
class DialogStep {
public:
    explicit DialogStep(std::function<void()> step, std::function<bool()> ready = anyModalDialog, int limit = 30000)
        : m_step(std::move(step)), m_ready(std::move(ready))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_ran || !m_ready())
                return;
            m_ran = true;
            m_timer.Stop();
            settleFor(100); // the dialog's first paint
            m_step();
        });
        m_fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<KQDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(NothingHappened);
        });
        m_timer.Start(50);
        m_fallback.StartOnce(limit);
    }
    DialogStep(const DialogStep&) = delete;
    DialogStep& operator=(const DialogStep&) = delete;

    /// Whether some KQDialog runs its modal loop.
    static bool anyModalDialog()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<KQDialog*>(window); dialog && dialog->IsModal())
                return true;
        return false;
    }

private:
    std::function<void()> m_step;
    std::function<bool()> m_ready;
    bool m_ran = false;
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

/// A shown owner frame, the application's top window, for the dialogs
/// under test; a derived fixture destroys its dialogs in `destroyDialogs`.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(500, 400));
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        settleUntil([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        destroyDialogs();
        frame->Destroy();
        settleFor(50);
    }
    virtual void destroyDialogs() {}

    wxFrame* frame = nullptr;
    UserInput input;
};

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
