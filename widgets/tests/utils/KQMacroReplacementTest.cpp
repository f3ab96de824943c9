// wxUtils::KQMacroReplacementTool: both directions of the rewriting, the
// list order, the case rules and the pairs that would never finish.
#include "widgets/utils/KQMacroReplacement.h"

#include <gtest/gtest.h>

namespace wxUtils {
namespace kq_macro_replacement_test {

// Both calls rewrite the text in place, so the second one starts from the first one's result.
TEST(KQMacroReplacementTest, FolderMacroTurnsFileNameIntoFullPathAndBack)
{
    KQMacroReplacementTool tool;
    tool.addMacroReplacement("$(SCRIPTS)", "/home/ann/kalvora/scripts", true, true);
    wxString text = "$(SCRIPTS)/walk.lua";
    tool.changeMacrosToReplacements(text);
    EXPECT_EQ(text, "/home/ann/kalvora/scripts/walk.lua");
    tool.changeReplacementsToMacros(text);
    EXPECT_EQ(text, "$(SCRIPTS)/walk.lua");
}

// Adding "$a" drops the "$A" pair and appends the new one, so the list becomes $B, $a. The new
// pair brings its own delete and edit flags.
TEST(KQMacroReplacementTest, SecondPairOfTheSameMacroReplacesTheFirstAtTheEnd)
{
    KQMacroReplacementTool tool;
    tool.addMacroReplacement("$A", "first", true, true);
    tool.addMacroReplacement("$B", "bee", false, false);
    tool.addMacroReplacement("$a", "second", false, true); // same macro under the case-blind rule
    ASSERT_EQ(tool.getMacroReplacementCount(), 2u);
    EXPECT_EQ(tool.getMacroReplacementAt(0).getMacroString(), "$B");
    EXPECT_EQ(tool.getMacroReplacementAt(1).getReplacementString(), "second");
    EXPECT_FALSE(tool.getMacroReplacementAt(1).userCanDelete());
    EXPECT_TRUE(tool.getMacroReplacementAt(1).userCanEdit());
    // Compares addresses: the lookup returns the list's own entry, here found through the other
    // case.
    EXPECT_EQ(tool.getMacroReplacement("$A"), &tool.getMacroReplacementAt(1));
    tool.removeMacroReplacement("$b");
    EXPECT_EQ(tool.getMacroReplacement("$B"), nullptr);
    // An empty macro is not added, so the count stays at the one pair left after the removal.
    tool.addMacroReplacement("", "ignored", true, true);
    EXPECT_EQ(tool.getMacroReplacementCount(), 1u);
}

// An empty text is found at every position, so turning it back into its macro would never finish;
// that pair is passed over. In the other direction it still works: "$EMPTY" simply vanishes, and
// "x$D$EMPTY" becomes "x/d".
TEST(KQMacroReplacementTest, EmptyReplacementIsSkippedAndDoesNotHang)
{
    KQMacroReplacementTool tool;
    tool.addMacroReplacement("$EMPTY", "", true, true);
    tool.addMacroReplacement("$D", "/d", true, true);
    wxString text = "x/d$EMPTY";
    tool.changeReplacementsToMacros(text);
    EXPECT_EQ(text, "x$D$EMPTY");
    tool.changeMacrosToReplacements(text);
    EXPECT_EQ(text, "x/d");
}

// Pairs are applied in list order. "$ROOT" becomes "/r/$SUB" and the second pair makes that
// "/r/s"; in the opposite order "$SUB" would remain. With case-sensitive macros "$root" matches
// nothing and stays.
TEST(KQMacroReplacementTest, CaseRulesAndListOrder)
{
    struct Case {
        bool macroCaseSensitive;
        const char* expected;
    };
    // The first pair's text holds the second pair's macro, which rewrites it again.
    const Case cases[] = {
        {false, "/r/s and /r/s"},
        {true, "$root and /r/s"},
    };
    for (const Case& c : cases) {
        KQMacroReplacementTool tool(c.macroCaseSensitive, false);
        tool.addMacroReplacement("$ROOT", "/r/$SUB", true, true);
        tool.addMacroReplacement("$SUB", "s", true, true);
        wxString text = "$root and $ROOT";
        tool.changeMacrosToReplacements(text);
        EXPECT_EQ(text, c.expected) << "case-sensitive " << c.macroCaseSensitive;
    }
}

} // namespace kq_macro_replacement_test
} // namespace wxUtils
