/*
 * Makes the window and fills it with a single control, in the order the panel, its base editor,
 * and then the control as a child of both panel and sizer.
 */
#include "editors/attributes/XAttributeEditor.h"

#include "editors/attributes/XAttributeControl.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

namespace KQXUI {

int XAttributeEditor::EditorIndex = -1;

// The counter is not lowered when an editor goes, so an index is not used again.
XAttributeEditor::XAttributeEditor(KQX::XScene& scene)
    : XEditor(scene)
    , m_editorIndex(++EditorIndex)
{
}

XAttributeEditor::~XAttributeEditor()
{
    // The control observes the scenes: it leaves them before the panel goes.
    if (m_control) {
        m_control->Destroy();
        m_control = nullptr;
    }
}

bool XAttributeEditor::Create(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    // The panel must exist before it can parent the control; on failure m_control stays null and
    // the destructor skips it.
    if (!wxUtils::KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel"))
        return false;
    XEditor::Create(parent, layoutManager);
    wxUtils::PanelBuilder builder(this, XEditor::PanelBuilderBorder);
    builder.beginVSizer(1, wxEXPAND);
    m_control = new XAttributeControl(scene);
    m_control->Create(this, layoutManager);
    builder.addWindow(m_control, 1, wxEXPAND);
    builder.endSizer();
    return true;
}

} // namespace KQXUI
