// The attribute list: how rows show their values, the multi-row edit, and
// the in-place editors driven with real X input (text box, check cell,
// enumeration drop-down, read-only rows).
#include "editorcontrols/KQAttributeControl.h"

#include "editorcontrols/tests/FakeAttribute.h"
#include "widgets/GUIServices.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

namespace wxUtils {
namespace kq_attribute_control_test {

using test::FakeAttribute;
using AC = KQAttributeControl;

class KQAttributeControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "attributes", wxPoint(40, 40), wxSize(360, 300));
        // The frame would stretch its only child: the list lies on a host.
        auto* host = new wxWindow(frame, wxID_ANY);
        control = new AC;
        ASSERT_TRUE(control->Create(host, wxID_ANY, wxPoint(0, 0), wxSize(320, 240), AC::KQLC_MULTIPLE_SELECTION));
        control->SetSize(0, 0, 320, 240);
        // Autosizing is switched off before the widths are set, so the value column starts and
        // ends where the tests click and sample.
        control->setColumnAutosize(0, false);
        control->setColumnAutosize(1, false);
        control->setColumnWidth(0, 150);
        control->setColumnWidth(1, 160);
        // Without the header row 0 starts at the top of the list, which valuePoint relies on.
        control->showColumnHeader(false);
    }
    void show()
    {
        // Tests that send input or read pixels call this after filling the list. The others work
        // on the hidden frame.
        frame->Show();
        test::settleUntil([&] { return control->IsShownOnScreen(); });
        test::settleFor(250);
    }
    void TearDown() override
    {
        // Releases the button in case a test stopped halfway through a click, so that the next
        // test does not start with it pressed.
        input.simulator().MouseUp();
        frame->Destroy();
        test::settleFor(50);
    }
    /// A row holding one new attribute (the group owns it).
    FakeAttribute* addRow(int kind, const wxString& label, bool readOnly = false)
    {
        // One group is one row, and here it holds a single attribute. The returned pointer is
        // borrowed: it lets a test change fields and read counters for as long as the row exists.
        KQAttributeGroup* group = control->AddAttributeGroup(label, readOnly);
        auto* attribute = new FakeAttribute(kind);
        group->addAttribute(attribute);
        return attribute;
    }
    KQAttributeGroup* group(int row) const { return control->GetAttributeGroup(control->getItemByIndex(row)); }
    wxString valueText(int row) const { return control->getItemTextByIndex(row, 1); }
    /// The screen point of a row's value cell, `x` pixels into it.
    wxPoint valuePoint(int row, int x = 30) const
    {
        // The point is computed in list coordinates and then converted, so a scrolled list is
        // still hit correctly. The y value is the middle of the row: row 2 gives two and a half
        // row heights.
        KQScrollPanel* panel = control->getScrollablePanel();
        const wxPoint logical(control->getColumnX(1) + x,
                              row * control->getItemHeight() + control->getItemHeight() / 2);
        return panel->ClientToScreen(panel->logicalToClient(logical));
    }
    void click(const wxPoint& screen)
    {
        // The pointer rests on the target before the click, and the pause afterwards gives the
        // control time to react.
        input.simulator().MouseMove(screen);
        test::settleFor(80);
        input.simulator().MouseClick();
        test::settleFor(150);
    }
    void key(int code)
    {
        input.simulator().Char(code);
        test::settleFor(120);
    }
    /// Clicks a value and waits for its text box.
    KQSimpleTextCtrl* openEditor(int row)
    {
        click(valuePoint(row));
        // The box can appear some time after the click. The result is null if it did not open, so
        // callers check it before they use it.
        test::settleUntil([&] { return control->getEditTextBox() != nullptr; });
        return control->getEditTextBox();
    }

    wxFrame* frame = nullptr;
    AC* control = nullptr;
    test::UserInput input;
};

