// wxUtils::KQDialog's standard buttons and keys, and the library's own
// message box, driven by real X keys and clicks from inside the modal loop.
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQDialog.h"
#include "widgets/windows/KQMessageBox.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <functional>

namespace wxUtils {
namespace kq_dialog_keys_test {

// Opens real modal dialogs and checks which result ends them. A modal call blocks, so runModal
// queues the test's step first and the step runs inside the modal loop, where openDialog finds the
// dialog and press sends it a key. If the step closes nothing, a timer ends the dialog with
// NothingHappened, which is how a test sees that a key had no effect. makeDialog supplies dialogs
// with one of the standard button rows.
constexpr int NothingHappened = -99;

class KQDialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(600, 500));
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        test::settleUntil([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override { frame->Destroy(); }

    /// Runs `showModal` while `step` runs inside its loop; whatever is still
    /// modal after 4 s is ended with NothingHappened (long enough for a
    /// step on a busy machine, short enough to end a test that hangs).
    int runModal(const std::function<int()>& showModal, const std::function<void()>& step)
    {
        // Being local, the timer is stopped by its destructor on return and cannot end a dialog of
        // a later call.
        wxTimer fallback;
        fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<KQDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(NothingHappened);
        });
        fallback.StartOnce(4000);
        // The step is copied into the queued call, which runs only once the modal loop handles
        // events; the wait gives the dialog time to appear.
        wxTheApp->CallAfter([step] {
            test::settleFor(200);
            step();
        });
        return showModal();
    }
    /// The modal dialog now open.
    static KQDialog* openDialog()
    {
        // Returns the first KQDialog shown, so a test must not have two open at once.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<KQDialog*>(window); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }
    void press(int key)
    {
        // Without a window manager nobody hands the new dialog the X focus.
        if (KQDialog* dialog = openDialog()) {
            // With no window manager, X may send keys to the window under the pointer, so the
            // pointer goes into the dialog first.
            input.simulator().MouseMove(dialog->GetScreenPosition() + wxPoint(10, 10));
            dialog->Raise();
            // Focus already inside the dialog is left alone; otherwise the button a test has
            // focused would lose it before the key arrives.
            if (!dialog->FindFocus() || wxGetTopLevelParent(dialog->FindFocus()) != dialog)
                dialog->SetFocus();
        }
        test::settleFor(50);
        input.simulator().Char(key);
        test::settleFor(100);
    }
    KQDialog* makeDialog(long style, int set)
    {
        auto* dialog = new KQDialog(frame, wxID_ANY, "keys", wxPoint(50, 50), wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE | style);
        dialog->SetSizerAndFit(dialog->createStandardButtons(set, 10));
        return dialog;
    }

    wxFrame* frame = nullptr;
    test::UserInput input;
};

TEST_F(KQDialogKeysTest, StandardRowsHoldTheirButtonsInOrder)
{
    KQDialog* dialog = makeDialog(0, KQDialog::BUTTONS_YES_NO_CANCEL);
    ASSERT_NE(dialog->getYesButton(), nullptr);
    EXPECT_EQ(dialog->getYesButton()->getLabel(), "Yes");
    EXPECT_EQ(dialog->getNoButton()->GetId(), wxID_NO);
    EXPECT_EQ(dialog->getCancelButton()->GetSize().x, 74);
    EXPECT_EQ(dialog->getOkButton(), nullptr);
    EXPECT_LT(dialog->getYesButton()->GetPosition().x, dialog->getNoButton()->GetPosition().x);
    EXPECT_EQ(dialog->getYesButton()->GetPosition().x, 10 + 2); // leading space, border
    // 9 matches no button set, and the result is an empty sizer, not null.
    wxSizer* none = dialog->createStandardButtons(9);
    EXPECT_EQ(none->GetItemCount(), 0u);
    // The sizer was never given to a window, so the test still owns it.
    delete none;
    // Accept and Close are reached through the same getters as OK and Cancel; only the labels
    // differ.
    KQDialog* accept = makeDialog(0, KQDialog::BUTTONS_ACCEPT_CLOSE);
    EXPECT_EQ(accept->getOkButton()->getLabel(), "Accept");
    EXPECT_EQ(accept->getCancelButton()->getLabel(), "Close");
    dialog->Destroy();
    accept->Destroy();
}

TEST_F(KQDialogKeysTest, EscapeReturnAndTheLetterKeysClickOnlyWhatTheirRulesAllow)
{
    struct Case {
        const char* what;
        long style;
        int set;
        int escapeId;
        bool disableCancel;
        int key;
        int expected;
    };
    // Escape takes Cancel if it is there and enabled, otherwise OK. The letters answer only with
    // bit 1 of the style, which wxCENTRE sets. Rows expecting NothingHappened last until the
    // fallback timer fires.
    const Case cases[] = {
        {"Escape, only OK", 0, KQDialog::BUTTONS_OK, wxID_ANY, false, WXK_ESCAPE, wxID_OK},
        {"Escape, Cancel disabled", 0, KQDialog::BUTTONS_OK_CANCEL, wxID_ANY, true, WXK_ESCAPE, wxID_OK},
        {"Escape, Cancel", 0, KQDialog::BUTTONS_OK_CANCEL, wxID_ANY, false, WXK_ESCAPE, wxID_CANCEL},
        {"Return", 0, KQDialog::BUTTONS_OK_CANCEL, wxID_ANY, false, WXK_RETURN, wxID_OK},
        {"Y without bit 1", 0, KQDialog::BUTTONS_YES_NO, wxID_ANY, false, 'y', NothingHappened},
        {"Y with bit 1", wxCENTRE, KQDialog::BUTTONS_YES_NO, wxID_ANY, false, 'y', wxID_YES},
        {"N with bit 1", wxCENTRE, KQDialog::BUTTONS_YES_NO, wxID_ANY, false, 'n', wxID_NO},
        {"Escape id none", 0, KQDialog::BUTTONS_OK_CANCEL, wxID_NONE, false, WXK_ESCAPE, NothingHappened},
    };
    for (const Case& c : cases) {
        KQDialog* dialog = makeDialog(c.style, c.set);
        // wxID_ANY leaves the standard choice for Escape in place, while wxID_NONE switches the
        // key off.
        dialog->SetEscapeId(c.escapeId);
        if (c.disableCancel)
            dialog->getCancelButton()->enable(false);
        const int result = runModal([&] { return dialog->ShowModal(); }, [&] { press(c.key); });
        EXPECT_EQ(result, c.expected) << c.what;
        dialog->Destroy();
        // wxWidgets deletes a dialog later, from the event loop, so this lets the old one go
        // before openDialog searches again.
        test::settleFor(50);
    }
}

TEST_F(KQDialogKeysTest, EndModalDuringInitDialogReturnsAtOnce)
{
    KQDialog* dialog = makeDialog(0, KQDialog::BUTTONS_OK);
    // The event comes before the modal loop starts, so ShowModal has to keep this result and
    // return without waiting for input.
    dialog->Bind(wxEVT_INIT_DIALOG, [dialog](wxInitDialogEvent&) { dialog->EndModal(wxID_NO); });
    EXPECT_EQ(dialog->ShowModal(), wxID_NO);
    EXPECT_FALSE(dialog->IsShown());
    dialog->Destroy();
}

TEST_F(KQDialogKeysTest, YesNoBoxShowsTheQuestionAndAnswersByButtons)
{
    int focusedAfterTab = wxID_NONE;
    const int answer = runModal([&] { return KQMessageBox("Keep the changes?", "Question", wxYES_NO, frame); },
                                [&] {
                                    KQDialog* box = openDialog();
                                    // A failed ASSERT leaves only this step; the box then stays
                                    // open until the fallback timer ends it.
                                    ASSERT_NE(box, nullptr);
                                    test::saveScreenshot("KQMessageBox_question");
                                    box->FindWindow(wxID_YES)->SetFocus();
                                    press(WXK_TAB);
                                    // The focus moves when the toolkit has handled the key.
                                    test::settleUntil([&] {
                                        const wxWindow* focus = wxWindow::FindFocus();
                                        return focus && focus->GetId() != wxID_YES;
                                    });
                                    if (wxWindow* focus = wxWindow::FindFocus())
                                        focusedAfterTab = focus->GetId();
                                    // Space presses the focused button, so the answer proves that
                                    // the focus really was on No.
                                    press(WXK_SPACE);
                                });
    EXPECT_EQ(focusedAfterTab, wxID_NO); // Tab went from Yes to No
    // The box answers with wxYES, wxNO, wxOK or wxCANCEL, not with the button ids.
    EXPECT_EQ(answer, wxNO);

    const int yes = runModal([&] { return KQMessageBox("Keep the changes?", "Question", wxYES_NO, frame); },
                             [&] { input.click(*openDialog()->FindWindow(wxID_YES), wxPoint(10, 5)); });
    EXPECT_EQ(yes, wxYES);

    const int closed = runModal([&] { return KQMessageBox("Keep the changes?", "Question", wxYES_NO, frame); },
                                [&] { openDialog()->Close(); });
    // Closing the window counts as cancel even though this box has no Cancel button.
    EXPECT_EQ(closed, wxCANCEL);
}

TEST_F(KQDialogKeysTest, OkWinsOverYesNoAndTheFlagIsWrittenOnlyWithItsBox)
{
    bool okOnly = false;
    const int ok = runModal([&] { return KQMessageBox("Done.", "Info", wxOK | wxYES_NO, frame); }, [&] {
        KQDialog* box = openDialog();
        // With wxOK given, the Yes and No buttons are not merely hidden: they do not exist in the
        // box.
        okOnly = box->FindWindow(wxID_OK) && !box->FindWindow(wxID_YES) && !box->FindWindow(wxID_NO);
        press(WXK_RETURN);
    });
    EXPECT_TRUE(okOnly);
    EXPECT_EQ(ok, wxOK);

    bool flag = false;
    // The 0x20 bit brings the check box; the same call without it further down has none.
    const int cancelled = runModal(
        [&] { return KQMessageBox("Delete?", "Confirm", wxOK | wxCANCEL | 0x20, frame, -1, -1, &flag); }, [&] {
            auto* box = dynamic_cast<KQCheckBox*>(openDialog()->FindWindow("KQCheckBox"));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->getLabel(), "Do not display this dialog again");
            input.click(*box, wxPoint(5, 5));
            press(WXK_ESCAPE);
        });
    EXPECT_EQ(cancelled, wxCANCEL);
    EXPECT_TRUE(flag); // written on cancel too

    // Starts as true, so a box that wrongly wrote an unticked state would be noticed.
    bool untouched = true;
    // Also starts as true, so the check fails if the step never gets to run.
    bool hadBox = true;
    runModal([&] { return KQMessageBox("Delete?", "Confirm", wxOK | wxCANCEL, frame, -1, -1, &untouched); }, [&] {
        hadBox = openDialog()->FindWindow("KQCheckBox") != nullptr;
        press(WXK_ESCAPE);
    });
    EXPECT_FALSE(hadBox);
    EXPECT_TRUE(untouched);
}

} // namespace kq_dialog_keys_test
} // namespace wxUtils
