// One widget per attribute type over three nodes in one frame, used as a
// user would: click, type, Tab away, drag a spinner; the screenshot shows
// the indeterminate boxes and grids.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/Database.h"
#include "database/containers/AttributeArray.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/ArrayWidgets.h"
#include "dbui/widgets/ChoiceWidgets.h"
#include "dbui/widgets/CompoundWidgets.h"
#include "dbui/widgets/GridWidgets.h"
#include "dbui/widgets/LuaStringWidget.h"
#include "dbui/widgets/NodeContainerWidget.h"
#include "dbui/widgets/ScalarWidgets.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSpinButton.h"

namespace dbui::test {
namespace widget_frame_test {

using wxUtils::test::settleFor;

// The nodes differ in most attributes but agree in a few chosen components, so one frame shows
// both looks side by side.
class WidgetFrameTest : public WidgetFixture {
protected:
    /// Every node a value of its own in the scalar and grid attributes.
    void giveDifferentValues()
    {
        // k runs through 1, 2 and 3. Weight becomes 10, 20, 30 and Position (1, 2, 3), (2, 2, 6),
        // (3, 2, 9), so y is the same everywhere. The matrices differ only in the x of their
        // translation.
        float k = 1.0f;
        for (db::Node* node : {a, b, c}) {
            attr(*node, L"Amount").asFloat()->setValue(k);
            attr(*node, L"Weight").asInt()->setValue(static_cast<int>(k) * 10);
            attr(*node, L"Label").asString()->setValue(L"label " + std::to_wstring(static_cast<int>(k)));
            attr(*node, L"Position").asVector3()->setValue(KQP::Vector3(k, 2, 3 * k));
            KQP::Matrix34 m(1);
            m.rows[3] = KQP::Vector3(k, 0, 0);
            attr(*node, L"Transform").asMatrix34()->setValue(m);
            k += 1.0f;
        }
        // Only A gets a set flag and an element in Keys, which makes the nodes differ in these two
        // as well.
        attr(*a, L"Flag").asBool()->setValue(true);
        attr(*a, L"Keys").asAttributeArray()->add(false);
        database.clearUndoHistory();
    }
};

// The edits build on each other: the label, the typed weight and the drag are one undo step each,
// which gives the final count of 3.
TEST_F(WidgetFrameTest, EveryWidgetWorksOverThreeNodes)
{
    giveDifferentValues();
    frame->SetSize(wxSize(640, 1000));
    IntWidget& weight = widget<IntWidget>(L"Weight");
    FloatWidget& amount = widget<FloatWidget>(L"Amount");
    StringWidget& label = widget<StringWidget>(L"Label");
    // Widgets that are not looked at later are still checked by being made: widget() fails the
    // test if the factory returns another class.
    widget<BoolWidget>(L"Flag");
    widget<EnumWidget>(L"Mode");
    Vector3AttributeWidget& position = widget<Vector3AttributeWidget>(L"Position");
    widget<Matrix34AttributeWidget>(L"Transform");
    widget<PointerWidget>(L"Target");
    widget<LuaStringWidget>(L"Script");
    widget<FloatArrayWidget>(L"Amounts");
    widget<CompoundAttributeWidget>(L"Style");
    widget<AttributeArrayWidget>(L"Keys");
    widget<NodeContainerWidget>(L"Children");
    // Gives all the widgets time to be painted, as the pixel checks below read from this one
    // screenshot.
    settleFor(300);
    const wxImage shot = wxUtils::test::saveScreenshot("dbui-widgets-three-nodes");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(weight.getTextBox()->isIndeterminate());
    EXPECT_TRUE(label.getTextBox()->isIndeterminate());
    EXPECT_TRUE(position.getTextBox(0, 0)->isIndeterminate());
    EXPECT_FALSE(position.getTextBox(1, 0)->isIndeterminate());
    // The indeterminate boxes are painted in the scheme's mixed-value colour.
    const wxColour mixed = wxUtils::GUIServices::getInstance()->getColour(wxUtils::GUIServices::ControlMixedBackground);
    const wxPoint inBox = weight.getTextBox()->GetScreenPosition() + wxPoint(40, 4);
    EXPECT_EQ(wxUtils::test::pixelAt(shot, inBox.x, inBox.y), mixed);
    // The y cell holds 2 for every node, so the same screenshot must not show the mixed colour
    // there.
    const wxPoint inY = position.getTextBox(1, 0)->GetScreenPosition() + wxPoint(60, 4);
    EXPECT_NE(wxUtils::test::pixelAt(shot, inY.x, inY.y), mixed);

    // Click, type, Tab away: one step for all three nodes.
    clickCentre(*label.getTextBox());
    type("same");
    // Tab moves the focus out of the box, and that applies the text just as Return would.
    pressKey(WXK_TAB);
    for (db::Node* node : {a, b, c})
        EXPECT_EQ(attr(*node, L"Label").asString()->getValue(), L"same");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_FALSE(label.getTextBox()->isIndeterminate());

    // The weight typed for all; then its spinner dragged up two steps.
    clickCentre(*weight.getTextBox());
    type("20");
    // The nodes had 10, 20 and 30; now all have 20, so the spin button is shown again and the drag
    // has a common value to start from.
    pressKey(WXK_TAB);
    wxUtils::KQSpinButton& spin = *weight.getSpinButton();
    ASSERT_TRUE(spin.IsShown());
    input.simulator().MouseMove(spin.ClientToScreen(wxPoint(spin.GetClientSize().x / 2, 4)));
    settleFor(80);
    input.simulator().MouseDown();
    settleFor(80);
    // The button was pressed at y = 4, and the loop moves to -3 and then -10. Each move of 7
    // pixels is one step of 1, so 20 becomes 22. The pointer leaves the button on the way, and the
    // drag has to go on regardless.
    for (int y = -3; y >= -10; y -= 7) {
        input.simulator().MouseMove(spin.ClientToScreen(wxPoint(spin.GetClientSize().x / 2, y)));
        settleFor(80);
    }
    input.simulator().MouseUp();
    settleFor(100);
    for (db::Node* node : {a, b, c})
        EXPECT_EQ(attr(*node, L"Weight").asInt()->getValue(), 22);
    EXPECT_EQ(undoSteps(), 3);
    EXPECT_EQ(lastUndo(), L"Change int attribute(s)");
    EXPECT_EQ(weight.getTextBox()->getText(), "22");
    // Amount still has its 1, 2 and 3, so edits to the other widgets must not have changed its
    // look.
    EXPECT_TRUE(amount.getTextBox()->isIndeterminate()); // untouched
    wxUtils::test::saveScreenshot("dbui-widgets-after-edits");
}

} // namespace widget_frame_test
} // namespace dbui::test
