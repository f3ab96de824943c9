#pragma once
/// \file
/// Shared pieces of the widget library's GUI tests (with SettleUntil.h):
/// - `TestColourScheme`: a scheme of distinct colours, so that a pixel
///   names the slot it was painted with (`slotOfPixel`);
/// - `SchemeUnderTest`: that scheme or the program's own (BuiltInScheme.h),
///   the two rows a test that checks colours runs in;
/// - `saveScreenshot`: a PNG of the X screen into KALVORA_SCREENSHOT_DIR,
///   answered as an image for sampling;
/// - `UserInput`: real X input (XTest, through wxUIActionSimulator) at a
///   window's points.

#include "widgets/GUIServices.h"
#include "widgets/tests/BuiltInScheme.h"
#include "widgets/tests/ScreenCapture.h"
#include "widgets/tests/SettleUntil.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace wxUtils::test {

/// Sets the 19 base slots to colours no other slot shares (derived slots
/// follow with `update`) and restores the previous base colours when it goes.
class TestColourScheme {
public:
    /// `variant` 0 and 1 give two different schemes.
    explicit TestColourScheme(int variant = 0)
    {
        GUIServices& services = *GUIServices::getInstance();
        for (int slot = 0; slot < GUIServices::ColourSlotCount; ++slot)
            m_saved[slot] = services.getColour(static_cast<GUIServices::ColourSlot>(slot));
        apply(variant);
    }
    ~TestColourScheme()
    {
        GUIServices& services = *GUIServices::getInstance();
        for (int slot = 0; slot < GUIServices::ColourSlotCount; ++slot)
            services.setColour(static_cast<GUIServices::ColourSlot>(slot), m_saved[slot]);
        services.update();
    }
    TestColourScheme(const TestColourScheme&) = delete;
    TestColourScheme& operator=(const TestColourScheme&) = delete;

    /// Writes the variant's base colours and runs `update`.
    static void apply(int variant)
    {
        GUIServices& services = *GUIServices::getInstance();
        for (int slot = 0; slot < GUIServices::ColourSlotCount; ++slot)
            services.setColour(static_cast<GUIServices::ColourSlot>(slot), baseColour(slot, variant));
        services.update();
    }

    /// A distinct, mid-range colour per slot and variant.
    static wxColour baseColour(int slot, int variant)
    {
        const int k = slot + 40 * variant;
        return wxColour(static_cast<unsigned char>(40 + (k * 37) % 170),
                        static_cast<unsigned char>(60 + (k * 71) % 150),
                        static_cast<unsigned char>(30 + (k * 113) % 190));
    }

    /// The slot whose colour `pixel` has (nearest within `tolerance` per
    /// channel), if any.
    static std::optional<GUIServices::ColourSlot> slotOfPixel(const wxColour& pixel, int tolerance = 2)
    {
        const GUIServices& services = *GUIServices::getInstance();
        for (int slot = 0; slot < GUIServices::ColourSlotCount; ++slot) {
            const wxColour c = services.getColour(static_cast<GUIServices::ColourSlot>(slot));
            if (std::abs(c.Red() - pixel.Red()) <= tolerance && std::abs(c.Green() - pixel.Green()) <= tolerance &&
                std::abs(c.Blue() - pixel.Blue()) <= tolerance)
                return static_cast<GUIServices::ColourSlot>(slot);
        }
        return std::nullopt;
    }

private:
    wxColour m_saved[GUIServices::ColourSlotCount];
};

/// The schemes a test that checks colours runs in: distinct colours (a
/// pixel names its slot) and the program's built-in scheme (what its users
/// see, where slots share colours).
enum class Scheme { Distinct, ProgramsBuiltIn };
inline constexpr Scheme kSchemes[] = {Scheme::Distinct, Scheme::ProgramsBuiltIn};

