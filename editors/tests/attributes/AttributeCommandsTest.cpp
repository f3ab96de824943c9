// The attribute control's multi-row edits, row commands (each one undo
// step, each acting on the row's own attributes) and the keyboard moves
// that run across sections.
#include "editors/tests/attributes/AttributeControlFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XJoint.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/list/KQListItem.h"
#include "widgets/shell/KQRollup.h"
#include "widgets/menus/KQMenu.h"

#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <functional>

namespace KQXUI::test {
namespace attribute_commands_test {

// Each test lays out a joint's rows, selects some of them by label and then calls the control or
// one of its section lists directly. Expected results are read back from the attributes and from
// the undo stack size, so a test proves what reached the scene and not merely what a row shows.
class AttributeCommandsTest : public AttributeControlFixture {
protected:
    /// A joint whose float row "Rotation X" and custom integer row
    /// "Count" sit in two sections.
    KQX::XObject jointWithCount()
    {
        // The layout names only RotationX, which leaves the custom Count to a section of its own.
        // It is set before any object is selected, so the control builds its sections from it.
        runLua(L"AttributeEditor = { AttributeSets = { Joint = function() return "
               L"{ { 'Rotation', { 'RotationX' } } } end } }");
        // The joint is made before the block opens, so the block holds only the added attribute.
        KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
        KQX::XChangeBlock block(scene(), L"count");
        joint.AddIntegerAttribute(L"Count", 0, -100, 100, false);
        return joint;
    }
    void TearDown() override
    {
        // The layout is a Lua global, so it is cleared here to keep it from shaping the rows of a
        // later test. This comes before the base teardown, which takes down the frame and then the
        // editor fixture.
        runLua(L"AttributeEditor = nil");
        AttributeControlFixture::TearDown();
    }
    // Rows are found by the text they show, which is the display name and not the attribute's own
    // name, so tests translate through this before calling row or selectRows.
    static std::wstring displayName(const KQX::XObject& object, const wchar_t* name)
    {
        return KQX::XAttribute(object, std::wstring(name)).DisplayName();
    }
};

TEST_F(AttributeCommandsTest, AFloatReachesFloatRowsAndIntegerRowsTruncatedTowardZero)
{
    const KQX::XObject joint = jointWithCount();
    selectObjects({joint});
    // Both labels are kept in named strings because selectRows takes bare pointers, which must
    // outlive the call.
    const std::wstring rotation = displayName(joint, L"RotationX");
    const std::wstring count = displayName(joint, L"Count");
    ASSERT_NE(row(count).first, nullptr);
    ASSERT_NE(row(rotation).first, row(count).first) << "two sections";

    const struct {
        float given;
        // The negative case tells truncation from its neighbours: -2.7 gives -2, where flooring or
        // rounding would give -3. Likewise 12.9 gives 12, where rounding would give 13.
        int count;
    } cases[] = {{2.7f, 2}, {-2.7f, -2}, {12.9f, 12}};
    for (const auto& c : cases) {
        selectRows({rotation.c_str(), count.c_str()});
        // Counted after the selection is made, so that only the edit itself can add to the
        // difference.
        const int before = undoSteps();
        // The value is handed to the rotation's list alone, yet Count sits in another list. The
        // check on Count therefore shows that the edit travels through the control to the selected
        // rows of other sections.
        row(rotation).first->onSetAttributes(c.given);
        EXPECT_EQ(undoSteps(), before + 1) << "one undo step";
        EXPECT_FLOAT_EQ(KQX::XAttribute(joint, L"RotationX").AsDisplayFloat(), c.given);
        EXPECT_EQ(KQX::XAttribute(joint, L"Count").Integer(), c.count) << c.given;
    }
    // An int sets both kinds; a string neither.
    selectRows({rotation.c_str(), count.c_str()});
    // This time the edit enters through Count's list, so the reverse direction is covered too.
    row(count).first->onSetAttributes(7);
    EXPECT_FLOAT_EQ(KQX::XAttribute(joint, L"RotationX").AsDisplayFloat(), 7.0f);
    EXPECT_EQ(KQX::XAttribute(joint, L"Count").Integer(), 7);
    // The text reads as a number on purpose: if strings were converted, Count would become 3
    // instead of staying at 7.
    row(count).first->onSetAttributes(wxString("3"));
    EXPECT_EQ(KQX::XAttribute(joint, L"Count").Integer(), 7);
}

TEST_F(AttributeCommandsTest, AnEditOfARowOutsideTheSelectionChangesOnlyThatRow)
{
    KQX::XObject joint = jointWithCount();
    {
        // The flag gets its own block, closed before the joint is selected, so the rows are built
        // with the flag already there.
        KQX::XChangeBlock block(scene(), L"flag");
        joint.AddBooleanAttribute(L"Flag");
    }
    selectObjects({joint});
    for (const XAttributeControl::Section& section : control().Sections())
        section.section->expand(true);
    const std::wstring rotation = displayName(joint, L"RotationX");
    const std::wstring count = displayName(joint, L"Count");
    const std::wstring flag = displayName(joint, L"Flag");
    ASSERT_NE(row(flag).first, nullptr);

    // The rotation row is selected; the user toggles the flag's check.
    selectRows({rotation.c_str()});
    int before = undoSteps();
    // A check row has no box to fill in: beginEdit alone flips the flag, and the new value is
    // checked straight after it.
    ASSERT_TRUE(row(flag).first->beginEdit(row(flag).second));
    EXPECT_TRUE(KQX::XAttribute(joint, L"Flag").Boolean());
    EXPECT_FLOAT_EQ(KQX::XAttribute(joint, L"RotationX").AsDisplayFloat(), 0.0f);
    EXPECT_EQ(undoSteps(), before + 1) << "one undo step";

    // ...then types a number into the count's box and enters it.
    const auto enterCount = [&](const char* text) {
        // The row is looked up on each call instead of being kept, so an edit that rebuilds the
        // rows cannot leave a stale pointer here.
        XAttributeListControl* list = row(count).first;
        // A failed ASSERT inside the lambda returns from the lambda only; the test goes on to the
        // checks after the call.
        ASSERT_TRUE(list->beginEdit(row(count).second));
        wxUtils::KQSimpleTextCtrl* box = list->getEditTextBox();
        ASSERT_NE(box, nullptr);
        box->setText(text);
        // Setting the text does not enter it. The Enter key is imitated with an event carrying the
        // box's id and, below, the box as its source, so handlers see what a real key press would
        // send.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
        // Lets events queued by the edit run before the caller checks values.
        wxYield();
    };
    // Read again because the flag's toggle has already added a step.
    before = undoSteps();
    enterCount("5");
    EXPECT_EQ(KQX::XAttribute(joint, L"Count").Integer(), 5);
    EXPECT_FLOAT_EQ(KQX::XAttribute(joint, L"RotationX").AsDisplayFloat(), 0.0f);
    EXPECT_EQ(undoSteps(), before + 1);

    // An edit of a selected row still reaches every selected row.
    selectRows({rotation.c_str(), count.c_str()});
    // The same keystrokes now start from a selected row, so 3 lands in both rows, whereas the 5
    // above stayed in Count.
    enterCount("3");
    EXPECT_EQ(KQX::XAttribute(joint, L"Count").Integer(), 3);
    EXPECT_FLOAT_EQ(KQX::XAttribute(joint, L"RotationX").AsDisplayFloat(), 3.0f);
}

TEST_F(AttributeCommandsTest, UnifyValuesCopiesTheValueOfTheObjectAddedLast)
{
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"a");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"b");
    KQX::XAttribute(a, L"RotationY").SetDisplayFloat(10.0f);
    KQX::XAttribute(b, L"RotationY").SetDisplayFloat(20.0f);
    selectObjects({a, b});
    // One row stands for both objects, so the label taken from a finds it. The temporary string
    // lives until the whole call has returned, which keeps the pointer valid.
    selectRows({displayName(a, L"RotationY").c_str()});
    const int before = undoSteps();
    control().runCommand(XAttributeControl::CopySelectedValues);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_FLOAT_EQ(KQX::XAttribute(a, L"RotationY").AsDisplayFloat(), 20.0f);
    EXPECT_FLOAT_EQ(KQX::XAttribute(b, L"RotationY").AsDisplayFloat(), 20.0f);

