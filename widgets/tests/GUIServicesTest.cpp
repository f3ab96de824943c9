// The colour arithmetic of the GUI services and the colour shader; it
// needs no display.

#include "widgets/GUIServices.h"

#include <gtest/gtest.h>

namespace gui_services_test {
// Checks the static colour conversions and the ColourShader against tables of expected channels,
// without creating the services' instance, so the tests share no state. Rows carry a `what` text
// that is printed when a channel differs, since all rows of a table run in one loop. Expected
// values follow truncation and not rounding: half of 255 is 127.
struct HslCase {
    const char* what;
    float hue, saturation, lightness;
    unsigned char red, green, blue;
};

TEST(GUIServicesTest, SetHSLGivesTheChannelsTruncated)
{
    // The last row traced: lightness 0.5 and saturation 0.55 put the channels between 0.225 and
    // 0.775. Red is 0.775 * 255 = 197.6, blue 0.225 * 255 = 57.4, and green, at 6/14 of the way
    // up, 0.4607 * 255 = 117.5; the fractions are dropped.
    const HslCase cases[] = {
        {"red", 0.0f, 1.0f, 0.5f, 255, 0, 0},
        {"green", 1.0f / 3.0f, 1.0f, 0.5f, 0, 255, 0},
        {"grey by saturation 0", 0.3f, 0.0f, 0.5f, 127, 127, 127},
        {"lightness above 1 is white", 0.0f, 0.0f, 1.5f, 255, 255, 255},
        {"hue above 1 acts as 1 (red)", 1.2f, 1.0f, 0.5f, 255, 0, 0},
        {"a group colour: hue 1/14, 0.55, 0.5", 1.0f / 14.0f, 0.55f, 0.5f, 197, 117, 57},
    };
    using services = wxUtils::GUIServices;
    for (const HslCase& c : cases) {
        wxColour colour;
        services::setHSL(colour, c.hue, c.saturation, c.lightness);
        EXPECT_EQ(colour.Red(), c.red) << c.what;
        EXPECT_EQ(colour.Green(), c.green) << c.what;
        EXPECT_EQ(colour.Blue(), c.blue) << c.what;
    }
}

TEST(GUIServicesTest, GetHSLReadsHueSaturationAndLightness)
{
    using services = wxUtils::GUIServices;
    // Starts outside the valid range, so an output that is never written fails the checks.
    float h = -1, s = -1, l = -1;
    services::getHSL(wxColour(255, 255, 0), h, s, l);
    EXPECT_NEAR(h, 1.0f / 6.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(l, 0.5f);
    services::getHSL(wxColour(90, 90, 90), h, s, l);
    // Grey has no hue. Both values must be written as 0, not left at the 1/6 and 1 from yellow.
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    // Blue as the largest channel, and a round trip through setHSL.
    services::getHSL(wxColour(40, 80, 200), h, s, l);
    wxColour back;
    services::setHSL(back, h, s, l);
    // Truncation on the way back can lose one step per channel, hence the tolerance of 1.
    EXPECT_NEAR(back.Red(), 40, 1);
    EXPECT_NEAR(back.Green(), 80, 1);
    EXPECT_NEAR(back.Blue(), 200, 1);
}

// Holds a colour already computed while the table is built, so one loop can check rows from
// different functions.
struct ColourCase {
    const char* what;
    wxColour result;
    unsigned char red, green, blue;
};

// Channels computed from floats are truncated toward zero.
TEST(GUIServicesTest, BlendsAndLuminescenceTruncateTheirChannels)
{
    using G = wxUtils::GUIServices;
    const wxColour black(0, 0, 0), white(255, 255, 255);
    // Desaturating (200, 0, 0) leaves the mean of its largest and smallest channel, (200 + 0) / 2
    // = 100.
    const ColourCase cases[] = {
        {"white darkened by -0.5", G::adjustLuminescence(white, -0.5f), 127, 127, 127},
        {"black lightened by 0.5", G::adjustLuminescence(black, 0.5f), 127, 127, 127},
        {"factor 1 gives white", G::adjustLuminescence(black, 1.0f), 255, 255, 255},
        {"factor -1 gives black", G::adjustLuminescence(wxColour(30, 60, 90), -1.0f), 0, 0, 0},
        {"blend at 0.5", G::alphaBlend(black, white, 0.5f), 127, 127, 127},
        {"blend at 0 is the first", G::alphaBlend(wxColour(10, 20, 30), white, 0.0f), 10, 20, 30},
        {"weight -1 acts as 0", G::alphaBlend(wxColour(10, 20, 30), white, -1.0f), 10, 20, 30},
        {"weight 2 acts as 1", G::alphaBlend(wxColour(10, 20, 30), white, 2.0f), 255, 255, 255},
        {"saturation 0 by -1", G::adjustSaturation(wxColour(200, 0, 0), -1.0f), 100, 100, 100},
        {"three floats", G::convertColour(1.0f, 0.5f, 0.0f), 255, 127, 0},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(c.result.Red(), c.red) << c.what;
        EXPECT_EQ(c.result.Green(), c.green) << c.what;
        EXPECT_EQ(c.result.Blue(), c.blue) << c.what;
    }
    // The channels are weighted: green alone counts 0.59, and white gives the full 1.
    EXPECT_NEAR(G::getLuminescence(wxColour(255, 255, 255)), 1.0f, 1e-6f);
    EXPECT_NEAR(G::getLuminescence(wxColour(0, 255, 0)), 0.59f, 1e-6f);
}

TEST(GUIServicesTest, ColourShaderShiftsEachChannelWithinRange)
{
    // The channels are picked to hit both limits: 250 + 24 stops at 255 and 10 - 16 at 0, while 40
    // - 32 = 8 stays in range.
    const wxUtils::ColourShader shader(wxColour(250, 10, 40));
    const ColourCase cases[] = {
        {"primary", shader.getPrimaryColour(), 250, 10, 40},
        {"highlight +24, at most 255", shader.getHighlightColour(), 255, 34, 64},
        {"pale shadow -16, at least 0", shader.getPaleShadowColour(), 234, 0, 24},
        {"dark shadow -32, at least 0", shader.getDarkShadowColour(), 218, 0, 8},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(c.result.Red(), c.red) << c.what;
        EXPECT_EQ(c.result.Green(), c.green) << c.what;
        EXPECT_EQ(c.result.Blue(), c.blue) << c.what;
    }
    const wxUtils::ColourShader copy = shader;
    EXPECT_EQ(copy.getDarkShadowColour(), shader.getDarkShadowColour());
    // A default shader is black in its highlight too; the shift of 24 is not applied.
    EXPECT_EQ(wxUtils::ColourShader().getHighlightColour(), wxColour(0, 0, 0));
}

} // namespace gui_services_test
