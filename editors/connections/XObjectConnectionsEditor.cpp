#include "editors/connections/XObjectConnectionsEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "editors/connections/XObjectConnectionsControl.h"

#include <wx/sizer.h>

namespace KQXUI {

const wxString XObjectConnectionsEditor::WindowName = "XObjectConnectionsEditor";

XObjectConnectionsEditor::XObjectConnectionsEditor(KQX::XScene& scene) : XEditor(scene)
{
    KQX::XApplication::Instance().AddSceneObserver(this);
}

XObjectConnectionsEditor::~XObjectConnectionsEditor()
{
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
}

bool XObjectConnectionsEditor::Create(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    if (!KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel"))
        return false;
    m_control = new XObjectConnectionsControl(scene);
    if (!m_control->Create(this, layoutManager)) {
        delete m_control;
        m_control = nullptr;
        return false;
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_control, 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}

void XObjectConnectionsEditor::OnSceneLoaded(KQX::XScene* scene)
{
    if (m_control && isOwnScene(scene) && IsVisible())
        m_control->OnReload();
}

void XObjectConnectionsEditor::OnSceneChanged(const KQX::XSceneChange& change, bool transient)
{
    if (m_control && !transient && isOwnScene(&change.Scene()) && IsVisible())
        m_control->OnChange(change);
}

void XObjectConnectionsEditor::OnSceneSelectionChanged(KQX::XScene* scene, bool transient)
{
    if (m_control && !transient && isOwnScene(scene) && IsVisible())
        m_control->OnSelection();
}

} // namespace KQXUI