TEST_F(KQAttributeControlTest, RowsShowLabelAndValueByKind)
{
    // At least one and at most three decimals: 1 shows as 1.0, 2.5 stays 2.5 and 0.12345 is cut to
    // 0.123.
    control->SetMinDecimalPlaces(1);
    control->SetMaxDecimalPlaces(3);
    struct Case {
        const char* label;
        int kind;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*fill)(FakeAttribute&);
        const char* shown;
        KQColumnItemAttr::CheckState check;
    };
    const Case cases[] = {
        {"int", TypeInteger, [](FakeAttribute& a) { a.integer = -7; }, "-7", KQColumnItemAttr::CheckStateNone},
        {"float with units", TypeFloat, [](FakeAttribute& a) { a.real = 2.5f, a.units = L"cm"; }, "2.5 cm",
         KQColumnItemAttr::CheckStateNone},
        {"float keeps the least decimals", TypeFloat, [](FakeAttribute& a) { a.real = 1.0f; }, "1.0",
         KQColumnItemAttr::CheckStateNone},
        {"float rounds to the most decimals", TypeFloat, [](FakeAttribute& a) { a.real = 0.12345f; }, "0.123",
         KQColumnItemAttr::CheckStateNone},
        {"string", TypeString, [](FakeAttribute& a) { a.text = L"joint1"; }, "joint1",
         KQColumnItemAttr::CheckStateNone},
        {"enumeration", TypeEnumeration,
         [](FakeAttribute& a) {
             a.choices = {L"constant", L"linear"}, a.choice = 1;
         },
         "linear", KQColumnItemAttr::CheckStateNone},
        {"boolean on", TypeBoolean, [](FakeAttribute& a) { a.boolean = true; }, "",
         KQColumnItemAttr::CheckStateChecked},
        {"boolean off", TypeBoolean, [](FakeAttribute&) {}, "", KQColumnItemAttr::CheckStateUnchecked},
    };
    // The attributes are filled after they have joined their rows, so the rows cannot show these
    // values until the rebuild reads them.
    for (const Case& c : cases)
        c.fill(*addRow(c.kind, c.label));
    control->RebuildAttributeGroups();
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(control->getItemTextByIndex(row, 0), c.label);
        EXPECT_EQ(control->getItemByIndex(row)->owner, control) << "a row knows its list";
        EXPECT_EQ(valueText(row), c.shown) << c.label;
        EXPECT_EQ(group(row)->getType(), c.kind) << c.label;
        // For rows without a check box the table says none, and their check state is not compared.
        if (c.check != KQColumnItemAttr::CheckStateNone) {
            EXPECT_EQ(control->getItemCheckStateByIndex(row, 1), c.check) << c.label;
        }
    }
}

