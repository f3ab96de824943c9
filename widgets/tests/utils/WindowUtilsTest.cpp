// Window utilities: the event disabler, layout walks, measures and process facts.
#include "widgets/tests/SettleUntil.h"
#include "widgets/utils/ProcessUtils.h"
#include "widgets/utils/WindowUtils.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <set>
#include <utility>
#include <vector>

namespace wxUtils {
namespace window_utils_test {

TEST(WindowUtilsTest, EventDisablerSwallowsItsTypesAndEverythingOnceItsWindowIsGone)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "disabler");
    auto* text = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    int updates = 0, enters = 0;
    text->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++updates; });
    text->Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent&) { ++enters; });
    // Lives on the stack and outlasts the frame deleted further down, which is the situation the
    // second half of the test needs.
    wxEventDisabler disabler(text);
    disabler.disableEvent(wxEVT_TEXT);
    // Disabling a type a second time is allowed and leaves it disabled.
    disabler.disableEvent(wxEVT_TEXT);
    EXPECT_TRUE(disabler.isEventDisabled(wxEVT_TEXT));
    EXPECT_FALSE(disabler.isEventDisabled(wxEVT_TEXT_ENTER));

    wxCommandEvent update(wxEVT_TEXT, text->GetId());
    update.SetEventObject(text);
    // Sent through `GetEventHandler()`, the head of the window's handler chain. Calling the
    // control directly would bypass any handler pushed in front of it.
    text->GetEventHandler()->ProcessEvent(update);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, text->GetId());
    enter.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(enters, 1);

    delete frame; // destroys the text control under the disabler
    wxCommandEvent later(wxEVT_TEXT_ENTER);
    // This type was never disabled and got through before; with the window gone, the disabler
    // reports even this event as handled, and the counter stays at 1.
    EXPECT_TRUE(disabler.ProcessEvent(later)) << "consumed after the window went";
    EXPECT_EQ(enters, 1);
}

/// Queues a synthetic event of `type` for `window` (a key's value for key events).
void queueEvent(GdkWindow* window, GdkEventType type, guint keyval = 0)
{
    GdkEvent* event = gdk_event_new(type);
    // The event owns a reference to its window, which `gdk_event_free` releases. Without the extra
    // reference, freeing the event would take away one that belongs to the frame.
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    // `GdkEvent` is a union, so the key field may be written only for key events.
    if (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE)
        event->key.keyval = keyval;
    gdk_display_put_event(gdk_window_get_display(window), event);
    // `gdk_display_put_event` queues a copy, so this one is still ours to free.
    gdk_event_free(event);
}

TEST(WindowUtilsTest, YieldForSpecificMessageDispatchesThatKindAndKeepsTheRestInOrder)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "queue");
    frame->Show();
    // The frame must be on screen first, since its GDK window is needed below.
    test::settleUntil([&] { return frame->IsShownOnScreen(); });
    int closes = 0;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        ++closes;
        // The veto keeps the frame alive, so the second close request still has a window to reach.
        event.Veto();
    });
    GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
    ASSERT_NE(window, nullptr);
    // The key values only serve as labels. Close requests sit between the keys, so the yield has
    // to pick them out of the middle of the queue.
    queueEvent(window, GDK_KEY_PRESS, 101);
    queueEvent(window, GDK_DELETE);
    queueEvent(window, GDK_KEY_PRESS, 102);
    queueEvent(window, GDK_DELETE);
    queueEvent(window, GDK_KEY_RELEASE, 103);

    yieldForSpecificMessage(GDK_DELETE);
    EXPECT_EQ(closes, 2) << "each close request reached the frame";

    std::vector<std::pair<int, guint>> keys;
    // Drains the queue until it returns null. Unrelated events are freed and ignored, but a close
    // request still waiting here fails the test.
    while (GdkEvent* event = gdk_display_get_event(gdk_window_get_display(window))) {
        if (event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE)
            keys.emplace_back(event->type, event->key.keyval);
        EXPECT_NE(event->type, GDK_DELETE);
        gdk_event_free(event);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<int, guint>>{
                        {GDK_KEY_PRESS, 101}, {GDK_KEY_PRESS, 102}, {GDK_KEY_RELEASE, 103}}));
    frame->Destroy();
}

TEST(WindowUtilsTest, PixelsToPointsRoundsAtTheResolution)
{
    // A point is 1/72 inch, so at 96 pixels per inch the factor is 0.75: 13 pixels give 9.75,
    // rounded to 10, and 9 give 6.75, rounded to 7.
    const std::pair<int, int> cases[] = {{12, 9}, {13, 10}, {9, 7}, {0, 0}};
    for (const auto& [pixels, points] : cases)
        EXPECT_EQ(PixelsToPointsMeasurement(pixels, 96.0), points) << pixels;
}

TEST(WindowUtilsTest, SizerWalkAndRecursiveLayoutReachNestedWindows)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "walks", wxDefaultPosition, wxSize(300, 200));
    auto* first = new wxWindow(frame, wxID_ANY);
    auto* second = new wxWindow(frame, wxID_ANY);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(first, 1, wxEXPAND);
    // An item without a window, which the walk must pass over.
    outer->AddSpacer(5);
    inner->Add(second, 1, wxEXPAND);
    outer->Add(inner, 1, wxEXPAND);
    frame->SetSizer(outer);
    KQutils::Vector<wxWindow*> windows;
    getWindowsInSizerRecursively(outer, windows);
    // The windows come in sizer order, with those of a nested sizer at the place where it was
    // added.
    EXPECT_EQ(std::vector<wxWindow*>(windows.begin(), windows.end()), (std::vector<wxWindow*>{first, second}));
    layoutRecursively(frame);
    // The inner sizer expands to the full width and `second` is its only item, so it gets all of
    // it.
    EXPECT_EQ(second->GetSize().x, frame->GetClientSize().x);
    {
        // The inner block ends the freezer's life, and its destructor thaws the frame.
        const WindowFreezer freezer(frame);
        EXPECT_TRUE(frame->IsFrozen());
    }
    EXPECT_FALSE(frame->IsFrozen());
    frame->Destroy();
}

TEST(WindowUtilsTest, ProcessFactsAndIdentifiers)
{
    EXPECT_GT(GetProcessMemoryUsage(), 0u);
    EXPECT_GT(GetExecutableImageSize(), 0);
    EXPECT_EQ(GetNumGDIObjects(), 0);
    std::set<std::string> seen;
    // 8-4-4-4-12 lower-case hexadecimal digits, version 4, RFC 4122 variant.
    const auto wellFormed = [](const std::string& id) {
        if (id.size() != 36 || id[14] != '4' || std::string("89ab").find(id[19]) == std::string::npos)
            return false;
        for (std::size_t i = 0; i < id.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? id[i] != '-' : std::string("0123456789abcdef").find(id[i]) == std::string::npos)
                return false;
        }
        return true;
    };
    for (int i = 0; i < 50; ++i) {
        std::string id;
        ASSERT_TRUE(MakeGUID(id));
        EXPECT_TRUE(wellFormed(id)) << id;
        // A set drops repeats, so 50 entries at the end mean that all the ids differed.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(MakeGUID().length(), 36u);

    wxString error;
    // The build is expected to fail here and to give its reason in `error`.
    EXPECT_FALSE(buildVcproj("a.vcproj", "Release", false, "", error));
    EXPECT_EQ(error, "Visual Studio installation could not be found");
}

} // namespace window_utils_test
} // namespace wxUtils
