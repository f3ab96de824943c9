// The OpenGL canvas: the render sequence and its callbacks, lazy GL object
// set-up, the surface size, off-screen rendering into images, and the shared
// context outliving the windows that draw with it. Each test saves what the
// canvas drew as a PNG screenshot.
// gtest comes before the GL headers, whose X11 macros (None, Success) would
// break it.
#include <gtest/gtest.h>

#include "widgets/gl/RawGLCanvas.h"
#include "widgets/gl/SharedGLContext.h"

#include "widgets/tests/SettleUntil.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <string>
#include <utility>
#include <vector>

namespace wxUtils {
namespace raw_gl_canvas_test {

/// Clears its surface to a background colour and its left half to green,
/// and counts what the base calls.
class ProbeCanvas : public RawGLCanvas {
public:
    using RawGLCanvas::RawGLCanvas;
    void initGLObjects() override { ++inits; }
    void doRender() override
    {
        ++renders;
        glViewport(0, 0, getWidth(), getHeight());
        glDisable(GL_SCISSOR_TEST);
        glClearColor(background[0], background[1], background[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, getWidth() / 2, getHeight());
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    void resize(int width, int height) override { sizes.emplace_back(width, height); }

    float background[3] = {1.0f, 0.0f, 0.0f};
    int inits = 0;
    int renders = 0;
    std::vector<std::pair<int, int>> sizes;
};

/// Records the order in which the callbacks hear of a frame.
struct OrderCallback : VEKRenderCallback {
    OrderCallback(std::string* sharedLog, char ownTag) : log(sharedLog), tag(ownTag) {}
    void PreRenderCallback(void* canvas) override
    {
        *log += '<';
        *log += tag;
        lastCanvas = canvas;
    }
    void PostRenderCallback(void*) override
    {
        *log += tag;
        *log += '>';
    }
    std::string* log;
    char tag;
    void* lastCanvas = nullptr;
};

using wxUtils::test::settleUntil;

/// Renders the canvas off screen at its client size and saves it.
void saveScreenshot(RawGLCanvas& canvas, const std::string& name)
{
    const wxSize size = canvas.GetClientSize();
    wxImage image(size.GetWidth(), size.GetHeight());
    canvas.createContextForBitmap(image);
    ASSERT_TRUE(canvas.writeToBitmap(image, false)) << name;
    canvas.releaseContextForBitmap(image);
    const wxString folder = KALVORA_SCREENSHOT_DIR;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(image.SaveFile(folder + "/RawGLCanvas_" + name + ".png", wxBITMAP_TYPE_PNG));
}

/// The colour of one pixel of an image, as bytes.
std::vector<int> pixelAt(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

class RawGLCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "GL canvas", wxDefaultPosition, wxSize(240, 180));
        canvas = new ProbeCanvas(frame);
    }
    void TearDown() override { frame->Destroy(); }
    void showAndSettle()
    {
        frame->Show();
        settleUntil([this] { return canvas->hasGLContext() && canvas->getWidth() > 0; });
        ASSERT_TRUE(canvas->hasGLContext()) << "no OpenGL 3.3 core context on this display";
    }
    wxFrame* frame = nullptr;
    ProbeCanvas* canvas = nullptr;
};

TEST_F(RawGLCanvasTest, WithoutAContextRenderingCallsNothing)
{
    std::string log;
    OrderCallback callback(&log, 'a');
    canvas->registerRenderCallback(&callback);
    ASSERT_FALSE(canvas->hasGLContext()); // the frame was never shown
    canvas->render();
    EXPECT_EQ(log, "");
    EXPECT_EQ(canvas->renders, 0);
    EXPECT_EQ(canvas->inits, 0);

    wxImage image(8, 8);
    canvas->createContextForBitmap(image); // nothing to make it in
    EXPECT_FALSE(canvas->writeToBitmap(image, false));
    canvas->unregisterRenderCallback(&callback);

    showAndSettle();
    saveScreenshot(*canvas, "without_context_then_shown");
}

TEST_F(RawGLCanvasTest, CallbacksFrameEachRenderInRegistrationOrder)
{
    std::string log;
    OrderCallback first(&log, 'a');
    OrderCallback second(&log, 'b');
    canvas->registerRenderCallback(&first);
    canvas->registerRenderCallback(&second);
    canvas->registerRenderCallback(&first);
    showAndSettle();
    log.clear();
    const int rendersBefore = canvas->renders;
    canvas->render();
    EXPECT_EQ(log, "<a<b<aa>b>a>");
    EXPECT_EQ(canvas->renders, rendersBefore + 1);
    EXPECT_EQ(first.lastCanvas, static_cast<void*>(canvas));

    canvas->unregisterRenderCallback(&first); // one registration of two
    canvas->unregisterRenderCallback(nullptr); // absent: nothing
    log.clear();
    canvas->render();
    EXPECT_EQ(log, "<b<ab>a>");
    canvas->unregisterRenderCallback(&first);
    canvas->unregisterRenderCallback(&second);
    saveScreenshot(*canvas, "callbacks");
}

TEST_F(RawGLCanvasTest, GLObjectsAreInitialisedOnceUnderPaintAndSize)
{
    showAndSettle();
    frame->SetSize(wxSize(320, 200)); // a size and a paint event together
    canvas->Refresh();
    settleUntil([this] { return canvas->getWidth() == canvas->GetClientSize().GetWidth(); });
    canvas->render();
    EXPECT_EQ(canvas->inits, 1);
    EXPECT_GE(canvas->renders, 1);
    const wxSize client = canvas->GetClientSize();
    EXPECT_EQ(canvas->getWidth(), client.GetWidth());
    EXPECT_EQ(canvas->getHeight(), client.GetHeight());
    ASSERT_FALSE(canvas->sizes.empty());
    EXPECT_EQ(canvas->sizes.back(), std::make_pair(client.GetWidth(), client.GetHeight()));
    saveScreenshot(*canvas, "initialised_once");
}

TEST_F(RawGLCanvasTest, WriteToBitmapWithoutAFramebufferIsFalseAndDrawsNothing)
{
    showAndSettle();
    const int rendersBefore = canvas->renders;
    wxImage image(16, 16);
    EXPECT_FALSE(canvas->writeToBitmap(image, false));
    EXPECT_EQ(canvas->renders, rendersBefore);

    // An image whose size changed after its framebuffer was made is refused,
    // not overrun.
    canvas->createContextForBitmap(image);
    image.Resize(wxSize(32, 32), wxPoint(0, 0));
    EXPECT_FALSE(canvas->writeToBitmap(image, false));
    EXPECT_EQ(canvas->renders, rendersBefore);
    canvas->releaseContextForBitmap(image);
    EXPECT_EQ(canvas->renders, rendersBefore + 2); // released, then two frames
    EXPECT_FALSE(canvas->writeToBitmap(image, false));
    saveScreenshot(*canvas, "write_without_framebuffer");
}

// Reading the front buffer of whatever context was current gave the
// window's last frame at the window's size; the frame must be the one just
// drawn at the image's size.
TEST_F(RawGLCanvasTest, WriteToBitmapReadsTheFrameJustDrawnAtTheImagesSizeAndRestoresTheSize)
{
    showAndSettle();
    canvas->background[0] = 0.0f; // the window shows blue
    canvas->background[2] = 1.0f;
    canvas->render();

    canvas->background[0] = 1.0f; // the image shows red
    canvas->background[2] = 0.0f;
    wxImage image(64, 40);
    canvas->createContextForBitmap(image);
    canvas->sizes.clear();
    ASSERT_TRUE(canvas->writeToBitmap(image, false));
    const std::vector<int> green{0, 255, 0};
    const std::vector<int> red{255, 0, 0};
    const struct {
        int x, y;
        std::vector<int> colour;
    } cases[] = {{0, 0, green}, {31, 39, green}, {32, 0, red}, {63, 39, red}, {10, 20, green}, {50, 20, red}};
    for (const auto& probe : cases)
        EXPECT_EQ(pixelAt(image, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;

    ASSERT_TRUE(canvas->writeToBitmap(image, true)); // BGR order swaps the bytes
    EXPECT_EQ(pixelAt(image, 63, 0), (std::vector<int>{0, 0, 255}));

    const wxSize client = canvas->GetClientSize();
    EXPECT_EQ(canvas->getWidth(), client.GetWidth());
    EXPECT_EQ(canvas->getHeight(), client.GetHeight());
    ASSERT_EQ(canvas->sizes.size(), 4u);
    EXPECT_EQ(canvas->sizes[0], std::make_pair(64, 40));
    EXPECT_EQ(canvas->sizes[3], std::make_pair(client.GetWidth(), client.GetHeight()));
    canvas->releaseContextForBitmap(image);
    saveScreenshot(*canvas, "write_to_bitmap");
}

// The shared context belonged to the first window: closing it took the
// context and every object made in it.
TEST_F(RawGLCanvasTest, TheSharedContextAndItsObjectsOutliveTheFirstWindow)
{
    showAndSettle();
    wxGLContext* shared = SharedGLContext::get();
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(canvas->makeCurrent());
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    frame->Destroy();
    wxYield();

    frame = new wxFrame(nullptr, wxID_ANY, "second GL canvas", wxDefaultPosition, wxSize(200, 150));
    canvas = new ProbeCanvas(frame);
    showAndSettle();
    EXPECT_EQ(SharedGLContext::get(), shared);
    ASSERT_TRUE(canvas->makeCurrent());
    EXPECT_EQ(glIsBuffer(buffer), GL_TRUE);
    glDeleteBuffers(1, &buffer);
    saveScreenshot(*canvas, "second_window");
}

} // namespace raw_gl_canvas_test
} // namespace wxUtils
