// The HSL colour arithmetic of the GUI services.

#include "widgets/GUIServices.h"

#include <gtest/gtest.h>

namespace gui_services_test {
struct HslCase {
    const char* what;
    float hue, saturation, lightness;
    unsigned char red, green, blue;
};

TEST(GUIServicesTest, SetHSLGivesTheChannelsTruncated)
{
    const HslCase cases[] = {
        {"red", 0.0f, 1.0f, 0.5f, 255, 0, 0},
        {"green", 1.0f / 3.0f, 1.0f, 0.5f, 0, 255, 0},
        {"grey by saturation 0", 0.3f, 0.0f, 0.5f, 127, 127, 127},
        {"lightness above 1 is white", 0.0f, 0.0f, 1.5f, 255, 255, 255},
        {"hue above 1 acts as 1 (red)", 1.2f, 1.0f, 0.5f, 255, 0, 0},
        {"a group colour: hue 1/14, 0.55, 0.5", 1.0f / 14.0f, 0.55f, 0.5f, 197, 117, 57},
    };
    wxUtils::GUIServices& services = *wxUtils::GUIServices::getInstance();
    for (const HslCase& c : cases) {
        wxColour colour;
        services.setHSL(colour, c.hue, c.saturation, c.lightness);
        EXPECT_EQ(colour.Red(), c.red) << c.what;
        EXPECT_EQ(colour.Green(), c.green) << c.what;
        EXPECT_EQ(colour.Blue(), c.blue) << c.what;
    }
}

TEST(GUIServicesTest, GetHSLReadsHueSaturationAndLightness)
{
    wxUtils::GUIServices& services = *wxUtils::GUIServices::getInstance();
    float h = -1, s = -1, l = -1;
    services.getHSL(wxColour(255, 255, 0), h, s, l);
    EXPECT_NEAR(h, 1.0f / 6.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(l, 0.5f);
    services.getHSL(wxColour(90, 90, 90), h, s, l);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    // Blue as the largest channel, and a round trip through setHSL.
    services.getHSL(wxColour(40, 80, 200), h, s, l);
    wxColour back;
    services.setHSL(back, h, s, l);
    EXPECT_NEAR(back.Red(), 40, 1);
    EXPECT_NEAR(back.Green(), 80, 1);
    EXPECT_NEAR(back.Blue(), 200, 1);
    EXPECT_EQ(services.getInstance(), &services);
}

} // namespace gui_services_test