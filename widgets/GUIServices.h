#pragma once
/// \file
/// wxUtils::GUIServices: the one object from which owner-drawn windows take
/// their look. So far it holds the colour arithmetic between red, green and
/// blue and hue, saturation and lightness (the usual HSL model), which the
/// object groups use to colour new groups; the colour slots, brushes, pens,
/// bitmaps and fonts come with the widgets that draw.
///
/// The instance is made by the first getInstance and lives until the process
/// ends. GUI thread only.

#include <wx/colour.h>

namespace wxUtils {

class GUIServices {
public:
    /// The process-wide instance, made on the first call.
    static GUIServices* getInstance();

    GUIServices(const GUIServices&) = delete;
    GUIServices& operator=(const GUIServices&) = delete;
    virtual ~GUIServices() = default;

    /// Sets `colour` to the red, green and blue of the hue, saturation and
    /// lightness, each clamped to 0 to 1; each channel times 255 is
    /// truncated toward zero. Alpha is left as it is.
    void setHSL(wxColour& colour, float hue, float saturation, float lightness) const;
    /// The hue, saturation and lightness (each in 0 to 1) of `colour`; a
    /// grey has hue 0 and saturation 0.
    void getHSL(const wxColour& colour, float& hue, float& saturation, float& lightness) const;

protected:
    GUIServices() = default;

    /// One channel of the HSL conversion, from the two intermediate levels
    /// and a hue shifted by a third of a turn (wrapped once into 0 to 1).
    static float convertHueToRGB(float p, float q, float hue);
};

} // namespace wxUtils
