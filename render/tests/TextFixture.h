#pragma once
/// \file
/// Test support for screen text: the renderer fixture with checks that
/// compare the image, pixel for pixel, with text laid out from the font's
/// glyph table (BitmapFont.h), outlined in black, on the background.

#include "render/BitmapFont.h"
#include "render/tests/RenderFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sg::test {

/// A line of text with the top-left corner of its first cell at pixel
/// (x, y) from the image's top-left corner.
struct PlacedText {
    std::wstring text;
    int x = 0;
    int y = 0;
};

/// The outline around text.
inline constexpr Colour kTextOutline{0, 0, 0};

class TextFixture : public RenderFixture {
protected:
    /// Whether a set glyph pixel of one of the texts covers pixel (x, y).
    static bool inked(const std::vector<PlacedText>& texts, int x, int y)
    {
        for (const PlacedText& placed : texts) {
            const int column = x - placed.x, row = y - placed.y;
            if (column < 0 || row < 0 || column >= BitmapFont::textWidth(placed.text))
                continue;
            const wchar_t character = placed.text[static_cast<size_t>(column / BitmapFont::kCellWidth)];
            if (BitmapFont::isSet(character, column % BitmapFont::kCellWidth, row))
                return true;
        }
        return false;
    }
    /// Whether pixel (x, y) is not inked but one of its eight neighbours is.
    static bool outlined(const std::vector<PlacedText>& texts, int x, int y)
    {
        if (inked(texts, x, y))
            return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inked(texts, x + dx, y + dy))
                    return true;
        return false;
    }
    /// The pixels of the rectangle from (left, top) to (right, bottom),
    /// both included and clipped to the image, that are not `ink` where
    /// the texts are set, the outline around those, and `paper` elsewhere.
    int mismatches(const std::vector<PlacedText>& texts, const Colour& ink, int left, int top, int right, int bottom,
                   const Colour& paper = kBackground) const
    {
        int count = 0;
        for (int y = std::max(top, 0); y <= std::min(bottom, pixelsHeight - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, pixelsWidth - 1); ++x) {
                const Colour& expected = inked(texts, x, y) ? ink : outlined(texts, x, y) ? kTextOutline : paper;
                count += !near(at(x, y), expected);
            }
        return count;
    }
    /// mismatches over the text's cells grown by `margin` pixels (beyond
    /// the outline with the default).
    int textMismatches(const PlacedText& placed, const Colour& ink, int margin = 2) const
    {
        return mismatches({placed}, ink, placed.x - margin, placed.y - margin,
                          placed.x + BitmapFont::textWidth(placed.text) - 1 + margin,
                          placed.y + BitmapFont::kCellHeight - 1 + margin);
    }
    /// How many pixels of the rectangle (clipped to the image) are `colour`.
    int count(const Colour& colour, int left, int top, int right, int bottom) const
    {
        int found = 0;
        for (int y = std::max(top, 0); y <= std::min(bottom, pixelsHeight - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, pixelsWidth - 1); ++x)
                found += near(at(x, y), colour);
        return found;
    }
};

} // namespace sg::test
