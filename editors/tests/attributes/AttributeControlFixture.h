#pragma once
/// \file
/// The attribute editor in a frame over the editors' test scene: the editor
/// and its control, rows found by label, and the redraw a main loop would
/// run.

#include "editors/attributes/XAttributeControl.h"
#include "editors/attributes/XAttributeEditor.h"
#include "editors/attributes/XAttributeListControl.h"
#include "editors/tests/EditorFixture.h"

#include <string>
#include <utility>
#include <vector>

class wxFrame;

namespace KQXUI::test {

class AttributeControlFixture : public EditorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    XAttributeControl& control() const { return *editor->Control(); }
    /// Selects the objects (the control rebuilds at once).
    void selectObjects(std::initializer_list<KQX::XObject> objects);
    /// The section's row labels, top to bottom.
    static std::vector<std::wstring> labels(const XAttributeListControl& list);
    /// The first row labelled `label` in any section: its list and item.
    std::pair<XAttributeListControl*, wxUtils::KQListItem_*> row(const std::wstring& label) const;
    /// The value text of the row labelled `label`.
    std::wstring valueText(const std::wstring& label) const;
    /// Selects only the rows labelled so, across sections.
    void selectRows(std::initializer_list<const wchar_t*> rowLabels);
    int undoSteps();

    wxFrame* frame = nullptr;
    XAttributeEditor* editor = nullptr;
};

} // namespace KQXUI::test
