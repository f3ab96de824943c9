// The progress bar's value, maximum and fill, and the static text's label
// and font kind.
#include "widgets/controls/KQProgressBar.h"
#include "widgets/controls/KQStaticText.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace wxUtils {
namespace kq_progress_bar_test {

// Checks the numbers and texts that a progress bar and a static text work out for themselves,
// without showing the frame. The controls sit on a host window because a frame stretches its only
// child, which would override the sizes set here. Each test creates its own controls, and
// destroying the frame removes them.
class KQControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "controls");
        host = new wxWindow(frame, wxID_ANY);
    }
    void TearDown() override { frame->Destroy(); }
    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
};

TEST_F(KQControlsTest, FillIsTheRoundedShareOfTheWidthAndTheValueNeverPassesTheMaximum)
{
    auto* bar = new KQProgressBar(host, wxID_ANY, 100, wxDefaultPosition, wxSize(200, 16));
    bar->SetSize(200, 16);
    struct Case {
        unsigned maximum;
        unsigned value;
        unsigned storedValue;
        int fill;
    };
    // One third of 200 pixels is 66.7 and rounds to 67. A maximum of 0 gives an empty bar, and 150
    // of 100 is stored as 100 and fills all 200.
    const Case cases[] = {
        {3, 1, 1, 67}, {3, 0, 0, 0}, {0, 5, 0, 0}, {100, 150, 100, 200}, {100, 50, 50, 100},
    };
    for (const Case& c : cases) {
        // The maximum has to be set first, because setValue clamps against the one in force: after
        // the case with maximum 0, a value of 150 would be stored as 0.
        bar->setMaxValue(c.maximum);
        bar->setValue(c.value);
        EXPECT_EQ(bar->getValue(), c.storedValue) << c.value << " of " << c.maximum;
        EXPECT_EQ(bar->getFilledWidth(), c.fill) << c.value << " of " << c.maximum;
    }
    // A smaller maximum afterwards keeps the value, but the fill stays within the width.
    bar->setValue(100);
    // Only setValue clamps the value, so 100 now stands against a maximum of 50. The plain share
    // would be 400 pixels, and the fill is cut to 200.
    bar->setMaxValue(50);
    EXPECT_EQ(bar->getValue(), 100u);
    EXPECT_EQ(bar->getFilledWidth(), 200);
}

TEST_F(KQControlsTest, StaticTextKeepsItsLabelAndTakesOnlyKnownFontKinds)
{
    auto* known = new KQStaticText(host, wxID_ANY, "Status", wxDefaultPosition, wxDefaultSize, 0,
                                   KQStaticText::LargeBold);
    auto* unknown = new KQStaticText(host, wxID_ANY, "two\nlines", wxDefaultPosition, wxDefaultSize, 0, 7);
    EXPECT_EQ(known->getStaticTextFont(), KQStaticText::LargeBold);
    EXPECT_EQ(unknown->getStaticTextFont(), KQStaticText::Standard);
    known->SetLabel("Loading");
    EXPECT_EQ(known->GetLabel(), "Loading");
    // Two lines: as wide as the wider one, as high as both.
    auto* first = new KQStaticText(host, wxID_ANY, "two");
    auto* second = new KQStaticText(host, wxID_ANY, "lines");
    // The single-line labels use the default font kind, so the sizes match only if the unknown
    // kind 7 fell back to the same font.
    EXPECT_EQ(unknown->GetBestSize().x, second->GetBestSize().x);
    EXPECT_EQ(unknown->GetBestSize().y, first->GetBestSize().y + second->GetBestSize().y);
}

TEST_F(KQControlsTest, EllipsisCutsALineThatDoesNotFitAndFollowsNewLabels)
{
    auto* label = new KQStaticText(host, wxID_ANY, "A long status line", wxDefaultPosition, wxDefaultSize,
                                   KQStaticText::KQST_ELLIPSIS);
    // With the ellipsis style the label asks for no width of its own; -1 is the toolkit's
    // "unspecified".
    EXPECT_EQ(label->GetBestSize().x, -1);
    const int full = label->GetTextExtent("A long status line").x;
    const int dots = label->GetTextExtent("...").x;
    struct Case {
        int width;
        bool cut;
    };
    // Room for the dots is required even when nothing is cut: at one pixel less than full + dots
    // the text alone would still fit, yet it is shortened.
    const Case cases[] = {{full + dots, false}, {full + dots - 1, true}, {full / 2, true}, {dots - 1, true}};
    for (const Case& c : cases) {
        label->SetSize(c.width, 20);
        const wxString shown = label->getShownText();
        if (!c.cut) {
            EXPECT_EQ(shown, "A long status line") << c.width;
            continue;
        }
        ASSERT_TRUE(shown.EndsWith("...")) << c.width;
        const wxString prefix = shown.Left(shown.length() - 3);
        EXPECT_TRUE(wxString("A long status line").StartsWith(prefix)) << c.width;
        // An empty prefix is exempt because the dots are shown even where they do not fit, as at
        // dots - 1.
        EXPECT_TRUE(prefix.empty() || label->GetTextExtent(prefix).x + dots <= c.width) << c.width;
    }
    EXPECT_EQ(label->getShownText(), "..."); // narrower than "..." itself
    // A new label shows at once, not after the next size change.
    label->SetSize(full + dots, 20);
    label->SetLabel("Done");
    EXPECT_EQ(label->getShownText(), "Done");
}

} // namespace kq_progress_bar_test
} // namespace wxUtils
