#pragma once
/// \file
/// The one way the library's OpenGL code includes GL: libepoxy's headers
/// first (they must precede any system GL header, and they resolve every
/// function, including the 3.3 core ones, for the current context), then the
/// toolkit's canvas.

#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <wx/glcanvas.h>
