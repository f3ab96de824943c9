// The value-array widgets with real input: rows per element, deleting the
// selected elements (four rows per Matrix34 element), the context menu and
// the "Add Value" dialog, and several nodes.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/Database.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/ArrayWidgets.h"
#include "widgets/list/KQListControl.h"

#include <array>

namespace dbui::test {
namespace array_widgets_test {

using wxUtils::KQListControl;

// Puts values into a node's array attribute, shows them in a list widget, works the list with real
// mouse and keys, and checks both the attribute and the rows. Tests find a row's position on
// screen through rowPoint, and read results back as plain vectors with counts and column. A number
// or vector takes one row, but a matrix takes four, so there the element is the row divided by
// four. Tests that expect a fixed number of undo steps clear the history after filling the arrays.
// Dialog answers are prepared before the menu item that opens the dialog is chosen.
class ArrayWidgetsTest : public WidgetFixture {
protected:
    /// The centre of a row in the list's scrolled panel.
    static wxPoint rowPoint(KQListControl& list, int row)
    {
        // The point is used for clicks on the list window, so the row has to be within its visible
        // part.
        const wxRect box = list.getItemBoundingBox(list.getItemByIndex(row), -1);
        return wxPoint(box.x + 20, box.y + box.height / 2);
    }
    void clickRow(KQListControl& list, int row, int modifier = 0)
    {
        // Control adds a row to the selection and Shift extends it to a range. The key is released
        // after the click so that the next one starts plain.
        if (modifier)
            input.simulator().KeyDown(modifier);
        click(*list.getListWindow(), rowPoint(list, row));
        if (modifier)
            input.simulator().KeyUp(modifier);
        wxUtils::test::settleFor(50);
    }
    static std::vector<int> counts(db::Node& node) { return attr(node, L"Counts").asIntArray()->getValue(); }
    static std::vector<wxString> column(KQListControl& list, int index)
    {
        std::vector<wxString> texts;
        // Rows are read in display order, so comparing the result checks the order as well as the
        // texts.
        for (int row = 0; row < list.getItemCount(); ++row)
            texts.push_back(list.getItemTextByIndex(row, index));
        return texts;
    }
    static wxString header(KQListControl& list, unsigned index)
    {
        wxString text;
        list.getColumnHeaderText(index, text);
        return text;
    }
    // The fourth row holds the translation. As an array it can be compared in one EXPECT_EQ.
    static std::array<float, 3> translation(const KQP::Matrix34& m) { return {m.rows[3].x, m.rows[3].y, m.rows[3].z}; }
};

TEST_F(ArrayWidgetsTest, ElementsAreShownAsRowsWithTheirIndices)
{
    FloatArrayWidget& empty = widget<FloatArrayWidget>(L"Amounts", {a}); // a new node's array
    EXPECT_EQ(empty.getListControl()->getItemCount(), 0);
    // The value is set after the widget was made, so the list has to follow the change by itself.
    attr(*a, L"Amounts").asFloatArray()->setValue(std::vector<float>{1.5f, -2.0f});
    KQListControl& list = *empty.getListControl();
    EXPECT_EQ(column(list, 0), (std::vector<wxString>{"1.500000", "-2.000000"}));
    EXPECT_EQ(column(list, 1), (std::vector<wxString>{"0", "1"}));
    EXPECT_EQ(header(list, 0), "Value");
    EXPECT_EQ(header(list, 1), "Index");

    KQP::Matrix34 m(1);
    m.rows[3] = KQP::Vector3(4, 5, 6);
    attr(*b, L"Transforms").asMatrix34Array()->setValue(std::vector<KQP::Matrix34>{m});
    Matrix34ArrayWidget& matrices = widget<Matrix34ArrayWidget>(L"Transforms", {b});
    KQListControl& rows = *matrices.getListControl();
    // A column holds the same component of all four matrix rows: x is 1, 0, 0 and then 4 from the
    // translation; z, in column 2, is 0, 0, 1 and 6.
    EXPECT_EQ(column(rows, 0), (std::vector<wxString>{"1.000000", "0.000000", "0.000000", "4.000000"}));
    EXPECT_EQ(column(rows, 2), (std::vector<wxString>{"0.000000", "0.000000", "1.000000", "6.000000"}));
    // All four rows belong to element 0, so its index is repeated.
    EXPECT_EQ(column(rows, 3), (std::vector<wxString>{"0", "0", "0", "0"}));
    EXPECT_EQ(header(rows, 3), "Index");
}

TEST_F(ArrayWidgetsTest, DeleteRemovesExactlyTheSelectedElementsInOneStep)
{
    attr(*a, L"Counts").asIntArray()->setValue(std::vector<int>{10, 11, 12, 13, 14});
    // Filling the array is a step of its own; without this the counts of 0 and 1 below would be
    // off.
    database.clearUndoHistory();
    IntArrayWidget& ints = widget<IntArrayWidget>(L"Counts", {a}, 1);
    KQListControl& list = *ints.getListControl();

    // The click gives the list the keyboard focus, which it keeps when the selection is cleared,
    // so Delete really arrives there.
    clickRow(list, 1);
    list.clearSelection(); // nothing selected: Delete removes nothing
    pressKey(WXK_DELETE);
    EXPECT_EQ(counts(*a).size(), 5u);
    EXPECT_EQ(undoSteps(), 0);

    clickRow(list, 1);
    // Rows 1 and 3 hold 11 and 13. Removing index 1 first would shift 14 to index 3, and the
    // second removal would then hit 14 instead of 13.
    clickRow(list, 3, WXK_CONTROL);
    ASSERT_EQ(list.getSelectedItemCount(), 2);
    pressKey(WXK_DELETE);
    EXPECT_EQ(counts(*a), (std::vector<int>{10, 12, 14}));
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Delete array item(s)");
    EXPECT_EQ(column(list, 0), (std::vector<wxString>{"10", "12", "14"}));

    // Other keys reach the list: the arrow moves the selection.
    clickRow(list, 0);
    pressKey(WXK_DOWN);
    EXPECT_EQ(list.getSelectedItemIndex(), 1);
}

TEST_F(ArrayWidgetsTest, SelectingTheRowsOfOneMatrixRemovesThatMatrixOnly)
{
    // Four rows show one element: rows 4 to 7 are element 1, and removing
    // by row position would remove elements 4 to 7 (or nothing).
    std::vector<KQP::Matrix34> matrices(3, KQP::Matrix34(1));
    // The x translation numbers the matrices 0, 1 and 2, so the ones left over can be told apart.
    for (int i = 0; i < 3; ++i)
        matrices[static_cast<size_t>(i)].rows[3] = KQP::Vector3(static_cast<float>(i), 0, 0);
    attr(*a, L"Transforms").asMatrix34Array()->setValue(matrices);
    database.clearUndoHistory();
    Matrix34ArrayWidget& grid = widget<Matrix34ArrayWidget>(L"Transforms", {a}, 1);
    KQListControl& list = *grid.getListControl();
    ASSERT_EQ(list.getItemCount(), 12);

    clickRow(list, 4);
    // Shift selects rows 4 to 7, all of element 1, which has to be removed once and not four
    // times.
    clickRow(list, 7, WXK_SHIFT);
    ASSERT_EQ(list.getSelectedItemCount(), 4);
    pressKey(WXK_DELETE);
    const std::vector<KQP::Matrix34> left = attr(*a, L"Transforms").asMatrix34Array()->getValue();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(translation(left[0]), (std::array<float, 3>{0, 0, 0}));
    // The former element 2 has moved up to index 1.
    EXPECT_EQ(translation(left[1]), (std::array<float, 3>{2, 0, 0}));
    EXPECT_EQ(undoSteps(), 1);

    // One row of each of the two left: both go, each once.
    clickRow(list, 2);
    // Row 2 belongs to element 0 and row 5 to element 1; one selected row is enough to remove its
    // whole matrix.
    clickRow(list, 5, WXK_CONTROL);
    pressKey(WXK_DELETE);
    EXPECT_TRUE(attr(*a, L"Transforms").asMatrix34Array()->getValue().empty());
}

TEST_F(ArrayWidgetsTest, TheContextMenuOffersDeleteOnARowAndAddValueBelowTheRows)
{
    attr(*a, L"Counts").asIntArray()->setValue(std::vector<int>{1});
    database.clearUndoHistory();
    IntArrayWidget& ints = widget<IntArrayWidget>(L"Counts", {a}, 1);
    KQListControl& list = *ints.getListControl();
    wxWindow& rows = *list.getListWindow();

    rightClick(rows, rowPoint(list, 0));
    EXPECT_EQ(shownMenuTexts(ints), std::vector<wxString>{"Delete"});
    chooseMenuItem(ints, "Delete");
    EXPECT_TRUE(counts(*a).empty());

    // Ten pixels above the lower edge is below the rows of a list this short, so the click hits no
    // row.
    rightClick(rows, wxPoint(30, rows.GetClientSize().y - 10));
    EXPECT_EQ(shownMenuTexts(ints), std::vector<wxString>{"Add Value"});
    // The answer has to be ready before the menu choice opens the dialog.
    answerNextDialog({{"Value", "3.7"}});
    chooseMenuItem(ints, "Add Value");
    // The value can't be checked until the dialog has been answered.
    wxUtils::test::settleUntil([this] { return dialogAnswered; });
    // An integer array drops the fraction: 3.7 becomes 3 and is not rounded to 4.
    EXPECT_EQ(counts(*a), std::vector<int>{3});
    EXPECT_EQ(column(list, 0), std::vector<wxString>{"3"});

    // A cancelled dialog adds nothing.
    rightClick(rows, wxPoint(30, rows.GetClientSize().y - 10));
    answerNextDialog({{"Value", "9"}}, true);
    chooseMenuItem(ints, "Add Value");
    wxUtils::test::settleUntil([this] { return dialogAnswered; });
    // The 3 added before is still the only value, so the 9 was discarded.
    EXPECT_EQ(counts(*a), std::vector<int>{3});
}

TEST_F(ArrayWidgetsTest, TheAddDialogsDefaultsAddZeroVectorsAndIdentityMatrices)
{
    Vector3ArrayWidget& vectors = widget<Vector3ArrayWidget>(L"Positions", {a}, 1);
    Matrix34ArrayWidget& matrices = widget<Matrix34ArrayWidget>(L"Transforms", {a}, 1);
    // Pairs each widget with its list, so that one loop can serve both types.
    struct Case {
        AttributeWidget* widget;
        KQListControl* list;
    };
    for (const Case& entry : {Case{&vectors, vectors.getListControl()}, Case{&matrices, matrices.getListControl()}}) {
        wxWindow& rows = *entry.list->getListWindow();
        rightClick(rows, wxPoint(30, rows.GetClientSize().y - 10));
        // No fields are filled in, so the dialog's own defaults become the new element.
        answerNextDialog({});
        chooseMenuItem(*entry.widget, "Add Value");
        wxUtils::test::settleUntil([this] { return dialogAnswered; });
    }
    const std::vector<KQP::Vector3> added = attr(*a, L"Positions").asVector3Array()->getValue();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].x, 0.0f);
    EXPECT_EQ(added[0].y, 0.0f);
    EXPECT_EQ(added[0].z, 0.0f);
    const std::vector<KQP::Matrix34> identity = attr(*a, L"Transforms").asMatrix34Array()->getValue();
    ASSERT_EQ(identity.size(), 1u);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(identity[0].rows[r][col], r == col ? 1.0f : 0.0f) << r << col;
    // Columns 0 to 2 show x, y and z, which puts the index in column 3.
    EXPECT_EQ(vectors.getListControl()->getItemTextByIndex(0, 3), "0");
}

TEST_F(ArrayWidgetsTest, WithTwoNodesOnlyTheFirstArrayChangesAndTheListEmpties)
{
    // Both nodes start with the same values, and for equal arrays the list shows their two rows.
    for (db::Node* node : {a, b})
        attr(*node, L"Counts").asIntArray()->setValue(std::vector<int>{7, 8});
    database.clearUndoHistory();
    IntArrayWidget& ints = widget<IntArrayWidget>(L"Counts", {a, b}, 1);
    KQListControl& list = *ints.getListControl();
    ASSERT_EQ(list.getItemCount(), 2);
    clickRow(list, 0);
    pressKey(WXK_DELETE);
    EXPECT_EQ(counts(*a), std::vector<int>{8});
    EXPECT_EQ(counts(*b), (std::vector<int>{7, 8}));
    // Now {8} and {7, 8} differ, so the list shows no rows at all, although neither array is
    // empty.
    EXPECT_EQ(list.getItemCount(), 0);
    database.undo();
    // The undo makes the arrays equal again, and the rows return.
    EXPECT_EQ(list.getItemCount(), 2);
}

} // namespace array_widgets_test
} // namespace dbui::test
