// The dialog's own modal loop: how it ends and what it answers.
#include "widgets/windows/KQDialog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/validate.h>

#include <functional>
#include <vector>

namespace wxUtils {
namespace kq_dialog_test {

/// A validator whose answer the test sets.
class SwitchValidator : public wxValidator {
public:
    explicit SwitchValidator(bool& valid) : m_valid(valid) {}
    wxObject* Clone() const override { return new SwitchValidator(m_valid); }
    bool Validate(wxWindow*) override { return m_valid; }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

private:
    bool& m_valid;
};

class KQDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "owner");
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        dialog = new KQDialog(nullptr, wxID_ANY, "dialog");
        auto* field = new wxWindow(dialog, wxID_ANY);
        field->SetValidator(SwitchValidator(valid));
    }
    void TearDown() override
    {
        dialog->Destroy();
        frame->Destroy();
    }
    /// Runs the dialog modally; `step` runs from inside its loop.
    int runModal(std::function<void()> step)
    {
        wxTheApp->CallAfter(step);
        return dialog->ShowModal();
    }
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        dialog->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    KQDialog* dialog = nullptr;
    bool valid = true;
};

TEST_F(KQDialogTest, StandardButtonsEndTheLoopWithTheirIdValidatingWhereTheyAccept)
{
    struct Case {
        int button;
        bool valid;
        int result;
    };
    // An OK refused by validation leaves the dialog open; the close box
    // then acts as Cancel.
    const Case cases[] = {
        {wxID_OK, true, wxID_OK},           {wxID_YES, true, wxID_YES}, {wxID_NO, false, wxID_NO},
        {wxID_CANCEL, false, wxID_CANCEL},  {wxID_OK, false, wxID_CANCEL},
    };
    for (const Case& c : cases) {
        valid = c.valid;
        const int result = runModal([&] {
            EXPECT_TRUE(dialog->IsModal());
            EXPECT_FALSE(frame->IsEnabled());
            click(c.button);
            if (dialog->IsShown())
                dialog->Close();
        });
        EXPECT_EQ(result, c.result) << "button " << c.button;
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_FALSE(dialog->IsModal());
        EXPECT_TRUE(frame->IsEnabled()); // the other windows are enabled again
    }
}

TEST_F(KQDialogTest, ModelessDialogIsHiddenByItsButtons)
{
    EXPECT_TRUE(dialog->Show(true));
    EXPECT_FALSE(dialog->Show(true)); // already in that state
    click(wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
}

} // namespace kq_dialog_test
} // namespace wxUtils
