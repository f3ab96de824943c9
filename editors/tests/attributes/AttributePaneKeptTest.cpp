// A pane that keeps its windows across selections of the same shape shows
// exactly what a pane built anew shows: two panes over one scene, one of
// which never keeps its windows, go through the same user actions and
// selection changes and are compared row by row.
#include "editors/tests/attributes/AttributeControlFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "core/values/XVector3.h"
#include "editors/attributes/XAttributeListTitle.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/list/KQListItem.h"
#include "widgets/shell/KQRollup.h"
#include "widgets/views/KQScrollWindow.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace KQXUI::test {
namespace attribute_pane_kept_test {

// A colour that is not set reads "none", so a cell without its own colour never compares equal to
// one that has it; a set one reads as #RRGGBB, pure red as #FF0000.
std::string colourText(const wxColour& colour) { return colour.IsOk() ? colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString() : "none"; }

/// Everything the pane shows, one line per title, section, row and text,
/// and its scroll position last.
std::vector<std::string> paneLook(const XAttributeControl& pane)
{
    std::vector<std::string> lines;
    for (const XAttributeListTitle* title : pane.Titles()) {
        std::ostringstream line;
        const KQX::XColour& colour = title->GetColour();
        line << "title " << title->GetTypeLabel().ToStdString() << " | " << title->GetNameLabel().ToStdString()
             << " | " << colour.Red << ' ' << colour.Green << ' ' << colour.Blue << ' ' << colour.Alpha;
        lines.push_back(line.str());
    }
    for (const XAttributeControl::Section& section : pane.Sections()) {
        const XAttributeListControl& list = *section.list;
        lines.push_back("section '" + section.section->GetLabel().ToStdString() + "' " +
                        (section.section->isExpanded() ? "open" : "closed"));
        for (int i = 0; i < list.getItemCount(); ++i) {
            const wxUtils::KQListItem_* item = list.getItemByIndex(i);
            // The attributes may be null or may lack a colour; either way the line below falls
            // back to an unset wxColour and prints "none".
            const wxUtils::KQColumnItemAttr* look = list.getCellAttributes(item, 1);
            std::ostringstream line;
            line << "  " << list.getItemText(item, 0).ToStdString() << " = '" << list.getItemText(item, 1).ToStdString()
                 << "' readOnly " << item->readOnly << " style " << list.getCellStyle(i, 1) << " check "
                 << list.getItemCheckState(item, 1) << " cell "
                 << colourText(look && look->hasCellColour() ? look->getCellColour() : wxColour()) << " text "
                 << colourText(look && look->hasTextColour() ? look->getTextColour() : wxColour()) << " selected "
                 << item->isSelected() << " focus " << (list.getFocusItem() == item) << " highlighted "
                 << list.cellIsHighlighted(item, 0) << list.cellIsHighlighted(item, 1);
            lines.push_back(line.str());
        }
    }
    for (const wxString& text : pane.StaticTexts())
        lines.push_back("text " + text.ToStdString());
    // -1 stands for a pane without a scroll window, which keeps it apart from one scrolled to the
    // top, at 0.
    lines.push_back("scroll " + std::to_string(pane.ScrollWindow() ? pane.ScrollWindow()->getScrollPosition().y : -1));
    // This has to stay the last line, since the test of the open editor reads it with back().
    lines.push_back(std::string("editor open ") +
                    (std::any_of(pane.Sections().begin(), pane.Sections().end(),
                                 [](const XAttributeControl::Section& s) { return s.list->getEditTextBox() != nullptr; })
                         ? "yes"
                         : "no"));
    return lines;
}

// The inherited control() is the pane that keeps its windows, fresh() the reference. Both watch
// one scene, so a scene change or selection reaches both at once, while row selection, open
// sections and scrolling belong to a pane and are repeated in each.
class AttributePaneKeptTest : public AttributeControlFixture {
protected:
    void SetUp() override
    {
        AttributeControlFixture::SetUp();
        // Short panes, so that the rows need scrolling; the second one
        // builds its windows anew at every rebuild.
        freshFrame = new wxFrame(nullptr, wxID_ANY, "Attributes anew", wxDefaultPosition, wxSize(500, 600));
        freshEditor = new XAttributeEditor(scene());
        ASSERT_TRUE(freshEditor->Create(scene(), freshFrame, nullptr));
        freshFrame->Show();
        // Switched off before a test selects anything, so the reference pane's KeptBuildCount()
        // can be expected to be 0 throughout.
        fresh().SetKeepsWindows(false);
        // Both panes get the same client size because their scroll positions are compared: in
        // panes of different heights the same rows would have different scroll ranges.
        for (wxFrame* shown : {frame, freshFrame}) {
            shown->SetClientSize(360, 260);
            shown->Layout();
        }
    }
    void TearDown() override
    {
        // The second pane was made over the base fixture's scene, so its frame goes first. SetUp
        // assigns it before its assertion, so it is there to destroy even when Create fails.
        freshFrame->Destroy();
        AttributeControlFixture::TearDown();
    }
    XAttributeControl& fresh() const { return *freshEditor->Control(); }
    std::vector<XAttributeControl*> panes() const { return {&control(), &fresh()}; }
    // Runs pending events for several rounds, as handling one may queue another, and then does by
    // hand the redraw that the main loop would run. Passing true makes a nested Yield return
    // quietly instead of asserting.
    void settle() const
    {
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
        for (XAttributeControl* pane : panes())
            pane->onAppMainLoopRedraw();
    }
    /// What a user does in the pane before the selection changes: every
    /// section opened, one row selected and the rows scrolled down.
    void workInBothPanes() const
    {
        for (XAttributeControl* pane : panes())
            for (const XAttributeControl::Section& section : pane->Sections())
                section.section->expand(true);
        settle();
        for (XAttributeControl* pane : panes()) {
            // With nothing selected a pane may have no sections, as before the case "a joint after
            // nothing", and front() on an empty list would be undefined.
            if (pane->Sections().empty())
                continue;
            XAttributeListControl& list = *pane->Sections().front().list;
            // Index 2 is the third row, so the first section needs at least three.
            pane->SelectExclusively(&list, list.getItemByIndex(2));
            // The scroll comes after the selection has settled, so that events queued by selecting
            // cannot move the rows away from 60 afterwards.
            settle();
            if (wxUtils::KQScrollBar* bar = pane->ScrollWindow()->getVerticalScrollBar())
                bar->setScrollPosition(60, true);
            EXPECT_EQ(pane->ScrollWindow()->getScrollPosition().y, 60) << "the rows need scrolling";
        }
        settle();
    }
    void expectTheSameLook(const std::string& step) const
    {
        const std::vector<std::string> kept = paneLook(control());
        const std::vector<std::string> anew = paneLook(fresh());
        // A different count does not stop the comparison: with 30 lines against 28, the first 28
        // are still compared. One missing row shifts those after it, so the first line reported is
        // the one to look at.
        EXPECT_EQ(kept.size(), anew.size()) << step;
        for (size_t i = 0; i < std::min(kept.size(), anew.size()); ++i)
            EXPECT_EQ(kept[i], anew[i]) << step << ", line " << i;
    }
    // Places the joint in a change block of its own, after make(), so building a joint this way is
    // not one single undo step.
    KQX::XObject joint(const wchar_t* name, const KQX::XObject& parent = {})
    {
        const KQX::XObject made = make(KQX::XJoint::TypeID, name, parent);
        KQX::XChangeBlock block(scene(), L"place");
        KQX::XTransform(made).SetTranslation(KQX::XVector3(1.0f, 0.5f, 0.0f));
        return made;
    }
    // Takes the value in display units, as AsDisplayFloat() returns it. Each call is its own
    // change block, which the undo and redo of a single edit below count on.
    void set(const KQX::XObject& object, const wchar_t* attribute, float value)
    {
        KQX::XChangeBlock block(scene(), L"set");
        KQX::XAttribute(object, std::wstring(attribute)).SetDisplayFloat(value);
    }

