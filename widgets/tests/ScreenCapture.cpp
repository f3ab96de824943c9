// Compiled on its own (never in a unity batch): the X headers define
// macros such as Success and None.
#include "widgets/tests/ScreenCapture.h"
#include "widgets/tests/ScreenCaptureRoutes.h"

#include <wx/imagpng.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace wxUtils::test {

namespace {

/// The screen's pixels through a shared memory segment (MIT-SHM): the
/// server copies them straight into it. A plain XGetImage of a 1280 x 1024
/// screen sends 5 MB through the socket and cost about 0.12 s of the test's
/// CPU and 0.02 s of the server's per picture, and screen waits take
/// several pictures a second; through the segment it is a copy of a
/// millisecond or two. Made once per process (the segment is marked for
/// removal at once, so it goes when the process does) and again when the
/// screen's size changes.
class SharedScreenImage {
public:
    explicit SharedScreenImage(Display* display) : m_display(display) {}
    SharedScreenImage(const SharedScreenImage&) = delete;
    SharedScreenImage& operator=(const SharedScreenImage&) = delete;

    /// The screen now; null when the server cannot share memory with this
    /// process (a display elsewhere): XGetImage then.
    XImage* take(int width, int height)
    {
        if (m_refused)
            return nullptr;
        if (!m_image || m_image->width != width || m_image->height != height)
            m_refused = !attach(width, height);
        if (m_refused || !XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, 0, 0, AllPlanes))
            return nullptr;
        return m_image;
    }

private:
    bool attach(int width, int height)
    {
        detach();
        if (!XShmQueryExtension(m_display))
            return false;
        const int screen = DefaultScreen(m_display);
        m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen),
                                  static_cast<unsigned>(DefaultDepth(m_display, screen)), ZPixmap, nullptr, &m_segment,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!m_image)
            return false;
        m_segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * m_image->height,
                                 IPC_CREAT | 0600);
        if (m_segment.shmid < 0)
            return false;
        m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
        m_segment.readOnly = False;
        // A server that cannot reach the segment answers the attach with an
        // error: caught here instead of ending the process (the handler is
        // the process's, so the previous one comes back at once).
        s_attachFailed = false;
        const XErrorHandler previous = XSetErrorHandler(&SharedScreenImage::noteAttachError);
        const bool attached = m_segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(m_display, &m_segment);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        // Gone once both this process and the server let it go.
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
        m_attached = attached && !s_attachFailed;
        if (!m_attached)
            detach();
        return m_attached;
    }

    void detach()
    {
        if (!m_image)
            return;
        if (m_attached)
            XShmDetach(m_display, &m_segment);
        if (m_segment.shmaddr && m_segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(m_segment.shmaddr);
        m_image->data = nullptr; // the segment's, not Xlib's to free
        XDestroyImage(m_image);
        m_image = nullptr;
        m_attached = false;
        m_segment = {};
    }

    static int noteAttachError(Display*, XErrorEvent*)
    {
        s_attachFailed = true;
        return 0;
    }

    static inline bool s_attachFailed = false;
    Display* m_display;
    XShmSegmentInfo m_segment{};
    XImage* m_image = nullptr;
    bool m_attached = false;
    bool m_refused = false;
};

/// Copies `shot`'s pixels into an RGB image.
wxImage rgbImage(XImage* shot, int width, int height)
{
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    // The usual 24-bit screen comes as 32-bit little-endian words
    // (0x00RRGGBB), read straight from the image's rows; any other layout
    // pixel by pixel.
    const bool plain = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst && shot->red_mask == 0xff0000 &&
                       shot->green_mask == 0xff00 && shot->blue_mask == 0xff;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(shot->data) + static_cast<long>(y) * shot->bytes_per_line;
        for (int x = 0; x < width; ++x, rgb += 3) {
            if (plain) {
                rgb[0] = row[4 * x + 2];
                rgb[1] = row[4 * x + 1];
                rgb[2] = row[4 * x];
                continue;
            }
            const unsigned long pixel = XGetPixel(shot, x, y);
            rgb[0] = static_cast<unsigned char>((pixel & shot->red_mask) >> 16);
            rgb[1] = static_cast<unsigned char>((pixel & shot->green_mask) >> 8);
            rgb[2] = static_cast<unsigned char>(pixel & shot->blue_mask);
        }
    }
    return image;
}

/// The process's one connection to the X server for pictures: a test
/// takes pictures many times a second, and a loaded X server may refuse
/// connections opened and closed at that rate.
Display* pictureDisplay()
{
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

/// The root window's size, or false without a display.
bool screenSize(Display* display, int& width, int& height)
{
    if (!display)
        return false;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, DefaultRootWindow(display), &attributes);
    width = attributes.width;
    height = attributes.height;
    return true;
}

} // namespace

wxImage captureXScreenThroughSharedMemory()
{
    Display* const display = pictureDisplay();
    int width = 0, height = 0;
    if (!screenSize(display, width, height))
        return wxImage();
    static SharedScreenImage shared(display);
    XImage* shot = shared.take(width, height);
    return shot ? rgbImage(shot, width, height) : wxImage();
}

wxImage captureXScreenThroughSocket()
{
    Display* const display = pictureDisplay();
    int width = 0, height = 0;
    if (!screenSize(display, width, height))
        return wxImage();
    XImage* shot = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!shot)
        return wxImage();
    wxImage image = rgbImage(shot, width, height);
    XDestroyImage(shot);
    return image;
}

wxImage captureXScreen()
{
    wxImage picture = captureXScreenThroughSharedMemory();
    return picture.IsOk() ? picture : captureXScreenThroughSocket();
}

bool savePicturePng(const wxImage& picture, const std::string& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage fast = picture; // shares the pixels; the options are the copy's
    fast.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 1);
    constexpr int kNoFilter = 0x08; // libpng's PNG_FILTER_NONE
    fast.SetOption(wxIMAGE_OPTION_PNG_FILTER, kNoFilter);
    return fast.SaveFile(path, wxBITMAP_TYPE_PNG);
}

} // namespace wxUtils::test
