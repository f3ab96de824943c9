#pragma once
/// \file
/// KQXUI::XObjectConnectionsEditor: the dockable "Hierarchy" editor, a panel
/// holding the object graph (XObjectConnectionsControl) and handing it the
/// scene's events while the pane is shown and the change is not transient.

#include "editors/base/XEditor.h"
#include "widgets/windows/KQPanel.h"

namespace KQXUI {

class XObjectConnectionsControl;

class XObjectConnectionsEditor : public wxUtils::KQPanel, public XEditor {
public:
    static const wxString WindowName; ///< "XObjectConnectionsEditor"

    /// Joins the application's scene observers.
    explicit XObjectConnectionsEditor(KQX::XScene& scene);
    ~XObjectConnectionsEditor() override;

    /// The panel and its graph; false when the panel cannot be made.
    bool Create(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager);
    /// The panel itself: a hidden pane does no work.
    wxWindow* Window() const override { return const_cast<XObjectConnectionsEditor*>(this); }
    XObjectConnectionsControl* Control() const { return m_control; }

    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;
    void OnSceneSelectionChanged(KQX::XScene* scene, bool transient) override;

private:
    bool isOwnScene(const KQX::XScene* scene) const { return scene == &Scene(); }

    /// A child window of the panel: the panel deletes it.
    XObjectConnectionsControl* m_control = nullptr;
};

} // namespace KQXUI
