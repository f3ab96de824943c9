#include "widgets/GUIServices.h"

#include <algorithm>
#include <memory>

namespace wxUtils {

namespace {

float clampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

/// value x 255 truncated toward zero, as one channel of a colour.
unsigned char toChannel(float value) { return static_cast<unsigned char>(value * 255.0f); }

} // namespace

GUIServices* GUIServices::getInstance()
{
    // Owned here until the process ends; nothing may outlive it.
    static const std::unique_ptr<GUIServices> instance(new GUIServices());
    return instance.get();
}

float GUIServices::convertHueToRGB(float p, float q, float hue)
{
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue > 1.0f)
        hue -= 1.0f;
    if (6.0f * hue < 1.0f)
        return p + (q - p) * 6.0f * hue;
    if (2.0f * hue < 1.0f)
        return q;
    if (3.0f * hue < 2.0f)
        return p + (q - p) * (2.0f / 3.0f - hue) * 6.0f;
    return p;
}

void GUIServices::setHSL(wxColour& colour, float hue, float saturation, float lightness) const
{
    hue = clampUnit(hue);
    saturation = clampUnit(saturation);
    lightness = clampUnit(lightness);
    float red = lightness, green = lightness, blue = lightness;
    if (saturation != 0.0f) {
        const float q =
            lightness < 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - saturation * lightness;
        const float p = 2.0f * lightness - q;
        red = convertHueToRGB(p, q, hue + 1.0f / 3.0f);
        green = convertHueToRGB(p, q, hue);
        blue = convertHueToRGB(p, q, hue - 1.0f / 3.0f);
    }
    colour.Set(toChannel(red), toChannel(green), toChannel(blue), colour.IsOk() ? colour.Alpha() : wxALPHA_OPAQUE);
}

void GUIServices::getHSL(const wxColour& colour, float& hue, float& saturation, float& lightness) const
{
    const float r = colour.Red() / 255.0f, g = colour.Green() / 255.0f, b = colour.Blue() / 255.0f;
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    const float delta = max - min;
    lightness = (max + min) / 2.0f;
    if (delta == 0.0f) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = lightness < 0.5f ? delta / (max + min) : delta / (2.0f - max - min);
    const auto distance = [&](float channel) { return ((max - channel) / 6.0f + delta / 2.0f) / delta; };
    const float dr = distance(r), dg = distance(g), db = distance(b);
    if (r == max)
        hue = db - dg;
    else if (g == max)
        hue = 1.0f / 3.0f + dr - db;
    else
        hue = 2.0f / 3.0f + dg - dr;
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue > 1.0f)
        hue -= 1.0f;
}

} // namespace wxUtils
