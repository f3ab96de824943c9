/*
 * A canvas that draws through the shared GL context, both to its window and into images. Paint
 * events lead to `render`, which tells the callbacks, sets up GL objects once, draws and swaps.
 * For an image the calls go in order: `createContextForBitmap`, `writeToBitmap`,
 * `releaseContextForBitmap`. Both paths use `doRender` and the size in `m_width` and `m_height`,
 * which size and show events keep up to date and `writeToBitmap` replaces for a while.
 */
#include "widgets/gl/RawGLCanvas.h"

#include "platform/glutils/GLFramebuffer.h"
#include "widgets/gl/SharedGLContext.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(RawGLCanvas, wxGLCanvas);

RawGLCanvas::RawGLCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : wxGLCanvas(parent, SharedGLContext::pixelFormat(), id, pos, size, style, name),
      m_context(SharedGLContext::get())
{
    Bind(wxEVT_PAINT, &RawGLCanvas::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {}); // nothing erased: no flicker
    Bind(wxEVT_SIZE, &RawGLCanvas::onSize, this);
    Bind(wxEVT_SHOW, &RawGLCanvas::onShow, this);
}

RawGLCanvas::~RawGLCanvas()
{
    // The framebuffers belong to the shared context: delete them with it
    // current (the window still exists here). Without one, they die with it.
    if (!m_bitmapTargets.empty())
        makeCurrent();
    m_bitmapTargets.clear();
}

void RawGLCanvas::registerRenderCallback(VEKRenderCallback* callback)
{
    m_callbacks.push_back(callback);
}

// Removes one entry; a callback registered twice stays registered once, and an unknown one is
// ignored.
void RawGLCanvas::unregisterRenderCallback(VEKRenderCallback* callback)
{
    const auto found = std::find(m_callbacks.begin(), m_callbacks.end(), callback);
    if (found != m_callbacks.end())
        m_callbacks.erase(found);
}

bool RawGLCanvas::hasGLContext() const
{
    // The X window does not exist until the canvas is realised, and a context cannot be made
    // current on it before then.
    return m_context && GetXWindow() != 0;
}

bool RawGLCanvas::makeCurrent()
{
    return hasGLContext() && m_context->SetCurrent(*this);
}

void RawGLCanvas::render()
{
    if (!hasGLContext())
        return;
    // Copies: a callback may unregister itself while being told.
    const std::vector<VEKRenderCallback*> callbacks = m_callbacks;
    // As the copy is walked, a callback unregistered during this call is still called later in it
    // and must live until `render` returns.
    for (VEKRenderCallback* callback : callbacks)
        callback->PreRenderCallback(this);
    makeCurrent();
    if (!m_glObjectsInitialised) {
        // Waits for the first render because GL objects need a current context, which the
        // constructor cannot count on.
        m_glObjectsInitialised = true;
        initGLObjects();
    }
    doRender();
    SwapBuffers();
    for (VEKRenderCallback* callback : callbacks)
        callback->PostRenderCallback(this);
}

void RawGLCanvas::createContextForBitmap(wxImage& bitmap, int)
{
    if (!bitmap.IsOk() || !makeCurrent())
        return;
    auto target = std::make_unique<KQGL::GLFramebuffer>(bitmap.GetWidth(), bitmap.GetHeight());
    if (!target->isComplete()) {
        wxLogError("Unable to create an off-screen framebuffer of %d x %d pixels.", bitmap.GetWidth(),
                   bitmap.GetHeight());
        return;
    }
    // The key is the image's address, so the later calls need the very same `wxImage` object, not
    // a copy. A second call for it replaces the target.
    m_bitmapTargets[&bitmap] = std::move(target);
}

bool RawGLCanvas::writeToBitmap(wxImage& bitmap, bool bgrOrder)
{
    const auto found = m_bitmapTargets.find(&bitmap);
    if (found == m_bitmapTargets.end())
        return false;
    const KQGL::GLFramebuffer& target = *found->second;
    // The image must still have the size its target was made with, since the rows are copied
    // straight into its data.
    if (!bitmap.IsOk() || bitmap.GetWidth() != target.width() || bitmap.GetHeight() != target.height() ||
        !makeCurrent())
        return false;

    const int savedWidth = m_width;
    const int savedHeight = m_height;
    m_width = target.width();
    m_height = target.height();
    // The scene is laid out for the image's size while it is drawn; the window's size must be
    // restored afterwards, or the next paint would use the wrong one.
    resize(m_width, m_height);
    target.bind();
    doRender();
    const size_t rowBytes = static_cast<size_t>(m_width) * 3;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<size_t>(m_height));
    target.readPixels(bgrOrder ? GL_BGR : GL_RGB, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    unsigned char* topDown = bitmap.GetData();
    // GL delivers the bottom row first and `wxImage` stores the top row first: at height 4, row 0
    // comes from row 3.
    for (int row = 0; row < m_height; ++row)
        std::memcpy(topDown + rowBytes * static_cast<size_t>(row),
                    bottomUp.data() + rowBytes * static_cast<size_t>(m_height - 1 - row), rowBytes);

    m_width = savedWidth;
    m_height = savedHeight;
    resize(m_width, m_height);
    return true;
}

void RawGLCanvas::releaseContextForBitmap(wxImage& bitmap)
{
    const auto found = m_bitmapTargets.find(&bitmap);
    if (found != m_bitmapTargets.end()) {
        // Erasing the target deletes its framebuffer, which needs the context current.
        makeCurrent();
        m_bitmapTargets.erase(found);
    }
    render();
    render();
}

void RawGLCanvas::onPaint(wxPaintEvent&)
{
    wxPaintDC paintDC(this); // marks the area painted
    render();
}

void RawGLCanvas::onSize(wxSizeEvent& event)
{
    if (isParentShown())
        makeCurrent();
    event.Skip(); // the base canvas's own size handling
    takeClientSize();
    resize(m_width, m_height);
}

void RawGLCanvas::onShow(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown() || !isParentShown())
        return;
    makeCurrent();
    takeClientSize();
    resize(m_width, m_height);
}

bool RawGLCanvas::isParentShown() const
{
    return GetParent() && GetParent()->IsShown();
}

void RawGLCanvas::takeClientSize()
{
    const wxSize client = GetClientSize();
    m_width = client.GetWidth();
    m_height = client.GetHeight();
}

} // namespace wxUtils
