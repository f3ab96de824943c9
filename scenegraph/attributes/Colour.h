#pragma once
/// \file
/// sg::Colour: the plain value a Colour compound attribute stands for, four
/// floats in the order red, green, blue, opacity.

namespace sg {

struct Colour {
    /// All four 0.
    Colour() = default;
    Colour(float r, float g, float b, float a) : red(r), green(g), blue(b), opacity(a) {}
    Colour(const Colour&) = default;
    Colour& operator=(const Colour&) = default;

    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float opacity = 0.0f;
};

} // namespace sg