    // With one object the row has nothing to unify.
    KQX::XAttribute(a, L"RotationY").SetDisplayFloat(5.0f);
    selectObjects({a});
    selectRows({displayName(a, L"RotationY").c_str()});
    // b still holds 20 here, so a command working from the former selection would show up as 20 in
    // a instead of 5.
    control().runCommand(XAttributeControl::CopySelectedValues);
    EXPECT_FLOAT_EQ(KQX::XAttribute(a, L"RotationY").AsDisplayFloat(), 5.0f);
}

TEST_F(AttributeCommandsTest, EachCommandIsOneUndoStep)
{
    const KQX::XObject a = make(KQX::XJoint::TypeID, L"a");
    const KQX::XObject b = make(KQX::XJoint::TypeID, L"b");
    const std::wstring rotation = displayName(a, L"RotationZ");
    // Makes a fresh attribute handle for every use, so each check reads the scene as it stands
    // then, including after an undo.
    auto rotationZ = [](const KQX::XObject& object) { return KQX::XAttribute(object, L"RotationZ"); };
    // Both joints must be keyed, since the one selected row covers both.
    auto keyed = [&] { return rotationZ(a).IsAnimated() && rotationZ(b).IsAnimated(); };
    auto key = [&] {
        // One block around both keys makes the preparation a single undo step.
        KQX::XChangeBlock block(scene(), L"key");
        rotationZ(a).SetKeyframe();
        rotationZ(b).SetKeyframe();
    };
    auto connect = [&] {
        KQX::XChangeBlock block(scene(), L"connect");
        // Only a receives an input, so the disconnect cases look at a alone.
        rotationZ(a).ConnectInputTo(KQX::XAttribute(b, L"RotationY"));
    };
    auto differ = [&] {
        KQX::XChangeBlock block(scene(), L"differ");
        rotationZ(a).SetDisplayFloat(1.0f);
        // b is added to the selection last, so unifying must turn a's 1 into 2.
        rotationZ(b).SetDisplayFloat(2.0f);
    };
    const struct {
        XAttributeControl::Command command;
        std::function<void()> prepare;
        // Must be false before the command, true after it and false again after one undo.
        std::function<bool()> done;
    } cases[] = {
        {XAttributeControl::KeySelected, [] {}, keyed},
        {XAttributeControl::KeyAll, [] {}, keyed},
        {XAttributeControl::DeleteSelectedKeys, key, [&] { return !rotationZ(a).IsAnimated(); }},
        {XAttributeControl::DeleteAllKeys, key, [&] { return !rotationZ(a).IsAnimated(); }},
        {XAttributeControl::DisconnectSelectedInputs, connect, [&] { return !rotationZ(a).IsConnectedInput(); }},
        {XAttributeControl::DisconnectAllInputs, connect, [&] { return !rotationZ(a).IsConnectedInput(); }},
        {XAttributeControl::CopySelectedValues, differ, [&] { return rotationZ(a).AsDisplayFloat() == 2.0f; }},
        {XAttributeControl::CopyAllValues, differ, [&] { return rotationZ(a).AsDisplayFloat() == 2.0f; }},
    };
    for (const auto& c : cases) {
        const char* name = nullptr;
        // The command's value indexes the name table. The string is held for the whole pass
        // because name points into it.
        const std::string label = KQutils::wstringToString(XAttributeEditorConstants::CommandNames[c.command]);
        name = label.c_str();
        c.prepare();
        selectObjects({a, b});
        selectRows({rotation.c_str()});
        // Without this, a command that does nothing would pass whenever the state was already
        // reached.
        ASSERT_FALSE(c.done()) << name;
        const int before = undoSteps();
        control().runCommand(c.command);
        EXPECT_TRUE(c.done()) << name;
        EXPECT_EQ(undoSteps(), before + 1) << name;
        scene().Undo();
        EXPECT_FALSE(c.done()) << name << ": one undo takes it all back";
        scene().Undo(); // the preparation
    }
}