    wxFrame* freshFrame = nullptr;
    XAttributeEditor* freshEditor = nullptr;
};

TEST_F(AttributePaneKeptTest, AKeptPaneShowsWhatAPaneBuiltAnewShowsAcrossSelectionChanges)
{
    const KQX::XObject a = joint(L"a");
    const KQX::XObject b = joint(L"b");
    set(b, L"RotationX", 35.0f);
    const KQX::XObject animated = joint(L"animated");
    {
        // Two keys with different values, 0 at time 0 and 0.7 at time 1, make the rotation really
        // animated rather than constant.
        KQX::XChangeBlock block(scene(), L"keys");
        KQX::XAttribute(animated, L"RotationY").SetKeyframe(0.0f, 0.0f);
        KQX::XAttribute(animated, L"RotationY").SetKeyframe(1.0f, 0.7f);
    }
    // A leg rigged with IK: its joints' rotations are driven by the rig.
    const KQX::XObject hip = joint(L"hip");
    const KQX::XObject knee = joint(L"knee", hip);
    const KQX::XObject ankle = joint(L"ankle", knee);
    // The command works on the selection, here the two ends of the chain; the knee between them is
    // the rigged joint that the cases show.
    select({hip, ankle});
    ASSERT_TRUE(run(L"CreateIKRig").IsValid()) << "no rig";
    const KQX::XObject group = make(KQX::XTransform::TypeID, L"group");

    // The step `from` sets up the starting selection and is not measured; `change` is. `kept`
    // tells whether the kept build count must rise during `change`; false says only that it must
    // not, not whether the windows were made anew or no build took place.
    struct Case {
        const char* step;
        std::function<void()> from;
        std::function<void()> change;
        bool kept;
    };
    // The cases share one scene and run in this order. The redo case has an empty `from` because
    // it needs the undo of the case before it still to be redoable, so nothing that edits the
    // scene may be put between the two.
    const std::vector<Case> cases = {
        {"a joint after a joint", [&] { select({a}); }, [&] { select({b}); }, true},
        {"a joint with an animated rotation after a joint", [&] { select({a}); }, [&] { select({animated}); },
         true},
        {"a rigged joint after a plain one", [&] { select({a}); }, [&] { select({knee}); }, true},
        {"a plain joint after a rigged one", [&] { select({knee}); }, [&] { select({b}); }, true},
        {"the joint shown renamed", [&] { select({b}); },
         [&] {
             // The new name stays for the later cases that select b.
             KQX::XChangeBlock block(scene(), L"rename");
             KQX::XObject(b).SetName(L"renamed", true);
         },
         true},
        {"another type after a joint", [&] { select({a}); }, [&] { select({group}); }, false},
        {"one joint after two", [&] { select({a, b}); }, [&] { select({animated}); }, true},
        {"two joints after one", [&] { select({animated}); }, [&] { select({a, b}); }, true},
        {"a joint after nothing", [&] { select({}); }, [&] { select({a}); }, false},
        {"nothing after a joint", [&] { select({a}); }, [&] { select({}); }, false},
        {"the undo of a joint made and selected", [&] { select({a}); },
         [&] {
             {
                 // Making, placing and selecting the joint share one block, so the single Undo()
                 // below takes all three back; joint() would not do here, as it uses a separate
                 // block for the placing.
                 KQX::XChangeBlock block(scene(), L"make");
                 const KQX::XObject made = scene().CreateObject(KQX::XJoint::TypeID);
                 KQX::XTransform(made).SetTranslation(KQX::XVector3(0.0f, 2.0f, 0.0f));
                 scene().Selection().Select(made);
             }
             // Lets both panes show the new joint first; otherwise making and undoing could cancel
             // out before a redraw.
             settle();
             scene().Undo();
         },
         true},
        {"its redo", [&] {}, [&] { scene().Redo(); }, true},
        {"undo and redo of an edit on the joint shown", [&] { select({b}); },
         [&] {
             set(b, L"RotationZ", 12.0f);
             settle();
             scene().Undo();
             settle();
             scene().Redo();
         },
         false},
    };
    for (const Case& c : cases) {
        c.from();
        settle();
        workInBothPanes();
        // Read after the preparation, so kept builds caused by `from` or by working in the panes
        // do not count.
        const int keptBefore = control().KeptBuildCount();
        c.change();
        settle();
        // Compared with > and not with + 1, since one change may cause several builds, as making a
        // joint and undoing it can.
        EXPECT_EQ(control().KeptBuildCount() > keptBefore, c.kept) << c.step << ": windows kept";
        EXPECT_EQ(fresh().KeptBuildCount(), 0) << c.step;
        expectTheSameLook(c.step);
    }
}

/// The row of the label in the pane: its list and item.
std::pair<XAttributeListControl*, wxUtils::KQListItem_*> rowIn(const XAttributeControl& pane, const std::wstring& label)
{
    // The first match wins. The pointers hold only until the pane makes its windows anew, so look
    // the row up again after a selection change.
    for (const XAttributeControl::Section& section : pane.Sections())
        for (int i = 0; i < section.list->getItemCount(); ++i)
            if (section.list->getItemTextByIndex(i, 0) == label)
                return {section.list, section.list->getItemByIndex(i)};
    return {nullptr, nullptr};
}

// An editor open in a row when the selection changes closes without
// writing what it holds, into the objects shown before or after, in a pane
// that keeps its windows as in one that makes them anew; the pane made anew
// once destroyed the box with the mouse still captured, and the next
// editor's release of the capture crashed.
TEST_F(AttributePaneKeptTest, AnEditorOpenAsTheSelectionChangesClosesWithoutWriting)
{
    const KQX::XObject a = joint(L"a");
    const KQX::XObject b = joint(L"b");
    // Rows are labelled with the display name, not with the attribute's own name.
    const std::wstring rotation = KQX::XAttribute(a, L"RotationX").DisplayName();
    // Each pane takes a turn with the open editor, while the other, with no editor, serves as the
    // reference for the comparison after the selection change.
    for (XAttributeControl* pane : panes()) {
        const std::string which = pane == &control() ? "kept" : "anew";
        select({a});
        settle();
        workInBothPanes();
        const auto [list, item] = rowIn(*pane, rotation);
        ASSERT_NE(item, nullptr) << which;
        ASSERT_TRUE(list->beginEdit(item)) << which;
        ASSERT_NE(list->getEditTextBox(), nullptr) << which;
        // The text goes into the box only and is not applied. Both joints have RotationX at 0, so
        // a stray write of 77 to either would show.
        list->getEditTextBox()->setText("77");
        select({b});
        settle();
        EXPECT_EQ(paneLook(*pane).back(), "editor open no") << which;
        EXPECT_FLOAT_EQ(KQX::XAttribute(a, L"RotationX").AsDisplayFloat(), 0.0f) << which;
        EXPECT_FLOAT_EQ(KQX::XAttribute(b, L"RotationX").AsDisplayFloat(), 0.0f) << which;
        expectTheSameLook(which + ": after the selection change");
        // The row takes an edit again, for the new joint.
        const auto [newList, newItem] = rowIn(*pane, rotation);
        ASSERT_NE(newItem, nullptr) << which;
        ASSERT_TRUE(newList->beginEdit(newItem)) << which;
        EXPECT_TRUE(newList->applyEditText("15")) << which;
        // Closes the box only: the 15 was already written by applyEditText and is still expected
        // below.
        newList->cancelEdit();
        EXPECT_FLOAT_EQ(KQX::XAttribute(b, L"RotationX").AsDisplayFloat(), 15.0f) << which;
        EXPECT_FLOAT_EQ(KQX::XAttribute(a, L"RotationX").AsDisplayFloat(), 0.0f) << which;
        // Takes the 15 back, so the second pane's turn starts with b at 0 again; otherwise its
        // check that nothing was written would read 15.
        scene().Undo();
    }
}

} // namespace attribute_pane_kept_test
} // namespace KQXUI::test