class KQAttributeControlPaintTest : public KQAttributeControlTest,
                                    public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQAttributeControlPaintTest, DifferingValuesShowTheMixedLook)
{
    // The scheme is in place before any row is built, so the colours asked for below and the
    // painted pixels belong to the same scheme.
    const test::SchemeUnderTest scheme(GetParam());
    // Two attributes in one row that differ, and one that reports its
    // objects differ.
    KQAttributeGroup* pair = control->AddAttributeGroup("pair", false);
    // The row counts as mixed because its two attributes disagree: one is true and the other keeps
    // the default false.
    auto* on = new FakeAttribute(TypeBoolean);
    auto* off = new FakeAttribute(TypeBoolean);
    on->boolean = true;
    pair->addAttribute(on);
    pair->addAttribute(off);
    FakeAttribute* many = addRow(TypeFloat, "many");
    // Here a single attribute reports the difference itself, so the row is mixed without a second
    // attribute to compare with.
    many->multiple = true;
    FakeAttribute* plain = addRow(TypeFloat, "plain");
    control->RebuildAttributeGroups();

    EXPECT_TRUE(group(0)->hasMultipleValues());
    EXPECT_EQ(control->getItemCheckStateByIndex(0, 1), KQColumnItemAttr::CheckStateMixed);
    EXPECT_TRUE(group(1)->hasMultipleValues());
    EXPECT_FALSE(group(2)->hasMultipleValues());
    const wxColour mixed = GUIServices::getInstance()->getControlMixedBackgroundColour();
    // Only the differing row carries a cell colour of its own; the plain row has none.
    EXPECT_EQ(control->getCellAttributes(control->getItemByIndex(1), 1)->getCellColour(), mixed);
    EXPECT_FALSE(control->getCellAttributes(control->getItemByIndex(2), 1)->hasCellColour());

    // The mixed cell is painted in the mixed colour.
    show();
    const wxImage shot = test::saveScreenshot("attribute-control-mixed-" + test::schemeName(GetParam()));
    // The sample lies 120 pixels into a column 160 wide, well to the right of the short number, so
    // it hits the cell's background and not its text.
    const wxPoint cell = valuePoint(1, 120);
    EXPECT_EQ(test::pixelAt(shot, cell.x, cell.y), mixed);
    const wxColour background = GUIServices::getInstance()->getControlBackgroundColour();
    EXPECT_NE(mixed, background) << "a mixed cell that shows";
    // The rows' labels read on the list.
    for (int row : {1, 2}) {
        // The negative offset cancels the start of the value column and leaves x = 2, near the
        // left edge of the label column. The rectangle is 140 wide and so stays inside that
        // column's 150 pixels, and it leaves out the row's top and bottom lines.
        const wxPoint left = valuePoint(row, -control->getColumnX(1) + 2);
        const wxRect label(left.x, left.y - control->getItemHeight() / 2 + 1, 140, control->getItemHeight() - 2);
        // Pixels that stand out from the background are counted, since the exact shape of the
        // letters depends on the font. More than 10 of them count as readable text.
        EXPECT_GT(test::countPixels(shot, label,
                                    [&](const wxColour& pixel) { return test::reads(GetParam(), pixel, background); }),
                  10)
            << "row " << row << "'s label does not read on the list";
    }
    (void)plain;
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQAttributeControlPaintTest, ::testing::ValuesIn(test::kSchemes),
                         test::schemeRowName);

TEST_F(KQAttributeControlTest, AnEditSetsEveryTargetRowItsKindTakes)
{
    FakeAttribute* real = addRow(TypeFloat, "real");
    FakeAttribute* whole = addRow(TypeInteger, "whole");
    FakeAttribute* word = addRow(TypeString, "word");
    FakeAttribute* flag = addRow(TypeBoolean, "flag");
    // With every row selected, each edit below is offered to all four kinds at once.
    control->selectAll();
    struct Case {
        const char* name;
        // Each case picks an overload through its argument type. The text is wrapped in wxString
        // because a bare literal would sooner convert to bool and select the boolean overload.
        bool (*edit)(AC&);
        float real;
        int whole;
        const wchar_t* word;
        bool flag;
    };
    // The cases build on each other: a kind that an edit does not touch must still hold what an
    // earlier case left, which is why 3 stays in place for the last two. Rounding down would turn
    // -2.7 into -3, so -2 shows that the fraction is dropped.
    const Case cases[] = {
        {"a float sets floats and truncates for integers", [](AC& c) { return c.onSetAttributes(2.7f); }, 2.7f, 2, L"",
         false},
        {"toward zero", [](AC& c) { return c.onSetAttributes(-2.7f); }, -2.7f, -2, L"", false},
        {"an int sets both number kinds", [](AC& c) { return c.onSetAttributes(3); }, 3.0f, 3, L"", false},
        {"a string sets strings only", [](AC& c) { return c.onSetAttributes(wxString("abc")); }, 3.0f, 3, L"abc",
         false},
        {"a bool sets booleans only", [](AC& c) { return c.onSetAttributes(true); }, 3.0f, 3, L"abc", true},
    };
    for (const Case& c : cases) {
        // The edit reports success although the rows of other kinds did not take it.
        EXPECT_TRUE(c.edit(*control)) << c.name;
        EXPECT_FLOAT_EQ(real->real, c.real) << c.name;
        EXPECT_EQ(whole->integer, c.whole) << c.name;
        EXPECT_EQ(word->text, c.word) << c.name;
        EXPECT_EQ(flag->boolean, c.flag) << c.name;
    }
    // No rebuild is requested in between; the edit itself refreshes the text.
    EXPECT_EQ(valueText(1), "3") << "the rows show what was set";

    // Only selected rows change; a read-only row refuses.
    control->selectExclusivelyByIndex(1);
    EXPECT_TRUE(control->onSetAttributes(9));
    EXPECT_FLOAT_EQ(real->real, 3.0f);
    EXPECT_EQ(whole->integer, 9);
    whole->editable = false;
    // The only selected row refuses, so the edit as a whole reports failure and the old value
    // stays.
    EXPECT_FALSE(control->onSetAttributes(11));
    EXPECT_EQ(whole->integer, 9);
}

