#pragma once
/// \file
/// wxUtils::SharedGLContext: the one OpenGL 3.3 core context that every
/// canvas of the process draws with, so GL objects (buffers, programs,
/// framebuffers) made through one window serve all of them.
///
/// The context is owned by a hidden canvas in a hidden frame that lives for
/// the whole run: closing any viewport window never takes the context, nor
/// the objects a renderer made in it, with it. The hidden frame never keeps
/// the application from exiting; the toolkit deletes it with the other
/// top-level windows at clean-up, and the context with it.

#include "widgets/gl/GLHeaders.h"

namespace wxUtils {

class SharedGLContext {
public:
    /// The pixel format every canvas is created with: RGBA, double-buffered,
    /// 24-bit depth, 8-bit stencil.
    static const wxGLAttributes& pixelFormat();
    /// The shared context, made on first use with the hidden canvas; null
    /// when the display offers no OpenGL 3.3 core context (then logged
    /// once). Owned by the hidden canvas; never delete it.
    static wxGLContext* get();
};

} // namespace wxUtils
