// Completion lists and call tips of the script editor, typed through real
// X input: dotted words by segment, wildcards, comments, overloads.
#include "widgets/tests/script/ScriptTestFrame.h"

#include "widgets/tests/script/CompletionDictionary.h"

#include <gtest/gtest.h>

namespace wxUtils {
namespace text_control_completion_test {

// Types into a shown and focused script control, then checks its text, the state of its completion
// helper and the call tip on display. SetUp attaches the shared dictionary before the first key
// arrives. The key and type calls let events settle before they return, so the checks after them
// read the control directly. Text put in with SetText takes the place of typing where a test needs
// a word without an open list.
class TextControlCompletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dictionary.load(test::completionDictionaryLines());
        script.control->setAutoCompleteDictionary(&dictionary);
        script.showAndFocus();
    }
    // wxWidgets defers the deletion of a destroyed frame, so the control can outlive the
    // dictionary; detaching it here leaves no dangling pointer behind.
    void TearDown() override { script.control->setAutoCompleteDictionary(nullptr); }
    AutoCompleteDictionary dictionary;
    test::ScriptTestFrame script;
};

TEST_F(TextControlCompletionTest, DottedWordListsSegmentsAndTheChoiceReplacesOnlyTheSegment)
{
    script.type("app.lo");
    ASSERT_TRUE(script.control->AutoCompActive());
    EXPECT_EQ(script.control->getAutoCompleteHelper().getListText(), L"load loadScript");
    // These 4 characters, "app.", stay in the text when an item is chosen; only "lo" is replaced.
    EXPECT_EQ(script.control->getAutoCompleteHelper().getEnteredPrefixLength(), 4);
    script.key(WXK_BACK);
    ASSERT_TRUE(script.control->AutoCompActive()) << "Backspace keeps the list and widens it";
    EXPECT_EQ(script.control->getAutoCompleteHelper().getTypedWord(), L"app.l");
    script.type("o");
    // Return goes to the open list and takes its first item, load, so no line break enters the
    // text.
    script.key(WXK_RETURN);
    EXPECT_FALSE(script.control->AutoCompActive());
    EXPECT_EQ(script.control->GetText(), "app.load");
}

TEST_F(TextControlCompletionTest, WildcardEntryIsOfferedWithTheTypedCharacters)
{
    script.type("getItemBoxC");
    ASSERT_TRUE(script.control->AutoCompActive());
    EXPECT_EQ(script.control->getAutoCompleteHelper().getListText(), L"getItemBoxCount");
    script.key(WXK_RETURN);
    EXPECT_EQ(script.control->GetText(), "getItemBoxCount");
}

TEST_F(TextControlCompletionTest, NoListInsideAComment)
{
    script.type("-- app.lo");
    EXPECT_FALSE(script.control->AutoCompActive());
    // The line break ends the comment, so the same word brings up the list on the new line.
    script.key(WXK_RETURN);
    script.type("app.lo");
    EXPECT_TRUE(script.control->AutoCompActive());
}

TEST_F(TextControlCompletionTest, OverloadsCycleWithControlPageKeys)
{
    script.type("print(");
    ASSERT_TRUE(script.control->CallTipActive());
    EXPECT_TRUE(script.control->getShownCallTip().StartsWith("[1 of 2]")) << script.control->getShownCallTip();
    script.key(WXK_PAGEDOWN, wxMOD_CONTROL);
    EXPECT_TRUE(script.control->getShownCallTip().StartsWith("[2 of 2]")) << script.control->getShownCallTip();
    // With two overloads the next one after the second is the first; Page Up wraps the other way,
    // from the first to the second.
    script.key(WXK_PAGEDOWN, wxMOD_CONTROL);
    EXPECT_TRUE(script.control->getShownCallTip().StartsWith("[1 of 2]"));
    script.key(WXK_PAGEUP, wxMOD_CONTROL);
    EXPECT_TRUE(script.control->getShownCallTip().StartsWith("[2 of 2]"));
    test::settleFor(200);
    test::saveScreenshot("script-control-call-tip");
    // A nested pair keeps the tip; the brace that closes the first closes it.
    script.type("(x)");
    // The open braces went from one to two and back to one, so the call to print is still
    // unfinished.
    EXPECT_TRUE(script.control->CallTipActive());
    script.type(")");
    EXPECT_FALSE(script.control->CallTipActive());
}

TEST_F(TextControlCompletionTest, ControlSpaceCompletesASingleMatchInPlace)
{
    script.control->SetText("app.qu");
    script.control->DocumentEnd();
    // "app.qu" matches only quit, which is inserted without showing a list.
    script.key(WXK_SPACE, wxMOD_CONTROL);
    EXPECT_EQ(script.control->GetText(), "app.quit");
    EXPECT_FALSE(script.control->AutoCompActive());
    // The word is now complete, so the same key shows its call tip instead.
    script.key(WXK_SPACE, wxMOD_CONTROL);
    ASSERT_TRUE(script.control->CallTipActive());
    EXPECT_EQ(script.control->getShownCallTip(), "nil app.quit()\n//leaves");
}

} // namespace text_control_completion_test
} // namespace wxUtils
