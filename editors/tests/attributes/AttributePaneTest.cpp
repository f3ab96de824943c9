// The attribute control as its pane in the program: rows marked by changes
// agree with a full re-read whatever happened between two redraws, and
// during playback only rows whose attributes changed are read; a
// hidden pane does no work and catches up when shown; the unlabelled
// section stays open across edits and reselection; a scrolled pane hit
// tests and scrolls to the rows the user means.
#include "editors/tests/attributes/AttributeControlFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"
#include "framework/layouts/LayoutManager.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/list/KQListItem.h"
#include "widgets/shell/KQRollup.h"
#include "widgets/views/KQScrollWindow.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace KQXUI::test {
namespace attribute_pane_test {

/// What a row shows: its value text and its value cell's colour.
struct RowLook {
    std::wstring label;
    std::wstring value;
    wxColour cell;
    bool operator==(const RowLook&) const = default;
};

class AttributePaneTest : public AttributeControlFixture {
protected:
    /// Every row of every section, as painted.
    std::vector<RowLook> rowLooks() const
    {
        std::vector<RowLook> looks;
        for (const XAttributeControl::Section& section : control().Sections())
            for (int i = 0; i < section.list->getItemCount(); ++i) {
                const wxUtils::KQListItem_* item = section.list->getItemByIndex(i);
                const wxUtils::KQColumnItemAttr* look = section.list->getCellAttributes(item, 1);
                looks.push_back({section.list->getItemText(item, 0).ToStdWstring(),
                                 section.list->getItemText(item, 1).ToStdWstring(),
                                 look && look->hasCellColour() ? look->getCellColour() : wxColour()});
            }
        return looks;
    }
    /// The redraw after the changes, then every row read afresh: the two
    /// must show the same.
    void expectRowsAgreeWithAFullReRead(const std::string& step)
    {
        control().onAppMainLoopRedraw();
        const std::vector<RowLook> marked = rowLooks();
        for (const XAttributeControl::Section& section : control().Sections())
            section.list->RebuildAttributeGroups();
        const std::vector<RowLook> full = rowLooks();
        ASSERT_EQ(marked.size(), full.size()) << step;
        for (size_t i = 0; i < full.size(); ++i)
            EXPECT_EQ(marked[i], full[i]) << step << ": the row " << KQutils::wstringToString(full[i].label)
                                          << " shows " << KQutils::wstringToString(marked[i].value)
                                          << ", a full read " << KQutils::wstringToString(full[i].value);
    }
    void set(const KQX::XObject& object, const wchar_t* attribute, float value)
    {
        KQX::XChangeBlock block(scene(), L"set");
        KQX::XAttribute(object, std::wstring(attribute)).SetDisplayFloat(value);
    }
};

TEST_F(AttributePaneTest, RowsMarkedByChangesAgreeWithAFullReReadAfterEveryKindOfChange)
{
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"a");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"b");
    selectObjects({a, b});
    {
        // A keyed channel on the row's first object, so that a time change
        // moves a value the row does not show but whose "differs" look it does.
        KQX::XChangeBlock block(scene(), L"keys");
        KQX::XAttribute(a, L"RotationZ").SetKeyframe(0.0f, 0.0f);
        KQX::XAttribute(a, L"RotationZ").SetKeyframe(1.0f, 0.5f);
    }
    const auto scenario = std::vector<std::pair<std::string, std::function<void()>>>{
        {"the first object alone changes", [&] { set(a, L"RotationX", 12.0f); }},
        {"two blocks before one redraw",
         [&] {
             set(b, L"RotationX", 20.0f);
             set(b, L"RotationY", 30.0f);
         }},
        {"undo of both", [&] { scene().Undo(); scene().Undo(); }},
        {"redo", [&] { scene().Redo(); }},
        {"a transient edit reported, then cancelled",
         [&] {
             scene().BeginChangeBlock(true);
             KQX::XAttribute(b, L"RotationY").SetDisplayFloat(70.0f);
             scene().CommitTransient();
             control().onAppMainLoopRedraw();
             scene().CancelChangeBlock();
         }},
        {"time moves the keyed channel",
         [&] {
             KQX::XChangeBlock block(scene(), L"time", true);
             scene().SceneSettings().Time().SetFloat(1.0f);
         }},
        {"an object made and one deleted",
         [&] {
             make(KQX::XJoint::TypeID, L"c");
             KQX::XChangeBlock block(scene(), L"delete");
             KQX::XObject(b).Delete();
         }},
    };
    for (const auto& [step, change] : scenario) {
        change();
        expectRowsAgreeWithAFullReRead(step);
    }
}

