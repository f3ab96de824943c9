/*
 * Builds a colour and a depth-stencil renderbuffer into one framebuffer and reads its pixels back.
 * The constructor puts back the caller's draw binding, but bind and readPixels leave this
 * framebuffer bound, so a caller that needs another one must bind it again.
 */
#include "platform/glutils/GLFramebuffer.h"

namespace KQGL {

GLFramebuffer::GLFramebuffer(int width, int height) : m_width(width), m_height(height)
{
    // Remembered so that making a framebuffer does not redirect the caller's drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_colour);
    glGenRenderbuffers(1, &m_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

GLFramebuffer::~GLFramebuffer()
{
    if (!isGLContextCurrent())
        return;
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(1, &m_colour);
    glDeleteRenderbuffers(1, &m_depthStencil);
}

void GLFramebuffer::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

void GLFramebuffer::readPixels(GLenum format, unsigned char* pixels) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are packed without padding. With GL's default alignment of 4, a GL_RGB row 3 pixels
    // wide would take 12 bytes instead of 9 and overrun a buffer sized for tight rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, format, GL_UNSIGNED_BYTE, pixels);
}

std::vector<unsigned char> GLFramebuffer::readRGBA() const
{
    std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    readPixels(GL_RGBA, pixels.data());
    return pixels;
}

} // namespace KQGL
