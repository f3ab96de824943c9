#include "widgets/gl/SharedGLContext.h"

#include <wx/frame.h>
#include <wx/log.h>

#include <memory>

namespace wxUtils {
namespace {

/// The hidden frame whose canvas owns the shared context. Never shown.
class ContextHolderFrame : public wxFrame {
public:
    ContextHolderFrame() : wxFrame(nullptr, wxID_ANY, "Kalvora GL context")
    {
        auto* canvas = new wxGLCanvas(this, SharedGLContext::pixelFormat());
        wxGLContextAttrs attributes;
        attributes.PlatformDefaults().CoreProfile().OGLVersion(3, 3).EndList();
        m_context = std::make_unique<wxGLContext>(canvas, nullptr, &attributes);
        if (!m_context->IsOK()) {
            wxLogError("Unable to create an OpenGL 3.3 core context.");
            m_context.reset();
        }
    }
    ~ContextHolderFrame() override;
    ContextHolderFrame(const ContextHolderFrame&) = delete;
    ContextHolderFrame& operator=(const ContextHolderFrame&) = delete;

    /// The hidden frame must not keep the main loop running on its own.
    bool ShouldPreventAppExit() const override { return false; }

    wxGLContext* context() const { return m_context.get(); }

private:
    std::unique_ptr<wxGLContext> m_context;
};

ContextHolderFrame* g_holder = nullptr; // the live holder; cleared as it dies
bool g_triedAndFailed = false;

ContextHolderFrame::~ContextHolderFrame()
{
    if (g_holder == this)
        g_holder = nullptr;
}

} // namespace

const wxGLAttributes& SharedGLContext::pixelFormat()
{
    static const wxGLAttributes attributes = [] {
        wxGLAttributes made;
        made.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).EndList();
        return made;
    }();
    return attributes;
}

wxGLContext* SharedGLContext::get()
{
    if (!g_holder && !g_triedAndFailed) {
        g_holder = new ContextHolderFrame; // owned by the toolkit as a top-level window
        if (!g_holder->context()) {
            g_triedAndFailed = true;
            g_holder->Destroy();
            g_holder = nullptr;
        }
    }
    return g_holder ? g_holder->context() : nullptr;
}

} // namespace wxUtils