/// Holds one of the two schemes for as long as it lives.
class SchemeUnderTest {
public:
    explicit SchemeUnderTest(Scheme scheme)
    {
        if (scheme == Scheme::Distinct)
            m_distinct.emplace();
        else
            m_builtIn.emplace();
    }

private:
    std::optional<TestColourScheme> m_distinct;
    std::optional<BuiltInScheme> m_builtIn;
};

/// The scheme's name: a test row's name and a screenshot's suffix.
inline std::string schemeName(Scheme scheme)
{
    return scheme == Scheme::Distinct ? "DistinctColours" : "ProgramsBuiltInScheme";
}
inline std::string schemeRowName(const ::testing::TestParamInfo<Scheme>& row) { return schemeName(row.param); }

/// Whether `pixel` is `slot`'s colour (within `tolerance` per channel): in
/// the distinct scheme this names the slot, in the program's scheme it is
/// the colour its users see there.
inline bool hasSlotColour(const wxColour& pixel, GUIServices::ColourSlot slot, int tolerance = 2)
{
    const wxColour c = GUIServices::getInstance()->getColour(slot);
    return std::abs(c.Red() - pixel.Red()) <= tolerance && std::abs(c.Green() - pixel.Green()) <= tolerance &&
           std::abs(c.Blue() - pixel.Blue()) <= tolerance;
}

/// Whether text in `text` reads on `background`: their luminances differ
/// by at least `contrast` (of the range 0 to 1).
inline bool readable(const wxColour& text, const wxColour& background, float contrast = 0.4f)
{
    return std::abs(GUIServices::getLuminescence(text) - GUIServices::getLuminescence(background)) >= contrast;
}

/// Whether text in `text` reads on `background` as `scheme` demands: in the
/// program's scheme by `readable`; the distinct scheme's mid-range colours
/// name slots and are not meant to read, there any difference is ink.
inline bool reads(Scheme scheme, const wxColour& text, const wxColour& background, float contrast = 0.4f)
{
    return scheme == Scheme::ProgramsBuiltIn ? readable(text, background, contrast) : text != background;
}

/// Lets the toolkit handle what is pending for `milliseconds`.
inline void settleFor(int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 10) {
        yieldToToolkit();
        wxMilliSleep(10);
    }
    yieldToToolkit();
}

/// The colour of pixel (x, y) of an image.
inline wxColour pixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

/// How many pixels of `area` (screen coordinates, clipped to the image)
/// `wanted` accepts.
template <typename Predicate>
int countPixels(const wxImage& image, const wxRect& area, Predicate wanted)
{
    const wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    int count = 0;
    for (int y = inside.y; y < inside.GetBottom() + 1; ++y)
        for (int x = inside.x; x < inside.GetRight() + 1; ++x)
            count += wanted(pixelAt(image, x, y)) ? 1 : 0;
    return count;
}

/// Saves the X screen as `<name>.png` in KALVORA_SCREENSHOT_DIR and answers it.
inline wxImage saveScreenshot(const std::string& name)
{
    const wxImage image = captureXScreen();
    const std::filesystem::path folder = KALVORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    savePicturePng(image, (folder / (name + ".png")).string());
    return image;
}

/// The screen position of a point of a window's client area.
inline wxPoint screenPoint(const wxWindow& window, const wxPoint& client) { return window.ClientToScreen(client); }

/// Real X input: the pointer moves and buttons and keys go through the X
/// server, so the toolkit delivers them as it would a user's.
class UserInput {
public:
    void click(const wxWindow& window, const wxPoint& client)
    {
        m_input.MouseMove(screenPoint(window, client));
        settleFor(100);
        m_input.MouseClick();
        settleFor(100);
    }
    void type(const wxString& text)
    {
        m_input.Text(text.utf8_str());
        settleFor(100);
    }
    wxUIActionSimulator& simulator() { return m_input; }

private:
    wxUIActionSimulator m_input;
};

} // namespace wxUtils::test
