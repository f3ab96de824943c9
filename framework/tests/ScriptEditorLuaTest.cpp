// The script editor's printing functions on a Lua state and its output
// pane: styles per kind of message, the chunk location given as the page's
// name, argument errors, and messages reaching the logger.

#include "framework/scripteditor/ScriptEditor.h"
#include "framework/tests/ScriptEditorFixture.h"
#include "widgets/script/KQScriptControl.h"

#include <algorithm>

namespace VEK::testing {
namespace script_editor_lua_test {

// Adds two helpers for these tests: one reads back what the panel printed last, the other gets the
// error of a failing chunk as text, so a test can search it.
class ScriptEditorLuaTest : public ScriptEditorTest {
protected:
    /// The output's last line (without its line end) and that line's style.
    std::pair<wxString, int> lastOutputLine()
    {
        wxUtils::TextControl* output = editor().getOutputPane();
        const int line = std::max(0, output->GetLineCount() - 2);
        // The style is read at the line's first character and stands for the whole line.
        return {output->GetLine(line).BeforeLast('\n'), output->GetStyleAt(output->PositionFromLine(line))};
    }
    /// Runs Lua on the shared state and answers its error ("" when it ran).
    std::string runWithError(const std::string& code)
    {
        std::wstring error;
        scripts().getLuaState()->DoString(wxString::FromUTF8(code).ToStdWstring(), &error);
        return wxString(error).ToStdString();
    }
};

TEST_F(ScriptEditorLuaTest, EachFunctionAppendsItsLineInItsStyle)
{
    makeEditor();
    editor().setLuaState(scripts().getLuaState());
    struct Case {
        const char* code;
        const char* line;
        int style;
    };
    // LOG and _ALERT put their name in front and a space after each value, hence the trailing
    // space; _print writes its text alone. The object may come first as userdata or inside a
    // table, and _ALERT also works without one.
    const Case cases[] = {
        {"LOG(object, 'x', 3)", "LOG: x 3 ", ScriptEditor::OutputLog},
        {"_ALERT(object, 'bad', true)", "ALERT: bad true ", ScriptEditor::OutputError},
        {"_ALERT('from Lua')", "ALERT: from Lua ", ScriptEditor::OutputError},
        {"_print(object, 'plain')", "plain", ScriptEditor::OutputNormal},
        {"_print({__object = __object}, 'from a table')", "from a table", ScriptEditor::OutputNormal},
    };
    // The object goes into an ordinary variable first, so the calls depend on the value passed and
    // not on the global's name.
    run("object = __object");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        run(c.code);
        const auto [line, style] = lastOutputLine();
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(style, c.style);
    }
    // The pane has to be read-only again after the functions wrote to it.
    EXPECT_TRUE(editor().getOutputPane()->GetReadOnly());
    // Takes the functions and the object out of the shared Lua state while the panel still exists.
    editor().deInitializeLuaState();
    EXPECT_EQ(global("LOG"), "nil");
    EXPECT_EQ(global("__object"), "nil");
}

TEST_F(ScriptEditorLuaTest, AChunkLocationBecomesThePageNameAndLine)
{
    makeEditor();
    editor().setLuaState(scripts().getLuaState());
    // The title is set by hand, so the expected text does not depend on how new pages are
    // numbered.
    editor().getCurrentEditorData()->title = "init";
    const std::pair<const char*, const char*> cases[] = {
        {R"(LOG(__object, '[string "x = 1..."]:12: oops'))", "LOG: init(12): oops "},
        {R"(LOG(__object, '["x = 1..."]:12: oops'))", "LOG: init(12): oops "},
        {R"(LOG(__object, 'no location: 12:', '[string "x"]:3:'))", "LOG: no location: 12: [string \"x\"]:3: "},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        run(code);
        EXPECT_EQ(lastOutputLine().first, expected);
    }
    editor().deInitializeLuaState();
}

TEST_F(ScriptEditorLuaTest, BadArgumentsRaiseLuaErrors)
{
    makeEditor();
    editor().setLuaState(scripts().getLuaState());
    // _print refuses the number 3, although LOG in the earlier test accepts one and prints it.
    EXPECT_NE(runWithError("_print(__object, 3)").find("bad argument"), std::string::npos);
    EXPECT_NE(runWithError("LOG(3, 'x')").find("must be userdata or a table with a userdata member called __object"),
              std::string::npos);
    // The metamethod answers with a number, so the value cannot be turned into text and LOG must
    // raise an error instead of printing it.
    EXPECT_NE(runWithError("LOG(__object, setmetatable({}, {__tostring = function() return 1 end}))")
                  .find("`tostring' must return a string to `print'"),
              std::string::npos);
    editor().deInitializeLuaState();
}

TEST_F(ScriptEditorLuaTest, WithoutAnOutputPaneMessagesStillReachTheLog)
{
    // getOutputPane gives null with this style, so the helper that reads the last output line
    // cannot be used here.
    makeEditor(ScriptEditor::NoOutputPane);
    editor().setLogger(&logger());
    EXPECT_EQ(editor().getOutputPane(), nullptr);
    editor().outputMessage("to the log");
    // The message is looked up in the log by its StdOut mark and has to be there exactly once.
    EXPECT_EQ(count(" (StdOut): to the log"), 1);
}

TEST_F(ScriptEditorLuaTest, ClearOutputEmptiesThePane)
{
    makeEditor();
    editor().outputErrorMessage("gone soon");
    // Checks that there is text to clear, or the later check for an empty pane would prove
    // nothing.
    EXPECT_FALSE(editor().getOutputPane()->GetText().empty());
    command(ScriptEditor::CmdClearOutput);
    EXPECT_TRUE(editor().getOutputPane()->GetText().empty());
    // Clearing has to leave the pane read-only, just as printing does.
    EXPECT_TRUE(editor().getOutputPane()->GetReadOnly());
}

} // namespace script_editor_lua_test
} // namespace VEK::testing
