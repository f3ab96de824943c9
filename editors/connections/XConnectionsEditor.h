#pragma once
/// \file
/// KQXUI::XConnectionsEditor: the dockable panel shared by the graph
/// editors ("Hierarchy", "Connections"). It holds one graph control filling
/// the panel and hands it the scene's events while the pane is shown:
/// a scene load rebuilds the graph, a final (not transient) change and a
/// selection change are passed on. A hidden pane does no work; it is
/// brought up to date by the next event that reaches it while shown.
///
/// `GraphControl` is a network control with `Create(parent, layoutManager)`,
/// `OnReload()`, `OnChange(change)` and `OnSelection()`; the two editors
/// instantiate it in XConnectionsEditor.cpp.

#include "editors/base/XEditor.h"
#include "widgets/windows/KQPanel.h"

namespace KQXUI {

template <class GraphControl>
class XConnectionsEditor : public wxUtils::KQPanel, public XEditor {
public:
    /// Joins the application's scene observers.
    explicit XConnectionsEditor(KQX::XScene& scene);
    ~XConnectionsEditor() override;

    /// The panel and its graph; false when either cannot be made.
    bool Create(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager);
    /// The panel itself: a hidden pane does no work.
    wxWindow* Window() const override { return const_cast<XConnectionsEditor*>(this); }
    GraphControl* Control() const { return m_control; }

    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;
    void OnSceneSelectionChanged(KQX::XScene* scene, bool transient) override;

private:
    bool reaches(const KQX::XScene* scene) const { return m_control && scene == &Scene() && IsVisible(); }

    /// A child window of the panel: the panel deletes it.
    GraphControl* m_control = nullptr;
};

} // namespace KQXUI
