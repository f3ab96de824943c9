// The main frames: where the window opens after earlier runs (the
// placement keys), full screen, and the framework's default main window
// with its menus, status bar, colour editor and registered windows.
#include "framework/colours/ColourEditor.h"
#include "framework/colours/ModelessColourEditor.h"
#include "framework/frames/VEKBasicFrame.h"
#include "framework/frames/VEKFrame.h"
#include "framework/frames/VEKLayoutMenu.h"
#include "framework/frames/VEKWindowMenu.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/tests/ColourFixture.h"
#include "widgets/menus/KQMenuBar.h"

#include <wx/app.h>
#include <wx/display.h>

namespace VEK::testing {
namespace frames_test {

/// A frame whose maximised state is what a window manager would report
/// (the test display has none to maximise windows).
class ProbeFrame : public VEKBasicFrame {
public:
    ProbeFrame() : VEKBasicFrame(nullptr) {}
    bool IsMaximized() const override { return maximised; }
    void Maximize(bool maximise) override { maximised = maximise; }
    // Set by Maximize or directly by a test. Changing it moves nothing, so a test that needs the
    // maximised rectangle sets it separately.
    bool maximised = false;
};

// Opens frames whose placement lives in the configuration under "MainFrame", closes them and reads
// the stored keys back. Frames opened one after the other in a test stand for successive program
// runs.
class FramesTest : public ColourTest {
protected:
    void TearDown() override
    {
        // Windows queued for deletion are deleted in idle processing, which has to come before the
        // base takes down what they use.
        wxTheApp->ProcessIdle();
        ColourTest::TearDown();
    }
    ProbeFrame* open()
    {
        auto* frame = new ProbeFrame;
        // The last argument is the name under which the placement keys are stored. The tiny size
        // passed here is not what the tests expect back, so a frame that merely kept its arguments
        // would fail.
        EXPECT_TRUE(frame->Create(nullptr, wxID_ANY, "Main", wxPoint(5, 5), wxSize(10, 10), wxDEFAULT_FRAME_STYLE,
                                  "MainFrame"));
        return frame;
    }
    void close(ProbeFrame* frame)
    {
        // The forced close can't be vetoed, and the idle call deletes windows queued for deletion.
        // Callers must not use the pointer afterwards.
        frame->Close(true);
        wxTheApp->ProcessIdle();
    }
    static void settle()
    {
        // Handling one event can queue others, so a single pass might leave some of them waiting.
        for (int i = 0; i < 10; ++i)
            wxTheApp->Yield(true);
    }
    bool stored(const wchar_t* key, long& value) { return env->configRead(key, value); }
    /// No placement stored, as on a first start.
    void forgetPlacement() { env->getAppConfig()->DeleteGroup("MainFrame"); }
};

TEST_F(FramesTest, WithoutStoredValuesHalfAPositionOrNoSizeTheFrameOpensAtTheDefaultPlace)
{
    // Shows where a frame of the default size lands when no position is given, so the test needs
    // no fixed coordinates.
    wxFrame reference(nullptr, wxID_ANY, "Reference", wxDefaultPosition, wxSize(1024, 768));
    const struct {
        const wchar_t* key;
        // Each case stores at most one half of a pair: a pos/x of 300 without pos/y must not move
        // the frame, and a size/y of 500 without size/x must not resize it.
        long value;
    } cases[] = {{nullptr, 0}, {L"MainFrame/pos/x", 300}, {L"MainFrame/size/y", 500}};
    for (const auto& c : cases) {
        // Without this, the pos/x of one case would still be stored in the next.
        forgetPlacement();
        if (c.key)
            env->configWrite(c.key, c.value);
        ProbeFrame* frame = open();
        EXPECT_EQ(frame->GetSize(), wxSize(1024, 768)) << (c.key ? c.key : L"none");
        EXPECT_EQ(frame->GetPosition(), reference.GetPosition()) << (c.key ? c.key : L"none");
        EXPECT_FALSE(frame->maximised);
        delete frame;
    }
    // A stored size that is no size (zero or negative) is not restored.
    for (const wxSize stored : {wxSize(0, 500), wxSize(-200, 300), wxSize(700, 0), wxSize(700, -1)}) {
        forgetPlacement();
        env->configWrite(L"MainFrame/size/x", static_cast<long>(stored.x));
        env->configWrite(L"MainFrame/size/y", static_cast<long>(stored.y));
        ProbeFrame* frame = open();
        // One bad side spoils the pair: 700 x 0 opens at 1024 x 768, not at 700 x 768.
        EXPECT_EQ(frame->GetSize(), wxSize(1024, 768)) << stored.x << " x " << stored.y;
        EXPECT_EQ(frame->GetPosition(), reference.GetPosition()) << stored.x << " x " << stored.y;
        delete frame;
    }
    reference.Destroy();
}

TEST_F(FramesTest, AFrameClosedMaximisedKeepsItsNormalRectangleAndReopensMaximised)
{
    ProbeFrame* frame = open();
    frame->Show();
    frame->SetSize(wxRect(40, 50, 700, 500));
    settle();
    // The flag goes up before the resize, so the frame already counts as maximised when 1280 x
    // 1024 arrives. In the other order that rectangle could pass for the normal one.
    frame->maximised = true;
    frame->SetSize(wxRect(0, 0, 1280, 1024)); // what a window manager does
    settle();
    close(frame);
    long width = 0, height = 0, x = 0, y = 0;
    ASSERT_TRUE(stored(L"MainFrame/size/x", width) && stored(L"MainFrame/size/y", height));
    ASSERT_TRUE(stored(L"MainFrame/pos/x", x) && stored(L"MainFrame/pos/y", y));
    EXPECT_EQ(wxSize(int(width), int(height)), wxSize(700, 500));
    // Starts as the opposite of the expected value, so a read that leaves it untouched can't pass.
    bool maximised = false;
    EXPECT_TRUE(env->configRead(L"MainFrame/maximized", maximised) && maximised);

    ProbeFrame* again = open();
    EXPECT_TRUE(again->maximised);
    EXPECT_EQ(again->GetSize(), wxSize(700, 500));
    bool restoredMaximised = false;
    EXPECT_EQ(again->restoredRect(restoredMaximised).GetSize(), wxSize(700, 500));
    again->Destroy();
}

TEST_F(FramesTest, AFrameClosedFullScreenReopensFullScreenWithItsSizeFromBefore)
{
    ProbeFrame* frame = open();
    frame->Show();
    frame->SetSize(wxRect(30, 40, 800, 600));
    // Lets the frame take in the 800 x 600 rectangle before full screen changes its size.
    settle();
    EXPECT_FALSE(frame->isFullScreen());
    frame->showFullScreen(true);
    settle();
    EXPECT_TRUE(frame->isFullScreen());
    // The frame's own query and the one of wxWidgets have to agree.
    EXPECT_TRUE(frame->IsFullScreen());
    close(frame);
    long width = 0;
    ASSERT_TRUE(stored(L"MainFrame/size/x", width));
    EXPECT_EQ(width, 800);

    ProbeFrame* again = open();
    // Checked before display, which brings back full screen and with it another size.
    EXPECT_EQ(again->GetSize(), wxSize(800, 600));
    again->display();
    settle();
    EXPECT_TRUE(again->IsFullScreen());
    // Switched back by the user: the next start is a normal window.
    again->showFullScreen(false);
    settle();
    EXPECT_FALSE(again->isFullScreen());
    close(again);
    // Starts true, so only a stored false passes the check below.
    bool fullScreen = true;
    EXPECT_TRUE(env->configRead(L"MainFrame/fullscreen", fullScreen));
    EXPECT_FALSE(fullScreen);
}

TEST_F(FramesTest, TheDefaultMainFrameHasItsMenusStatusBarColourEditorAndDocksRegisteredWindows)
{
    colours->init();
    auto* frame = new VEKFrame(nullptr, wxString((folder / "layouts").string()) + "/");
    ASSERT_TRUE(frame->Create(nullptr, wxID_ANY, "Framework", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_FRAME_STYLE, "VEKFrame"));
    // Create, build and display run in this order; the menus, status bar parts and editor are
    // looked up only afterwards.
    ASSERT_TRUE(frame->build());
    frame->display();
    settle();
    std::vector<wxString> titles;
    for (const wxUtils::KQMenuItem* item : frame->getMenuBar()->getMenu().getMenuItems())
        titles.push_back(item->getText());
    // The order counts, and the texts keep the ampersands that mark their access keys.
    EXPECT_EQ(titles, (std::vector<wxString>{"&File", "&Edit", "&Window", "&Layout", "&Help"}));
    EXPECT_NE(frame->getScriptEntry(), nullptr);
    EXPECT_NE(frame->getProgressBar(), nullptr);
    EXPECT_EQ(windows->getMainFrame(), nullptr); // the program's business, not the frame's

    // Edit > Colours: the modeless editor, made once.
    wxCommandEvent editColours(wxEVT_MENU, frame->getEditColoursId());
    // ProcessEvent runs the handler before it returns, so the dialog can be checked at once
    // without opening a menu.
    frame->GetEventHandler()->ProcessEvent(editColours);
    ModelessColourEditor* dialog = frame->getColourEditorDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Colours");
    frame->GetEventHandler()->ProcessEvent(editColours);
    // The second command must give the same dialog, not a new one.
    EXPECT_EQ(frame->getColourEditorDialog(), dialog);

    // A window registered with the window manager docks; the Window menu lists it.
    auto* log = new wxWindow(frame->getClientPanel(), wxID_ANY);
    // Only the window manager is called here, yet the frame's layout manager must know the window
    // by its name. The number 7 is the handle for unregistering it below.
    ASSERT_TRUE(windows->registerWindow(7, log, "Log"));
    EXPECT_EQ(frame->getLayoutManager()->getWindow("Log"), log);
    frame->getWindowMenu()->refresh();
    EXPECT_NE(frame->getWindowMenu()->findItemByText("Log", true), nullptr);
    // The Layout menu's full-screen command through the frame's events.
    wxCommandEvent fullScreen(wxEVT_MENU, frame->getLayoutMenu()->getFullScreenId());
    frame->GetEventHandler()->ProcessEvent(fullScreen);
    EXPECT_TRUE(frame->isFullScreen());
    // The same event sent again switches back: the command is a toggle.
    frame->GetEventHandler()->ProcessEvent(fullScreen);
    EXPECT_FALSE(frame->isFullScreen());
    // Unregistering comes before Destroy, so the layout manager lets go of the window while it
    // still exists. It doesn't delete the window; the test does.
    ASSERT_TRUE(windows->unregisterWindow(7));
    EXPECT_EQ(frame->getLayoutManager()->getWindow("Log"), nullptr);
    log->Destroy();
    frame->Close(true);
    wxTheApp->ProcessIdle();
}

} // namespace frames_test
} // namespace VEK::testing
