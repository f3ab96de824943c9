// kalvora::KalvoraFrame: the viewport editor in the centre of the main
// window. Built outside the unity batches: the viewport's header brings the
// GL and X11 headers, whose macros break headers included after them.
#include "app/KalvoraFrame.h"

#include "core/application/XScene.h"

#include "editors/viewport/XViewportEditor.h"

#include <wx/panel.h>
#include <wx/sizer.h>

namespace kalvora {

void KalvoraFrame::showScene(KQX::XScene& scene)
{
    wxPanel* centre = getDocumentArea();
    if (!centre)
        return;
    if (!m_viewport) {
        auto* editor = new KQXUI::XViewportEditor(scene, centre);
        editor->Create(centre, getLayoutManager());
        m_viewport = editor;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_viewport, 1, wxEXPAND);
        centre->SetSizer(sizer);
        centre->Layout();
        // Drawn at the next tick of the main loop.
        m_viewport->Refresh(true);
        return;
    }
    // New and Open rebuild the scene's cameras: attach again, which looks
    // through the camera the scene keeps for this viewport.
    m_viewport->Create(scene);
    m_viewport->Refresh(true);
}

wxWindow* KalvoraFrame::getViewportWindow() const { return m_viewport; }

} // namespace kalvora
