// The base window's own enabled state, style bits, ancestry and deferred
// destruction.
#include "widgets/windows/KQPanel.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace kq_window_test {

// Tests the state that base windows keep for themselves and share with their parents and children.
// Each test gets a fresh frame that is never shown, so the checks rest on flags, the
// pending-delete list and layout counts, not on pixels. The windows are children of that frame,
// and destroying it in TearDown removes them too.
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
    // Enable(false) switched the panel off and enable(true) switches it on again: both names drive
    // the same state.
    panel->enable(true);
    EXPECT_TRUE(libraryChild->isEnabled());
    EXPECT_TRUE(plainChild->IsThisEnabled());
}

TEST_F(KQWindowTest, StyleBitsAncestryAndDeferredDestruction)
{
    auto* window = new KQWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x2);
    auto* grandchild = new KQWindow(new wxWindow(window, wxID_ANY), wxID_ANY);
    // The window has style 0x2. 0x3 shares that bit, 0x0 asks for no bit and 0x8 for one that is
    // not set.
    EXPECT_TRUE(window->hasKQStyle(0x3)); // any of the bits
    EXPECT_FALSE(window->hasKQStyle(0x0));
    EXPECT_FALSE(window->hasKQStyle(0x8));
    // A plain wxWindow stands between the two, so the search must pass through windows that are
    // not the library's own.
    EXPECT_TRUE(grandchild->isDescendantOf(window));
    EXPECT_FALSE(window->isDescendantOf(window));
    EXPECT_FALSE(isDescendedFrom(nullptr, window));

    window->destroyWhenIdle();
    window->destroyWhenIdle();
    // Two requests must leave one entry, since each entry in the list stands for one deletion.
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
    // Building the sizers and children may already have caused layouts, so counting starts here.
    outer->layouts = middle->layouts = sender->layouts = 0;
    wxCommandEvent event(wxUTILS_EVT_BEST_SIZE_CHANGING);
    event.SetEventObject(sender);
    // A command event climbs from the sender to its parents, so one event is enough for one layout
    // in each of the two ancestors.
    sender->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(sender->layouts, 0);
    EXPECT_EQ(middle->layouts, 1);
    EXPECT_EQ(outer->layouts, 1);
}

} // namespace kq_window_test
} // namespace wxUtils
