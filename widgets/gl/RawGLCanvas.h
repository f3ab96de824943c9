#pragma once
/// \file
/// wxUtils::RawGLCanvas: the OpenGL window of the system. It owns the render
/// sequence (make the shared context current, initialise GL objects once,
/// draw, swap), announces every frame to render callbacks before and after
/// drawing, keeps the size of the surface it draws, and renders off screen
/// into images.
///
/// Every canvas draws with the one shared OpenGL 3.3 core context
/// (`SharedGLContext`). A canvas "has a context" once that context exists and
/// the canvas's window is on screen; before that, rendering does nothing.
///
/// Off-screen rendering draws into a framebuffer object of the image's size
/// made in the shared context, and reads that framebuffer back, so the
/// pixels are those of the frame just drawn at the image's size, never the
/// stale contents of a window's front buffer.

#include "widgets/gl/GLHeaders.h"

#include <map>
#include <memory>
#include <vector>

class wxImage;

namespace KQGL {
class GLFramebuffer;
}

namespace wxUtils {

/// Told about every frame of a canvas, before and after it draws. Both
/// operations receive the canvas; both are empty by default.
class VEKRenderCallback {
public:
    virtual ~VEKRenderCallback() = default;
    virtual void PreRenderCallback(void* /*canvas*/) {}
    virtual void PostRenderCallback(void* /*canvas*/) {}
};

class RawGLCanvas : public wxGLCanvas {
public:
    /// Creates the canvas with the shared pixel format and attaches the
    /// shared context (made on first use).
    RawGLCanvas(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "RawGLCanvas");
    /// Releases the GL objects of every image still registered for
    /// off-screen rendering. It does not call `releaseGLObjects`.
    ~RawGLCanvas() override;
    RawGLCanvas(const RawGLCanvas&) = delete;
    RawGLCanvas& operator=(const RawGLCanvas&) = delete;

    /// Appends the callback (duplicates allowed); the canvas never owns it.
    void registerRenderCallback(VEKRenderCallback* callback);
    /// Removes the first registration of the callback; nothing when absent.
    void unregisterRenderCallback(VEKRenderCallback* callback);

    /// One frame: nothing without a context; otherwise pre-render callbacks,
    /// context made current, `initGLObjects` the first time, `doRender`,
    /// swap, post-render callbacks (callbacks in registration order).
    void render();

    /// Whether the shared context exists and this window can draw with it.
    bool hasGLContext() const;
    /// Makes the shared context current on this window; false without one.
    bool makeCurrent();

    /// The size of the surface `doRender` draws: the client size, or the
    /// image's size while rendering off screen.
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    /// Called once, inside the first `render` that finds a context, with
    /// the context current.
    virtual void initGLObjects() {}
    /// Draws one frame into the bound framebuffer at width × height.
    virtual void doRender() {}
    /// Told the new surface size.
    virtual void resize(int /*width*/, int /*height*/) {}
    /// For owners that release their GL objects; the canvas never calls it.
    virtual void releaseGLObjects() {}

    /// Makes a framebuffer of the image's size for it, replacing (and
    /// releasing) an earlier one of the same image. Nothing is made without
    /// a context or when the driver refuses the framebuffer (logged).
    virtual void createContextForBitmap(wxImage& bitmap, int unused = 0);
    /// Renders one frame at the image's size into its framebuffer and reads
    /// it into the image (top row first; RGB, or BGR when asked), then gives
    /// back the window's size. False, with nothing drawn, when the image has
    /// no framebuffer, its size changed since, or there is no context.
    virtual bool writeToBitmap(wxImage& bitmap, bool bgrOrder);
    /// Releases the image's framebuffer when it has one; in every case then
    /// renders twice.
    virtual void releaseContextForBitmap(wxImage& bitmap);

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onShow(wxShowEvent& event);
    bool isParentShown() const;
    void takeClientSize();

    int m_width = 0;
    int m_height = 0;
    std::vector<VEKRenderCallback*> m_callbacks;
    bool m_glObjectsInitialised = false;
    std::map<const wxImage*, std::unique_ptr<KQGL::GLFramebuffer>> m_bitmapTargets;
    wxGLContext* m_context = nullptr; // the shared context; not owned

    wxDECLARE_ABSTRACT_CLASS(RawGLCanvas);
};

} // namespace wxUtils
