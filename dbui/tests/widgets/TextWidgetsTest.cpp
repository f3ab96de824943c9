// The text-box widgets in a shown frame, typed into through the X server:
// how values are shown and read back, when typed text is applied, the
// indeterminate look across several nodes, per-component grids, pointers.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/Database.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/GridWidgets.h"
#include "dbui/widgets/ScalarWidgets.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSpinButton.h"

#include <array>

namespace dbui::test {
namespace text_widgets_test {

using wxUtils::KQSimpleTextCtrl;

// Input goes in through the widgets and results are read back from the nodes, so each test can
// compare what was stored with what the box shows.
class TextWidgetsTest : public WidgetFixture {
protected:
    /// Clicks into the box, replaces its whole text by typing, and presses Return.
    void enter(KQSimpleTextCtrl& box, const wxString& text)
    {
        clickCentre(box);
        // Control+A selects the old text, so the first typed character replaces it. Without it the
        // new text would be mixed into the old.
        input.simulator().Char('A', wxMOD_CONTROL);
        wxUtils::test::settleFor(50);
        // Typing nothing would leave the selected text as it was, so an empty entry has to delete
        // the selection instead.
        if (text.empty())
            pressKey(WXK_DELETE);
        else
            type(text);
        pressKey(WXK_RETURN);
    }
    static float amount(db::Node& node) { return attr(node, L"Amount").asFloat()->getValue(); }
    // A std::array compares all three components in one EXPECT_EQ. The comparison is exact, with
    // no tolerance, which holds because the tests use small whole numbers that a float stores
    // exactly.
    static std::array<float, 3> xyz(const KQP::Vector3& v) { return {v.x, v.y, v.z}; }
    static std::array<float, 3> position(db::Node& node) { return xyz(attr(node, L"Position").asVector3()->getValue()); }
};

// Amount and Position are set before their widgets exist, which covers the first display; the
// later write of 100 covers the refresh of a bound widget. Weight and Label are never set, so they
// show the node type's defaults.
TEST_F(TextWidgetsTest, ValuesAreShownInTheirWidgetsFormats)
{
    // The same 0.1f is shown in two ways: the scalar box gives the short form "0.1", the grid cell
    // gives six decimals, "0.100000".
    attr(*a, L"Amount").asFloat()->setValue(0.1f);
    attr(*a, L"Position").asVector3()->setValue(KQP::Vector3(0.1f, 100.0f, -2.5f));
    FloatWidget& tenth = widget<FloatWidget>(L"Amount", {a});
    Vector3AttributeWidget& vector = widget<Vector3AttributeWidget>(L"Position", {a});
    IntWidget& weight = widget<IntWidget>(L"Weight", {a}); // a new node's default, 5
    StringWidget& label = widget<StringWidget>(L"Label", {a});
    EXPECT_EQ(tenth.getTextBox()->getText(), "0.1");
    EXPECT_EQ(vector.getTextBox(0, 0)->getText(), "0.100000");
    EXPECT_EQ(vector.getTextBox(1, 0)->getText(), "100.000000");
    EXPECT_EQ(vector.getTextBox(2, 0)->getText(), "-2.500000");
    EXPECT_EQ(weight.getTextBox()->getText(), "5");
    EXPECT_EQ(label.getTextBox()->getText(), "none");
    attr(*a, L"Amount").asFloat()->setValue(100.0f); // a change made elsewhere shows
    EXPECT_EQ(tenth.getTextBox()->getText(), "100");
    EXPECT_FALSE(tenth.getTextBox()->isIndeterminate());
}

// A leading number is read and the rest ignored ("2.5cm" gives 2.5), text without a number gives
// 0, and the int widget cuts 3.9 to 3. The result is then held to the attribute's range: Amount
// ends at 100, so 500 becomes 100, and Weight starts at 0, so -7 becomes 0.
TEST_F(TextWidgetsTest, TypedTextIsReadAsItsWidgetReadsNumbers)
{
    FloatWidget& amountWidget = widget<FloatWidget>(L"Amount", {a});
    IntWidget& weightWidget = widget<IntWidget>(L"Weight", {a});
    struct Case {
        bool intWidget;
        const char* typed;
        double stored;
        const char* shown;
    };
    // The rows run in order on the same two widgets. Weight is not reset between them and goes 5,
    // 3, 0, 0, so the "-7" row also checks that the box is rewritten to "0" when the stored value
    // does not change.
    const Case cases[] = {
        {false, "2.5cm", 2.5, "2.5"},   {false, "abc", 0, "0"},  {true, "3.9", 3, "3"},
        {true, "xyz", 0, "0"},          {false, "500", 100, "100"}, // clamped to the maximum
        {true, "-7", 0, "0"},           {false, "-12.75", -12.75, "-12.75"},
    };
    for (const Case& entry : cases) {
        KQSimpleTextCtrl& box = *(entry.intWidget ? weightWidget.getTextBox() : amountWidget.getTextBox());
        if (!entry.intWidget)
            attr(*a, L"Amount").asFloat()->setValue(1.0f); // so that 0 is a change
        enter(box, entry.typed);
        // Both kinds of value are widened to double for one comparison. The expected numbers, such
        // as 2.5 and -12.75, have exact float forms, so widening adds no error.
        const double stored = entry.intWidget ? attr(*a, L"Weight").asInt()->getValue() : amount(*a);
        EXPECT_DOUBLE_EQ(stored, entry.stored) << entry.typed;
        EXPECT_EQ(box.getText(), entry.shown) << entry.typed;
    }
}

// The undo count tells how often a value was applied: 0 after a bare Return, 1 after typing 42 and
// leaving, 2 after 43 and Return, and 3 after the direct write. Any extra apply on a focus change
// would raise it.
TEST_F(TextWidgetsTest, TypedTextIsAppliedOnceByReturnOrByLeavingTheBox)
{
    FloatWidget& amountWidget = widget<FloatWidget>(L"Amount", {a});
    KQSimpleTextCtrl& box = *amountWidget.getTextBox();

    // Return without typing: the unchanged value adds no undo step.
    clickCentre(box);
    pressKey(WXK_RETURN);
    EXPECT_EQ(undoSteps(), 0);

    // Typing and leaving applies once; leaving again applies nothing.
    clickCentre(box);
    type("42");
    EXPECT_EQ(undoSteps(), 0); // never keystroke by keystroke
    clickElsewhere();
    EXPECT_FLOAT_EQ(amount(*a), 42.0f);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Set float attribute(s)");
    clickCentre(box);
    clickElsewhere();
    EXPECT_EQ(undoSteps(), 1);

    // After Return, moving the focus applies nothing more.
    clickCentre(box);
    type("43");
    pressKey(WXK_RETURN);
    // This value differs from the 43 just typed, so if leaving the box applied the typed text
    // again, the amount would go back to 43 and the test would notice.
    attr(*a, L"Amount").asFloat()->setValue(1.0f); // changed elsewhere meanwhile
    clickElsewhere();
    EXPECT_FLOAT_EQ(amount(*a), 1.0f);
    EXPECT_EQ(undoSteps(), 3);
}

// While the nodes disagree the box is empty and marked indeterminate, and the spin button is
// hidden. One typed value makes them agree and brings both back to normal.
TEST_F(TextWidgetsTest, DifferingValuesShowAnEmptyBoxUntilOneValueIsTypedForAll)
{
    attr(*a, L"Amount").asFloat()->setValue(1.0f);
    attr(*b, L"Amount").asFloat()->setValue(2.0f);
    attr(*c, L"Amount").asFloat()->setValue(3.0f);
    // The direct writes above are undo steps too. Clearing them lets the test expect exactly 1
    // after the typed entry.
    database.clearUndoHistory();
    FloatWidget& amountWidget = widget<FloatWidget>(L"Amount");
    KQSimpleTextCtrl& box = *amountWidget.getTextBox();
    EXPECT_EQ(box.getText(), "");
    EXPECT_TRUE(box.isIndeterminate());
    EXPECT_FALSE(amountWidget.getSpinButton()->IsShown());

    enter(box, "7");
    for (db::Node* node : {a, b, c})
        EXPECT_FLOAT_EQ(amount(*node), 7.0f);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Set float attribute(s)");
    EXPECT_EQ(box.getText(), "7");
    EXPECT_FALSE(box.isIndeterminate());
    EXPECT_TRUE(amountWidget.getSpinButton()->IsShown());

    // The entry was a single step, so one undo gives all three nodes their 1, 2 and 3 again. The
    // bound widget must follow by itself, as nothing here rebinds it.
    database.undo(); // and back to differing values
    EXPECT_TRUE(box.isIndeterminate());
    EXPECT_FALSE(amountWidget.getSpinButton()->IsShown());
}

// The nodes share y = 2 but differ in x (1, 4, 7) and z (3, 6, 9). The cell's row picks the
// component, so only cell (1, 0) starts with a text. Typing 5 there must leave each node its own x
// and z.
TEST_F(TextWidgetsTest, AGridCellChangesOnlyItsComponentOfEveryNode)
{
    attr(*a, L"Position").asVector3()->setValue(KQP::Vector3(1, 2, 3));
    attr(*b, L"Position").asVector3()->setValue(KQP::Vector3(4, 2, 6));
    attr(*c, L"Position").asVector3()->setValue(KQP::Vector3(7, 2, 9));
    database.clearUndoHistory();
    Vector3AttributeWidget& grid = widget<Vector3AttributeWidget>(L"Position");
    EXPECT_TRUE(grid.getTextBox(0, 0)->isIndeterminate());
    EXPECT_EQ(grid.getTextBox(1, 0)->getText(), "2.000000");
    EXPECT_FALSE(grid.getTextBox(1, 0)->isIndeterminate());

    enter(*grid.getTextBox(1, 0), "5");
    EXPECT_EQ(position(*a), (std::array<float, 3>{1, 5, 3}));
    EXPECT_EQ(position(*b), (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(position(*c), (std::array<float, 3>{7, 5, 9}));
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Set Vector3 attribute(s)");
    EXPECT_TRUE(grid.getTextBox(0, 0)->isIndeterminate()); // x and z keep their looks
    EXPECT_TRUE(grid.getTextBox(2, 0)->isIndeterminate());
    // After Return, moving to another cell applies nothing more.
    clickCentre(*grid.getTextBox(2, 0));
    clickElsewhere();
    EXPECT_EQ(undoSteps(), 1);

    // A transient report rewrites the cells from the first node only.
    database.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    // Only x changes here, from 1 to 10; y and z repeat their current values. The other nodes
    // still have x at 4 and 7, so the cell shows 10 and yet stays marked indeterminate.
    attr(*a, L"Position").asVector3()->setValue(KQP::Vector3(10, 5, 3));
    database.commitTransient();
    EXPECT_EQ(grid.getTextBox(0, 0)->getText(), "10.000000");
    EXPECT_TRUE(grid.getTextBox(0, 0)->isIndeterminate());
    database.endChangeBlock(L"drag");
}

TEST_F(TextWidgetsTest, AMatrixDifferingInTranslationEmptiesOnlyTheDifferingCells)
{
    KQP::Matrix34 moved(1);
    // Row 3 holds the translation. The other nodes keep the default identity with 0, 0, 0 there,
    // so the 5 makes cell (3, 0) the only one that differs.
    moved.rows[3] = KQP::Vector3(5, 0, 0);
    attr(*b, L"Transform").asMatrix34()->setValue(moved);
    Matrix34AttributeWidget& grid = widget<Matrix34AttributeWidget>(L"Transform");
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool differs = row == 3 && col == 0;
            EXPECT_EQ(grid.getTextBox(row, col)->isIndeterminate(), differs) << row << col;
            // Row 3 can never equal a column, as columns end at 2, so its cells that agree expect
            // "0.000000" like the other cells off the diagonal.
            const wxString expected = differs ? "" : (row == col ? "1.000000" : "0.000000");
            EXPECT_EQ(grid.getTextBox(row, col)->getText(), expected) << row << col;
        }
    }
    enter(*grid.getTextBox(3, 0), "2");
    EXPECT_EQ(xyz(attr(*b, L"Transform").asMatrix34()->getValue().rows[3]), (std::array<float, 3>{2, 0, 0}));
    EXPECT_EQ(lastUndo(), L"Set Matrix34 attribute(s)");
}

TEST_F(TextWidgetsTest, PointersShowTheirTargetsPathAndAClearedBoxSetsThemNull)
{
    // All three nodes get the same target, A's Weight, so the box has one common path to show
    // instead of being indeterminate.
    for (db::Node* node : {a, b, c})
        attr(*node, L"Target").asPointer()->setValue(&attr(*a, L"Weight"));
    database.clearUndoHistory();
    PointerWidget& pointer = widget<PointerWidget>(L"Target");
    KQSimpleTextCtrl& box = *pointer.getTextBox();
    EXPECT_EQ(box.getText(), "TestDB.Nodes.A.Weight");

    enter(box, "TestDB.Nodes.C.Label"); // a typed path is resolved
    for (db::Node* node : {a, b, c})
        EXPECT_EQ(attr(*node, L"Target").asPointer()->getValue(), &attr(*c, L"Label"));
    EXPECT_EQ(lastUndo(), L"Set pointer attribute(s)");

    enter(box, "");
    for (db::Node* node : {a, b, c})
        EXPECT_EQ(attr(*node, L"Target").asPointer()->getValue(), nullptr);
    EXPECT_EQ(box.getText(), "");
    // Setting the path and clearing it are one step each, although each changes three nodes.
    EXPECT_EQ(undoSteps(), 2);

    // The targets are all null by now. Without a real target first, an unknown path that was
    // merely ignored would pass the check below as well.
    attr(*a, L"Target").asPointer()->setValue(&attr(*a, L"Weight"));
    enter(box, "TestDB.Nodes.Nobody"); // names nothing: null
    EXPECT_EQ(attr(*a, L"Target").asPointer()->getValue(), nullptr);
}

// The space must survive, and an empty text is stored as an empty string. The first entry is
// checked on B and the second on A, so both bound nodes are covered.
TEST_F(TextWidgetsTest, StringsAreStoredAsTyped)
{
    StringWidget& label = widget<StringWidget>(L"Label", {a, b});
    enter(*label.getTextBox(), "two words");
    EXPECT_EQ(attr(*b, L"Label").asString()->getValue(), L"two words");
    enter(*label.getTextBox(), "");
    EXPECT_EQ(attr(*a, L"Label").asString()->getValue(), L"");
    EXPECT_EQ(lastUndo(), L"Set string attribute(s)");
}

} // namespace text_widgets_test
} // namespace dbui::test
