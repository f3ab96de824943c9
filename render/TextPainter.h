#pragma once
/// \file
/// sg::TextPainter: draws lines of text over a viewport in the built-in
/// bitmap font (BitmapFont.h), pixel for pixel, one draw call a string.
///
/// The font's atlas is uploaded once as a texture; a string becomes two
/// triangles a character, placed on whole pixels so each texel lands on
/// exactly one pixel. Each set pixel of a glyph takes the text's colour,
/// and the pixels around it (its eight neighbours, also those just outside
/// the cell) black, so the text reads over any scene; the rest is left as
/// it was. Characters outside printable ASCII draw as '?'.
///
/// Ownership: like the renderer's other GL objects (GLObjects.h), made in
/// the context current at construction and deleted with it current (left
/// to die with the context when none is).

#include "render/GLObjects.h"

#include <string_view>

namespace sg {

class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    /// Whether the program compiled and the font's texture was made.
    bool isValid() const { return m_program.isValid() && m_texture != 0; }

    /// Draws `text` on one line with the top-left corner of its first cell
    /// at pixel (x, y) of a viewport of `width` x `height` pixels (from the
    /// top-left corner, y downward), in `colour` outlined in black, over
    /// everything drawn (no depth test; the depth test's state is kept).
    /// Whether it drew
    /// (nothing for empty text, an empty viewport or an invalid painter).
    bool draw(std::wstring_view text, int x, int y, const float colour[4], int width, int height) const;

private:
    GLProgram m_program;
    GLint m_viewportLocation;
    GLint m_colourLocation;
    GLint m_fontLocation;
    GLint m_cellSizeLocation;
    GLuint m_texture = 0;
    GLuint m_array = 0;
    GLuint m_buffer = 0;
};

} // namespace sg
