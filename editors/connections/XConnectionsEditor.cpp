/*
 * Hosts a graph control in a panel and keeps it in step with the scene. Construction registers the
 * editor as scene observer and, if a main loop exists, as redraw client; destruction undoes both.
 * Create makes the control, to which the scene handlers then pass loads, lasting changes and
 * selections. Drawing is deferred to the main loop's redraw call when the editor is registered
 * there.
 */
#include "editors/connections/XConnectionsEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "editors/connections/XAttributeConnectionsControl.h"
#include "editors/connections/XObjectConnectionsControl.h"
#include "framework/app/VEKglobals.h"
#include "widgets/mainloop/AppMainLoop.h"

#include <wx/sizer.h>

namespace KQXUI {

template <class GraphControl>
XConnectionsEditor<GraphControl>::XConnectionsEditor(KQX::XScene& scene) : XEditor(scene)
{
    KQX::XApplication::Instance().AddSceneObserver(this);
    if (VEK::gVEK.mainLoop) {
        VEK::gVEK.mainLoop->addRedrawClient(this);
        m_redrawClient = true;
    }
}

template <class GraphControl>
XConnectionsEditor<GraphControl>::~XConnectionsEditor()
{
    // Existing() may give null, so an editor destroyed after the application skips the removal.
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
    if (m_redrawClient && VEK::gVEK.mainLoop)
        VEK::gVEK.mainLoop->removeRedrawClient(this);
}

template <class GraphControl>
bool XConnectionsEditor<GraphControl>::Create(KQX::XScene& scene, wxWindow* parent,
                                              VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    if (!KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel"))
        return false;
    m_control = new GraphControl(scene);
    if (!m_control->Create(this, layoutManager)) {
        delete m_control;
        m_control = nullptr;
        return false;
    }
    // Deferral depends on the registration: without it, no main loop redraw would reach
    // RedrawIfPending.
    m_control->SetRedrawDeferred(m_redrawClient);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_control, 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}

template <class GraphControl>
void XConnectionsEditor<GraphControl>::OnSceneLoaded(KQX::XScene* scene)
{
    if (reaches(scene))
        m_control->OnReload();
}

template <class GraphControl>
void XConnectionsEditor<GraphControl>::OnSceneChanged(const KQX::XSceneChange& change, bool transient)
{
    if (!transient && reaches(&change.Scene()))
        m_control->OnChange(change);
}

template <class GraphControl>
void XConnectionsEditor<GraphControl>::OnSceneSelectionChanged(KQX::XScene* scene, bool transient)
{
    if (!transient && reaches(scene))
        m_control->OnSelection();
}

template <class GraphControl>
void XConnectionsEditor<GraphControl>::onAppMainLoopRedraw()
{
    // Registration precedes Create, so a redraw can arrive before there is a control.
    if (m_control && IsVisible())
        m_control->RedrawIfPending();
}

// The member bodies are in this file, so a further graph control needs its own instantiation here
// to link.
template class XConnectionsEditor<XObjectConnectionsControl>;
template class XConnectionsEditor<XAttributeConnectionsControl>;

} // namespace KQXUI
