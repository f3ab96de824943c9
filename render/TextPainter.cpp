#include "render/TextPainter.h"

#include "render/BitmapFont.h"

#include <vector>

namespace sg {

namespace {

/// Corners in viewport pixels (y downward) with their atlas texels, and
/// the atlas texel of the top-left corner of the character's cell.
const char* const kTextVertexShader = R"(#version 330 core
layout(location = 0) in vec4 pixelAndTexel;
layout(location = 1) in vec2 cellCorner;
uniform vec2 viewportSize;
out vec2 texel;
flat out ivec2 cell;
void main()
{
    vec2 pixel = pixelAndTexel.xy;
    gl_Position = vec4(2.0 * pixel.x / viewportSize.x - 1.0, 1.0 - 2.0 * pixel.y / viewportSize.y, 0.0, 1.0);
    texel = pixelAndTexel.zw;
    cell = ivec2(cellCorner);
}
)";

/// The texel under the pixel's centre, read exactly (no filtering): a set
/// one in the text's colour, an unset one touching a set one of its cell
/// (its eight neighbours) in the outline's, any other discarded.
const char* const kTextFragmentShader = R"(#version 330 core
in vec2 texel;
flat in ivec2 cell;
uniform sampler2D font;
uniform vec4 colour;
uniform ivec2 cellSize;
out vec4 fragmentColour;
bool isSet(ivec2 at)
{
    ivec2 local = at - cell;
    if (local.x < 0 || local.y < 0 || local.x >= cellSize.x || local.y >= cellSize.y)
        return false;
    return texelFetch(font, at, 0).r > 0.5;
}
void main()
{
    ivec2 at = ivec2(floor(texel));
    if (isSet(at)) {
        fragmentColour = colour;
        return;
    }
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (isSet(at + ivec2(dx, dy))) {
                fragmentColour = vec4(0.0, 0.0, 0.0, colour.a);
                return;
            }
    discard;
}
)";

/// Pixel, texel and the cell's corner.
constexpr int kFloatsPerVertex = 6;

} // namespace

TextPainter::TextPainter()
    : m_program(kTextVertexShader, kTextFragmentShader), m_viewportLocation(m_program.uniform("viewportSize")),
      m_colourLocation(m_program.uniform("colour")), m_fontLocation(m_program.uniform("font")),
      m_cellSizeLocation(m_program.uniform("cellSize"))
{
    const std::vector<unsigned char> atlas = BitmapFont::atlas();
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texel row 0 is the atlas's top row, as the shader reads it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, BitmapFont::kAtlasWidth, BitmapFont::kAtlasHeight, 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &m_array);
    glGenBuffers(1, &m_buffer);
    glBindVertexArray(m_array);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TextPainter::~TextPainter()
{
    if (!isGLContextCurrent())
        return;
    glDeleteTextures(1, &m_texture);
    glDeleteBuffers(1, &m_buffer);
    glDeleteVertexArrays(1, &m_array);
}

bool TextPainter::draw(std::wstring_view text, int x, int y, const float colour[4], int width, int height) const
{
    if (text.empty() || width <= 0 || height <= 0 || !isValid())
        return false;
    constexpr float cellWidth = BitmapFont::kCellWidth, cellHeight = BitmapFont::kCellHeight;
    std::vector<float> vertices;
    vertices.reserve(text.size() * 6 * kFloatsPerVertex);
    const float top = float(y), bottom = top + cellHeight;
    float left = float(x);
    for (const wchar_t character : text) {
        const int index = BitmapFont::drawnCharacter(character) - BitmapFont::kFirst;
        const float u = float(index % BitmapFont::kAtlasColumns) * cellWidth;
        const float v = float(index / BitmapFont::kAtlasColumns) * cellHeight;
        const float right = left + cellWidth;
        // The cell as two triangles, a pixel wider all round for the
        // outline, its corners on the atlas's texels of the same places.
        const auto corner = [&](float pixelX, float pixelY) {
            vertices.insert(vertices.end(), {pixelX, pixelY, u + pixelX - left, v + pixelY - top, u, v});
        };
        corner(left - 1, top - 1);
        corner(right + 1, top - 1);
        corner(right + 1, bottom + 1);
        corner(left - 1, top - 1);
        corner(right + 1, bottom + 1);
        corner(left - 1, bottom + 1);
        left = right;
    }

    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(m_program.id());
    glUniform2f(m_viewportLocation, float(width), float(height));
    glUniform4fv(m_colourLocation, 1, colour);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glUniform1i(m_fontLocation, 0);
    glUniform2i(m_cellSizeLocation, BitmapFont::kCellWidth, BitmapFont::kCellHeight);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(m_array);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / kFloatsPerVertex));
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    return true;
}

} // namespace sg