TEST_F(AttributeCommandsTest, AddKeyframeOnARowThatCannotBeAnimatedKeysNothing)
{
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    selectObjects({joint});
    // Guards the premise: were this attribute animatable, the test would no longer cover the
    // refusal.
    ASSERT_FALSE(KQX::XAttribute(joint, L"ShowAxis").IsAnimatable());
    selectRows({displayName(joint, L"ShowAxis").c_str()});
    const int before = undoSteps();
    control().runCommand(XAttributeControl::KeySelected);
    EXPECT_FALSE(KQX::XAttribute(joint, L"ShowAxis").IsAnimated());
    // The command's block changed nothing, and the database records no
    // empty step: at most the one step of the command.
    EXPECT_LE(undoSteps(), before + 1);
}

// Regression: commands other than "Add Keyframe" found their attribute by
// the row's label, so a row shown under a custom label was skipped.
TEST_F(AttributeCommandsTest, CommandsActOnRowsWithACustomLabel)
{
    // A pair in place of a plain name gives the attribute and the label to show, so this row reads
    // "Twist" and cannot be found by RotationX's display name.
    runLua(L"AttributeEditor = { AttributeSets = { Joint = function() return "
           L"{ { 'Pose', { { 'RotationX', 'Twist' } } } } end } }");
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    selectObjects({joint});
    ASSERT_NE(row(L"Twist").first, nullptr);
    selectRows({L"Twist"});
    control().runCommand(XAttributeControl::KeySelected);
    // Fatal on failure, because the deletion below proves nothing unless there is a key to delete.
    ASSERT_TRUE(KQX::XAttribute(joint, L"RotationX").IsAnimated());
    control().runCommand(XAttributeControl::DeleteSelectedKeys);
    EXPECT_FALSE(KQX::XAttribute(joint, L"RotationX").IsAnimated());
}

