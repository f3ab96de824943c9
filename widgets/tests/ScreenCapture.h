#pragma once
/// \file
/// A picture of the whole X screen, read from the X server on a connection
/// of its own, so that it shows every process's windows as they are now
/// (the toolkit's screen context keeps the first picture it took).

#include <wx/image.h>

namespace wxUtils::test {

/// The X screen as an RGB image; an invalid image without a display.
wxImage captureXScreen();

} // namespace wxUtils::test
