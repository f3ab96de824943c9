// The attribute control's panel: what it shows for each display mode,
// titles and sections, the expansion kept per type, the deferred refresh
// (rows re-read without a rebuild, renames rebuilding) and column widths.
#include "editors/tests/attributes/AttributeControlFixture.h"

#include "editors/attributes/XAttributeListTitle.h"

#include "core/application/XApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "framework/layouts/LayoutManager.h"
#include "widgets/shell/KQRollup.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

namespace KQXUI::test {
namespace attribute_panel_test {

using Constants = XAttributeEditorConstants;

// Each test changes the selection, the scene or the display mode through the fixture and then
// reads back what the panel holds: its static texts, its title bars, its sections with their row
// lists, and its build counter. That counter separates a real rebuild from a mere re-read of
// values. Selections are checked straight after they are made, whereas attribute edits and renames
// only raise flags that the redraw handler acts on later, so those tests call the handler
// themselves. One test docks a second editor in its own frame and compares it with the fixture's
// visible one.
class AttributePanelTest : public AttributeControlFixture {
protected:
    // Rows are found by their display text, so tests ask the attribute for its label instead of
    // hard-coding one that may differ from the name.
    std::wstring label(const KQX::XObject& object, const wchar_t* attribute)
    {
        return KQX::XAttribute(object, std::wstring(attribute)).DisplayName();
    }
};

TEST_F(AttributePanelTest, PlaceholdersAndCommandTitleFollowTheDisplayMode)
{
    struct Case {
        int mode;
        std::wstring commandName;
        std::vector<wxString> texts;
    };
    // The name is meant to match no command, so the panel has a command to title but no parameters
    // to list.
    const std::wstring command = L"NoSuchCommandWithSettings";
    const Case cases[] = {
        {0, L"", {Constants::NullObjectSelection}},
        {1, L"", {Constants::NullToolSelection}},
        {2, L"", {Constants::NullCommandSelection}},
        {2, command, {L"  Command", L"  " + command, Constants::NoCommandParameters}},
    };
    for (const Case& c : cases) {
        // The command name and the mode are both set before the rebuild, because the texts are
        // compared right after it. Mode 2 runs twice: with an empty name it gives one placeholder,
        // with a name it gives three lines.
        KQX::XApplication::Instance().SetActiveCommandName(c.commandName);
        setDisplayMode(c.mode);
        control().Rebuild();
        // Comparing the whole vector also checks the order, and that no text from the previous
        // case is left behind.
        EXPECT_EQ(control().StaticTexts(), c.texts) << "mode " << c.mode;
        EXPECT_TRUE(control().Sections().empty());
        EXPECT_TRUE(control().Titles().empty());
    }
}

TEST_F(AttributePanelTest, TwoJointsShareOneTitleAndOneEditChangesBoth)
{
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"left");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"right");
    selectObjects({a});
    ASSERT_EQ(control().Titles().size(), 1u);
    EXPECT_EQ(control().Titles()[0]->GetNameLabel(), "left");
    EXPECT_EQ(control().Titles()[0]->GetTypeLabel(), a.ObjectDisplayType());
    EXPECT_TRUE(control().StaticTexts().empty());

    selectObjects({a, b});
    ASSERT_EQ(control().Titles().size(), 1u);
    EXPECT_EQ(control().Titles()[0]->GetNameLabel(), "Multiple (2)");
    ASSERT_EQ(control().Sections().size(), 1u);
    // The default set: one unlabelled section sorted by label.
    const std::vector<std::wstring> rows = labels(*control().Sections()[0].list);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));

    const std::wstring rotation = label(a, L"RotationX");
    // The edit goes to the rows selected in the list, so the row must be selected before
    // onSetAttributes is called. The single call then has to reach both joints.
    selectRows({rotation.c_str()});
    control().Sections()[0].list->onSetAttributes(30.0f);
    EXPECT_NEAR(KQX::XAttribute(a, L"RotationX").AsDisplayFloat(), 30.0f, 1e-4);
    EXPECT_NEAR(KQX::XAttribute(b, L"RotationX").AsDisplayFloat(), 30.0f, 1e-4);
}

TEST_F(AttributePanelTest, AnExpandedSectionStaysExpandedAcrossASameTypeReselection)
{
    // The function keyed by the type name returns one entry per section: a heading followed by its
    // attribute names. Two entries therefore give the two sections expected below.
    runLua(L"AttributeEditor = { AttributeSets = { Joint = function() return "
           L"{ { 'Rotation', { 'RotationX', 'RotationY' } }, { 'Display', { 'ShowAxis' } } } end } }");
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"a");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"b");
    selectObjects({a});
    ASSERT_EQ(control().Sections().size(), 2u);
    for (const XAttributeControl::Section& section : control().Sections())
        EXPECT_FALSE(section.section->isExpanded()) << "sections start collapsed";
    // Just the first section is opened. The second stays collapsed as a control, which shows that
    // expansion is kept per section and not for the type as a whole.
    control().Sections()[0].section->expand(true);

    selectObjects({b});
    ASSERT_EQ(control().Sections().size(), 2u);
    EXPECT_TRUE(control().Sections()[0].section->isExpanded());
    EXPECT_FALSE(control().Sections()[1].section->isExpanded());
    selectObjects({a});
    EXPECT_TRUE(control().Sections()[0].section->isExpanded());
    runLua(L"AttributeEditor = nil");
}

