// Screen text: every glyph of the built-in font lands pixel for pixel in
// its cell, in the string's colour with a black outline and over the
// scene's depth, touching nothing else; characters outside printable ASCII
// draw as '?'.
#include "render/TextPainter.h"

#include "render/tests/ScreenshotPNG.h"
#include "render/tests/TextFixture.h"

#include <gtest/gtest.h>

namespace sg {
namespace text_painter_test {

using test::Colour;
using test::PlacedText;

class TextPainterTest : public test::TextFixture {
protected:
    /// Draws the texts in `colour` over the background, with the depth
    /// buffer cleared to the nearest depth and the depth test on (as over
    /// a drawn scene), and keeps the pixels.
    void paint(const std::vector<PlacedText>& texts, const float colour[4])
    {
        GLFramebuffer target(kWidth, kHeight);
        ASSERT_TRUE(target.isComplete());
        target.bind();
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClearDepth(0.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        TextPainter painter;
        ASSERT_TRUE(painter.isValid());
        for (const PlacedText& placed : texts)
            EXPECT_TRUE(painter.draw(placed.text, placed.x, placed.y, colour, kWidth, kHeight));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the depth test's state is kept";
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClearDepth(1.0);
        pixels = target.readRGBA();
        pixelsWidth = target.width();
        pixelsHeight = target.height();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

// The whole font in six lines of sixteen, and a line cut by the image's
// left and bottom edges: the image is the glyph table's pixels in the
// string's colour, black around them and the background everywhere else.
TEST_F(TextPainterTest, EveryGlyphLandsOnItsCellPixelForPixel)
{
    std::vector<PlacedText> texts;
    for (int line = 0; line < 6; ++line) {
        std::wstring text;
        for (int i = 0; i < 16 && line * 16 + i < BitmapFont::kGlyphCount; ++i)
            text += static_cast<wchar_t>(BitmapFont::kFirst + line * 16 + i);
        texts.push_back({text, 3 + line % 2, 2 + line * BitmapFont::kCellHeight});
    }
    texts.push_back({L"gjpqy, cut off", -4, kHeight - 6});
    const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    paint(texts, colour);
    test::saveScreenshot("TextPainter_font", pixels, pixelsWidth, pixelsHeight);
    EXPECT_EQ(mismatches(texts, Colour{255, 128, 64}, 0, 0, kWidth - 1, kHeight - 1), 0);
}

TEST_F(TextPainterTest, CharactersOutsidePrintableAsciiDrawAsQuestionMarks)
{
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    paint({{L"a\u00e9\u4e2d\tb\u007f", 10, 20}}, colour);
    const std::vector<unsigned char> drawn = pixels;
    paint({{L"a???b?", 10, 20}}, colour);
    EXPECT_EQ(drawn, pixels);
    EXPECT_EQ(textMismatches({L"a???b?", 10, 20}, Colour{255, 255, 255}), 0);
}

} // namespace text_painter_test
} // namespace sg