TEST_F(KQAttributeControlTest, AnEditOfARowOutsideTheSelectionChangesOnlyThatRow)
{
    FakeAttribute* selectedFlag = addRow(TypeBoolean, "selected flag");
    FakeAttribute* editedFlag = addRow(TypeBoolean, "edited flag");
    FakeAttribute* selectedReal = addRow(TypeFloat, "selected real");
    FakeAttribute* editedReal = addRow(TypeFloat, "edited real");
    control->RebuildAttributeGroups();
    show();
    // Rows 0 and 2 are selected while rows 1 and 3 are edited, so each edited row has a selected
    // neighbour of its own kind that could be changed by mistake.
    control->selectExclusivelyByIndex(0);
    control->select(control->getItemByIndex(2), true);

    // A check toggled at once.
    ASSERT_TRUE(control->beginEdit(control->getItemByIndex(1)));
    EXPECT_TRUE(editedFlag->boolean);
    EXPECT_FALSE(selectedFlag->boolean);
    // The write count is stricter than the value: it would also reveal a write that stored the
    // same value again.
    EXPECT_EQ(selectedFlag->writes, 0);

    // A number typed into the row's box and entered.
    ASSERT_TRUE(control->beginEdit(control->getItemByIndex(3)));
    KQSimpleTextCtrl* box = control->getEditTextBox();
    ASSERT_NE(box, nullptr);
    box->setText("5");
    // The Enter event is handed straight to the box, so this step does not depend on which window
    // has the keyboard focus.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
    enter.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(enter);
    test::settleUntil([&] { return !control->isWidgetPoppedUp(); });
    EXPECT_FLOAT_EQ(editedReal->real, 5.0f);
    EXPECT_FLOAT_EQ(selectedReal->real, 0.0f);
    EXPECT_EQ(selectedReal->writes, 0);
    EXPECT_EQ(control->getSelectedItemCount(), 2) << "the selection stays as it was";
}

TEST_F(KQAttributeControlTest, EditsAreClampedToTheRange)
{
    FakeAttribute* limited = addRow(TypeInteger, "limited");
    limited->limited = true;
    limited->intMinimum = 0;
    limited->intMaximum = 10;
    control->selectAll();
    control->onSetAttributes(25);
    EXPECT_EQ(limited->integer, 10);
    // A float edit reaches an integer row here: -4.5 loses its fraction and becomes -4, and the
    // minimum raises it to 0.
    control->onSetAttributes(-4.5f);
    EXPECT_EQ(limited->integer, 0);
}

TEST_F(KQAttributeControlTest, ClickTypeReturnSetsTheValueAndEscapeKeepsIt)
{
    FakeAttribute* rotate = addRow(TypeFloat, "Rotate X");
    rotate->units = L"deg";
    addRow(TypeInteger, "count");
    control->RebuildAttributeGroups();
    show();
    // The unit is added to the shown text only; the editor opened below works on the number alone.
    EXPECT_EQ(valueText(0), "0 deg");

    KQSimpleTextCtrl* box = openEditor(0);
    ASSERT_NE(box, nullptr) << "a click on the value opens its text box";
    EXPECT_EQ(box->getText(), "0") << "the box holds the bare number";
    input.type("45");
    key(WXK_RETURN);
    // The box and its popup both have to be gone before the value is compared and the editor is
    // opened a second time.
    test::settleUntil([&] { return control->getEditTextBox() == nullptr && !control->isWidgetPoppedUp(); });
    EXPECT_FLOAT_EQ(rotate->real, 45.0f);
    EXPECT_EQ(valueText(0), "45 deg");
    EXPECT_FALSE(control->isWidgetPoppedUp());

    // Escape leaves the value as it was.
    ASSERT_NE(openEditor(0), nullptr);
    input.type("90");
    key(WXK_ESCAPE);
    test::settleUntil([&] { return !control->isWidgetPoppedUp(); });
    EXPECT_FLOAT_EQ(rotate->real, 45.0f);
    // The one write comes from the first edit, so the cancelled one did not even store the old
    // value again.
    EXPECT_EQ(rotate->writes, 1);
}

