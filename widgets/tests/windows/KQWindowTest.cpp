// The base window's own enabled state, style bits, ancestry, deferred
// destruction and what its font costs the top-level window.
#include "widgets/tests/SettleUntil.h"
#include "widgets/windows/KQPanel.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <functional>

namespace wxUtils {
namespace kq_window_test {

class KQWindowTest : public ::testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "base windows"); }
    void TearDown() override { frame->Destroy(); }
    wxFrame* frame = nullptr;
};

TEST_F(KQWindowTest, DisablingIsTheLibrarysFlagAndReachesTheChildren)
{
    auto* panel = new KQPanel(frame, wxID_ANY);
    auto* libraryChild = new KQWindow(panel, wxID_ANY);
    auto* plainChild = new wxWindow(panel, wxID_ANY);
    EXPECT_TRUE(panel->Enable(false));
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(panel->IsEnabled()); // answered through any pointer
    EXPECT_FALSE(static_cast<wxWindow*>(panel)->IsEnabled());
    EXPECT_FALSE(libraryChild->isEnabled());
    EXPECT_FALSE(plainChild->IsThisEnabled());
    panel->enable(true);
    EXPECT_TRUE(libraryChild->isEnabled());
    EXPECT_TRUE(plainChild->IsThisEnabled());
}

TEST_F(KQWindowTest, StyleBitsAncestryAndDeferredDestruction)
{
    auto* window = new KQWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x2);
    auto* grandchild = new KQWindow(new wxWindow(window, wxID_ANY), wxID_ANY);
    EXPECT_TRUE(window->hasKQStyle(0x3)); // any of the bits
    EXPECT_FALSE(window->hasKQStyle(0x0));
    EXPECT_FALSE(window->hasKQStyle(0x8));
    EXPECT_TRUE(grandchild->isDescendantOf(window));
    EXPECT_FALSE(window->isDescendantOf(window));
    EXPECT_FALSE(isDescendedFrom(nullptr, window));

    window->destroyWhenIdle();
    window->destroyWhenIdle();
    int queued = 0;
    for (const wxObject* pending : wxPendingDelete)
        queued += pending == window;
    EXPECT_EQ(queued, 1);
    wxPendingDelete.DeleteObject(window); // the frame deletes it with itself
}

/// Counts its layouts.
struct CountingPanel : KQPanel {
    CountingPanel(wxWindow* parent) : KQPanel(parent, wxID_ANY)
    {
        SetSizer(new wxBoxSizer(wxVERTICAL)); // lays out automatically
    }
    bool Layout() override
    {
        ++layouts;
        return KQPanel::Layout();
    }
    int layouts = 0;
};

TEST_F(KQWindowTest, BestSizeChangeLaysOutTheAncestorsButNotTheSender)
{
    auto* outer = new CountingPanel(frame);
    auto* middle = new CountingPanel(outer);
    auto* sender = new CountingPanel(middle);
    outer->layouts = middle->layouts = sender->layouts = 0;
    wxCommandEvent event(wxUTILS_EVT_BEST_SIZE_CHANGING);
    event.SetEventObject(sender);
    sender->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(sender->layouts, 0);
    EXPECT_EQ(middle->layouts, 1);
    EXPECT_EQ(outer->layouts, 1);
}

/// Until the window is on screen, then a few more frames of the toolkit (a
/// top-level window's size event comes in the frame that shows the window).
void settleOnScreen(wxWindow* window)
{
    test::settleUntil([window] { return gtk_widget_get_mapped(window->GetHandle()) != FALSE; });
    for (int frame = 0; frame < 6; ++frame) {
        test::yieldToToolkit();
        wxMilliSleep(10);
    }
}

// wxGTK lays out a whole top-level window (a floating pane: its docking and
// notebooks) after a window's font changes, once that window is shown. The
// library's windows measure themselves: being made, or shown for the first
// time, must not cost their frame a size event. A plain window shows that
// the count sees the toolkit's one.
TEST_F(KQWindowTest, AWindowMadeOrFirstShownSendsItsFrameNoSizeEvent)
{
    struct Case {
        const char* what;
        std::function<wxWindow*(wxWindow*)> make;
        bool madeHidden;
        bool frameSized;
    };
    const auto library = [](wxWindow* parent) -> wxWindow* { return new KQWindow(parent, wxID_ANY); };
    const auto plain = [](wxWindow* parent) { return new wxWindow(parent, wxID_ANY); };
    const Case cases[] = {
        {"a library window made in a shown panel", library, false, false},
        {"a library window made hidden and shown later", library, true, false},
        {"a library panel with a child, made hidden and shown later",
         [](wxWindow* parent) -> wxWindow* {
             auto* panel = new KQPanel(parent, wxID_ANY);
             new KQWindow(panel, wxID_ANY);
             return panel;
         },
         true, false},
        {"a plain window made hidden and shown later", plain, true, true},
    };
    auto* holder = new KQPanel(frame, wxID_ANY);
    holder->SetSizer(new wxBoxSizer(wxVERTICAL));
    int frameSizeEvents = 0;
    frame->Bind(wxEVT_SIZE, [&frameSizeEvents](wxSizeEvent& event) {
        ++frameSizeEvents;
        event.Skip();
    });
    frame->SetClientSize(400, 300);
    frame->Show();
    settleOnScreen(holder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxWindow* window = c.make(holder);
        holder->GetSizer()->Add(window, 0, wxALL, 4);
        if (c.madeHidden) {
            // Hidden before the frame's next layout, as a list hides a
            // scroll bar it does not need yet.
            window->Hide();
            holder->Layout();
            for (int frameCount = 0; frameCount < 6; ++frameCount) {
                test::yieldToToolkit();
                wxMilliSleep(10);
            }
            frameSizeEvents = 0;
            window->Show();
        } else {
            frameSizeEvents = 0;
        }
        holder->Layout();
        settleOnScreen(window);
        EXPECT_EQ(frameSizeEvents > 0, c.frameSized) << frameSizeEvents << " size events";
        window->Destroy();
        holder->Layout();
        settleOnScreen(holder);
    }
}

} // namespace kq_window_test
} // namespace wxUtils
