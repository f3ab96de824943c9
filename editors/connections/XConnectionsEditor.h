#pragma once
/// \file
/// KQXUI::XConnectionsEditor: the dockable panel shared by the graph
/// editors ("Hierarchy", "Connections"). It holds one graph control filling
/// the panel and hands it the scene's events while the pane is shown:
/// a scene load rebuilds the graph, a final (not transient) change and a
/// selection change are passed on. A hidden pane does no work; it is
/// brought up to date by the next event that reaches it while shown.
/// In the program's main loop the graph's repaints are deferred: changes
/// only mark it, and the loop's redraw pass repaints a shown graph once.
///
/// `GraphControl` is a network control with `Create(parent, layoutManager)`,
/// `OnReload()`, `OnChange(change)` and `OnSelection()`; the two editors
/// instantiate it in XConnectionsEditor.cpp.

#include "editors/base/XEditor.h"
#include "widgets/mainloop/AppMainLoopClients.h"
#include "widgets/windows/KQPanel.h"

namespace KQXUI {

template <class GraphControl>
class XConnectionsEditor : public wxUtils::KQPanel, public XEditor, public wxUtils::AppMainLoopRedrawClient {
public:
    /// Joins the application's scene observers and, when the framework
    /// record has a main loop, its redraw clients.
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
    /// Repaints the graph once when it is shown and a repaint is pending.
    void onAppMainLoopRedraw() override;

private:
    bool reaches(const KQX::XScene* scene) const { return m_control && scene == &Scene() && IsVisible(); }

    /// A child window of the panel: the panel deletes it.
    GraphControl* m_control = nullptr;
    bool m_redrawClient = false;
};

} // namespace KQXUI