TEST_F(AttributeCommandsTest, KeyboardMovesRunAcrossSections)
{
    runLua(L"AttributeEditor = { AttributeSets = { Joint = function() return "
           L"{ { 'Rotation', { 'RotationX', 'RotationY', 'RotationZ' } }, { 'Scale', { 'ScaleX', 'ScaleY' } } } end } }");
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    selectObjects({joint});
    ASSERT_EQ(control().Sections().size(), 2u);
    // These pointers are kept for the whole test, which changes only the selection and so gives
    // the control no new objects to build rows for.
    XAttributeListControl* first = control().Sections()[0].list;
    XAttributeListControl* second = control().Sections()[1].list;
    ASSERT_EQ(first->getItemCount(), 3);
    ASSERT_EQ(second->getItemCount(), 2);

    // Next row on a section's last row: the next section's first row only.
    first->selectExclusively(first->getItemByIndex(2));
    first->onRequestSelectNextRow(first->getItemByIndex(2), false, false);
    // The row left behind must be deselected as well, or the move would extend the selection over
    // two sections.
    EXPECT_TRUE(first->getSelection().empty());
    ASSERT_EQ(second->getSelection().size(), 1u);
    EXPECT_EQ(second->getSelection()[0]->getIndex(), 0);

    // On the very last row nothing changes.
    second->selectExclusively(second->getItemByIndex(1));
    second->onRequestSelectNextRow(second->getItemByIndex(1), false, false);
    ASSERT_EQ(second->getSelection().size(), 1u);
    EXPECT_EQ(second->getSelection()[0]->getIndex(), 1);
    EXPECT_TRUE(first->getSelection().empty());

    // Page down on a middle row: the section's last row.
    control().ClearSelection();
    first->selectExclusively(first->getItemByIndex(1));
    // Unlike next row, the page move from index 1 stops at index 2 and does not enter the second
    // section.
    first->onRequestSelectPageDown(first->getItemByIndex(1), false, false);
    ASSERT_EQ(first->getSelection().size(), 1u);
    EXPECT_EQ(first->getSelection()[0]->getIndex(), 2);

    // Previous row on a section's first row: the previous section's last.
    control().ClearSelection();
    // The page move left index 2 of the first list selected, which is also the answer expected
    // below. The clearing above keeps that leftover from satisfying the check.
    second->selectExclusively(second->getItemByIndex(0));
    second->onRequestSelectPreviousRow(second->getItemByIndex(0), false, false);
    EXPECT_TRUE(second->getSelection().empty());
    ASSERT_EQ(first->getSelection().size(), 1u);
    EXPECT_EQ(first->getSelection()[0]->getIndex(), 2);
}

TEST_F(AttributeCommandsTest, OnlyEditableSelectedRowsGetTheContextMenu)
{
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    selectObjects({joint});
    XAttributeListControl* list = control().Sections()[0].list;
    // A read-only row: the world matrix (a matrix row is never editable).
    wxUtils::KQListItem_* readOnly = nullptr;
    for (int i = 0; i < list->getItemCount() && !readOnly; ++i)
        if (list->isItemReadOnly(list->getItemByIndex(i)))
            readOnly = list->getItemByIndex(i);
    ASSERT_NE(readOnly, nullptr);

    // The read-only row is the sole selection, so the missing menu can be put down to that row.
    list->selectExclusively(readOnly);
    EXPECT_EQ(list->makeContextMenu(), nullptr);
    list->clearSelection();
    EXPECT_EQ(list->makeContextMenu(), nullptr) << "no row selected";

    selectRows({displayName(joint, L"RotationX").c_str()});
    // The caller owns the menu; the items read below belong to it and are used only while it
    // lives.
    const std::unique_ptr<wxUtils::KQMenu> menu = list->makeContextMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<wxString> texts;
    for (const wxUtils::KQMenuItem* item : menu->getMenuItems())
        texts.push_back(item->isSeparator() ? wxString("-") : item->getText());
    // Separators were turned into "-", so this comparison fixes the grouping and order of the
    // entries as well as their texts.
    EXPECT_EQ(texts, (std::vector<wxString>{"Add Keyframe", "-", "Clear Keyframes", "Clear Inputs", "-",
                                            "Unify Values"}));
}

} // namespace attribute_commands_test
} // namespace KQXUI::test
