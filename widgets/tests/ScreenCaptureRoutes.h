#pragma once
/// \file
/// The two ways captureXScreen (ScreenCapture.h) reads the X screen, for
/// the test that shows they agree: through a shared memory segment (its
/// fast path) and through the X socket (what it falls back to).

#include <wx/image.h>

namespace wxUtils::test {

/// The X screen through an MIT-SHM segment; an invalid image when the
/// server cannot share memory with this process or there is no display.
wxImage captureXScreenThroughSharedMemory();
/// The X screen through XGetImage on the socket; an invalid image without
/// a display.
wxImage captureXScreenThroughSocket();

} // namespace wxUtils::test
