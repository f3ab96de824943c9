#pragma once
/// \file
/// KQXUI::XCurveEditor: the dockable editor of animation curves, the window
/// the program docks under the name "XCurveEditor". A panel split in two:
/// the attribute explorer of the selection on the left
/// (KQXUI::XCurveEditorExplorer), the curve view on the right
/// (KQXUI::XCurveEditorControl) with the curves of the attributes picked in
/// the explorer, a slider on the current frame, and the view ranges kept in
/// the active scene's KQXUI::XCurveEditorSettings.

#include "editors/base/XEditor.h"
#include "editors/curves/XCurveEditorSettings.h"
#include "widgets/windows/KQPanel.h"

#include <memory>

namespace VEK {
class KQSplitterLayoutSynchroniser;
}

namespace KQXUI {

class XCurveEditorControl;
class XCurveEditorExplorer;

class XCurveEditor : public wxUtils::KQPanel, public XEditor {
public:
    /// The window name the program's window factory makes it by.
    static constexpr const wchar_t* WindowName = L"XCurveEditor";
    /// The explorer's starting width in pixels.
    static constexpr int DefaultExplorerWidth = 200;

    /// Takes the next editor index (the first editor gets 0); no window yet.
    explicit XCurveEditor(KQX::XScene& scene);
    /// Deletes the control, then the explorer.
    ~XCurveEditor() override;

    /// The panel under `parent` with the explorer and the view over
    /// `scene`; false, making neither, when the panel cannot be made.
    bool Create(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager);
    /// The docking window the editor was created in.
    wxWindow* Window() const override { return GetParent(); }
    /// The editor itself hears no scene: the program calls this when it
    /// shows the pane, and the explorer then shows the scene's selection.
    void OnSceneLoaded(KQX::XScene* scene) override;

    /// The settings object of the active scene; empty when it has none.
    XCurveEditorSettings EditorSettings() const;
    int GetEditorIndex() const { return m_editorIndex; }
    /// Null until Create.
    XCurveEditorExplorer* Explorer() const { return m_explorer; }
    XCurveEditorControl* Control() const { return m_control; }

private:
    /// The index of the last curve editor made; -1 before the first.
    static int EditorIndex;

    int m_editorIndex;
    /// Keeps the explorer's width as the current layout's
    /// "CurveEditor<index>Sash" (none without a layout manager).
    std::unique_ptr<VEK::KQSplitterLayoutSynchroniser> m_sashLayout;
    XCurveEditorExplorer* m_explorer = nullptr; ///< a child window
    XCurveEditorControl* m_control = nullptr;   ///< a child window
};

} // namespace KQXUI
