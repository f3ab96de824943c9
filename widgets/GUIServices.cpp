/*
 * Fills the shared table of colours from the system settings, derives further shades from it and
 * builds the brushes, pens, icons and fonts that widgets draw with. The order is fixed: base
 * colours, then derived ones, then brushes and pens, which are made from the colour values of that
 * moment and do not follow later changes. `update` repeats the last two stages after base colours
 * were set. The shades come from static helpers that blend channels or go through hue, saturation
 * and lightness and back.
 */
#include "widgets/GUIServices.h"

#include "widgets/GUIServicesIcons.h"
#include "widgets/utils/WindowUtils.h"

#include <wx/image.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>

namespace wxUtils {

namespace {

float clampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

/// value x 255 truncated toward zero, as one channel of a colour.
unsigned char toChannel(float value) { return static_cast<unsigned char>(value * 255.0f); }

wxColour systemColour(int index)
{
    // The index is cast without a check, so callers must pass a value that wxSystemColour defines.
    return wxSystemSettingsNative::GetColour(static_cast<wxSystemColour>(index));
}

/// A 2 x 2 checker of transparent and #202020 squares, `square` pixels each
/// (dark squares at top right and bottom left).
wxBrush* makeCheckerBrush(int square)
{
    wxImage image(square * 2, square * 2);
    image.SetMaskColour(255, 255, 255);
    for (int y = 0; y < square * 2; ++y)
        for (int x = 0; x < square * 2; ++x) {
            // Dark where exactly one coordinate lies in the second half. With squares of 2, pixel
            // (2, 0) is dark while (0, 0) and (2, 2) are not.
            const bool dark = (x >= square) != (y >= square);
            // Level 255 in all three channels equals the mask colour set above, which is what
            // makes the light squares transparent.
            const unsigned char level = dark ? 0x20 : 255;
            image.SetRGB(x, y, level, level, level);
        }
    // The caller owns the new brush.
    return new wxBrush(wxBitmap(image));
}

} // namespace

// Uses `new` because the constructor is protected and `make_unique` could not reach it. Callers
// get a plain pointer that they must not delete.
GUIServices* GUIServices::getInstance()
{
    // Owned here until the process ends; nothing may outlive it.
    static const std::unique_ptr<GUIServices> instance(new GUIServices());
    return instance.get();
}

GUIServices::GUIServices()
{
    setDefaultStandardColours();
    calculateDerivedColours();
    initBitmaps();
    initFonts();
    initBrushes();
    initPens();
}

GUIServices::~GUIServices() = default;

void GUIServices::setDefaultStandardColours()
{
    // The toolkit's system colour indices; the four slots without a default
    // stay unset until a scheme sets them.
    struct Default {
        ColourSlot slot;
        int systemIndex;
    };
    // Left out are ControlSelectedUnfocused, ControlSelectedUnfocusedText, ControlFocus and
    // DialogFocus. Control and dialog slots often share an index: 18 and 15 serve both the control
    // header and the dialog.
    static constexpr Default defaults[] = {
        {ControlText, 8},         {ControlBackground, 5},         {ControlMixedBackground, 16},
        {ControlSelectedText, 14}, {ControlSelectedBackground, 13}, {ControlHeaderText, 18},
        {ControlHeaderBackground, 15}, {ControlEdge, 21},          {ControlScrollbar, 0},
        {ControlSplitter, 0},      {DialogText, 18},               {DialogBackground, 15},
        {DialogSelectedText, 14},  {DialogSelectedBackground, 13}, {DialogEdge, 21},
    };
    for (const Default& d : defaults)
        m_colours[d.slot] = systemColour(d.systemIndex);
}

void GUIServices::calculateDerivedColours()
{
    wxColour* c = m_colours.data();
    // The weight is the share of the second colour, so 0.5 lands halfway to the background and the
    // 0.7 used for dialogs leaves the text only 30 percent of its own colour.
    c[ControlDisabledText] = alphaBlend(c[ControlText], c[ControlBackground], 0.5f);
    c[DialogDisabledText] = alphaBlend(c[DialogText], c[DialogBackground], 0.7f);
    // Starts from the control's selection colour, not the dialog's: 60 percent dialog background
    // is mixed in, then the lightness rises by a fifth of what is left up to 1.
    c[DialogSelectedBackgroundBlended] =
        adjustLuminescence(alphaBlend(c[ControlSelectedBackground], c[DialogBackground], 0.6f), 0.2f);
    c[ControlScrollbarHighlight] = adjustLuminescence(c[ControlScrollbar], 0.05f);
    c[ControlSplitterHighlight] = adjustLuminescence(c[ControlSplitter], 0.05f);
    struct Tint {
        ColourSlot slot;
        ColourSlot from;
        float factor;
    };
    // Each tint starts from a base background and not from another tint, so the rows can stand in
    // any order. A factor of -0.35 keeps 65 percent of the lightness. On a white background the
    // positive factors change nothing, as no lightness is left to add.
    static constexpr Tint tints[] = {
        {ControlLightestTint, ControlBackground, 0.5f},  {ControlLighterTint, ControlBackground, 0.15f},
        {ControlDarkTint, ControlBackground, -0.15f},    {ControlDarkerTint, ControlBackground, -0.35f},
        {ControlDarkestTint, ControlBackground, -0.5f},  {DialogLightestTint, DialogBackground, 0.5f},
        {DialogLighterTint, DialogBackground, 0.1f},     {DialogDarkTint, DialogBackground, -0.15f},
        {DialogDarkerTint, DialogBackground, -0.25f},    {DialogDarkestTint, DialogBackground, -0.5f},
    };
    for (const Tint& t : tints)
        c[t.slot] = adjustLuminescence(c[t.from], t.factor);
}

void GUIServices::initBrushes()
{
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        m_brushes[slot] = std::make_unique<wxBrush>(m_colours[slot], wxBRUSHSTYLE_SOLID);
    // The checkers use fixed greys and do not depend on the colour slots; they are simply replaced
    // along with the rest.
    m_checker2x2.reset(makeCheckerBrush(2));
    m_checker8x8.reset(makeCheckerBrush(8));
}

void GUIServices::initPens()
{
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        m_pens[slot] = std::make_unique<wxPen>(m_colours[slot], 1, wxPENSTYLE_SOLID);
    // Must stay in the order of the DottedPen enum, since the loop below pairs colours and pens by
    // index.
    const wxColour dotted[DottedPenCount] = {
        m_colours[DialogLighterTint], m_colours[DialogDarkTint], m_colours[ControlDarkestTint],
        m_colours[ControlText], alphaBlend(m_colours[ControlBackground], m_colours[ControlText], 0.5f)};
    for (int pen = 0; pen < DottedPenCount; ++pen)
        m_dottedPens[pen] = std::make_unique<wxPen>(dotted[pen], 1, wxPENSTYLE_DOT);
}

void GUIServices::initBitmaps()
{
    for (int icon = 0; icon < IconCount; ++icon)
        m_icons[icon] = std::make_unique<wxBitmap>(makeServiceIcon(static_cast<Icon>(icon)));
}

void GUIServices::initFonts()
{
    // The GTK theme's GUI family stands for the proportional faces, the
    // fontconfig monospace family for the fixed-width one.
    const wxString gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    const wxString fixed = "Monospace";
    const auto make = [](int points, wxFontFamily family, const wxString& face) {
        return std::make_unique<wxFont>(points, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face,
                                        wxFONTENCODING_DEFAULT);
    };
    // Derives the bold face from a finished font, so each plain font has to be made before its
    // bold one.
    const auto bold = [](const wxFont& plain) { return std::make_unique<wxFont>(plain.Bold()); };
    m_fonts[FontStandardFont] = make(8, wxFONTFAMILY_SWISS, gui);
    m_fonts[FontStandardFontBold] = bold(*m_fonts[FontStandardFont]);
    m_fonts[FontStandardFontFixedWidth] = make(8, wxFONTFAMILY_TELETYPE, fixed);
    m_fonts[FontStandardFontFixedWidthBold] = bold(*m_fonts[FontStandardFontFixedWidth]);
    m_fonts[FontLargeFont] = make(8, wxFONTFAMILY_SWISS, gui);
    m_fonts[FontLargeFontBold] = bold(*m_fonts[FontLargeFont]);
    m_fonts[FontSmallFont] = make(7, wxFONTFAMILY_SWISS, gui);
    m_fonts[FontSmallFontBold] = bold(*m_fonts[FontSmallFont]);
    m_fonts[FontVerySmall] = make(PixelsToPointsMeasurement(9), wxFONTFAMILY_SWISS, gui);
}

void GUIServices::replaceFont(FontKind kind, wxFont* font)
{
    // Only this one font changes: replacing a plain font does not rebuild its bold partner.
    // References to the old font dangle afterwards, and `font` must not be the object already
    // held, which would be deleted.
    if (font)
        m_fonts[kind].reset(font);
}

void GUIServices::update()
{
    calculateDerivedColours();
    initBrushes();
    initPens();
}

void GUIServices::changeColourScheme(wxWindow* window)
{
    if (!window)
        return;
    // The client interface is unrelated to wxWindow, so this is a cross cast that succeeds only
    // for windows that also derive from it.
    if (auto* client = dynamic_cast<ColourSchemeClient*>(window))
        client->onActiveColourSchemeChanged();
    else
        setDefaultFontAndColours(window, false);
    // Children are visited even below a client, and after it. A child that is no client thus gets
    // the defaults over whatever its parent just gave it. A callback must not destroy its window
    // while this list is being walked.
    for (wxWindow* child : window->GetChildren())
        changeColourScheme(child);
}

void GUIServices::setDefaultFontAndColours(wxWindow* window, bool mixed)
{
    const GUIServices& services = *getInstance();
    window->SetFont(services.getStandardFont());
    window->SetForegroundColour(services.m_colours[DialogText]);
    window->SetBackgroundColour(services.m_colours[mixed ? ControlMixedBackground : DialogBackground]);
}

wxColour GUIServices::alphaBlend(wxColour a, wxColour b, float weight)
{
    const float w = clampUnit(weight);
    const auto mix = [w](unsigned char x, unsigned char y) {
        // 200 and 100 at weight 0.25 give 150 + 25 = 175. Fractions are cut off, and the alpha of
        // both inputs is dropped: the result is opaque.
        return static_cast<unsigned char>(static_cast<float>(x) * (1.0f - w) + static_cast<float>(y) * w);
    };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

namespace {

float adjustLevel(float level, float factor)
{
    // Level 0.4 becomes 0.7 at factor 0.5 and 0.2 at -0.5. Factor 0 changes nothing, and the final
    // clamp catches factors beyond -1 or 1.
    if (factor > 0.0f)
        level += factor * (1.0f - level);
    else if (factor < 0.0f)
        level *= 1.0f + factor;
    return clampUnit(level);
}

} // namespace

wxColour GUIServices::adjustLuminescence(const wxColour& colour, float factor)
{
    float h, s, l;
    getHSL(colour, h, s, l);
    // Starts as a copy so that the alpha carries over, as `setHSL` keeps the alpha of the colour
    // it is given.
    wxColour result(colour);
    setHSL(result, h, s, adjustLevel(l, factor));
    return result;
}

wxColour GUIServices::adjustSaturation(const wxColour& colour, float factor)
{
    float h, s, l;
    getHSL(colour, h, s, l);
    wxColour result(colour);
    // A grey reports hue 0, which is red, so a positive factor turns it reddish, while a negative
    // one leaves it grey.
    setHSL(result, h, adjustLevel(s, factor), l);
    return result;
}

float GUIServices::getLuminescence(const wxColour& colour)
{
    // The weights add up to 1, so white gives 1. This is not the HSL lightness: pure green gives
    // 0.59 here but 0.5 there.
    return (0.3f * colour.Red() + 0.59f * colour.Green() + 0.11f * colour.Blue()) / 255.0f;
}

wxColour GUIServices::convertColour(float red, float green, float blue)
{
    // Nothing is clamped here, so the inputs must already lie in 0 to 1. Only a full 1 reaches
    // 255; 0.999 gives 254.
    return wxColour(toChannel(red), toChannel(green), toChannel(blue));
}

void GUIServices::convertColour(const wxColour& colour, float rgba[4])
{
    rgba[0] = colour.Red() / 255.0f;
    rgba[1] = colour.Green() / 255.0f;
    rgba[2] = colour.Blue() / 255.0f;
    rgba[3] = 1.0f;
}

float GUIServices::convertHueToRGB(float p, float q, float hue)
{
    // One wrap is enough because `setHSL` passes a clamped hue shifted by at most a third.
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue > 1.0f)
        hue -= 1.0f;
    // The level climbs from p to q over the first sixth, stays at q up to one half, falls back to
    // p at two thirds and stays there. Each test relies on the earlier ones having failed.
    if (6.0f * hue < 1.0f)
        return p + (q - p) * 6.0f * hue;
    if (2.0f * hue < 1.0f)
        return q;
    if (3.0f * hue < 2.0f)
        return p + (q - p) * (2.0f / 3.0f - hue) * 6.0f;
    return p;
}

void GUIServices::setHSL(wxColour& colour, float hue, float saturation, float lightness)
{
    hue = clampUnit(hue);
    saturation = clampUnit(saturation);
    lightness = clampUnit(lightness);
    float red = lightness, green = lightness, blue = lightness;
    if (saturation != 0.0f) {
        // q is the highest channel level and p the lowest, with the lightness as their mean.
        // Lightness 0.25 and saturation 0.5 give q = 0.375 and p = 0.125.
        const float q =
            lightness < 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - saturation * lightness;
        const float p = 2.0f * lightness - q;
        red = convertHueToRGB(p, q, hue + 1.0f / 3.0f);
        green = convertHueToRGB(p, q, hue);
        blue = convertHueToRGB(p, q, hue - 1.0f / 3.0f);
    }
    // A colour that is not valid has no alpha to keep and becomes opaque.
    colour.Set(toChannel(red), toChannel(green), toChannel(blue), colour.IsOk() ? colour.Alpha() : wxALPHA_OPAQUE);
}

void GUIServices::getHSL(const wxColour& colour, float& hue, float& saturation, float& lightness)
{
    const float r = colour.Red() / 255.0f, g = colour.Green() / 255.0f, b = colour.Blue() / 255.0f;
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    const float delta = max - min;
    lightness = (max + min) / 2.0f;
    // Leaving here avoids dividing by a zero `delta`, and for black and white also by a zero
    // divisor in the saturation.
    if (delta == 0.0f) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = lightness < 0.5f ? delta / (max + min) : delta / (2.0f - max - min);
    // Runs from 0.5 for the highest channel to 2/3 for the lowest; the halves cancel in the
    // differences below. For (255, 128, 0) the green distance is about 0.583 and the blue one
    // 0.667, giving a hue of about 0.084, or 30 degrees.
    const auto distance = [&](float channel) { return ((max - channel) / 6.0f + delta / 2.0f) / delta; };
    const float dr = distance(r), dg = distance(g), db = distance(b);
    if (r == max)
        hue = db - dg;
    else if (g == max)
        hue = 1.0f / 3.0f + dr - db;
    else
        hue = 2.0f / 3.0f + dg - dr;
    // Needed when red is highest and blue exceeds green: (255, 0, 128) first gives about -0.083,
    // which wraps to 0.917.
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue > 1.0f)
        hue -= 1.0f;
}

void ColourShader::setupFromPrimaryColour(const wxColour& primary)
{
    const auto shift = [&primary](int by) {
        const auto channel = [by](unsigned char c) {
            // The sum is formed as an int and clamped before the cast, so 10 - 32 ends at 0
            // instead of wrapping round to 234, and 250 + 24 stops at 255.
            return static_cast<unsigned char>(std::clamp(static_cast<int>(c) + by, 0, 255));
        };
        return wxColour(channel(primary.Red()), channel(primary.Green()), channel(primary.Blue()));
    };
    m_primary = primary;
    m_highlight = shift(24);
    m_paleShadow = shift(-16);
    m_darkShadow = shift(-32);
}

} // namespace wxUtils
