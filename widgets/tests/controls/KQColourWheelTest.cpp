// wxUtils::KQColourWheel: the HSV form of the opening colour and its RGB
// line, the ring and triangle on screen, a ring drag turning the triangle
// while the comparison row keeps the old colour, and a swatch with the wheel
// style accepting with Return and keeping its colour on Escape.
#include "widgets/controls/KQColourSwatch.h"
#include "widgets/controls/KQColourWheel.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/SettleUntil.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/timer.h>

#include <cmath>
#include <memory>

namespace wxUtils {
namespace kq_colour_wheel_test {

/// Twice the signed area of the triangle a, b, c (0 when collinear).
double cross(const wxPoint2DDouble& a, const wxPoint2DDouble& b, const wxPoint2DDouble& c)
{
    return (b.m_x - a.m_x) * (c.m_y - a.m_y) - (b.m_y - a.m_y) * (c.m_x - a.m_x);
}

// Compares channel by channel, so with the default tolerance 253, 2, 0 matches 255, 0, 0 but 252,
// 0, 0 does not. Screen checks pass a wider tolerance for blended pixels.
bool near(const wxColour& a, const wxColour& b, int tolerance = 2)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// Shows a wheel next to its owner frame and turns wheel coordinates into screen pixels. The frame
// ends at x = 400 and the wheel opens at 420, so neither covers the other in a screenshot.
class KQColourWheelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(400, 300));
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        test::settleUntil([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override { frame->Destroy(); }

    // Shows the wheel without a modal loop, so the test body goes on. The caller owns the wheel,
    // and it is deleted when the test body ends, before TearDown destroys its parent frame.
    std::unique_ptr<KQColourWheel> showWheel(const wxColour& colour)
    {
        auto wheel = std::make_unique<KQColourWheel>(frame, "Colour", wxPoint(420, 40), colour);
        wheel->Show();
        test::settleUntil([&] { return wheel->IsShownOnScreen(); });
        test::settleFor(300);
        return wheel;
    }
    // Angle 0 points straight down, because y grows downwards, and negative angles turn towards
    // the left: at -pi / 2 the sine is -1, which gives centreX - radius. The result is cut to
    // whole pixels.
    static wxPoint clientPoint(const KQColourWheel& wheel, double angle, double radius)
    {
        const auto& g = wheel.getGeometry();
        return wxPoint(static_cast<int>(g.centreX + radius * std::sin(angle)),
                       static_cast<int>(g.centreY + radius * std::cos(angle)));
    }
    wxColour screenPixel(const wxImage& screen, const wxWindow& window, const wxPoint& client)
    {
        // The screenshot covers the screen, so the client point has to be moved by the window's
        // position before it can index the image.
        const wxPoint at = test::screenPoint(window, client);
        return test::pixelAt(screen, at.x, at.y);
    }

    wxFrame* frame = nullptr;
    test::UserInput input;
};

TEST(KQColourWheelConversionTest, HsvRoundTripsThroughTheSixSectors)
{
    struct Case {
        wxColour rgb;
        float hue, saturation, value;
    };
    // Hue is a fraction of a full turn, so each sector covers 1/6 and the six pure colours sit on
    // the sector borders. Greys and black have no hue of their own and must report 0.
    const Case cases[] = {
        {{255, 0, 0}, 0.0f, 1, 1},           {{255, 255, 0}, 1 / 6.0f, 1, 1}, {{0, 255, 0}, 2 / 6.0f, 1, 1},
        {{0, 255, 255}, 3 / 6.0f, 1, 1},     {{0, 0, 255}, 4 / 6.0f, 1, 1},   {{255, 0, 255}, 5 / 6.0f, 1, 1},
        {{128, 128, 128}, 0.0f, 0, 128 / 255.0f}, {{0, 0, 0}, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        // None of the expected values is -1, so an output left unwritten fails the comparison.
        float h = -1, s = -1, v = -1;
        KQColourWheel::rgbToHsv(c.rgb.Red() / 255.0f, c.rgb.Green() / 255.0f, c.rgb.Blue() / 255.0f, h, s, v);
        EXPECT_NEAR(h, c.hue, 1e-5) << c.rgb.GetAsString();
        EXPECT_NEAR(s, c.saturation, 1e-5) << c.rgb.GetAsString();
        EXPECT_NEAR(v, c.value, 1e-5) << c.rgb.GetAsString();
        // Converting back rounds to whole channel values, hence the tolerance of 1.
        EXPECT_TRUE(near(KQColourWheel::hsvToColour(h, s, v), c.rgb, 1)) << c.rgb.GetAsString();
    }
    EXPECT_EQ(KQColourWheel::hsvToColour(1.0f, 1, 1), wxColour(255, 0, 0)) << "a hue of 1 is red";
}

TEST_F(KQColourWheelTest, RedOpensAtHueZeroWithTheRingAndTriangleOnScreen)
{
    auto wheel = showWheel(wxColour(255, 0, 0));
    EXPECT_FLOAT_EQ(wheel->getHue(), 0);
    EXPECT_FLOAT_EQ(wheel->getSaturation(), 1);
    EXPECT_FLOAT_EQ(wheel->getValue(), 1);
    EXPECT_EQ(wheel->getRgbText(), "R:255   G:000   B:000");
    const auto& g = wheel->getGeometry();
    EXPECT_NEAR(g.pureHue.m_x, g.centreX, 1e-6) << "the pure-hue corner points straight down";
    EXPECT_GT(g.pureHue.m_y, g.centreY);

    const wxImage screen = test::saveScreenshot("colour-wheel-red");
    // Half the ring's width beyond ringRadius lies in the middle of the band, away from its
    // blended edges.
    const double middle = g.ringRadius + KQColourWheel::RingWidth / 2;
    EXPECT_TRUE(near(screenPixel(screen, *wheel, clientPoint(*wheel, 0, middle)), wxColour(255, 0, 0), 30))
        << "the ring below the centre is red";
    // A quarter turn is hue 0.25, halfway between yellow at 1/6 and green at 2/6. Green is full
    // there and red at half, which gives 128, 255, 0.
    EXPECT_TRUE(near(screenPixel(screen, *wheel, clientPoint(*wheel, -M_PI / 2, middle)), wxColour(128, 255, 0), 40))
        << "a quarter turn on is yellow-green";
    // Inside the triangle near its corners: the corner colours.
    const auto towardsCentre = [&](const wxPoint2DDouble& corner) {
        // Moves 12 percent of the way from the corner to the centre. The corner itself sits on the
        // triangle's edge, where the background may be blended in.
        return wxPoint(static_cast<int>(corner.m_x + (g.centreX - corner.m_x) * 0.12),
                       static_cast<int>(corner.m_y + (g.centreY - corner.m_y) * 0.12));
    };
    const wxColour nearBlack = screenPixel(screen, *wheel, towardsCentre(g.black));
    const wxColour nearWhite = screenPixel(screen, *wheel, towardsCentre(g.white));
    const wxColour nearHue = screenPixel(screen, *wheel, towardsCentre(g.pureHue));
    // The sum of three channels can reach 765, so the limits 150 and 600 accept a shade near the
    // corner colour but not a middle grey.
    EXPECT_LT(nearBlack.Red() + nearBlack.Green() + nearBlack.Blue(), 150) << nearBlack.GetAsString();
    EXPECT_GT(nearWhite.Red() + nearWhite.Green() + nearWhite.Blue(), 600) << nearWhite.GetAsString();
    EXPECT_GT(nearHue.Red(), 200) << nearHue.GetAsString();
    EXPECT_LT(nearHue.Green(), 80) << nearHue.GetAsString();
}

TEST_F(KQColourWheelTest, GreyPutsTheMarkerOnTheWhiteToBlackEdge)
{
    auto wheel = showWheel(wxColour(128, 128, 128));
    EXPECT_FLOAT_EQ(wheel->getHue(), 0);
    EXPECT_FLOAT_EQ(wheel->getSaturation(), 0);
    const auto& g = wheel->getGeometry();
    // Colours with saturation 0 lie between the black and white corners. A zero area means the
    // marker is on the line through both.
    EXPECT_NEAR(cross(g.black, g.white, wheel->saturationValuePoint()), 0.0, 1e-6);
}

TEST_F(KQColourWheelTest, RingDragTurnsTheTriangleAndTheComparisonKeepsTheOldColour)
{
    auto wheel = showWheel(wxColour(255, 0, 0));
    // Read again after the drag, so it must refer to the wheel's current geometry; a copy would
    // still show the corner pointing down.
    const auto& g = wheel->getGeometry();
    const double middle = g.ringRadius + KQColourWheel::RingWidth / 2;
    auto& sim = input.simulator();
    sim.MouseMove(test::screenPoint(*wheel, clientPoint(*wheel, 0, middle)));
    test::settleFor(100);
    sim.MouseDown();
    test::settleFor(100);
    for (int step = 1; step <= 6; ++step) {
        // The quarter turn is made in six moves of 15 degrees with a pause after each, so the
        // wheel handles a series of motion events, as in a real drag, and not one jump.
        sim.MouseMove(test::screenPoint(*wheel, clientPoint(*wheel, -M_PI / 2 * step / 6, middle)));
        test::settleFor(50);
    }
    sim.MouseUp();
    test::settleFor(200);

    EXPECT_NEAR(wheel->getHue(), 0.25, 0.01);
    EXPECT_NEAR(g.pureHue.m_y, g.centreY, 3) << "the pure-hue corner now points left";
    EXPECT_LT(g.pureHue.m_x, g.centreX);
    const wxColour current = wheel->getColour();
    // Hue 0.25 at full saturation and value is about 128, 255, 0. The limits leave room for the
    // hue error that whole pixel positions cause.
    EXPECT_GT(current.Green(), 250);
    EXPECT_LT(current.Red(), 140);

    const wxImage screen = test::saveScreenshot("colour-wheel-turned");
    // The comparison row shows the opening colour in its left half and the current one in its
    // right half, so it is sampled at one quarter and three quarters of the width.
    const int rowMiddle = g.comparisonTop + 15;
    EXPECT_TRUE(near(screenPixel(screen, *wheel, wxPoint(g.width / 4, rowMiddle)), wxColour(255, 0, 0)));
    EXPECT_TRUE(near(screenPixel(screen, *wheel, wxPoint(g.width * 3 / 4, rowMiddle)), current));
    EXPECT_EQ(wheel->getRgbText(), wxString::Format("R:%03i   G:%03i   B:%03i", current.Red(), current.Green(),
                                                    current.Blue()));

    // A press inside the ring picks from the triangle: the centre of the
    // triangle is a mid saturation and value; the corner black gives value 0.
    const wxPoint2DDouble blackCorner = g.black;
    // Aims 5 percent of the way from the black corner to the centre, so that cutting to whole
    // pixels does not put the press outside the triangle.
    input.click(*wheel, wxPoint(static_cast<int>(blackCorner.m_x + (g.centreX - blackCorner.m_x) * 0.05),
                                static_cast<int>(blackCorner.m_y + (g.centreY - blackCorner.m_y) * 0.05)));
    EXPECT_LT(wheel->getValue(), 0.1);
    EXPECT_NEAR(wheel->getHue(), 0.25, 0.01) << "a triangle pick leaves the hue";
}

class KQColourWheelSwatchTest : public KQColourWheelTest {
protected:
    /// Clicks the swatch (which opens the wheel modally) and presses `key` in the wheel.
    void openAndPress(int key)
    {
        // Set by the timer handler below. It is only compared with nullptr after the loop, because
        // the wheel may no longer exist by then.
        KQColourWheel* seen = nullptr;
        int ticks = 0;
        wxTimer poll;
        // Acts once the wheel runs its modal loop (then the wheel is gone);
        // ends the loop after 3 s when the wheel never shows.
        poll.Bind(wxEVT_TIMER, [&, key](wxTimerEvent&) {
            ++ticks;
            // The swatch creates the wheel itself and hands out no pointer, so the handler looks
            // for it among the open top level windows.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* wheel = dynamic_cast<KQColourWheel*>(window); wheel && wheel->IsModal())
                    seen = wheel;
            if (seen && ticks > 30) {
                poll.Stop();
                // -99 is neither the accept nor the cancel code, so ending the loop this way does
                // not pass for a key press.
                seen->EndModal(-99);
                return;
            }
            if (!seen || !seen->IsShownOnScreen())
                return;
            // Stopped before the waits below, which handle events: a timer still running could
            // call this handler again from inside itself.
            poll.Stop();
            test::settleFor(200);
            // Without a window manager nobody hands the new dialog the X focus.
            input.simulator().MouseMove(seen->GetScreenPosition() + wxPoint(10, 10));
            seen->Raise();
            test::settleFor(50);
            if (key == WXK_RETURN) {
                // Turn the hue first: the accepted colour must be the wheel's.
                const auto& g = seen->getGeometry();
                // Pressing the ring a quarter turn from the bottom moves the hue from 0 to 0.25,
                // so the accepted colour differs from the red the swatch had.
                input.click(*seen, clientPoint(*seen, -M_PI / 2, g.ringRadius + 10));
            }
            input.simulator().Char(key);
        });
        // Started before the click, because the click opens a modal loop and the code after it may
        // not run until the wheel has closed. The timer still fires inside that loop.
        poll.Start(100);
        input.click(*swatch, wxPoint(10, 10));
        test::settleFor(100);
        poll.Stop();
        EXPECT_NE(seen, nullptr) << "the wheel opened";
    }

    void SetUp() override
    {
        // The base class comes first: it creates the frame that the swatch needs as its parent.
        KQColourWheelTest::SetUp();
        swatch = new KQColourSwatch(frame, wxID_ANY, wxPoint(20, 20), wxSize(64, 32), KQColourSwatch::ColourWheelStyle);
        swatch->setColour(wxColour(255, 0, 0), 1.0f);
        swatch->Bind(wxUTILS_EVT_COLOURCHANGED, [this](wxCommandEvent&) { ++changes; });
        // Counts calls to the platform chooser and cancels them, so a swatch that ignored its
        // wheel style would be noticed without a dialog blocking the test.
        KQColourSwatch::setColourChooser([this](wxWindow*, wxColourData&) {
            ++platformDialogs;
            return static_cast<int>(wxID_CANCEL);
        });
        test::settleFor(200);
    }
    void TearDown() override
    {
        // Cleared while this fixture still exists, since the chooser holds a pointer to it.
        KQColourSwatch::setColourChooser(nullptr);
        KQColourWheelTest::TearDown();
    }

    KQColourSwatch* swatch = nullptr;
    int changes = 0;
    int platformDialogs = 0;
};

TEST_F(KQColourWheelSwatchTest, EscapeKeepsTheSwatchColour)
{
    openAndPress(WXK_ESCAPE);
    wxColour colour;
    float alpha = 0;
    swatch->getColour(colour, alpha);
    EXPECT_EQ(colour, wxColour(255, 0, 0));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(platformDialogs, 0) << "the wheel style never opens the platform chooser";
}

TEST_F(KQColourWheelSwatchTest, ReturnAcceptsTheWheelsColour)
{
    openAndPress(WXK_RETURN);
    wxColour colour;
    float alpha = 0;
    swatch->getColour(colour, alpha);
    // Red opened the wheel, so a green near 255 and a red near 128 can only come from the hue
    // picked on the ring.
    EXPECT_GT(colour.Green(), 250) << colour.GetAsString();
    EXPECT_LT(colour.Red(), 140) << colour.GetAsString();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(platformDialogs, 0);
}

TEST_F(KQColourWheelTest, EscapeAndReturnEndTheDialogWithTheirCodes)
{
    // The codes are the values of wxID_CANCEL for Escape and wxID_OK for Return.
    for (const auto& [key, code] : {std::pair{WXK_ESCAPE, 5101}, std::pair{WXK_RETURN, 5100}}) {
        KQColourWheel wheel(frame, "Colour", wxPoint(420, 40), wxColour(10, 20, 30));
        wxTimer fallback;
        fallback.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // The dialog may already have ended when the timer fires, and EndModal is meant for a
            // dialog that is running modally.
            if (wheel.IsModal())
                wheel.EndModal(-99);
        });
        // Only a dialog the key never reached is ended; a loaded machine
        // may take seconds to show it.
        fallback.StartOnce(30000);
        // Queued before ShowModal blocks, and run by the dialog's own event loop. The key is
        // copied by name because a C++17 lambda cannot capture a structured binding directly.
        wxTheApp->CallAfter([&, key = key] {
            test::settleUntil([&] { return wheel.IsShownOnScreen(); });
            test::settleFor(300);
            input.simulator().MouseMove(wheel.GetScreenPosition() + wxPoint(10, 10));
            wheel.Raise();
            test::settleFor(50);
            input.simulator().Char(key);
        });
        // Returns the code the dialog ended with; -99 from the fallback timer matches neither
        // expected code and fails the test instead of hanging it.
        EXPECT_EQ(wheel.ShowModal(), code) << key;
    }
}

} // namespace kq_colour_wheel_test
} // namespace wxUtils
