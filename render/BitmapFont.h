#pragma once
/// \file
/// sg::BitmapFont: the renderer's built-in font, so screen text needs no
/// font library. Each printable ASCII character (32 to 126) is a glyph of
/// 5 x 9 pixels in a cell of `kCellWidth` x `kCellHeight`: a blank row above
/// it and a blank column after it keep lines and characters apart.
/// Capitals and digits take the glyph's top seven rows; descenders (g, j,
/// p, q, y, and the tails of ',' and ';') the two below.
///
/// The glyphs are gathered in one atlas image, `kAtlasColumns` cells a row
/// in character order, which TextPainter uploads as a texture.

#include <string_view>
#include <vector>

namespace sg {

class BitmapFont {
public:
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 10;
    static constexpr char kFirst = ' ';
    static constexpr char kLast = '~';
    static constexpr int kGlyphCount = kLast - kFirst + 1;
    static constexpr int kAtlasColumns = 16;
    static constexpr int kAtlasRows = (kGlyphCount + kAtlasColumns - 1) / kAtlasColumns;
    static constexpr int kAtlasWidth = kAtlasColumns * kCellWidth;
    static constexpr int kAtlasHeight = kAtlasRows * kCellHeight;

    /// The character drawn for `character`: itself when printable ASCII,
    /// else '?'.
    static char drawnCharacter(wchar_t character);
    /// Whether pixel (x, y) of the cell of `character` (from its top-left
    /// corner, as drawn: see drawnCharacter) is set; false outside the cell.
    static bool isSet(wchar_t character, int x, int y);
    /// The atlas: kAtlasWidth x kAtlasHeight bytes, rows from the top, 255
    /// where a glyph is set and 0 elsewhere; character c's cell is at
    /// column (c - kFirst) % kAtlasColumns, row (c - kFirst) / kAtlasColumns.
    static std::vector<unsigned char> atlas();
    /// The width in pixels of `text` drawn on one line.
    static int textWidth(std::wstring_view text) { return int(text.size()) * kCellWidth; }
};

} // namespace sg
