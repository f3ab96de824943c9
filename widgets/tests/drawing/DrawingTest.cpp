// The shared drawing operations, the generated icon images and the buffered
// paint device context, read back pixel by pixel.

#include "widgets/GUIServices.h"
#include "widgets/drawing/KQFastBufferedDC.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace drawing_test {

using wxUtils::GUIServices;
using wxUtils::test::pixelAt;

/// Draws with `draw` on a 40 x 40 canvas of white and answers the pixels.
template <typename Draw>
wxImage drawn(Draw draw, wxSize size = wxSize(40, 40))
{
    // A depth of 24 bits leaves out an alpha channel, so the pixels read back are plain colours.
    wxBitmap bitmap(size, 24);
    {
        // The inner block ends the life of the device context, which releases the bitmap before it
        // is converted. A bitmap should not be read while it is still selected into a context.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

/// The pixels of `image` in `area` that are not white.
int inkIn(const wxImage& image, const wxRect& area)
{
    int ink = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            ink += pixelAt(image, x, y) != *wxWHITE ? 1 : 0;
    return ink;
}

/// The drawing tests that check colours, once per scheme.
class DrawingSchemeTest : public ::testing::TestWithParam<wxUtils::test::Scheme> {};

TEST_P(DrawingSchemeTest, CheckMarkLandsThreePixelsIntoTheBox)
{
    // Set up before the first colour is asked for and held to the end of the test, so that drawing
    // and expectations use the same scheme.
    const wxUtils::test::SchemeUnderTest scheme(GetParam());
    const GUIServices& services = *GUIServices::getInstance();
    // The box starts at (10, 10) and the mark three pixels further in, at (13, 13). The dots
    // checked below are therefore at (19, 13) and (13, 15).
    const wxImage image =
        drawn([&](wxDC& dc) { services.drawCheckBox(dc, wxPoint(10, 10), true, false, true, false, false, true); });
    const wxColour dark(0x20, 0x20, 0x20);
    // The mark's first row has its dot at column 6; its first column at row 2.
    EXPECT_EQ(pixelAt(image, 10 + 3 + 6, 10 + 3), dark);
    EXPECT_EQ(pixelAt(image, 10 + 3, 10 + 3 + 2), dark);
    EXPECT_NE(pixelAt(image, 10 + 3, 10 + 3), dark) << "a transparent pixel of the mark";
    EXPECT_EQ(pixelAt(image, 16, 10), services.getControlEdgeColour()) << "the frame's top edge";
    // One pixel in from the corner lies past the frame but before the mark, so only the box's own
    // fill can show there.
    EXPECT_EQ(pixelAt(image, 11, 11), services.getControlBackgroundColour()) << "the box";
    EXPECT_TRUE(wxUtils::test::reads(GetParam(), dark, services.getControlBackgroundColour())) << "a mark that reads";
    EXPECT_NE(services.getControlEdgeColour(), services.getControlBackgroundColour()) << "a frame that shows";
}

TEST_P(DrawingSchemeTest, ThumbGripNeedsElevenPixels)
{
    const wxUtils::test::SchemeUnderTest scheme(GetParam());
    const GUIServices& services = *GUIServices::getInstance();
    const wxColour grip = services.getControlDarkerTintColour();
    // Answers the rows holding at least one pixel of the grip colour. The break lists a row once
    // however long its line is, so the result gives the position of each line.
    const auto gripRows = [&](int height) {
        const wxImage image = drawn([&](wxDC& dc) {
            services.drawScrollbarThumb(dc, wxRect(5, 5, 20, height), true, true, false, true, false);
        });
        std::vector<int> rows;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (pixelAt(image, x, y) == grip) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    // The pair of heights pins the limit from both sides: 10 draws no grip and 11 draws all four
    // lines. The thumb starts at y 5, so its first line at 7 is two pixels down.
    EXPECT_TRUE(gripRows(10).empty());
    // 11 high: gh 7, py = trunc(4 x 0.5) = 2: lines at y 7, 9, 11, 13.
    EXPECT_EQ(gripRows(11), (std::vector<int>{7, 9, 11, 13}));
}

TEST_P(DrawingSchemeTest, ShortScrollBarButtonsGetNoArrows)
{
    const wxUtils::test::SchemeUnderTest scheme(GetParam());
    const GUIServices& services = *GUIServices::getInstance();
    // The buttons are 6 high and cover y 5 to 10 and 29 to 34, leaving 11 to 28 for the track: 6 +
    // 18 + 6 makes the bar's 30.
    const wxRect first(5, 5, 15, 6), second(5, 29, 15, 6);
    const wxImage image = drawn([&](wxDC& dc) {
        services.drawVerticalScrollBar(dc, wxRect(5, 5, 15, 30), first, second, wxRect(5, 11, 15, 18), 0x20);
    });
    // GetBottom() and GetRight() name the last row and column inside a rectangle, so the strict
    // comparisons leave out the frame, which may have this colour. For the first button that
    // checks x 6 to 18 and y 6 to 9.
    const wxColour edge = services.getControlEdgeColour();
    // Inside each button there is only its fill.
    for (const wxRect& button : {first, second})
        for (int y = button.y + 1; y < button.GetBottom(); ++y)
            for (int x = button.x + 1; x < button.GetRight(); ++x)
                ASSERT_NE(pixelAt(image, x, y), edge) << x << "," << y;
    EXPECT_EQ(pixelAt(image, first.x + 2, first.y + 2), services.getControlScrollbarColour());
}

/// Exposes the softened-pixel rule.
class SofteningProbe : public GUIServices {
public:
    using GUIServices::getAntialisedPixel;
};

TEST(DrawingTest, TransparentPixelBetweenTwoSolidOnesTakesTheirMean)
{
    // Row: solid (200,0,0), mask, solid (100,0,0); below the middle, mask.
    wxImage image(3, 2);
    image.SetMaskColour(255, 0, 255);
    // Everything starts as the mask colour, and the two solid pixels are then set over it.
    image.SetRGB(wxRect(0, 0, 3, 2), 255, 0, 255);
    image.SetRGB(0, 0, 200, 0, 0);
    image.SetRGB(2, 0, 100, 0, 0);
    const SofteningProbe probe;
    wxColour colour;
    // Starts at a value no answer below has, so a call that leaves it unwritten is noticed.
    float alpha = -1;
    // The mean is (200 + 100) / 2 = 150 in red.
    EXPECT_TRUE(probe.getAntialisedPixel(image, 1, 0, colour, alpha));
    EXPECT_EQ(colour, wxColour(150, 0, 0));
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    // The pixel at (0, 1) touches a solid one only above it; to its right is mask. The refusal
    // must also reset alpha to 0 from the 0.25 of the call before.
    EXPECT_FALSE(probe.getAntialisedPixel(image, 0, 1, colour, alpha)) << "one solid neighbour";
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    EXPECT_TRUE(probe.getAntialisedPixel(image, 0, 0, colour, alpha));
    EXPECT_FLOAT_EQ(alpha, 0.75f) << "a solid pixel beside a softened one";
}

TEST_P(DrawingSchemeTest, NormalBitmapFramesTheIconOnTheDialogBackground)
{
    const wxUtils::test::SchemeUnderTest scheme(GetParam());
    const GUIServices& services = *GUIServices::getInstance();
    wxImage icon(16, 16);
    icon.SetMaskColour(255, 0, 255);
    icon.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 255);
    // The solid block covers columns and rows 4 to 11 of the icon. With a margin of 3 on each side
    // the result is 22 wide, and icon pixel (4, 4) lands at (7, 7).
    icon.SetRGB(wxRect(4, 4, 8, 8), 10, 20, 30);
    const wxImage result = services.generateNormalBitmap(wxBitmap(icon)).ConvertToImage();
    ASSERT_EQ(result.GetSize(), wxSize(22, 22));
    EXPECT_EQ(pixelAt(result, 0, 0), services.getDialogBackgroundColour());
    EXPECT_EQ(pixelAt(result, 3 + 6, 3 + 6), wxColour(10, 20, 30)) << "inside the icon";
    // The icon's corner pixel beside softened mask pixels is blended at 0.75.
    EXPECT_EQ(pixelAt(result, 3 + 4, 3 + 4), wxColour(10, 20, 30)) << "corner: its mask neighbours have one solid";
    // Icon pixel (4, 3) is mask with a single solid neighbour, the corner below it. That is too
    // few to soften it, so the background shows through unchanged.
    EXPECT_EQ(pixelAt(result, 3 + 4, 3 + 3), services.getDialogBackgroundColour()) << "above the corner";
    EXPECT_EQ(services.generateDisabledBitmap(wxBitmap(icon)).GetSize(), wxSize(22, 22));
    EXPECT_EQ(services.generateFocusedBitmap(wxBitmap(icon)).GetSize(), wxSize(22, 22));
    EXPECT_EQ(services.generateCheckedBitmap(wxBitmap(icon)).GetSize(), wxSize(22, 22));
}

TEST(DrawingTest, UnfocusedImageKeepsNineTenthsOfTheAlpha)
{
    wxImage image(2, 1);
    // An image has no alpha channel until this call, and SetAlpha needs one.
    image.InitAlpha();
    image.SetAlpha(0, 0, 255);
    image.SetAlpha(1, 0, 15);
    const wxImage unfocused = GUIServices::getInstance()->generateUnfocusedImage(image);
    // 255 x 0.9 = 229.5, which rounds up to 230.
    EXPECT_EQ(unfocused.GetAlpha(0, 0), 230);
    EXPECT_EQ(unfocused.GetAlpha(1, 0), 14); // 13.5 rounds up
}

/// A window painting itself through one kept or one new buffered DC per paint.
class BufferedWindow : public wxWindow {
public:
    // The kept context is built in both modes, but only painted through when `keep` is set.
    BufferedWindow(wxWindow* parent, bool keep) : wxWindow(parent, wxID_ANY), m_keep(keep), m_kept(this, true)
    {
        // Leaves the whole surface to the paint handler; the toolkit does not erase the background
        // first.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            if (m_keep) {
                paint(m_kept);
                return;
            }
            // This context lasts for one paint, so the next paint has to make its own buffer.
            wxUtils::KQFastBufferedDC dc(this);
            paint(dc);
        });
    }
    // One entry for each paint. A wxBitmap copy shares its data, so holding it keeps an old buffer
    // alive and lets a later one be compared with it by identity.
    std::vector<wxBitmap> buffers;

