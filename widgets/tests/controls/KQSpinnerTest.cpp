// wxUtils::KQFloatSpinner and wxUtils::KQIntSpinner: bounds (the minimum
// wins when they cross), stepping by the spin button, typed text applied on
// Return or on leaving an edited field (leading number, 0 for text), the
// near-zero display, the events the owner sees, and Tab out of the field;
// typing and clicking through real X input.
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSpinButton.h"
#include "widgets/controls/KQSpinners.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQPanel.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace wxUtils {
namespace kq_spinner_test {

class KQSpinnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "spinners", wxPoint(60, 60), wxSize(320, 200));
        panel = new KQPanel(frame, wxID_ANY);
        PanelBuilder builder(panel, 4);
        builder.beginVSizer();
        floats = builder.addFloatSpinner(5, 2, "Scale");
        ints = builder.addIntSpinner(5, 2, "Count");
        next = builder.addTextBox(0, 0, wxSize(80, -1));
        builder.endSizer();
        // The spin events come from the spinners' buttons.
        const auto who = [this](wxCommandEvent& e) {
            return static_cast<wxWindow*>(e.GetEventObject())->GetParent() == floats ? std::string("float ")
                                                                                     : std::string("int ");
        };
        panel->Bind(wxUTILS_EVT_SPIN_INCREMENT, [this, who](wxCommandEvent& e) { seen.push_back(who(e) + "INC"); });
        panel->Bind(wxUTILS_EVT_SPIN_COMPLETE, [this, who](wxCommandEvent& e) { seen.push_back(who(e) + "COMPLETE"); });
        panel->Bind(wxEVT_COMMAND_TEXT_ENTER, [this](wxCommandEvent&) { seen.push_back("ENTER"); });
        frame->Show();
        test::settleUntil([&] { return next->IsShownOnScreen(); });
        test::settleFor(150);
    }
    void TearDown() override { frame->Destroy(); }

    /// Clicks into the field, types the text and presses Return.
    void typeAndReturn(KQSimpleTextCtrl* field, const wxString& text)
    {
        input.click(*field, wxPoint(10, field->GetClientSize().y / 2));
        field->selectAll();
        input.type(text);
        input.simulator().Char(WXK_RETURN);
        test::settleFor(100);
    }
    void clickUpperHalf(KQSpinButton* button) { input.click(*button, wxPoint(8, 3)); }

    wxFrame* frame = nullptr;
    KQPanel* panel = nullptr;
    KQFloatSpinner* floats = nullptr;
    KQIntSpinner* ints = nullptr;
    KQSimpleTextCtrl* next = nullptr;
    test::UserInput input;
    std::vector<std::string> seen;
};

TEST_F(KQSpinnerTest, BoundsClampEachNewValueAndTheMinimumWins)
{
    EXPECT_EQ(floats->getTextBox()->getText(), "5");
    EXPECT_EQ(floats->getTextBox()->GetSize().x, 64);
    EXPECT_EQ(floats->getSpinButton()->GetSize().y, floats->getTextBox()->GetSize().y) << "the button takes the row";

    struct Case {
        bool hasMinimum;
        float minimum;
        bool hasMaximum;
        float maximum;
        float set;
        float expected;
    };
    for (const Case& c : {Case{false, 0, true, 10, 25, 10}, Case{false, 0, false, 100, 250, 250},
                          Case{true, 20, true, 10, 15, 20}, Case{true, -1, false, 0, -7, -1}}) {
        floats->setMinimum(c.hasMinimum, c.minimum);
        floats->setMaximum(c.hasMaximum, c.maximum);
        floats->setValue(c.set);
        EXPECT_EQ(floats->getValue(), c.expected) << c.set;
        ints->setMinimum(c.hasMinimum, static_cast<int>(c.minimum));
        ints->setMaximum(c.hasMaximum, static_cast<int>(c.maximum));
        ints->setValue(static_cast<int>(c.set));
        EXPECT_EQ(ints->getValue(), static_cast<int>(c.expected)) << c.set;
    }

    // A bound changes nothing until the next new value.
    ints->setMinimum(false, 0);
    ints->setMaximum(false, 0);
    ints->setValue(50);
    ints->setMaximum(true, 10);
    EXPECT_EQ(ints->getValue(), 50);
    EXPECT_EQ(ints->getTextBox()->getText(), "50");

    // Near zero shows 0 but keeps its value.
    floats->setMinimum(false, 0);
    floats->setMaximum(false, 0);
    floats->setValue(0.000001f);
    EXPECT_EQ(floats->getTextBox()->getText(), "0");
    EXPECT_EQ(floats->getValue(), 0.000001f);
}

