#pragma once
/// \file
/// A picture of the whole X screen, read from the X server on a connection
/// of its own, so that it shows every process's windows as they are now
/// (the toolkit's screen context keeps the first picture it took).

#include <wx/image.h>

#include <string>

namespace wxUtils::test {

/// The X screen as an RGB image; an invalid image without a display.
wxImage captureXScreen();

/// Saves a screen picture as the PNG file `path`; false when it cannot.
/// Compressed fast and unfiltered: the tests keep a picture at most steps,
/// and zlib's default level with libpng's filter search took about twice
/// as long for files of about the same size (a screen is mostly flat).
bool savePicturePng(const wxImage& picture, const std::string& path);

} // namespace wxUtils::test
