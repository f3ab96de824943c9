// A window keeping its default look: the look its paints take is asked of
// the toolkit once, it is the look of the same window asking every time, and
// a change of the system's colours or of the resolution asks again.
#include "widgets/tests/SettleUntil.h"
#include "widgets/utils/KeptDefaultLook.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include <functional>

namespace wxUtils {
namespace kept_default_look_test {

/// The window, counting how often its toolkit look is asked for.
template <typename Window>
class Counting : public Window {
public:
    using Window::Window;
    wxVisualAttributes GetDefaultAttributes() const override
    {
        ++asked;
        return Window::GetDefaultAttributes();
    }
    mutable int asked = 0;
};

/// What a paint's device context takes from the window.
struct Look {
    wxColour background;
    wxColour foreground;
    wxFont font;
};

Look lookOf(const wxWindow& window)
{
    return {window.GetBackgroundColour(), window.GetForegroundColour(), window.GetFont()};
}

/// The look taken three times, as three paints' device contexts take it.
Look lookThrice(const wxWindow& window)
{
    lookOf(window);
    lookOf(window);
    return lookOf(window);
}

TEST(KeptDefaultLookTest, TheLookIsAskedOnceAndAgainAfterAColourOrResolutionChange)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kept look", wxPoint(0, 0), wxSize(300, 200));
    frame->Show();
    /// A kept window with its count of asks, and the same kind of window plain.
    struct Made {
        wxWindow* window;
        const int* asked;
    };
    struct Case {
        const char* kind;
        std::function<Made()> makeKept;
        std::function<wxWindow*()> makePlain;
    };
    const Case cases[] = {
        {"top-level window",
         [] {
             auto* kept = new KeptDefaultLook<Counting<wxFrame>>(nullptr, wxID_ANY, "kept", wxPoint(0, 0),
                                                                 wxSize(200, 100));
             return Made{kept, &kept->asked};
         },
         [] { return new wxFrame(nullptr, wxID_ANY, "plain", wxPoint(0, 0), wxSize(200, 100)); }},
        {"control",
         [frame] {
             auto* kept = new KeptDefaultLook<Counting<wxButton>>(frame, wxID_ANY, "kept");
             return Made{kept, &kept->asked};
         },
         [frame] { return new wxButton(frame, wxID_ANY, "plain"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Made made = c.makeKept();
        wxWindow* kept = made.window;
        wxWindow* plain = c.makePlain();
        kept->Show();
        plain->Show();
        test::settleUntil([&] { return kept->IsShownOnScreen() && plain->IsShownOnScreen(); });
        const auto asked = [&made] { return *made.asked; };

        const Look keptLook = lookThrice(*kept);
        EXPECT_EQ(asked(), 1) << "asked the first time only";
        const Look plainLook = lookOf(*plain);
        EXPECT_EQ(keptLook.background, plainLook.background);
        EXPECT_EQ(keptLook.foreground, plainLook.foreground);
        EXPECT_TRUE(keptLook.font == plainLook.font);

        wxSysColourChangedEvent colours;
        colours.SetEventObject(kept);
        kept->GetEventHandler()->ProcessEvent(colours);
        lookThrice(*kept);
        EXPECT_EQ(asked(), 2) << "the system's colours changed: asked again, once";

        wxDPIChangedEvent resolution(wxSize(96, 96), wxSize(192, 192));
        resolution.SetEventObject(kept);
        kept->GetEventHandler()->ProcessEvent(resolution);
        lookThrice(*kept);
        EXPECT_EQ(asked(), 3) << "the resolution changed: asked again, once";

        kept->Destroy();
        plain->Destroy();
        test::yieldToToolkit();
    }
    frame->Destroy();
    test::yieldToToolkit();
}

} // namespace kept_default_look_test
} // namespace wxUtils
