// Compiled on its own (never in a unity batch): the X headers define
// macros such as Success and None.
#include "widgets/tests/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace wxUtils::test {

wxImage captureXScreen()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxImage();
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* shot = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    wxImage image;
    if (shot) {
        image.Create(attributes.width, attributes.height);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                image.SetRGB(x, y, static_cast<unsigned char>((pixel & shot->red_mask) >> 16),
                             static_cast<unsigned char>((pixel & shot->green_mask) >> 8),
                             static_cast<unsigned char>(pixel & shot->blue_mask));
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

} // namespace wxUtils::test
