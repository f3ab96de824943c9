// The check-box, enum and Lua script widgets with real input: one undo step
// per edit over every node, the indeterminate looks, and when the script
// editor stores its text.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/changes/Database.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/ChoiceWidgets.h"
#include "dbui/widgets/LuaStringWidget.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQComboBoxListCtrl.h"
#include "widgets/script/KQScriptControl.h"

#include <X11/keysym.h>

namespace dbui::test {
namespace choice_widgets_test {

using wxUtils::KQCheckBox;

class ChoiceWidgetsTest : public WidgetFixture {
protected:
    // These readers take the value from the node and not from the control, so a check proves that
    // an edit reached the database.
    static bool flag(db::Node& node) { return attr(node, L"Flag").asBool()->getValue(); }
    static std::wstring script(db::Node& node) { return attr(node, L"Script").asString()->getValue(); }
    static std::wstring mode(db::Node& node) { return attr(node, L"Mode").asEnum()->getValueAsString(); }
    /// Left or right Control held over a Return.
    void controlReturn(unsigned long controlSymbol)
    {
        sendKeySymbol(controlSymbol, true);
        pressKey(WXK_RETURN);
        sendKeySymbol(controlSymbol, false);
    }
};

TEST_F(ChoiceWidgetsTest, AClickOnAMixedCheckBoxSetsEveryNodeTrueInOneStep)
{
    // Two of the three nodes are set to true and the third keeps its default of false, which makes
    // the box mixed.
    attr(*a, L"Flag").asBool()->setValue(true);
    attr(*b, L"Flag").asBool()->setValue(true);
    // Drops the steps made by the setup, so that undoSteps() counts clicks only.
    database.clearUndoHistory();
    BoolWidget& check = widget<BoolWidget>(L"Flag");
    KQCheckBox& box = *check.getCheckBox();
    EXPECT_EQ(box.getState(), KQCheckBox::Indeterminate);

    // A click on a mixed box writes one value to all nodes. Toggling each node by itself would
    // have turned the first two false.
    clickCentre(box);
    for (db::Node* node : {a, b, c})
        EXPECT_TRUE(flag(*node));
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Set bool attribute(s)");
    EXPECT_EQ(box.getState(), KQCheckBox::Checked);

    // From the checked state the click clears every node and adds a second step.
    clickCentre(box);
    for (db::Node* node : {a, b, c})
        EXPECT_FALSE(flag(*node));
    EXPECT_EQ(box.getState(), KQCheckBox::Unchecked);
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(ChoiceWidgetsTest, AnEnumChoiceSetsEveryNodeAndDifferingValuesShowNoEntry)
{
    EnumWidget& choice = widget<EnumWidget>(L"Mode", {a, b});
    wxUtils::KQComboBox& combo = *choice.getComboBox();
    // Fatal because entry 2 is read next.
    ASSERT_EQ(combo.getCount(), 3);
    EXPECT_EQ(combo.getString(2), "Jump");
    EXPECT_EQ(combo.getSelectionString(), "Walk"); // a new node's default
    EXPECT_FALSE(combo.isIndeterminate());

    // A keeps Walk while B becomes Run, so no single entry fits and the combo shows an empty text.
    attr(*b, L"Mode").asEnum()->setValueAsString(L"Run");
    EXPECT_EQ(combo.getSelectionString(), "");
    EXPECT_TRUE(combo.isIndeterminate());

    // Open the list with its button and click "Jump".
    clickCentre(*combo.getButton());
    // The list opens through event handling, so the test waits for it before asking for its list
    // control.
    wxUtils::test::settleUntil([&] { return combo.isDropDownListShown(); });
    ASSERT_TRUE(combo.isDropDownListShown());
    const wxUtils::KQComboBoxListCtrl& list = *combo.getListControl();
    const wxRect entries = list.getListItemsRect();
    click(list, wxPoint(entries.x + 10, entries.y + list.getLineHeight() * 2 + list.getLineHeight() / 2));
    EXPECT_EQ(mode(*a), L"Jump");
    EXPECT_EQ(mode(*b), L"Jump");
    EXPECT_EQ(lastUndo(), L"Set enum attribute(s)");
    EXPECT_EQ(combo.getSelectionString(), "Jump");
    EXPECT_FALSE(combo.isIndeterminate());
}

// Typing alone changes nothing in the database. Leaving the editor writes the text to every node
// as one step, and only if it was edited.
TEST_F(ChoiceWidgetsTest, TheScriptIsStoredOnceWhenLeftWithALineFeedAdded)
{
    LuaStringWidget& lua = widget<LuaStringWidget>(L"Script", {a, b}, 1);
    wxUtils::KQScriptControl& editor = *lua.getTextControl();
    clickCentre(editor);
    type("x = 1");
    EXPECT_EQ(undoSteps(), 0);
    clickElsewhere();
    EXPECT_EQ(script(*a), L"x = 1\n");
    EXPECT_EQ(script(*b), L"x = 1\n");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Set string attribute(s)");

    clickCentre(editor); // back in and out without typing
    clickElsewhere();
    EXPECT_EQ(undoSteps(), 1);

    // Emptied completely, the stored script is a single line feed.
    clickCentre(editor);
    // Control+A selects the whole text, so the one Delete empties the editor.
    input.simulator().Char('A', wxMOD_CONTROL);
    pressKey(WXK_DELETE);
    clickElsewhere();
    EXPECT_EQ(script(*a), L"\n");
    EXPECT_EQ(undoSteps(), 2);
}

// Left Control+Return stores at once, without leaving the editor. With right Control the key only
// types, and the text waits until the focus goes.
TEST_F(ChoiceWidgetsTest, LeftControlReturnStoresAndRightControlReturnTypesALineFeed)
{
    LuaStringWidget& lua = widget<LuaStringWidget>(L"Script", {a}, 1);
    wxUtils::KQScriptControl& editor = *lua.getTextControl();
    clickCentre(editor);
    type("y = 2");
    controlReturn(leftControlSymbol());
    EXPECT_EQ(script(*a), L"y = 2\n");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(editor.GetText(), "y = 2\n"); // no new line typed, the stored text shown

    // Puts the caret after the stored line feed, so that the new text starts on a second line.
    editor.GotoPos(editor.GetLength());
    type("z = 3");
    controlReturn(rightControlSymbol());
    EXPECT_EQ(editor.GetText(), "y = 2\nz = 3\n"); // typed a line feed
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(script(*a), L"y = 2\n");
    pressKey(WXK_RETURN); // plain Return types one too
    EXPECT_EQ(undoSteps(), 1);
    clickElsewhere();
    // The text already ended in two line feeds, one from each Return, and none was added. Only a
    // text without a final line feed, such as "y = 2", gets one on storing.
    EXPECT_EQ(script(*a), L"y = 2\nz = 3\n\n");
}

TEST_F(ChoiceWidgetsTest, DifferentScriptsShowAnEmptyEditorInTheReadOnlyColours)
{
    attr(*a, L"Script").asString()->setValue(L"one()\n");
    attr(*b, L"Script").asString()->setValue(L"two()\n");
    LuaStringWidget& mixed = widget<LuaStringWidget>(L"Script", {a, b}, 1);
    // A second editor on A alone serves as the control: it shows the text and the normal
    // background while the mixed one does neither.
    LuaStringWidget& single = widget<LuaStringWidget>(L"Script", {a}, 1);
    wxUtils::KQScriptControl& editor = *mixed.getTextControl();
    EXPECT_EQ(editor.GetText(), "");
    EXPECT_EQ(single.getTextControl()->GetText(), "one()\n");
    const wxColour readOnly = colours.getActiveDisplayItemColour(VEK::SCRIPT_EDITORS_GROUP, "Mixed Data Background");
    const wxColour normal = colours.getActiveDisplayItemColour(VEK::SCRIPT_EDITORS_GROUP, "Background");
    // If the scheme gave both variants the same colour, the background checks below would prove
    // nothing.
    ASSERT_NE(readOnly, normal);
    EXPECT_EQ(editor.StyleGetBackground(wxSTC_STYLE_DEFAULT), readOnly);
    EXPECT_EQ(single.getTextControl()->StyleGetBackground(wxSTC_STYLE_DEFAULT), normal);
    wxUtils::test::saveScreenshot("dbui-lua-string-mixed");

    clickCentre(editor);
    // Despite its colours the mixed editor accepts typing, and the new text replaces both scripts.
    // They then agree, so the normal background returns.
    type("both()");
    clickElsewhere();
    EXPECT_EQ(script(*a), L"both()\n");
    EXPECT_EQ(script(*b), L"both()\n");
    EXPECT_EQ(editor.StyleGetBackground(wxSTC_STYLE_DEFAULT), normal);

    // A change of the scheme restyles both editors at once, each in its variant.
    attr(*b, L"Script").asString()->setValue(L"two()\n");
    const wxColour newBackground(1, 2, 3);
    colours.setActiveDisplayItemColour(VEK::SCRIPT_EDITORS_GROUP, "Background", newBackground);
    wxUtils::GUIServices::getInstance()->changeColourScheme(frame);
    EXPECT_EQ(single.getTextControl()->StyleGetBackground(wxSTC_STYLE_DEFAULT), newBackground);
    // B was changed again above, so this editor is mixed once more. Only "Background" was altered
    // in the scheme, so its own colour stays as read before.
    EXPECT_EQ(editor.StyleGetBackground(wxSTC_STYLE_DEFAULT), readOnly);
}

} // namespace choice_widgets_test
} // namespace dbui::test
