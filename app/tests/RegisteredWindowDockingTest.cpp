// The main window's docking of windows registered with the window manager:
// they become panes of its layout manager (at the bottom when the layout
// has no place for them) and leave it when they are unregistered.
#include "app/RegisteredWindowDocking.h"
#include "database/Library.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/tests/WindowManagerFixture.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>

namespace RegisteredWindowDockingTest {

using VEK::testing::WindowManagerFixture;

/// Lets the test see where a window's pane is docked.
class ProbedLayoutManager : public VEK::LayoutManager {
public:
    using LayoutManager::getPaneInfoForWindow;
};

class RegisteredWindowDockingTest : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        db::initLibrary(&logger(), L"kalvora", L"3.0.0.1");
        frame = new wxFrame(nullptr, wxID_ANY, "docking", wxPoint(0, 0), wxSize(900, 700));
        area = new wxWindow(frame, wxID_ANY);
        frame->Show();
        layouts = std::make_unique<ProbedLayoutManager>();
        layouts->init(area);
    }
    void TearDown() override
    {
        docking.reset();
        for (const wxString& name : layouts->getWindows())
            layouts->removeWindow(layouts->getWindow(name));
        layouts->term();
        layouts.reset();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        db::initLibrary(nullptr, L"", L"");
        WindowManagerFixture::TearDown();
    }
    /// A plug-in's panel: a bare child of the frame, as plug-ins make them.
    wxPanel* panel() { return new wxPanel(frame, wxID_ANY); }

    wxFrame* frame = nullptr;
    wxWindow* area = nullptr;
    std::unique_ptr<ProbedLayoutManager> layouts;
    std::unique_ptr<kalvora::RegisteredWindowDocking> docking;
};

TEST_F(RegisteredWindowDockingTest, RegisteredWindowIsDockedAtTheBottomUntilUnregistered)
{
    docking = std::make_unique<kalvora::RegisteredWindowDocking>(*layouts);
    wxPanel* log = panel();
    ASSERT_TRUE(windows->registerWindow(52, log, "Log"));

    EXPECT_EQ(layouts->getWindow("Log"), log);
    EXPECT_TRUE(layouts->isWindowShown("Log"));
    const wxAuiPaneInfo* pane = layouts->getPaneInfoForWindow("Log");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsDocked());
    EXPECT_EQ(pane->dock_direction, wxAUI_DOCK_BOTTOM);
    // The panel now lies in the managed area, no longer over it.
    EXPECT_NE(log->GetParent(), frame);

    ASSERT_TRUE(windows->unregisterWindow(52));
    EXPECT_EQ(layouts->getWindow("Log"), nullptr);
    EXPECT_TRUE(layouts->getWindowName(log).empty());
    log->Destroy();
}

TEST_F(RegisteredWindowDockingTest, WindowsRegisteredBeforeTheFrameDockWhenItStarts)
{
    wxPanel* early = panel();
    ASSERT_TRUE(windows->registerWindow(7, early, "Early"));
    EXPECT_EQ(layouts->getWindow("Early"), nullptr);

    docking = std::make_unique<kalvora::RegisteredWindowDocking>(*layouts);
    EXPECT_EQ(layouts->getWindow("Early"), early);
    EXPECT_TRUE(layouts->isWindowShown("Early"));
}

TEST_F(RegisteredWindowDockingTest, HandlersCheckTheirArgumentAndLeaveWithTheFrame)
{
    docking = std::make_unique<kalvora::RegisteredWindowDocking>(*layouts);
    run("ok, message = pcall(KalvoraFrame.onWindowRegistered, KalvoraFrame, 'x')");
    EXPECT_EQ(global("ok"), "false");
    EXPECT_NE(global("message").find("bad argument"), std::string::npos) << global("message");
    // An id nobody registered docks nothing.
    run("KalvoraFrame:onWindowRegistered(99)");
    EXPECT_EQ(layouts->getWindows().size(), 0u);

    docking.reset();
    EXPECT_EQ(global("KalvoraFrame"), "nil");
    wxPanel* late = panel();
    ASSERT_TRUE(windows->registerWindow(52, late, "Log"));
    EXPECT_EQ(layouts->getWindow("Log"), nullptr);
    ASSERT_TRUE(windows->unregisterWindow(52));
    late->Destroy();
}

} // namespace RegisteredWindowDockingTest
