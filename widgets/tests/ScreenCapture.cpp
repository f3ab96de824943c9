// Compiled on its own (never in a unity batch): the X headers define
// macros such as Success and None.
#include "widgets/tests/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace wxUtils::test {

wxImage captureXScreen()
{
    // One connection for the process: a test takes pictures many times a
    // second, and a loaded X server may refuse connections opened and
    // closed at that rate.
    static Display* const display = XOpenDisplay(nullptr);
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
        unsigned char* rgb = image.GetData();
        // The usual 24-bit screen comes as 32-bit little-endian words
        // (0x00RRGGBB), read straight from the image's rows; any other
        // layout pixel by pixel.
        const bool plain = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst && shot->red_mask == 0xff0000 &&
                           shot->green_mask == 0xff00 && shot->blue_mask == 0xff;
        for (int y = 0; y < attributes.height; ++y) {
            const auto* row = reinterpret_cast<const unsigned char*>(shot->data) + static_cast<long>(y) * shot->bytes_per_line;
            for (int x = 0; x < attributes.width; ++x, rgb += 3) {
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
        XDestroyImage(shot);
    }
    return image;
}

} // namespace wxUtils::test
