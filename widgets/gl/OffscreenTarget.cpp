/*
 * Draws into renderbuffers instead of a window and copies the result to memory. The constructor
 * allocates the storage and records whether the framebuffer is complete; after that `bind` directs
 * drawing there and `read` fetches the colour pixels. All of it needs a current GL context.
 */
#include "widgets/gl/OffscreenTarget.h"

namespace wxUtils {

OffscreenTarget::OffscreenTarget(int width, int height) : m_width(width), m_height(height)
{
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
    // Puts back the framebuffer that was bound before, so making a target does not redirect the
    // caller's drawing. The renderbuffer binding is left at 0.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

OffscreenTarget::~OffscreenTarget()
{
    if (!glXGetCurrentContext())
        return; // no context to delete them in: they die with their context
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(1, &m_colour);
    glDeleteRenderbuffers(1, &m_depthStencil);
}

void OffscreenTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

void OffscreenTarget::read(unsigned char* pixels, bool bgrOrder) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are padded to 4 bytes by default; with 1, a row 3 pixels wide takes 9 bytes, not 12.
    // This setting and the read binding stay changed afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, bgrOrder ? GL_BGR : GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glFinish();
}

} // namespace wxUtils
