// wxUtils::KQColourSwatch and KQColourLegend: packed and float colours, the
// checkerboard of a transparent colour, the chooser opened by a click or
// Return (confirmed: one event; cancelled: none), a swatch that is not
// editable, the custom colours, and a legend row toggled by a click.
#include "widgets/controls/KQColourLegend.h"
#include "widgets/controls/KQColourSwatch.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace wxUtils {
namespace kq_colour_swatch_test {

// Holds two swatches side by side and a chooser function that answers at once, so a click runs the
// whole edit path without a dialog. A test sets answer and chosen before it triggers an edit, then
// reads the counters.
class KQColourSwatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "swatch", wxPoint(60, 60), wxSize(300, 200));
        swatch = new KQColourSwatch(frame, wxID_ANY, wxPoint(20, 20), wxSize(64, 32));
        other = new KQColourSwatch(frame, wxID_ANY, wxPoint(120, 20), wxSize(64, 32));
        // These checks run on every change event, so each test that changes a colour through the
        // chooser also verifies the sender and the client data.
        swatch->Bind(wxUTILS_EVT_COLOURCHANGED, [this](wxCommandEvent& event) {
            ++changes;
            EXPECT_EQ(event.GetEventObject(), swatch);
            EXPECT_EQ(event.GetClientData(), swatch->getUserData());
        });
        // The chooser is set on the class, not on one swatch, so it serves both swatches and has
        // to be taken away again in TearDown.
        KQColourSwatch::setColourChooser([this](wxWindow* parent, wxColourData& data) {
            if (parent != swatch)
                return static_cast<int>(wxID_CANCEL);
            ++dialogs;
            // Read before slot 3 is overwritten below, so it holds what the swatch offered and not
            // what the chooser returns.
            offeredCustom = data.GetCustomColour(3);
            data.SetColour(chosen);
            data.SetCustomColour(3, wxColour(1, 2, 3));
            data.SetCustomColour(4, wxColour()); // a chooser that drops a custom colour
            return answer;
        });
    }
    void TearDown() override
    {
        // The chooser captures this fixture; left in place, it would point to a dead object once
        // the test ends.
        KQColourSwatch::setColourChooser(nullptr);
        frame->Destroy();
    }
    void show()
    {
        frame->Show();
        test::settleUntil([&] { return swatch->IsShownOnScreen(); });
        test::settleFor(200);
    }
    wxFrame* frame = nullptr;
    KQColourSwatch* swatch = nullptr;
    KQColourSwatch* other = nullptr;
    int changes = 0;
    int dialogs = 0;
    // The chooser's return value: wxID_OK confirms, wxID_CANCEL discards the colour it has set.
    int answer = wxID_OK;
    wxColour chosen{10, 20, 30};
    wxColour offeredCustom;
    test::UserInput input;
};

TEST_F(KQColourSwatchTest, PackedAndFloatColoursReadBackAsStored)
{
    // The packed form has alpha in the top byte and red in the lowest: 0x80 is alpha 128, 0xFF is
    // blue, and green and red are 0.
    swatch->setColour(std::uint32_t{0x80FF0000});
    float r = 0, g = 0, b = 0, a = 0;
    swatch->getColour(r, g, b, a);
    EXPECT_FLOAT_EQ(r, 0);
    EXPECT_FLOAT_EQ(g, 0);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(a, 128.0f / 255.0f);
    std::uint32_t packed = 0;
    swatch->getColour(packed);
    EXPECT_EQ(packed, 0x80FF0000u);

    // Only the channel that is out of range is refused: red stays 0 from the packed colour while
    // green takes 0.2.
    swatch->setColour(1.5f, 0.2f, 0.3f, 0.5f);
    swatch->getColour(r, g, b, a);
    EXPECT_FLOAT_EQ(r, 0) << "out of range: kept";
    EXPECT_FLOAT_EQ(g, 0.2f);
    swatch->setUnknownColour();
    EXPECT_TRUE(swatch->isUnknownColour());
    // Setting any real colour also ends the unknown state.
    swatch->setColour(wxColour(255, 0, 51), 0.25f);
    EXPECT_FALSE(swatch->isUnknownColour());
    wxColour colour;
    swatch->getColour(colour, a);
    EXPECT_EQ(colour, wxColour(255, 0, 51));
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(changes, 0) << "setters send nothing";
    // Custom colours have indexes 0 to 15; 16 is one past the last and reads as white.
    EXPECT_EQ(swatch->getDialogCustomColour(16), *wxWHITE);
}

TEST_F(KQColourSwatchTest, TransparentColourShowsTheGreyCheckerboardAndOpaqueOneIsFlat)
{
    swatch->setColour(std::uint32_t{0x000000FF}); // red, alpha 0
    other->setColour(std::uint32_t{0xFF00FF00});  // green, opaque
    show();
    const wxImage screen = test::saveScreenshot("colour-swatch-checker");
    const wxPoint origin = swatch->ClientToScreen(wxPoint(0, 0));
    // The points are 8 pixels apart, first to the right and then down, so each step enters a
    // neighbouring square and the grey changes between 102 and 153.
    const auto rgb = [&](const wxPoint& at) { return test::pixelAt(screen, at.x, at.y).GetAsString(wxC2S_CSS_SYNTAX).ToStdString(); };
    EXPECT_EQ(rgb(origin + wxPoint(4, 4)), "rgb(102, 102, 102)");
    EXPECT_EQ(rgb(origin + wxPoint(12, 4)), "rgb(153, 153, 153)");
    EXPECT_EQ(rgb(origin + wxPoint(12, 12)), "rgb(102, 102, 102)");
    const wxPoint opaque = other->ClientToScreen(wxPoint(0, 0));
    EXPECT_EQ(rgb(opaque + wxPoint(4, 4)), "rgb(0, 255, 0)");
    EXPECT_EQ(rgb(opaque + wxPoint(12, 4)), "rgb(0, 255, 0)");
}

