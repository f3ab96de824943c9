/*
 * Puts an attribute editor in a real frame over the test scene and gives tests a way to reach its
 * rows by their text. Lookups walk the control's sections from first to last, and both selecting
 * rows and reading values rest on that one search. Objects must be selected first, since the rows
 * come from them.
 */
#include "editors/tests/attributes/AttributeControlFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XSelection.h"
#include "database/changes/Database.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/list/KQListItem.h"

#include <wx/frame.h>

namespace KQXUI::test {

void AttributeControlFixture::SetUp()
{
    EditorFixture::SetUp();
    frame = new wxFrame(nullptr, wxID_ANY, "Attributes", wxDefaultPosition, wxSize(500, 600));
    editor = new XAttributeEditor(scene());
    // A fatal failure in SetUp keeps the test body from running without a control.
    ASSERT_TRUE(editor->Create(scene(), frame, nullptr));
    frame->Show();
    frame->Layout();
}

void AttributeControlFixture::TearDown()
{
    frame->Destroy();
    // Destroying a frame is deferred, so pending events run before the base fixture is torn down.
    wxYield();
    EditorFixture::TearDown();
}

void AttributeControlFixture::selectObjects(std::initializer_list<KQX::XObject> objects) { select(objects); }

std::vector<std::wstring> AttributeControlFixture::labels(const XAttributeListControl& list)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < list.getItemCount(); ++i)
        texts.push_back(list.getItemTextByIndex(i, 0).ToStdWstring());
    return texts;
}

// When labels repeat, the first match wins.
std::pair<XAttributeListControl*, wxUtils::KQListItem_*> AttributeControlFixture::row(const std::wstring& label) const
{
    for (const XAttributeControl::Section& section : control().Sections())
        for (int i = 0; i < section.list->getItemCount(); ++i)
            if (section.list->getItemTextByIndex(i, 0) == label)
                return {section.list, section.list->getItemByIndex(i)};
    return {nullptr, nullptr};
}

std::wstring AttributeControlFixture::valueText(const std::wstring& label) const
{
    const auto [list, item] = row(label);
    // A missing row yields a readable text, so a comparison fails with the label named.
    return list ? list->getItemText(item, 1).ToStdWstring() : L"<no row " + label + L">";
}

void AttributeControlFixture::selectRows(std::initializer_list<const wchar_t*> rowLabels)
{
    control().ClearSelection();
    for (const wchar_t* label : rowLabels) {
        const auto [list, item] = row(label);
        ASSERT_NE(list, nullptr) << "no row " << KQutils::wstringToString(label);
        // Adds to the rows already selected in this loop.
        list->select(item, true);
    }
}

int AttributeControlFixture::undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }

} // namespace KQXUI::test