TEST_F(AttributePaneTest, PlaybackReReadsOnlyTheRowsWhoseAttributesChanged)
{
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"a");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"b");
    selectObjects({a, b});
    control().Sections()[0].section->expand(true);
    {
        // The row of RotationX shows b's keyed value; the row of RotationY
        // shows b's still value, but a's key changes its "differs" look;
        // nothing moves ScaleX.
        KQX::XChangeBlock block(scene(), L"keys");
        KQX::XAttribute(b, L"RotationX").SetKeyframe(0.0f, 0.0f);
        KQX::XAttribute(b, L"RotationX").SetKeyframe(1.0f, 0.5f);
        KQX::XAttribute(a, L"RotationY").SetKeyframe(0.0f, 0.0f);
        KQX::XAttribute(a, L"RotationY").SetKeyframe(1.0f, 0.5f);
    }
    control().onAppMainLoopRedraw();
    const std::wstring moving = KQX::XAttribute(b, L"RotationX").DisplayName();
    const std::wstring still = KQX::XAttribute(b, L"ScaleX").DisplayName();
    const auto [stillList, stillItem] = row(still);
    ASSERT_NE(stillItem, nullptr);

    std::uint32_t now = 0;
    scene().SetPlaybackClock([&now] { return now; });
    scene().Play();
    for (int tick = 1; tick <= 3; ++tick) {
        // A stand-in text on the still row: a read of that row would
        // replace it with the value.
        const std::wstring stillText = valueText(still);
        stillList->setItemText(stillItem, 1, "not read", false);
        const std::wstring before = valueText(moving);
        now += 100;
        scene().onAppMainLoopTick(1, 100.0f);
        control().onAppMainLoopRedraw();
        const std::string step = "tick " + std::to_string(tick);
        EXPECT_NE(valueText(moving), before) << step << ": the keyed row shows the new value";
        EXPECT_EQ(valueText(still), L"not read") << step << ": a row whose attributes did not change is not read";
        stillList->setItemText(stillItem, 1, stillText, false);
        expectRowsAgreeWithAFullReRead(step);
    }
    scene().Stop();
}

TEST_F(AttributePaneTest, AHiddenPaneDoesNoWorkAndCatchesUpAtTheFirstRedrawShown)
{
    // Docked as the program docks it: the editor itself is the pane's window.
    VEK::LayoutManager layout;
    auto* docking = new wxFrame(nullptr, wxID_ANY, "docking", wxDefaultPosition, wxSize(400, 500));
    layout.init(docking);
    docking->Show();
    auto* docked = new XAttributeEditor(scene());
    ASSERT_TRUE(docked->Create(scene(), docking, &layout));
    ASSERT_TRUE(layout.addWindow(docked, "Attributes"));
    ASSERT_TRUE(layout.showWindow("Attributes", true));
    XAttributeControl& pane = *docked->Control();
    EXPECT_TRUE(docked->IsVisible());
    EXPECT_TRUE(pane.IsVisible());

    ASSERT_TRUE(layout.showWindow("Attributes", false));
    EXPECT_FALSE(docked->IsVisible()) << "the editor answers its pane's state";
    EXPECT_FALSE(pane.IsVisible());
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    const int builds = pane.BuildCount();
    selectObjects({joint});
    set(joint, L"RotationX", 5.0f);
    pane.onAppMainLoopRedraw();
    EXPECT_EQ(pane.BuildCount(), builds) << "hidden: no rebuild";

    ASSERT_TRUE(layout.showWindow("Attributes", true));
    pane.onAppMainLoopRedraw();
    EXPECT_EQ(pane.BuildCount(), builds + 1) << "shown again: one rebuild at the next redraw";
    ASSERT_EQ(pane.Titles().size(), 1u);
    layout.term();
    delete docking;
}

TEST_F(AttributePaneTest, TheUnlabelledSectionStaysOpenAcrossAnEditAndReselection)
{
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"a");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"b");
    selectObjects({a});
    ASSERT_EQ(control().Sections().size(), 1u);
    ASSERT_TRUE(control().Sections()[0].section->GetLabel().empty()) << "the default set";
    control().Sections()[0].section->expand(true);
    const std::wstring rotation = KQX::XAttribute(a, L"RotationX").DisplayName();
    selectRows({rotation.c_str()});
    control().Sections()[0].list->onSetAttributes(30.0f);
    control().onAppMainLoopRedraw();
    {
        KQX::XChangeBlock block(scene(), L"rename"); // a rename rebuilds
        KQX::XObject(a).SetName(L"renamed", true);
    }
    control().onAppMainLoopRedraw();
    EXPECT_TRUE(control().Sections()[0].section->isExpanded()) << "after an edit and a rebuild";
    selectObjects({b});
    selectObjects({a});
    EXPECT_TRUE(control().Sections()[0].section->isExpanded()) << "after reselection";
}