TEST_F(KQColourSwatchTest, ConfirmedChoiceSendsOneEventCancelledNone)
{
    show();
    // Alpha 0x40 is 64. The chooser sets a colour without alpha, so the 64 / 255 expected after
    // the choice can only come from here.
    swatch->setColour(std::uint32_t{0x40FFFFFF});
    swatch->setDialogCustomColour(3, wxColour(9, 9, 9));
    swatch->setDialogCustomColour(4, wxColour(8, 8, 8));
    input.click(*swatch, wxPoint(10, 10));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(offeredCustom, wxColour(9, 9, 9));
    wxColour colour;
    float alpha = 0;
    swatch->getColour(colour, alpha);
    EXPECT_EQ(colour, chosen);
    EXPECT_FLOAT_EQ(alpha, 64.0f / 255.0f) << "the alpha stays";
    EXPECT_EQ(swatch->getDialogCustomColour(3), wxColour(1, 2, 3));
    // The chooser put an invalid colour in slot 4, and the earlier 8, 8, 8 must survive it.
    EXPECT_EQ(swatch->getDialogCustomColour(4), wxColour(8, 8, 8)) << "kept where the chooser gave none";

    answer = wxID_CANCEL;
    chosen = *wxBLUE;
    input.simulator().Char(WXK_RETURN); // the swatch has the focus from the click
    test::settleFor(100);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(changes, 1);
    swatch->getColour(colour, alpha);
    // The chooser did set blue before it cancelled, so this shows that the result is dropped and
    // not just the event.
    EXPECT_EQ(colour, wxColour(10, 20, 30));

    answer = wxID_OK; // the same colour confirmed still counts
    chosen = wxColour(10, 20, 30);
    swatch->editColour();
    EXPECT_EQ(changes, 2);
}

TEST_F(KQColourSwatchTest, SwatchThatIsNotEditableIgnoresClicksAndReturnAndTakesNoFocus)
{
    swatch->setIsEditable(false);
    show();
    // Focus starts on the other swatch, so a focus wrongly taken by the click would show in the
    // last check.
    other->SetFocus();
    test::settleFor(50);
    input.click(*swatch, wxPoint(10, 10));
    input.simulator().Char(WXK_RETURN);
    test::settleFor(100);
    // A direct call is refused as well, not just mouse and keyboard.
    swatch->editColour();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(swatch->AcceptsFocus());
    EXPECT_NE(wxWindow::FindFocus(), swatch);
}

TEST(KQColourLegendTest, ClickOnASecondRowTogglesItAndSendsItsIndex)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "legend", wxPoint(60, 60), wxSize(300, 200));
    // Made in two steps: the window does not exist until Create, and the rows are added after it.
    auto* legend = new KQColourLegend;
    legend->Create(frame, wxID_ANY, wxPoint(10, 10), wxDefaultSize, KQColourLegend::ClickableRows);
    legend->addLegend(*wxRED, "Bodies");
    legend->addLegend(*wxGREEN, "Joints");
    legend->addLegend(*wxBLUE, "Limits");
    legend->SetSize(legend->GetBestSize());
    std::vector<int> clicked;
    legend->Bind(wxEVT_COMMAND_LEFT_CLICK, [&](wxCommandEvent& event) { clicked.push_back(event.GetInt()); });
    test::UserInput input;
    input.click(*legend, wxPoint(30, 20)); // before the first paint: no rows known
    EXPECT_TRUE(clicked.empty());
    frame->Show();
    // A row's bottom stays -1 until the legend has been painted, so this waits for the paint that
    // makes rows clickable.
    test::settleUntil([&] { return legend->getLegendBottom(2) != -1; });
    test::saveScreenshot("colour-legend");
    const int line = legend->lineHeight();
    // With a line height of 13 the rows end at 17, 34 and 47, and y = 20 lies in the second.
    EXPECT_EQ(legend->getLegendBottom(0), line + 4);
    EXPECT_EQ(legend->getLegendBottom(1), 2 * line + 8);
    EXPECT_EQ(legend->getLegendBottom(2), 3 * line + 8);
    // With a line height of 13 this is 3 * 17 - 4 = 47, the same as the bottom of the last row.
    EXPECT_EQ(legend->GetBestSize().y, 3 * (line + 4) - 4);
    // The y lies 3 pixels below the first row's end at line + 4, so it hits the second row at any
    // font size.
    input.click(*legend, wxPoint(30, line + 7));
    EXPECT_EQ(clicked, std::vector<int>{1});
    EXPECT_FALSE(legend->getLegendEnabled(1));
    EXPECT_TRUE(legend->getLegendEnabled(0));
    input.click(*legend, wxPoint(30, 3 * line + 20)); // below the last row
    EXPECT_EQ(clicked.size(), 1u);
    // An index without a row reads as not enabled instead of failing.
    EXPECT_FALSE(legend->getLegendEnabled(7));
    legend->deleteAllLegends();
    EXPECT_EQ(legend->getLegendCount(), 0u);
    frame->Destroy();
}

} // namespace kq_colour_swatch_test
} // namespace wxUtils
