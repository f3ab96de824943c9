// Screen pictures: the shared memory segment shows the screen exactly as
// the X socket does.
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/ScreenCaptureRoutes.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <cstddef>
#include <cstring>

namespace wxUtils::test {
namespace screen_capture_test {

TEST(ScreenCaptureTest, SharedMemoryPictureIsTheSocketsPixelForPixel)
{
    // Three coloured panels at rest: both routes read the same screen.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pictures", wxPoint(100, 100), wxSize(300, 200));
    const wxColour colours[] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};
    for (int i = 0; i < 3; ++i)
        (new wxPanel(frame, wxID_ANY, wxPoint(i * 100, 0), wxSize(100, 200)))->SetBackgroundColour(colours[i]);
    frame->Show();
    wxPoint middle;
    settleUntil([&] {
        middle = frame->ClientToScreen(wxPoint(150, 100)); // where the server put it, once mapped
        const wxImage screen = captureXScreenThroughSocket();
        return wxRect(screen.GetSize()).Contains(middle) && pixelAt(screen, middle.x, middle.y) == colours[1];
    });
    const wxImage shared = captureXScreenThroughSharedMemory();
    const wxImage socket = captureXScreenThroughSocket();
    frame->Destroy();
    settleFor(50);

    ASSERT_TRUE(shared.IsOk()) << "the local virtual X server shares memory";
    ASSERT_TRUE(socket.IsOk());
    ASSERT_EQ(shared.GetSize(), socket.GetSize());
    EXPECT_EQ(pixelAt(shared, middle.x, middle.y), colours[1]);
    EXPECT_EQ(pixelAt(shared, middle.x - 100, middle.y), colours[0]);
    EXPECT_EQ(pixelAt(shared, middle.x + 100, middle.y), colours[2]);
    const std::size_t bytes = static_cast<std::size_t>(shared.GetWidth()) * shared.GetHeight() * 3;
    EXPECT_EQ(std::memcmp(shared.GetData(), socket.GetData(), bytes), 0);
}

} // namespace screen_capture_test
} // namespace wxUtils::test
