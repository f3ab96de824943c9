#pragma once
/// \file
/// KQXUI::XAttributeEditor: the attribute editor, the window the program
/// docks under the name "XAttributeEditor". It only hosts one
/// XAttributeControl, which does all the work and observes the scenes
/// itself; its constants (XAttributeEditorConstants) read as
/// `XAttributeEditor::<name>`.

#include "editors/attributes/XAttributeEditorConstants.h"
#include "editors/base/XEditor.h"
#include "widgets/windows/KQPanel.h"

namespace KQXUI {

class XAttributeControl;

class XAttributeEditor : public wxUtils::KQPanel, public XEditor, public XAttributeEditorConstants {
public:
    /// The window name the program's window factory makes it by.
    static constexpr const wchar_t* WindowName = L"XAttributeEditor";

    /// Takes the next editor index (the first editor gets 0); no window yet.
    explicit XAttributeEditor(KQX::XScene& scene);
    /// Deletes the control first.
    ~XAttributeEditor() override;

    /// The panel under `parent` holding a new control over `scene`; false,
    /// making no control, when the panel cannot be made.
    bool Create(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager);

    /// The editor panel itself: the program docks it as its pane, so the
    /// layout answers whether it is shown (an editor placed inside a named
    /// pane finds that pane among its ancestors).
    wxWindow* Window() const override { return const_cast<XAttributeEditor*>(this); }

    int GetEditorIndex() const { return m_editorIndex; }
    /// Null until Create.
    XAttributeControl* Control() const { return m_control; }

private:
    /// The index of the last attribute editor made; -1 before the first.
    static int EditorIndex;

    int m_editorIndex;
    XAttributeControl* m_control = nullptr; ///< a child window
};

} // namespace KQXUI
