// kalvora::KalvoraFrame: the viewport window in the centre of the main
// window. Built outside the unity batches: the viewport's header brings the
// GL and X11 headers, whose macros break headers included after them.
#include "app/KalvoraFrame.h"

#include "core/application/XScene.h"
#include "framework/app/VEKglobals.h"
#include "widgets/mainloop/AppMainLoop.h"

#include "core/viewport/XViewport.h"

#include <wx/panel.h>
#include <wx/sizer.h>

namespace kalvora {

namespace {

/// The viewport window as a redraw client of the main loop: a redraw the
/// scene asks for is drawn at the next tick, once however many requests
/// came, instead of waiting for the window system's paint event (which the
/// loop's steady ticks may hold back while the user works).
class MainViewport : public KQX::XViewport, public wxUtils::AppMainLoopRedrawClient {
public:
    MainViewport(wxWindow* parent, KQX::XScene& scene) : KQX::XViewport(parent, scene)
    {
        if (wxUtils::AppMainLoop* loop = VEK::gVEK.mainLoop)
            loop->addRedrawClient(this);
    }
    ~MainViewport() override
    {
        if (wxUtils::AppMainLoop* loop = VEK::gVEK.mainLoop)
            loop->removeRedrawClient(this);
    }
    MainViewport(const MainViewport&) = delete;
    MainViewport& operator=(const MainViewport&) = delete;

    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        m_dirty = true;
        KQX::XViewport::Refresh(eraseBackground, rect);
    }

    void onAppMainLoopRedraw() override
    {
        if (!m_dirty || !IsShownOnScreen())
            return;
        m_dirty = false;
        render();
    }

private:
    bool m_dirty = true;
};

} // namespace

void KalvoraFrame::showScene(KQX::XScene& scene)
{
    wxPanel* centre = getDocumentArea();
    if (!centre)
        return;
    if (!m_viewport) {
        m_viewport = new MainViewport(centre, scene);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_viewport, 1, wxEXPAND);
        centre->SetSizer(sizer);
        centre->Layout();
        return;
    }
    // New and Open rebuild the scene's cameras: attach again, which looks
    // through the camera the scene keeps for this viewport.
    m_viewport->Create(scene);
    m_viewport->Refresh(true);
}

} // namespace kalvora