TEST_F(KQAttributeControlTest, TextThatIsNoNumberKeepsTheEditorOpen)
{
    FakeAttribute* count = addRow(TypeInteger, "count");
    count->integer = 4;
    control->RebuildAttributeGroups();
    show();
    ASSERT_NE(openEditor(0), nullptr);
    // Every character typed here can occur in a number, so only the text as a whole shows that it
    // is not one.
    input.type("1-2");
    key(WXK_RETURN);
    EXPECT_TRUE(control->isWidgetPoppedUp()) << "nothing typed is lost";
    EXPECT_EQ(count->integer, 4);
    EXPECT_EQ(count->writes, 0);
    // Return left the editor open, so Escape closes it before the frame is destroyed.
    key(WXK_ESCAPE);
    test::settleUntil([&] { return !control->isWidgetPoppedUp(); });
}

TEST_F(KQAttributeControlTest, ReadOnlyRowsTakeNoEdit)
{
    // Two separate ways to lock a row: this one is added as read-only with an editable attribute,
    // while the next is a normal row whose attribute refuses edits.
    FakeAttribute* fixed = addRow(TypeFloat, "fixed", true);
    FakeAttribute* locked = addRow(TypeBoolean, "locked");
    locked->editable = false;
    control->RebuildAttributeGroups();
    EXPECT_TRUE(control->isItemReadOnly(control->getItemByIndex(0)));
    EXPECT_TRUE(control->isItemReadOnly(control->getItemByIndex(1))) << "an attribute that is not editable";
    show();
    click(valuePoint(0));
    // There is no event to wait for when nothing should happen, so a fixed pause gives an editor
    // the time to appear.
    test::settleFor(200);
    EXPECT_FALSE(control->isWidgetPoppedUp());
    // Starting the edit directly is refused as well, so the protection does not rest on the mouse
    // handling alone.
    EXPECT_FALSE(control->beginEdit(control->getItemByIndex(0)));
    EXPECT_EQ(fixed->writes, 0);
}

TEST_F(KQAttributeControlTest, ACheckCellSetsTheSelectedRowsAndMixedBecomesChecked)
{
    KQAttributeGroup* pair = control->AddAttributeGroup("pair", false);
    auto* on = new FakeAttribute(TypeBoolean);
    auto* off = new FakeAttribute(TypeBoolean);
    on->boolean = true;
    pair->addAttribute(on);
    pair->addAttribute(off);
    FakeAttribute* other = addRow(TypeBoolean, "other");
    control->RebuildAttributeGroups();
    show();

    // The check box is drawn at the cell's left: click it.
    control->selectExclusivelyByIndex(0);
    // The rectangle is kept in list coordinates, so its centre goes through the same conversion as
    // valuePoint before it is clicked.
    const wxRect box = control->getItemByIndex(0)->cell(1)->checkBoxRect;
    ASSERT_FALSE(box.IsEmpty()) << "the value cell draws a check box";
    KQScrollPanel* panel = control->getScrollablePanel();
    click(panel->ClientToScreen(panel->logicalToClient(box.GetPosition() + wxPoint(box.width / 2, box.height / 2))));
    test::settleFor(100);
    // Inverting each attribute on its own would merely swap the two values. The row is set as a
    // whole instead, so both end up true.
    EXPECT_TRUE(on->boolean);
    EXPECT_TRUE(off->boolean) << "mixed becomes checked for every object";
    EXPECT_EQ(control->getItemCheckStateByIndex(0, 1), KQColumnItemAttr::CheckStateChecked);
    EXPECT_FALSE(other->boolean) << "a row that is not selected stays";
    // The attribute that was already true is written too, which gives one write for each of the
    // two.
    EXPECT_EQ(on->writes + off->writes, 2) << "one write per attribute";
}

