#pragma once
/// \file
/// KQGL::GLFramebuffer: a framebuffer object of a fixed size with an RGBA
/// colour and a depth-stencil renderbuffer, what off-screen frames, images
/// and picking draw into. It is made in the context current at construction
/// and deletes its objects in its destructor, which must run with that
/// context (or one sharing with it) current; with no context current at all
/// (the context is already gone) the objects are left to die with it.
///
/// GL functions come through libepoxy, which resolves the 3.3 core ones for
/// whatever context is current.

#include <epoxy/gl.h>

#include <vector>

namespace KQGL {

/// True when some OpenGL context (GLX or EGL) is current on this thread.
bool isGLContextCurrent();

class GLFramebuffer {
public:
    /// Makes the framebuffer; `isComplete` tells whether the driver took it.
    GLFramebuffer(int width, int height);
    ~GLFramebuffer();
    GLFramebuffer(const GLFramebuffer&) = delete;
    GLFramebuffer& operator=(const GLFramebuffer&) = delete;

    bool isComplete() const { return m_complete; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Binds it for drawing and reading.
    void bind() const;
    /// Reads every pixel, bottom row first, tightly packed in `format`
    /// (GL_RGBA, GL_RGB, GL_BGR...) into `pixels`, which must hold
    /// width × height pixels of that format.
    void readPixels(GLenum format, unsigned char* pixels) const;
    /// The RGBA bytes of every pixel, bottom row first.
    std::vector<unsigned char> readRGBA() const;

private:
    int m_width;
    int m_height;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depthStencil = 0;
    bool m_complete = false;
};

} // namespace KQGL