private:
    void paint(wxUtils::KQFastBufferedDC& dc)
    {
        // The order matters: the buffer is started before anything is drawn, the background brush
        // is set before the clear that uses it, and the blit comes last to carry the finished
        // picture to the window.
        dc.start();
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.clear(true);
        dc.SetBrush(*wxRED_BRUSH);
        dc.DrawRectangle(10, 10, 20, 20);
        buffers.push_back(dc.getBuffer());
        dc.blit();
    }
    bool m_keep;
    wxUtils::KQFastBufferedDC m_kept;
};

TEST(DrawingTest, BufferedDCReusesItsBufferUntilAResize)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "buffered", wxPoint(50, 50), wxSize(200, 150));
    auto* kept = new BufferedWindow(frame, true);
    kept->SetSize(0, 0, 100, 100);
    auto* fresh = new BufferedWindow(frame, false);
    fresh->SetSize(100, 0, 100, 100);
    frame->Show();
    const auto repaint = [&](BufferedWindow* window) {
        // Counted before the refresh, so the wait ends only on a paint that came after the
        // request.
        const size_t before = window->buffers.size();
        window->Refresh();
        window->Update();
        wxUtils::test::settleUntil([&] { return window->buffers.size() > before; });
    };
    repaint(kept);
    repaint(kept);
    repaint(fresh);
    repaint(fresh);
    // Asserted, not expected, because the lines below index the last but one buffer and would run
    // out of range with fewer than two.
    ASSERT_GE(kept->buffers.size(), 2u);
    ASSERT_GE(fresh->buffers.size(), 2u);
    // IsSameAs asks whether two bitmaps share the same data, not whether they look alike. Both
    // windows draw the same picture each time, so only this tells a reused buffer from a new one.
    EXPECT_TRUE(kept->buffers.back().IsSameAs(kept->buffers[kept->buffers.size() - 2]));
    EXPECT_FALSE(fresh->buffers.back().IsSameAs(fresh->buffers[fresh->buffers.size() - 2]));
    EXPECT_EQ(kept->buffers.back().GetSize(), kept->GetSize());

    // The resize may bring its own paint before ours, so compare with the last
    // buffer drawn at the old size rather than with the paint just before.
    const wxBitmap oldSizeBuffer = kept->buffers.back();
    kept->SetSize(0, 0, 80, 60);
    repaint(kept);
    EXPECT_FALSE(kept->buffers.back().IsSameAs(oldSizeBuffer));
    EXPECT_EQ(kept->buffers.back().GetSize(), wxSize(80, 60));

    // What the buffer held reached the window.
    wxUtils::test::settleFor(100);
    const wxImage screen = wxUtils::test::saveScreenshot("KQFastBufferedDC");
    // The red square covers 10 to 29 both ways, so (20, 20) is within it and (5, 5) is on the
    // blue. Both still lie inside the shrunken 80 x 60 window.
    const wxPoint inside = kept->ClientToScreen(wxPoint(20, 20)), outside = kept->ClientToScreen(wxPoint(5, 5));
    EXPECT_EQ(pixelAt(screen, inside.x, inside.y), *wxRED);
    EXPECT_EQ(pixelAt(screen, outside.x, outside.y), *wxBLUE);
    frame->Destroy();

    // A 32-bit display gets a 24-bit buffer, while 16 bits are kept as they are.
    EXPECT_EQ(wxUtils::KQFastBufferedDC::bufferDepthFor(32), 24);
    EXPECT_EQ(wxUtils::KQFastBufferedDC::bufferDepthFor(16), 16);
}

// Runs each TEST_P above once for every entry of kSchemes; the plain TEST cases run once, under
// whatever scheme is in force.
INSTANTIATE_TEST_SUITE_P(Schemes, DrawingSchemeTest, ::testing::ValuesIn(wxUtils::test::kSchemes),
                         wxUtils::test::schemeRowName);

} // namespace drawing_test
