#pragma once
/// \file
/// KQX::XColour: a plain RGBA render colour (group colours, colour maps by
/// key, trajectory colours), four floats in the order red, green, blue,
/// alpha.

namespace KQX {

struct XColour {
    /// Transparent black (0, 0, 0, 0).
    XColour() = default;
    XColour(float red, float green, float blue, float alpha) : Red(red), Green(green), Blue(blue), Alpha(alpha) {}
    XColour(const XColour&) = default;
    XColour& operator=(const XColour&) = default;

    float Red = 0.0f;
    float Green = 0.0f;
    float Blue = 0.0f;
    float Alpha = 0.0f;
};

} // namespace KQX
