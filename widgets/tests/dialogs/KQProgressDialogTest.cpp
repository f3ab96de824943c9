// The progress dialog driven as a caller's loop drives it, with real X
// clicks on its button and a screenshot of the finished dialog.
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQProgressBar.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/dialogs/KQProgressDialog.h"
#include "widgets/tests/dialogs/DialogDriver.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <cmath>

namespace wxUtils {
namespace kq_progress_dialog_test {

class KQProgressDialogTest : public test::DialogTest {
protected:
    void destroyDialogs() override
    {
        if (dialog)
            dialog->Destroy();
    }
    KQProgressDialog* make(unsigned maximum, int style)
    {
        dialog = new KQProgressDialog("Baking", "Baking frames", maximum, frame, style, wxSize(240, -1));
        test::settleUntil([&] { return dialog->IsShownOnScreen(); });
        test::settleFor(100);
        return dialog;
    }
    /// A real click in the middle of the dialog's button.
    void clickButton()
    {
        KQButton* button = dialog->getButton();
        ASSERT_NE(button, nullptr);
        dialog->Raise();
        test::clickMiddle(input, *button);
    }

    // Update yields to pending events only inside a running loop, as the program's.
    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    KQProgressDialog* dialog = nullptr;
};

TEST_F(KQProgressDialogTest, WithoutAbortThereIsNoButtonAndTheDialogRefusesToClose)
{
    make(3, wxPD_APP_MODAL);
    EXPECT_EQ(dialog->getButton(), nullptr);
    EXPECT_EQ(dialog->getState(), KQProgressDialog::Uncancelable);
    EXPECT_FALSE(frame->IsEnabled());
    EXPECT_FALSE(dialog->Close());
    EXPECT_TRUE(dialog->IsShown());
    // The bar's fill is the rounded share of its width.
    KQProgressBar* bar = dialog->getBar();
    ASSERT_NE(bar, nullptr);
    for (int value : {0, 1, 2}) {
        EXPECT_TRUE(dialog->Update(value));
        const int width = bar->GetClientSize().x;
        EXPECT_EQ(bar->getFilledWidth(), static_cast<int>(std::lround(width / 3.0 * value))) << value;
    }
    bar->SetSize(200, 16);
    EXPECT_TRUE(dialog->Update(1, "Frame 1"));
    EXPECT_EQ(bar->getFilledWidth(), 67);
    EXPECT_EQ(dialog->getMessage()->GetLabel(), "Frame 1");
}

TEST_F(KQProgressDialogTest, AClickOnCancelMakesTheNextUpdateFalse)
{
    make(4, wxPD_APP_MODAL | wxPD_CAN_ABORT);
    EXPECT_TRUE(dialog->Update(1));
    EXPECT_EQ(dialog->getButton()->getLabel(), "Cancel");
    clickButton();
    EXPECT_EQ(dialog->getState(), KQProgressDialog::Canceled);
    EXPECT_TRUE(dialog->IsShown()); // the caller decides when to stop
    EXPECT_FALSE(dialog->Update(2));
    // The close box of a cancelable dialog cancels too.
    auto* second = new KQProgressDialog("Again", "Working", 4, frame, wxPD_CAN_ABORT);
    second->Close();
    EXPECT_EQ(second->getState(), KQProgressDialog::Canceled);
    EXPECT_TRUE(second->IsShown());
    EXPECT_FALSE(second->Update(1));
    second->Destroy();
}

TEST_F(KQProgressDialogTest, AtTheMaximumTheDialogShowsDoneAndWaitsForClose)
{
    make(3, wxPD_CAN_ABORT);
    EXPECT_FALSE(frame->IsEnabled()); // the parent's window, without application modality
    EXPECT_TRUE(dialog->Update(2));
    bool sawModal = false;
    wxString buttonLabel, message;
    test::DialogStep step([&] {
        sawModal = dialog->IsModal();
        buttonLabel = dialog->getButton()->getLabel();
        message = dialog->getMessage()->GetLabel();
        test::saveScreenshot("KQProgressDialog_done");
        clickButton();
    });
    // Reaching the maximum returns only once the user closed the dialog.
    EXPECT_TRUE(dialog->Update(3));
    EXPECT_TRUE(sawModal);
    EXPECT_EQ(buttonLabel, "Close");
    EXPECT_EQ(message, "Done");
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL); // closed by the button, not the fallback
    EXPECT_EQ(dialog->getState(), KQProgressDialog::Finished);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(dialog->Update(3)); // finished is final
}

TEST_F(KQProgressDialogTest, AutoHideHidesAtTheMaximumAndEnablesTheOtherWindows)
{
    struct Case {
        int style;
        const char* what;
    };
    const Case cases[] = {{wxPD_AUTO_HIDE, "parent only"}, {wxPD_AUTO_HIDE | wxPD_APP_MODAL, "application modal"}};
    for (const Case& c : cases) {
        auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(520, 0), wxSize(200, 100));
        other->Show();
        make(2, c.style | wxPD_CAN_ABORT);
        EXPECT_FALSE(frame->IsEnabled()) << c.what;
        EXPECT_EQ(other->IsEnabled(), !(c.style & wxPD_APP_MODAL)) << c.what;
        clickButton(); // canceled, then finished anyway
        EXPECT_FALSE(dialog->Update(1)) << c.what;
        EXPECT_TRUE(dialog->Update(2)) << c.what;
        EXPECT_FALSE(dialog->IsShown()) << c.what;
        EXPECT_TRUE(frame->IsEnabled()) << c.what;
        EXPECT_TRUE(other->IsEnabled()) << c.what;
        dialog->Destroy();
        dialog = nullptr;
        other->Destroy();
        test::settleFor(50);
    }
}

TEST_F(KQProgressDialogTest, MaximumZeroShowsNoBar)
{
    make(0, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    EXPECT_EQ(dialog->getBar(), nullptr);
    EXPECT_TRUE(dialog->Update(5, "Still working"));
    EXPECT_EQ(dialog->getMessage()->GetLabel(), "Still working");
    EXPECT_TRUE(dialog->Update(0)); // the maximum: hidden
    EXPECT_FALSE(dialog->IsShown());
}

} // namespace kq_progress_dialog_test
} // namespace wxUtils
