// The window manager on real windows (run under a virtual X server):
// sending windows back and bringing them to the front through splitters
// and dialogs, the status text and progress controls, and icons built from
// registered XPMs.
#include "framework/tests/WindowManagerFixture.h"
#include "widgets/controls/KQProgressBar.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/windows/KQDialog.h"

#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/statusbr.h>

namespace VEK::testing {
namespace window_manager_windows_test {

// Builds two trees of real windows: frame, host, splitter, then left and right with inner inside
// right; and a dialog under the frame with field inside it. The nested windows let the tests start
// from a descendant and check that the manager finds the splitter, notebook or dialog around it.
class WindowManagerWindowsTest : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "windows");
        host = new wxWindow(frame, wxID_ANY);
        // Given a real size so that both sides have width to lose and regain.
        splitter = new wxUtils::KQSplitter(host, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        splitter->SetSize(400, 300);
        left = new wxWindow(splitter, wxID_ANY);
        right = new wxWindow(splitter, wxID_ANY);
        inner = new wxWindow(right, wxID_ANY);
        splitter->splitVertically(left, right);
        splitter->setCollapsableSplitter(true);
        dialog = new wxUtils::KQDialog(frame, wxID_ANY, "dialog");
        field = new wxWindow(dialog, wxID_ANY);
    }
    void TearDown() override
    {
        // The dialog is a child of the frame, so it goes first, while its pointer is certainly
        // valid. wxWidgets deletes child windows with their parent, so the other pointers need no
        // cleanup.
        dialog->Destroy();
        frame->Destroy();
        WindowManagerFixture::TearDown();
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    wxUtils::KQSplitter* splitter = nullptr;
    wxWindow* left = nullptr;
    wxWindow* right = nullptr;
    wxWindow* inner = nullptr;
    wxUtils::KQDialog* dialog = nullptr;
    wxWindow* field = nullptr;
};

TEST_F(WindowManagerWindowsTest, SendToBackCollapsesTheSplitterSideAndTheFrontExpandsIt)
{
    struct Case {
        const char* what;
        wxWindow* window;
        bool collapsible;
        bool collapses;
    };
    // Only the right side can collapse, and inner has to lead to it through its parent. Sending
    // left back, or using a splitter that may not collapse, leaves the layout alone.
    const Case cases[] = {
        {"the collapsing side", right, true, true},
        {"a window inside it", inner, true, true},
        {"the side that stays", left, true, false},
        {"a splitter that cannot collapse", right, false, false},
    };
    // Each case ends with the splitter expanded, so the next one starts from the same layout.
    for (const Case& c : cases) {
        splitter->setCollapsableSplitter(c.collapsible);
        windows->sendToBack(c.window, false);
        EXPECT_EQ(splitter->isCollapsed(), c.collapses) << c.what;
        // Checks the width as well as the flag: a collapsed side must really be 0 wide, and a side
        // that did not collapse must not be.
        EXPECT_EQ(right->GetSize().x == 0, c.collapses) << c.what;
        windows->bringWindowToFront(c.window);
        // Also holds for the cases that never collapsed, where bringing the window forward must do
        // no harm.
        EXPECT_FALSE(splitter->isCollapsed()) << c.what;
        EXPECT_GT(right->GetSize().x, 0) << c.what;
    }
}

TEST_F(WindowManagerWindowsTest, BringingAWindowForwardSelectsItsNotebookPage)
{
    auto* notebook = new wxUtils::KQNotebook(left, wxID_ANY, wxDefaultPosition, wxSize(200, 200));
    auto* first = new wxWindow(notebook, wxID_ANY);
    auto* second = new wxWindow(notebook, wxID_ANY);
    auto* hidden = new wxWindow(notebook, wxID_ANY);
    notebook->add(first, "first");
    notebook->add(second, "second");
    notebook->add(hidden, "hidden", nullptr, false, true, true);
    // Not a page itself but a child of one, so the call has to climb from it to the page that the
    // notebook knows.
    auto* field2 = new wxWindow(second, wxID_ANY);
    windows->bringWindowToFront(field2);
    EXPECT_EQ(notebook->getSelectedWindow(), second);
    EXPECT_TRUE(second->IsShown());
    EXPECT_FALSE(first->IsShown());
    // Selecting the page is not enough: it must also stop being hidden, which the last expectation
    // checks on its own.
    windows->bringWindowToFront(hidden);
    EXPECT_EQ(notebook->getSelectedWindow(), hidden);
    EXPECT_FALSE(notebook->isHidden(hidden));
}

TEST_F(WindowManagerWindowsTest, SendToBackHidesADialogOnlyWhenAsked)
{
    dialog->Show();
    // field only lies inside the dialog, so the manager must look upwards for it. The second
    // argument alone decides whether the dialog is hidden.
    windows->sendToBack(field, false);
    EXPECT_TRUE(dialog->IsShown());
    windows->sendToBack(field, true);
    EXPECT_FALSE(dialog->IsShown());
    // Shows the hidden dialog again, starting from the same inner window.
    windows->bringWindowToFront(field);
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(WindowManagerWindowsTest, ProgressAndTextGoToTheStatusControlsAndClearTogether)
{
    // Without controls nothing happens.
    windows->setStatusProgress(1, 2);
    // Neither control is set yet, so these calls must cope with null pointers.
    windows->incrementStatusProgress();
    windows->clearStatusProgressAndText();

    auto* text = new wxUtils::KQStaticText(host, wxID_ANY, "Ready");
    auto* bar = new wxUtils::KQProgressBar(host, wxID_ANY, 100, wxDefaultPosition, wxSize(200, 16));
    windows->setStatusTextCtrl(text);
    windows->setStatusProgressBar(bar);

    struct Step {
        const char* what;
        std::function<void()> act;
        unsigned value;
        unsigned maximum;
    };
    // The steps build on each other and must keep their order: 3 of 10, then 5 with the maximum 10
    // kept from before, 6 after the increment, and 10 of 10, where a further increment changes
    // nothing.
    const Step steps[] = {
        {"value and maximum", [&] { windows->setStatusProgress(3, 10); }, 3, 10},
        {"maximum -1 keeps it", [&] { windows->setStatusProgress(5); }, 5, 10},
        {"increment", [&] { windows->incrementStatusProgress(); }, 6, 10},
        {"to the maximum", [&] { windows->setStatusProgress(10, 10); }, 10, 10},
        {"no further than it", [&] { windows->incrementStatusProgress(); }, 10, 10},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(bar->getValue(), step.value) << step.what;
        EXPECT_EQ(bar->getMaxValue(), step.maximum) << step.what;
    }

    // While no main frame is set, the text goes to both the label and the bar's overlay.
    windows->setStatusText("Loading");
    EXPECT_EQ(text->GetLabel(), "Loading");
    EXPECT_EQ(bar->getTextOverlay(), "Loading");
    windows->clearStatusProgressAndText();
    EXPECT_EQ(text->GetLabel(), "");
    EXPECT_EQ(bar->getTextOverlay(), "");
    // Clearing resets the value as well as both texts.
    EXPECT_EQ(bar->getValue(), 0u);

    // A main frame with a status bar takes the text alone.
    frame->CreateStatusBar();
    // From here on the frame's status bar takes the text. The label and overlay are still empty
    // from the clearing above, so a text sent to them too would be noticed.
    windows->setMainFrame(frame);
    windows->setStatusText("Saved");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Saved");
    EXPECT_EQ(text->GetLabel(), "");
    EXPECT_EQ(bar->getTextOverlay(), "");
}

TEST_F(WindowManagerWindowsTest, RegisteredXPMBuildsItsIcon)
{
    // The header reads width 4, height 2, 2 colours and 1 character per pixel, so two colour lines
    // and two rows follow. No length is passed along; the header is what tells how many strings
    // there are.
    const char* const checker[] = {"4 2 2 1", ". c #000000", "# c #FFFFFF", ".##.", "#..#"};
    ASSERT_TRUE(windows->registerXPM(L"checker", checker));
    wxIcon icon;
    ASSERT_TRUE(windows->lookupXPM(L"checker", &icon));
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 4);
    EXPECT_EQ(icon.GetHeight(), 2);
    wxIcon untouched;
    // A failed lookup returns false and leaves the caller's icon as it was, here still invalid.
    EXPECT_FALSE(windows->lookupXPM(L"unknown", &untouched));
    EXPECT_FALSE(untouched.IsOk());
}

} // namespace window_manager_windows_test
} // namespace VEK::testing
