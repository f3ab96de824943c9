/*
 * Assembles the attribute explorer and the curve view as two children of one splitter, and
 * detaches and destroys them again. The explorer is handed the view when it is constructed, so the
 * view has to be made first. Afterwards scene loads are passed to the explorer and settings
 * queries to the view; both child pointers are null until Create, so each forwarding method tests
 * its own.
 */
#include "editors/curves/XCurveEditor.h"

#include "editors/curves/XCurveEditorControl.h"
#include "editors/curves/XCurveEditorExplorer.h"
#include "framework/layouts/KQSplitterLayoutSynchroniser.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

namespace KQXUI {

int XCurveEditor::EditorIndex = -1;

// The pre-increment turns the initial -1 into 0 for the first editor. Indices are not handed back,
// so an editor made after the first was closed gets 1 and another layout name.
XCurveEditor::XCurveEditor(KQX::XScene& scene)
    : XEditor(scene)
    , m_editorIndex(++EditorIndex)
{
}

XCurveEditor::~XCurveEditor()
{
    m_sashLayout.reset(); // it listens to the splitter
    // Both observe the scenes: they leave them before the panel goes, and
    // the splitter forgets them first.
    if (auto* splitter = m_control ? dynamic_cast<wxUtils::KQSplitter*>(m_control->GetParent()) : nullptr) {
        splitter->setWindow1(nullptr);
        splitter->setWindow2(nullptr);
    }
    for (wxWindow* child : {static_cast<wxWindow*>(m_control), static_cast<wxWindow*>(m_explorer)})
        if (child)
            child->Destroy();
    m_control = nullptr;
    m_explorer = nullptr;
}

bool XCurveEditor::Create(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    // Failing here leaves the child pointers null, so the destructor finds nothing to detach or
    // destroy.
    if (!wxUtils::KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel"))
        return false;
    XEditor::Create(parent, layoutManager);
    wxUtils::PanelBuilder builder(this, XEditor::PanelBuilderBorder);
    builder.beginVSizer(1, wxEXPAND);
    wxUtils::KQSplitter* splitter =
        builder.beginVSplitterAbsolute(1, wxEXPAND, wxDefaultSize, 0, DefaultExplorerWidth);
    splitter->setDominantWindow(wxUtils::SPLITTER_WINDOW_1);
    m_control = new XCurveEditorControl(scene);
    m_control->Create(splitter, layoutManager);
    m_explorer = new XCurveEditorExplorer(scene, m_control);
    m_explorer->Create(splitter, layoutManager);
    splitter->setWindow1(m_explorer);
    splitter->setWindow2(m_control);
    builder.endSplitter();
    builder.endSizer();
    // The first editor's name is "CurveEditor0"; the index keeps several editors from sharing one
    // stored width.
    if (layoutManager)
        m_sashLayout = std::make_unique<VEK::KQSplitterLayoutSynchroniser>(
            layoutManager, wxString::Format("CurveEditor%d", m_editorIndex), splitter, float(DefaultExplorerWidth));
    return true;
}

void XCurveEditor::OnSceneLoaded(KQX::XScene* scene)
{
    if (m_explorer)
        m_explorer->OnSceneLoaded(scene);
}

XCurveEditorSettings XCurveEditor::EditorSettings() const
{
    return m_control ? m_control->EditorSettings() : XCurveEditorSettings();
}

} // namespace KQXUI