TEST_F(AttributePanelTest, AValueChangeReReadsRowsAtTheNextRedrawAndARenameRebuilds)
{
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    selectObjects({joint});
    const std::wstring rotation = label(joint, L"RotationX");
    // Taken after the selection has built the panel, so later differences come from the edits
    // alone.
    const int builds = control().BuildCount();
    {
        // The inner scope closes the change block before the flags are read, so the expectations
        // see the state after the change has ended.
        KQX::XChangeBlock block(scene(), L"turn");
        KQX::XAttribute(joint, L"RotationX").SetDisplayFloat(45.0f);
    }
    EXPECT_TRUE(control().AreAttributesDirty());
    EXPECT_FALSE(control().IsRebuildNeeded());
    EXPECT_EQ(control().BuildCount(), builds) << "nothing is done inside the notification";
    // Calling the handler directly stands in for a turn of the main loop and makes the moment of
    // the refresh certain.
    control().onAppMainLoopRedraw();
    EXPECT_EQ(control().BuildCount(), builds);
    // A substring is enough here, as the number of decimals shown is not what this test is about.
    EXPECT_NE(valueText(rotation).find(L"45"), std::wstring::npos) << valueText(rotation);

    {
        KQX::XChangeBlock block(scene(), L"rename");
        // The temporary copy refers to the same scene object, which is why the title of joint
        // shows the new name below.
        KQX::XObject(joint).SetName(L"renamed", true);
    }
    EXPECT_TRUE(control().IsRebuildNeeded());
    EXPECT_EQ(control().BuildCount(), builds);
    control().onAppMainLoopRedraw();
    EXPECT_EQ(control().BuildCount(), builds + 1);
    EXPECT_EQ(control().Titles()[0]->GetNameLabel(), "renamed");
}

TEST_F(AttributePanelTest, FiveHundredPixelsGiveColumnsOfThreeHundredAndOneNinetyNine)
{
    frame->SetClientSize(500, 600);
    frame->Layout();
    // The widths below hold for an editor of exactly 500 pixels, so the test stops here if the
    // layout gave it another size.
    ASSERT_EQ(editor->GetSize().GetWidth(), 500);
    selectObjects({make(KQX::XJoint::TypeID, L"joint")});
    ASSERT_FALSE(control().Sections().empty());
    const XAttributeListControl& list = *control().Sections()[0].list;
    EXPECT_EQ(list.getColumnWidth(0), 300);
    // 300 + 199 = 499, one pixel less than the editor's width.
    EXPECT_EQ(list.getColumnWidth(1), 199);
}

TEST_F(AttributePanelTest, AHiddenEditorDoesNotRebuildOnSelection)
{
    // A frame of its own: the layout manager stays bound to the frame it
    // docks in, so that frame goes first.
    VEK::LayoutManager layout; // layouts in memory only
    auto* docking = new wxFrame(nullptr, wxID_ANY, "docking", wxDefaultPosition, wxSize(400, 400));
    layout.init(docking);
    docking->Show();
    wxPanel* pane = new wxPanel(docking);
    ASSERT_TRUE(layout.addWindow(pane, "Attributes"));
    auto* docked = new XAttributeEditor(scene());
    ASSERT_TRUE(docked->Create(scene(), pane, &layout));
    XAttributeControl& hidden = *docked->Control();
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");

    ASSERT_TRUE(layout.showWindow("Attributes", false));
    const int builds = hidden.BuildCount();
    selectObjects({joint});
    {
        KQX::XChangeBlock block(scene(), L"rename");
        KQX::XObject(joint).SetName(L"renamed", true);
    }
    EXPECT_EQ(hidden.BuildCount(), builds);
    EXPECT_FALSE(hidden.IsRebuildNeeded());
    // Proves that the selection did reach a visible editor, so the unchanged count above is due to
    // the hiding.
    EXPECT_GT(control().BuildCount(), 0) << "the shown editor did rebuild";

    ASSERT_TRUE(layout.showWindow("Attributes", true));
    // The joint is still selected from the time the pane was hidden. Clearing the selection first
    // makes the next call a real change.
    selectObjects({});
    selectObjects({joint});
    // No exact count is asked for, since clearing and selecting may each rebuild.
    EXPECT_GT(hidden.BuildCount(), builds);
    ASSERT_EQ(hidden.Titles().size(), 1u);
    EXPECT_EQ(hidden.Titles()[0]->GetNameLabel(), "renamed");
    // The layout manager lets go of the frame before the frame is deleted; deleting it also
    // destroys its child windows.
    layout.term();
    delete docking;
}

TEST_F(AttributePanelTest, EditorsAreNumberedInTheOrderMade)
{
    // The fixture made one editor; the next two follow it.
    XAttributeEditor second(scene());
    XAttributeEditor third(scene());
    EXPECT_GE(editor->GetEditorIndex(), 0);
    // The checks are relative because the fixture's editor need not have index 0: if it has 3, the
    // next two must have 4 and 5.
    EXPECT_EQ(second.GetEditorIndex(), editor->GetEditorIndex() + 1);
    EXPECT_EQ(third.GetEditorIndex(), editor->GetEditorIndex() + 2);
}

} // namespace attribute_panel_test
} // namespace KQXUI::test