TEST_F(KQSpinnerTest, SpinClicksStepByTheIncrementWithinTheBounds)
{
    clickUpperHalf(floats->getSpinButton());
    EXPECT_EQ(floats->getValue(), 7.0f);
    EXPECT_EQ(floats->getTextBox()->getText(), "7");
    clickUpperHalf(ints->getSpinButton());
    EXPECT_EQ(ints->getValue(), 7);
    // The float spinner keeps its steps to itself, the integer spinner passes them on.
    EXPECT_EQ(seen, (std::vector<std::string>{"float COMPLETE", "int INC", "int COMPLETE"}));

    ints->setMinimum(true, 0);
    ints->setMaximum(true, 10);
    ints->setValue(10);
    clickUpperHalf(ints->getSpinButton());
    EXPECT_EQ(ints->getValue(), 10);

    floats->setValue(0.000001f);
    floats->setIncrement(1);
    clickUpperHalf(floats->getSpinButton());
    EXPECT_FLOAT_EQ(floats->getValue(), 1.000001f);
    EXPECT_EQ(floats->getTextBox()->getText(), "1");
    test::saveScreenshot("KQSpinners");
}

TEST_F(KQSpinnerTest, TypedTextIsAppliedOnReturnAsItsLeadingNumber)
{
    typeAndReturn(floats->getTextBox(), "3.5x");
    EXPECT_EQ(floats->getValue(), 3.5f);
    EXPECT_EQ(floats->getTextBox()->getText(), "3.5");
    typeAndReturn(ints->getTextBox(), "3.5x");
    EXPECT_EQ(ints->getValue(), 3);
    EXPECT_EQ(ints->getTextBox()->getText(), "3");
    EXPECT_EQ(seen, (std::vector<std::string>{"ENTER", "ENTER"})) << "Return goes on after the value is applied";

    ints->setMinimum(true, 2);
    typeAndReturn(ints->getTextBox(), "abc");
    EXPECT_EQ(ints->getValue(), 2) << "text is 0, then held to the minimum";
    floats->setMaximum(true, 10);
    typeAndReturn(floats->getTextBox(), "25");
    EXPECT_EQ(floats->getTextBox()->getText(), "10");
}

TEST_F(KQSpinnerTest, LeavingTheFieldAppliesOnlyAnEditAndTabMovesOn)
{
    KQSimpleTextCtrl* field = ints->getTextBox();
    // Unedited: leaving does not re-read the text, so an enabled bound does not move the value.
    ints->setMinimum(true, 20);
    input.click(*field, wxPoint(10, 5));
    ASSERT_TRUE(field->hasFocus());
    input.simulator().Char(WXK_TAB);
    test::settleFor(100);
    EXPECT_TRUE(next->hasFocus()) << "Tab moves from the field to the next control";
    EXPECT_EQ(ints->getValue(), 5);
    EXPECT_EQ(field->getText(), "5");

    // Edited: leaving applies it (a pause first, so that this click is no double click).
    test::settleFor(500);
    input.click(*field, wxPoint(10, 5));
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    input.type("42");
    EXPECT_EQ(field->getText(), "42");
    EXPECT_TRUE(field->isModified());
    input.click(*next, wxPoint(10, 5));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(ints->getValue(), 42);
    EXPECT_FALSE(field->isModified());
}

} // namespace kq_spinner_test
} // namespace wxUtils
