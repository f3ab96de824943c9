#pragma once
/// \file
/// wxUtils::OffscreenTarget: a framebuffer object with an RGBA colour and a
/// depth-stencil renderbuffer of a fixed size, made in the context that is
/// current at construction. Its destructor deletes the GL objects and must
/// run with that context (or one sharing with it) current.

#include "widgets/gl/GLHeaders.h"

namespace wxUtils {

class OffscreenTarget {
public:
    /// Makes the framebuffer; `isComplete` tells whether the driver took it.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool isComplete() const { return m_complete; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Binds the framebuffer for drawing and reading.
    void bind() const;
    /// Reads all pixels, bottom row first, as tightly packed bytes in
    /// `GL_RGB` or `GL_BGR` order into `pixels` (width × height × 3 bytes).
    void read(unsigned char* pixels, bool bgrOrder) const;

private:
    int m_width;
    int m_height;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depthStencil = 0;
    bool m_complete = false;
};

} // namespace wxUtils