// A section the pane reopens as it is built (it was left open) waits for the
// build's one repaint: painting it at once painted every pending change of
// the whole window (the viewport with it) at each selection.
TEST_F(AttributePaneTest, ASectionReopenedByABuildPaintsNothingBeforeThePaintPass)
{
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"a");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"b");
    auto* neighbour = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(40, 40));
    int paints = 0;
    neighbour->Bind(wxEVT_PAINT, [neighbour, &paints](wxPaintEvent&) {
        wxPaintDC dc(neighbour);
        ++paints;
    });
    selectObjects({a});
    control().Sections()[0].section->expand(true);
    for (const KQX::XObject& object : {b, a}) {
        wxTheApp->Yield(true);
        neighbour->Refresh();
        paints = 0;
        selectObjects({object});
        ASSERT_EQ(control().Sections().size(), 1u);
        EXPECT_TRUE(control().Sections()[0].section->isExpanded());
        EXPECT_EQ(paints, 0) << "painted inside the build";
        for (int round = 0; round < 100 && paints == 0; ++round) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        EXPECT_GT(paints, 0) << "the pending paint still comes";
    }
}

/// The pane short enough that the joint's rows need scrolling.
class ScrolledAttributePaneTest : public AttributePaneTest {
protected:
    void SetUp() override
    {
        AttributePaneTest::SetUp();
        frame->SetClientSize(360, 260);
        frame->Layout();
        joint = make(KQX::XJoint::TypeID, L"joint");
        selectObjects({joint});
        ASSERT_EQ(control().Sections().size(), 1u);
        control().Sections()[0].section->expand(true);
        settle();
    }
    void settle() const
    {
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
        frame->Update();
    }
    XAttributeListControl& list() const { return *control().Sections()[0].list; }
    /// The row's rectangle on the screen.
    wxRect screenRectOf(const wxUtils::KQListItem_* item) const
    {
        wxRect box = list().getItemBoundingBox(item, -1);
        box.SetPosition(list().getListWindow()->ClientToScreen(
            list().getScrollablePanel()->logicalToClient(box.GetPosition())));
        return box;
    }
    /// The row lies wholly within the rows the pane shows.
    bool inView(const wxRect& row) const
    {
        const wxRect pane = paneOnScreen();
        return row.GetTop() >= pane.GetTop() && row.GetBottom() <= pane.GetBottom();
    }
    /// The part of the screen the pane shows rows in.
    wxRect paneOnScreen() const
    {
        wxWindow* page = control().ScrollWindow()->getScrollablePanel();
        return wxRect(page->GetScreenPosition(), page->GetClientSize());
    }

    KQX::XObject joint;
};

TEST_F(ScrolledAttributePaneTest, TheLastRowScrollsIntoViewAndHitTestsFindTheRowsShown)
{
    ASSERT_GT(list().getItemCount(), 20);
    wxUtils::KQListItem_* last = list().getLastItem();
    EXPECT_FALSE(inView(screenRectOf(last))) << "the test needs a pane too short for every row";

    // Moving to the end selects the last row and scrolls the pane to it.
    control().SelectEnd(&list(), list().getFirstItem(), false, false);
    settle();
    EXPECT_TRUE(last->isSelected());
    EXPECT_GT(control().ScrollWindow()->getScrollPosition().y, 0);
    const wxRect shown = screenRectOf(last);
    EXPECT_TRUE(inView(shown)) << "the last row is in view: row at " << shown.y << "+" << shown.height
                               << ", pane " << paneOnScreen().y << "+" << paneOnScreen().height;

    // With the pane scrolled, a point finds the row drawn under it.
    for (const wxUtils::KQListItem_* row : {last, list().getItemByIndex(list().getItemCount() - 6)}) {
        const wxRect box = screenRectOf(row);
        for (const int y : {box.GetTop() + 1, box.GetBottom() - 1}) {
            int column = -1;
            EXPECT_EQ(control().ItemHitTest(wxPoint(box.x + 20, y), &column), row)
                << "row " << row->index << " at y " << y - box.y;
        }
    }
}

} // namespace attribute_pane_test
} // namespace KQXUI::test
