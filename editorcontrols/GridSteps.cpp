/*
 * Picks grid positions and writes their labels. gridLines turns a spacing in pixels into a
 * smallest step in range units, has roundStep raise it to a round number and lists the multiples
 * in range; gridLabel formats one such value.
 */
#include "editorcontrols/GridSteps.h"

#include <charconv>
#include <cmath>
#include <string>

namespace wxUtils {

double roundStep(double minimum)
{
    if (!(minimum > 0.0) || !std::isfinite(minimum))
        return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(minimum)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= minimum * (1.0 - 1e-9))
            return factor * power;
    return 10.0 * power;
}

std::vector<float> gridLines(float start, float end, int pixels, int minimumSpacing)
{
    std::vector<float> lines;
    if (!(end > start) || pixels <= 0 || minimumSpacing <= 0)
        return lines;
    // A range of 0 to 100 over 500 pixels at a spacing of 60 asks for 12, which roundStep raises
    // to 20, giving 0, 20 and so on to 100.
    const double step = roundStep((static_cast<double>(end) - start) * minimumSpacing / pixels);
    const double first = std::ceil(start / step);
    const double last = std::floor(end / step);
    // The step keeps lines at least minimumSpacing apart, so at most
    // pixels / minimumSpacing + 1 of them.
    for (double k = first; k <= last; k += 1.0)
        lines.push_back(static_cast<float>(k * step));
    return lines;
}

wxString gridLabel(float value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                       std::chars_format::fixed, 4);
    std::string text(buffer, written.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // Minus zero does arrive: gridLines gets it from ceil(-0.5), and tiny negative values round to
    // it.
    if (text == "-0")
        text = "0";
    return wxString(text);
}

} // namespace wxUtils
