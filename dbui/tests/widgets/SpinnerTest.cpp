// The spin buttons of the number widgets, clicked and dragged for real:
// steps outside a drag are one undo step per node, a drag is one step (or
// none when the right button cancels it), and the step size can be set.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/changes/Database.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/ScalarWidgets.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSpinButton.h"

#include <limits>

namespace dbui::test {
namespace spinner_test {

using wxUtils::test::settleFor;

class SpinnerTest : public WidgetFixture {
protected:
    void moveTo(const wxWindow& button, int y)
    {
        input.simulator().MouseMove(button.ClientToScreen(wxPoint(button.GetClientSize().x / 2, y)));
        settleFor(80);
    }
    /// Presses the left button on the upper half and moves up `steps`
    /// times by 7 pixels (each more than 5).
    void dragUp(const wxWindow& button, int steps)
    {
        const int top = button.GetClientSize().y / 4;
        moveTo(button, top);
        input.simulator().MouseDown();
        settleFor(80);
        for (int i = 1; i <= steps; ++i)
            moveTo(button, top - 7 * i);
    }
    void releaseLeft()
    {
        input.simulator().MouseUp();
        settleFor(100);
    }
    static float amount(db::Node& node) { return attr(node, L"Amount").asFloat()->getValue(); }
    void setAmounts(float value)
    {
        for (db::Node* node : {a, b, c})
            attr(*node, L"Amount").asFloat()->setValue(value);
        database.clearUndoHistory();
    }
};

TEST_F(SpinnerTest, ADragUpIsOneUndoStepOfOneStepPerMove)
{
    setAmounts(2.0f);
    FloatWidget& spinner = widget<FloatWidget>(L"Amount");
    wxUtils::KQSpinButton& button = *spinner.getSpinButton();
    ASSERT_TRUE(button.IsShown());
    dragUp(button, 3);
    // Each step is reported at once, while the drag still goes on.
    EXPECT_FLOAT_EQ(amount(*c), 5.0f);
    EXPECT_EQ(spinner.getTextBox()->getText(), "5");
    EXPECT_EQ(database.getChangeBlockDepth(), 1);
    releaseLeft();
    for (db::Node* node : {a, b, c})
        EXPECT_FLOAT_EQ(amount(*node), 5.0f);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Change float attribute(s)");
    EXPECT_EQ(database.getChangeBlockDepth(), 0);
}

TEST_F(SpinnerTest, ARightReleaseRestoresTheValuesAndLeavesNoStep)
{
    setAmounts(2.0f);
    FloatWidget& spinner = widget<FloatWidget>(L"Amount");
    wxUtils::KQSpinButton& button = *spinner.getSpinButton();
    dragUp(button, 2);
    EXPECT_FLOAT_EQ(amount(*a), 4.0f);
    input.simulator().MouseDown(wxMOUSE_BTN_RIGHT);
    settleFor(50);
    input.simulator().MouseUp(wxMOUSE_BTN_RIGHT);
    settleFor(80);
    releaseLeft();
    for (db::Node* node : {a, b, c})
        EXPECT_FLOAT_EQ(amount(*node), 2.0f);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(spinner.getTextBox()->getText(), "2");
    EXPECT_EQ(database.getChangeBlockDepth(), 0);
}

TEST_F(SpinnerTest, ADragThatLosesTheFocusStillEndsItsBlock)
{
    setAmounts(2.0f);
    FloatWidget& spinner = widget<FloatWidget>(L"Amount");
    wxUtils::KQSpinButton& button = *spinner.getSpinButton();
    dragUp(button, 1);
    ASSERT_EQ(database.getChangeBlockDepth(), 1);
    // The button drops the drag silently on a focus loss (GTK holds the
    // real one back while the pointer is grabbed, so it is sent here).
    wxFocusEvent lost(wxEVT_KILL_FOCUS, button.GetId());
    lost.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(lost);
    releaseLeft();
    EXPECT_EQ(database.getChangeBlockDepth(), 0);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_FLOAT_EQ(amount(*b), 3.0f);
}

TEST_F(SpinnerTest, AClickOnTheUpperHalfAddsOneToEachNodeAsItsOwnStep)
{
    IntWidget& spinner = widget<IntWidget>(L"Weight"); // the shipped default 5 on every node
    wxUtils::KQSpinButton& button = *spinner.getSpinButton();
    click(button, wxPoint(button.GetClientSize().x / 2, button.GetClientSize().y / 4));
    for (db::Node* node : {a, b, c})
        EXPECT_EQ(attr(*node, L"Weight").asInt()->getValue(), 6);
    EXPECT_EQ(undoSteps(), 3);
    EXPECT_EQ(spinner.getTextBox()->getText(), "6");
    click(button, wxPoint(button.GetClientSize().x / 2, button.GetClientSize().y * 3 / 4));
    EXPECT_EQ(attr(*c, L"Weight").asInt()->getValue(), 5);
    EXPECT_EQ(undoSteps(), 6);
}

TEST_F(SpinnerTest, AnIntStepPastTheRangeHoldsAtTheBound)
{
    struct Case {
        int start;
        bool up;
        int expected;
    };
    const int top = std::numeric_limits<int>::max();
    const int bottom = std::numeric_limits<int>::min();
    const Case cases[] = {
        {top, true, top},
        {top - 1, true, top},
        {top, false, top - 1},
        {bottom, false, bottom},
        {bottom + 1, false, bottom},
        {bottom, true, bottom + 1},
    };
    IntWidget& spinner = widget<IntWidget>(L"Tally", {a});
    wxUtils::KQSpinButton& button = *spinner.getSpinButton();
    for (const Case& row : cases) {
        attr(*a, L"Tally").asInt()->setValue(row.start);
        const int y = row.up ? button.GetClientSize().y / 4 : button.GetClientSize().y * 3 / 4;
        click(button, wxPoint(button.GetClientSize().x / 2, y));
        EXPECT_EQ(attr(*a, L"Tally").asInt()->getValue(), row.expected) << row.start << (row.up ? " up" : " down");
    }
}

TEST_F(SpinnerTest, TheSpinDeltaSetsTheStepSize)
{
    setAmounts(1.0f);
    FloatWidget& spinner = widget<FloatWidget>(L"Amount", {a});
    EXPECT_FLOAT_EQ(spinner.getSpinDeltaValue(), 1.0f);
    spinner.setSpinDeltaValue(0.25f);
    wxUtils::KQSpinButton& button = *spinner.getSpinButton();
    click(button, wxPoint(button.GetClientSize().x / 2, button.GetClientSize().y / 4));
    EXPECT_FLOAT_EQ(amount(*a), 1.25f);
    dragUp(button, 2);
    releaseLeft();
    EXPECT_FLOAT_EQ(amount(*a), 1.75f);
    EXPECT_EQ(spinner.getTextBox()->getText(), "1.75");
}

} // namespace spinner_test
} // namespace dbui::test