TEST_F(KQAttributeControlTest, AnEnumerationDropsDownItsChoices)
{
    FakeAttribute* mode = addRow(TypeEnumeration, "mode");
    mode->choices = {L"constant", L"linear", L"cyclic"};
    control->RebuildAttributeGroups();
    show();
    click(valuePoint(0));
    test::settleFor(300);
    // Home goes to the first choice whatever was highlighted when the list opened. Down then moves
    // to the second, so Return picks index 1.
    key(WXK_HOME);
    key(WXK_DOWN);
    key(WXK_RETURN);
    test::settleUntil([&] { return mode->choice == 1; });
    EXPECT_EQ(mode->choice, 1);
    EXPECT_EQ(valueText(0), "linear");
}

TEST_F(KQAttributeControlTest, OnlyDirtyRowsAreReadAgain)
{
    FakeAttribute* stale = addRow(TypeInteger, "stale");
    FakeAttribute* fresh = addRow(TypeInteger, "fresh");
    control->RebuildAttributeGroups();
    // The first rebuild has read both rows, so the counts are taken after it and later reads are
    // measured against them.
    const int staleReads = stale->reads, freshReads = fresh->reads;
    stale->integer = 5;
    // The flag is set by hand because changing a field of the fake does not mark it dirty.
    stale->dirty = true;
    control->RebuildDirtyAttributeGroups();
    // The exact number of reads is left open, since refreshing a row may ask for its value more
    // than once.
    EXPECT_GT(stale->reads, staleReads);
    EXPECT_EQ(fresh->reads, freshReads);
    EXPECT_EQ(valueText(0), "5");

    // Clearing removes the rows together with the attributes they own, so the two pointers above
    // must not be used after this.
    control->Clear();
    EXPECT_EQ(control->getItemCount(), 0);
    EXPECT_EQ(control->AddAttributeGroup("again", false)->getType(), TypeNone) << "a row without attribute";
}

/// A control whose edits go elsewhere, as a derived list routes them.
class RoutingControl : public AC {
public:
    // The overrides record the value and report success without calling the base class, so no
    // attribute is written. The using declaration keeps the remaining overloads visible, which
    // these two would otherwise hide.
    bool onSetAttributes(float value) override { return floats.push_back(value), true; }
    bool onSetAttributes(int value) override { return ints.push_back(value), true; }
    using AC::onSetAttributes;
    std::vector<float> floats;
    std::vector<int> ints;
};

TEST(KQAttributeControlRouting, TypedTextReachesTheOverride)
{
    // This test runs without the fixture, so it creates its own frame and has to take it down at
    // the end.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "routing", wxPoint(40, 40), wxSize(300, 200));
    auto* control = new RoutingControl;
    ASSERT_TRUE(control->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 160)));
    control->AddAttributeGroup("value", false)->addAttribute(new FakeAttribute(TypeFloat));
    ASSERT_TRUE(control->beginEdit(control->getItemByIndex(0)));
    // The text decides the overload, not the row's kind: 2.5 arrives as a float, while 7 arrives
    // as an int although the row holds a float attribute.
    EXPECT_TRUE(control->applyEditText("2.5"));
    EXPECT_TRUE(control->applyEditText("7"));
    EXPECT_FALSE(control->applyEditText("seven"));
    // Comparing the whole vectors also shows that each number was routed once and that the refused
    // word added nothing.
    EXPECT_EQ(control->floats, std::vector<float>{2.5f});
    EXPECT_EQ(control->ints, std::vector<int>{7});
    // The editor opened by beginEdit is still up, so it is closed before its frame goes.
    control->dismissPopupWidget(false);
    frame->Destroy();
    test::settleFor(50);
}

} // namespace kq_attribute_control_test
} // namespace wxUtils
