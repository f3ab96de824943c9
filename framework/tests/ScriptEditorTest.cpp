// The script editor panel as its user drives it: new pages and their
// titles, reading files, the unsaved marker, saving and "Save as", closing
// a modified page, opening an open file again, runs, drops and the
// configuration of open files.

#include "framework/scripteditor/ScriptEditor.h"
#include "framework/tests/ScriptEditorFixture.h"
#include "widgets/dnd/KQUserDataObject.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQToolBar.h"

#include <wx/dnd.h>
#include <wx/frame.h>

#include <sys/resource.h>

#include <csignal>

namespace VEK::testing {
namespace script_editor_test {

// The numbers a message box returns for these buttons. Cancel has the same value that
// AnsweringSink returns when its queue is empty.
constexpr int Yes = 2;
constexpr int No = 8;
constexpr int Cancel = 16;

// Builds one queue entry for the chooser; several names stand for several files picked in one
// dialog.
wxArrayString files(std::initializer_list<wxString> names)
{
    wxArrayString list;
    for (const wxString& name : names)
        list.Add(name);
    return list;
}

TEST_F(ScriptEditorTest, NewPagesTakeTheFirstFreeScriptNumber)
{
    makeEditor();
    // A new panel already holds one empty page, which is why counts in these tests start from 1.
    ASSERT_EQ(editor().getEditorCount(), 1);
    EXPECT_EQ(editor().getEditorDataAt(0)->title, "Script01");
    for (int i = 0; i < 3; ++i)
        command(ScriptEditor::CmdNewScript);
    ASSERT_EQ(editor().getEditorCount(), 4);
    EXPECT_EQ(editor().getEditorDataAt(1)->title, "Script02");
    EXPECT_EQ(editor().getEditorDataAt(3)->title, "Script04");
    EXPECT_EQ(editor().getCurrentEditorData(), editor().getEditorDataAt(3)) << "a new page is selected";

    // Index 1 is Script02. Script01, Script03 and Script04 stay, so the next new page fills the
    // gap with 02 instead of going on to 05.
    editor().closeScript(1);
    ASSERT_EQ(editor().getEditorCount(), 3);
    // The panel's records and the notebook's windows must shrink together.
    EXPECT_EQ(editor().getNotebook()->numberOfWindows(), 3);
    command(ScriptEditor::CmdNewScript);
    EXPECT_EQ(editor().getCurrentEditorData()->title, "Script02");

    editor().closeScript(7); // outside the list: nothing
    EXPECT_EQ(editor().getEditorCount(), 4);
}

TEST_F(ScriptEditorTest, FileLinesEachEndWithALineEndAndThePageIsUnmodified)
{
    makeEditor();
    // The file mixes a CRLF, a plain line end and a last line with none; in the page the three
    // lines end alike with \n.
    const wxString path = fileWith("three.lua", "a = 1\r\nb = 'é'\nc = 3");
    ASSERT_TRUE(editor().openScript(path));
    ScriptEditor::EditorData* data = editor().getCurrentEditorData();
    EXPECT_EQ(data->control->GetText(), wxString::FromUTF8("a = 1\nb = 'é'\nc = 3\n"));
    EXPECT_EQ(data->title, "three");
    EXPECT_EQ(data->path, path);
    EXPECT_FALSE(data->isModified());
    EXPECT_EQ(tabText(data), "three");
    // If loading could be undone, the first undo would empty the page and make it differ from its
    // file.
    EXPECT_FALSE(data->control->CanUndo()) << "reading leaves no undo step";

    EXPECT_FALSE(editor().openScript(folder.wstring() + L"/missing.lua"));
    // The two pages are the panel's first one and three.lua.
    EXPECT_EQ(editor().getEditorCount(), 2) << "a missing file makes no page";
}

TEST_F(ScriptEditorTest, TypingMarksTheTabAndUndoingBackUnmarksIt)
{
    // The second style just hides the star on the tab; the page must count as modified in both
    // rounds.
    for (const long style : {0L, long(ScriptEditor::NoModifiedMarker)}) {
        SCOPED_TRACE(style);
        makeEditor(style);
        ScriptEditor::EditorData* data = editor().getCurrentEditorData();
        data->control->AddText("x");
        EXPECT_TRUE(data->isModified());
        EXPECT_EQ(tabText(data), style ? "Script01" : "Script01 *");
        data->control->Undo();
        EXPECT_FALSE(data->isModified());
        EXPECT_EQ(tabText(data), "Script01");
        // The next round makes a new panel and frame, so this pair goes now. The cleared pointer
        // keeps TearDown from destroying the last frame twice.
        destroyEditor();
        frame->Destroy();
        frame = nullptr;
    }
}

TEST_F(ScriptEditorTest, TheLengthShortcutAgreesWithTheWholeTextComparison)
{
    makeEditor();
    ScriptEditor::EditorData* data = editor().getCurrentEditorData();
    // The pairs are chosen around byte lengths: é takes 2 bytes, the same as ab, and the emoji 4,
    // the same as abcd, so equal lengths must still lead to a comparison of the text. é and e are
    // one character each but differ in bytes.
    const std::pair<const char*, const char*> cases[] = {
        {"same", "same"},         {"é ü", "é ü"},   {"é", "ab"}, // equal UTF-8 lengths, different text
        {"é", "e"},                {"abc", "abcd"},  {"", "x"},
        {"\xf0\x9f\x98\x80", "😀"}, {"😀", "abcd"},
        {"", ""},                  {"a\r\nb", "a\r\nb"}, {"a\r\nb", "a\n\nb"}, // line ends are bytes too
        {"x = 1\n", "x = 2\n"},   {"long text", "long texT"},
    };
    for (const auto& [saved, current] : cases) {
        SCOPED_TRACE(current);
        data->control->SetText(wxString::FromUTF8(current));
        data->savedText = wxString::FromUTF8(saved);
        // The expected value is worked out by comparing the full texts, so a new pair needs no
        // answer written by hand.
        EXPECT_EQ(data->isModified(), data->control->GetText() != data->savedText);
    }
    // The saved text set again while the page is edited: the answer follows it.
    data->control->SetText("abc");
    // Assigning savedText has to renew whatever length is remembered for it, or the answers below
    // would refer to the previous saved text.
    data->savedText = wxString("abc");
    EXPECT_FALSE(data->isModified());
    data->control->AddText("d");
    EXPECT_TRUE(data->isModified());
    // This stands for a save at abcd; the undo returns to abc, which no longer equals what was
    // saved.
    data->savedText = data->control->GetText();
    EXPECT_FALSE(data->isModified());
    data->control->Undo();
    EXPECT_TRUE(data->isModified()) << "undo after a save leaves the saved text";
}

TEST_F(ScriptEditorTest, SavingANewPageAsksForAPathAndNamesThePageAfterIt)
{
    makeEditor();
    // The last argument is false, so the panel does not open files from the configuration but
    // still writes to it.
    editor().setConfig(&config, "XScriptEditor", false);
    ScriptEditor::EditorData* data = editor().getCurrentEditorData();
    data->control->AddText("x = 1\n");
    const wxString path = wxString((folder / "a" / "b.py").wstring());
    // The folder must exist beforehand, because a save into a missing folder fails.
    std::filesystem::create_directories(folder / "a");
    // The choice is queued before the command, since the dialog is asked for while the command
    // runs.
    chooser.choices.push_back(files({path}));
    command(ScriptEditor::CmdSave);

    ASSERT_EQ(chooser.titles.size(), 1u);
    EXPECT_EQ(chooser.titles[0], "Save as");
    EXPECT_EQ(data->path, path);
    // The title is the file name without its folder and extension.
    EXPECT_EQ(data->title, "b");
    EXPECT_EQ(tabText(data), "b");
    // A successful save records the page's path as the active editor at once, without waiting for
    // the panel to close.
    EXPECT_EQ(config.Read("XScriptEditor/ActiveEditor", ""), path);
    EXPECT_EQ(readFile(folder / "a" / "b.py"), "x = 1\n");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ScriptEditorTest, AnExistingFileIsOverwrittenOnlyWhenTheUserAgrees)
{
    makeEditor();
    const wxString path = fileWith("old.py", "old\n");
    ScriptEditor::EditorData* data = editor().getCurrentEditorData();
    data->control->AddText("new\n");

    chooser.choices.push_back(files({path}));
    boxes.answers.push_back(Cancel);
    // A caller cannot read true as "the file was written": here the disk is unchanged and the page
    // still has no path.
    EXPECT_TRUE(editor().saveScript(data)) << "a refused overwrite reports success";
    EXPECT_EQ(readFile(folder / "old.py"), "old\n");
    EXPECT_TRUE(data->path.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, wxString::Format("'%s' already exists. Do you want to overwrite it?", path));

    // The page has no path after the refusal, so the second save goes through the file dialog
    // again and needs its own entry.
    chooser.choices.push_back(files({path}));
    // The overwrite question gets 4 as its agreement here, unlike the question on closing, whose
    // Yes is 2.
    boxes.answers.push_back(4);
    EXPECT_TRUE(editor().saveScript(data));
    EXPECT_EQ(readFile(folder / "old.py"), "new\n");
    EXPECT_FALSE(data->isModified());
}

TEST_F(ScriptEditorTest, ClosingAModifiedTabAsksAndOnlyAGoodSaveCloses)
{
    makeEditor();
    const wxString unwritable = wxString((folder / "no-such-folder" / "x.py").wstring());
    const wxString good = wxString((folder / "good.py").wstring());
    struct Case {
        const char* what;
        int answer;
        wxArrayString saveChoice; // empty: the "Save as" dialog is cancelled
        bool closes;
        bool failureShown;
    };
    // With Yes, an empty choice cancels the file dialog and the missing folder makes the write
    // fail, so the page closes on Yes in just one case. No closes it without any file dialog.
    const Case cases[] = {
        {"Cancel keeps the page", Cancel, {}, false, false},
        {"Yes with a cancelled Save as keeps it", Yes, {}, false, false},
        {"Yes with a failed write keeps it", Yes, files({unwritable}), false, true},
        {"Yes with a good save closes it", Yes, files({good}), true, false},
        {"No closes without writing", No, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page has no path, so Yes leads to "Save as". Pages that an earlier case kept
        // stay open, which is why the count is compared with the one taken just before.
        command(ScriptEditor::CmdNewScript);
        ScriptEditor::EditorData* data = editor().getCurrentEditorData();
        data->control->AddText("text\n");
        const int before = editor().getEditorCount();
        boxes.shown.clear();
        boxes.answers = {c.answer};
        // A choice is queued just for Yes, the answer that opens the file dialog; a leftover entry
        // would answer the dialog of a later case.
        if (c.answer == Yes)
            chooser.choices.push_back(c.saveChoice);

        EXPECT_EQ(closeTab(data), c.closes);
        ASSERT_GE(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Would you like to save changes?");
        EXPECT_EQ(editor().getEditorCount(), c.closes ? before - 1 : before);
        // The first box is the question; a failed write must add a second one with this caption.
        EXPECT_EQ(boxes.shown.size() > 1 && boxes.shown[1].caption == "File Save Failed", c.failureShown);
        // The record is read again just when the page stayed, as closing the page removes it.
        if (!c.closes) {
            EXPECT_TRUE(data->isModified());
            EXPECT_EQ(tabText(data), data->title + " *");
        }
    }
    EXPECT_EQ(readFile(folder / "good.py"), "text\n");
    // The log is counted over the whole test, so the four other cases must not have logged this
    // failure.
    EXPECT_EQ(count(" (ERR): Unable to write the script file '" + unwritable.ToStdString() + "'."), 1)
        << "the failure message sends the user to the log";

    // An unmodified page closes without a question.
    command(ScriptEditor::CmdNewScript);
    boxes.shown.clear();
    EXPECT_TRUE(closeTab(editor().getCurrentEditorData()));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ScriptEditorTest, AFailedSaveKeepsThePagesPathAndTheOldFileWhole)
{
    makeEditor();
    editor().setConfig(&config, "XScriptEditor", false);
    ScriptEditor::EditorData* data = editor().getCurrentEditorData();
    // The title is kept from before the save to show that a failed "Save as" does not rename the
    // page.
    const wxString title = data->title;
    data->control->AddText("x = 1\n");

    // "Save as" to a folder that does not exist: the page stays unsaved.
    chooser.choices.push_back(files({wxString((folder / "no-such-folder" / "x.py").wstring())}));
    EXPECT_FALSE(editor().saveScript(data));
    EXPECT_TRUE(data->path.empty());
    EXPECT_EQ(data->title, title);
    // The configuration must not name a file that was not written.
    EXPECT_EQ(config.Read("XScriptEditor/ActiveEditor", ""), "");
    EXPECT_TRUE(data->isModified());

    // A saved file, then a save that the disk cannot hold: the old file stays.
    const wxString path = wxString((folder / "kept.py").wstring());
    chooser.choices.push_back(files({path}));
    ASSERT_TRUE(editor().saveScript(data));
    // The text grows to over 20000 bytes, well above the 4096 the process may write to a file
    // below.
    data->control->AddText(wxString('y', 20000));
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Just the soft limit is lowered, because an ordinary process may raise that one back up to
    // the unchanged hard limit.
    small.rlim_cur = 4096;
    // Passing the limit sends SIGXFSZ, which ends the process by default; when it is ignored, the
    // write returns an error that the editor can handle.
    const sighandler_t previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is stored and checked after the limit and the signal handler are restored, so the
    // low limit covers the save and not the test's own output.
    const bool saved = editor().saveScript(data);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    // The six old bytes must still be there, so a save may not empty or partly overwrite the file
    // before the new text is fully written.
    EXPECT_EQ(readFile(folder / "kept.py"), "x = 1\n");
    EXPECT_EQ(data->path, path);
    EXPECT_TRUE(data->isModified());
}

TEST_F(ScriptEditorTest, QuittingAsksAboutEachModifiedPage)
{
    makeEditor();
    const wxString good = wxString((folder / "quit.py").wstring());
    struct Case {
        const char* what;
        int answer;
        wxArrayString saveChoice; // empty: the "Save as" dialog is cancelled
        bool mayQuit;
    };
    const Case cases[] = {
        {"Cancel stays", Cancel, {}, false},
        {"Yes with a cancelled Save as stays", Yes, {}, false},
        {"No lets the page go", No, {}, true},
        {"Yes with a good save quits", Yes, files({good}), true},
    };
    // The same page serves all four cases. It stays open after No as well, because
    // askToSaveModifiedScripts answers whether to quit and closes nothing itself.
    ScriptEditor::EditorData* data = editor().getCurrentEditorData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round adds text, so the page is modified however the previous round ended.
        data->control->AddText("text\n");
        boxes.shown.clear();
        boxes.answers = {c.answer};
        if (c.answer == Yes)
            chooser.choices.push_back(c.saveChoice);
        // The question is built before the call, because the good save renames the page from
        // Script01 to quit.
        const wxString question =
            wxString::Format("The script \"%s\" has unsaved changes. Save them before quitting?", data->title);
        EXPECT_EQ(editor().askToSaveModifiedScripts(), c.mayQuit);
        // The single box also shows that the cancelled or successful save adds no second message.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, question);
    }
    EXPECT_FALSE(readFile(folder / "quit.py").empty());

    // Nothing modified: no question. Nobody to ask: the text is kept.
    boxes.shown.clear();
    // The last case saved the page, so nothing is modified now.
    EXPECT_TRUE(editor().askToSaveModifiedScripts());
    EXPECT_TRUE(boxes.shown.empty());
    data->control->AddText("more\n");
    // Keeping writes the modified text to a separate file without a question. Its name comes from
    // the title, so quit becomes quit.unsaved, and the page's own quit.py is not the target.
    const std::vector<wxString> kept = editor().keepModifiedScripts(wxString(folder.wstring()));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], wxString((folder / "quit.unsaved").wstring()));
    EXPECT_EQ(readFile(folder / "quit.unsaved"), data->control->GetText().ToStdString());
}

TEST_F(ScriptEditorTest, AnOpenFileChosenAgainIsReportedAndTheOthersOpen)
{
    makeEditor();
    editor().setConfig(&config, "XScriptEditor", false);
    const wxString first = fileWith("first.lua", "x = 1\n");
    const wxString second = fileWith("second.lua", "y = 2\n");
    ASSERT_TRUE(editor().openScript(first));
    // The open file comes first in the choice, so reporting it must not stop the rest of the list.
    chooser.choices.push_back(files({first, second}));
    command(ScriptEditor::CmdOpenScripts);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "'first' is already open");
    // The three pages are the panel's first one, first.lua and second.lua.
    EXPECT_EQ(editor().getEditorCount(), 3);
    EXPECT_EQ(editor().getCurrentEditorData()->path, second);
    EXPECT_EQ(chooser.titles.back(), "Load Script");

    // The next dialog starts where the last one was.
    command(ScriptEditor::CmdOpenScripts);
    EXPECT_EQ(chooser.startPaths.back(), first);
}

TEST_F(ScriptEditorTest, RunReportsWhetherTheTextRanWithoutError)
{
    makeEditor();
    bool received = false;
    // Starts as true, so the false expected after the first run has to come from the event.
    bool executedOK = true;
    // The handler sits on the frame and not on the panel, so it sees the event just when it is
    // passed up to the parent.
    frame->Bind(wxEVT_SCRIPT_EDITOR_RUN, [&](ScriptEditorEvent& event) {
        received = true;
        executedOK = event.scriptExecutedOK;
        EXPECT_EQ(event.GetEventObject(), &editor());
    });
    editor().getCurrentEditor()->SetText("ran = 1");
    command(ScriptEditor::CmdRun);
    EXPECT_TRUE(received) << "the event travels up to the parents";
    EXPECT_FALSE(executedOK) << "nothing ran without a Lua state";
    // Without a Lua state the event is still sent, but the text must not run anywhere.
    EXPECT_EQ(global("ran"), "nil");

    editor().setLuaState(scripts().getLuaState());
    command(ScriptEditor::CmdRun);
    EXPECT_TRUE(executedOK);
    EXPECT_EQ(global("ran"), "1");

    // The flag is true from the run before, so this failing script must turn it back to false.
    editor().getCurrentEditor()->SetText("error('boom')");
    command(ScriptEditor::CmdRun);
    EXPECT_FALSE(executedOK);
    EXPECT_NE(editor().getOutputPane()->GetText().Find("boom"), wxNOT_FOUND) << "the error reaches the output";
    editor().deInitializeLuaState();
}

// A floated page has no tab to select: once the user works in it, Run acts
// on it (Save and the other tools ask the same question), not on the
// docked page the notebook shows; docked again, the notebook's selection
// decides.
TEST_F(ScriptEditorTest, AFloatedPageTheUserWorksInIsThePageRunActsOn)
{
    makeEditor();
    editor().setLuaState(scripts().getLuaState());
    command(ScriptEditor::CmdNewScript);
    // The pages are found by index: 0 is the panel's first page, 1 the one just added.
    wxUtils::KQScriptControl* docked = editor().getEditorDataAt(0)->control;
    wxUtils::KQScriptControl* floated = editor().getEditorDataAt(1)->control;
    // Each page stores its own name in the same global, which tells afterwards which of them Run
    // used.
    docked->SetText("page = 'docked'");
    floated->SetText("page = 'floated'");
    wxUtils::KQNotebook& notebook = *editor().getNotebook();
    ASSERT_TRUE(notebook.floatWindow(floated, wxPoint(60, 60), wxSize(320, 200), false));
    // Selecting the docked page first gives a known start: a page that merely floats, without the
    // focus, is not the current one.
    notebook.selectWindow(docked);
    EXPECT_EQ(editor().getCurrentEditor(), docked);
    wxFocusEvent focus(wxEVT_SET_FOCUS, floated->GetId()); // as the window system sends it
    focus.SetEventObject(floated);
    floated->GetEventHandler()->ProcessEvent(focus);
    EXPECT_EQ(editor().getCurrentEditor(), floated);
    // The record must follow the same rule as the control, or a command could run one page and
    // save another.
    EXPECT_EQ(editor().getCurrentEditorData(), editor().getEditorDataAt(1));
    command(ScriptEditor::CmdRun);
    EXPECT_EQ(global("page"), "floated");

    ASSERT_TRUE(notebook.unfloatWindow(floated));
    // The floated page had the focus last; once it is docked again, that must no longer outweigh
    // the selection.
    notebook.selectWindow(docked);
    command(ScriptEditor::CmdRun);
    EXPECT_EQ(global("page"), "docked");
    editor().deInitializeLuaState();
}

TEST_F(ScriptEditorTest, SaveAndSaveAllAreEnabledByThePages)
{
    makeEditor();
    // The panel's first page is enough to enable both buttons, even though nothing in it has
    // changed.
    EXPECT_TRUE(editor().getToolBar()->isEnabled(ScriptEditor::CmdSave));
    EXPECT_TRUE(editor().getToolBar()->isEnabled(ScriptEditor::CmdSaveAll));
    // This closes the last page, so there is nothing left to save.
    editor().closeScript(0);
    EXPECT_FALSE(editor().getToolBar()->isEnabled(ScriptEditor::CmdSave));
    EXPECT_FALSE(editor().getToolBar()->isEnabled(ScriptEditor::CmdSaveAll));
}

TEST_F(ScriptEditorTest, DroppedFilesOpenByTheirExactExtension)
{
    makeEditor();
    // The two names differ just in case, so the test needs a file system that keeps them apart.
    // The upper-case one must be skipped.
    const wxString upper = fileWith("a.LUA", "x = 1\n");
    const wxString lower = fileWith("a.lua", "x = 1\n\n\ny = 2\n");
    auto* target = dynamic_cast<wxUtils::KQMultipleDropTarget*>(editor().GetDropTarget());
    ASSERT_NE(target, nullptr);
    // The drag is shown as a copy even though the suggested result is none.
    EXPECT_EQ(target->OnDragOver(0, 0, wxDragNone), wxDragCopy);
    wxFileDataObject dropped;
    dropped.AddFile(upper);
    dropped.AddFile(wxString(folder.wstring())); // a folder is skipped too
    dropped.AddFile(lower);
    // The drop returns none although a page opens, so its return value does not tell whether a
    // file was taken.
    EXPECT_EQ(target->onDropDataObject(0, 0, &dropped, wxDragCopy), wxDragNone);

    // Three entries were dropped and one is accepted, which together with the panel's first page
    // makes 2.
    ASSERT_EQ(editor().getEditorCount(), 2);
    ScriptEditor::EditorData* data = editor().getCurrentEditorData();
    // A dropped file is not tied to its source: the title keeps the extension and the path stays
    // empty, unlike a page opened with openScript.
    EXPECT_EQ(data->title, "a.lua");
    EXPECT_TRUE(data->path.empty());
    // The file has two empty lines between its statements, and the drop leaves them out.
    EXPECT_EQ(data->control->GetText(), "x = 1\ny = 2\n");
    EXPECT_FALSE(data->isModified());

    wxTextDataObject text("z = 3");
    target->onDropDataObject(0, 0, &text, wxDragCopy);
    // Dropped text goes into the current page after its last line and opens no new page.
    EXPECT_EQ(data->control->GetText(), "x = 1\ny = 2\nz = 3");
}

TEST_F(ScriptEditorTest, TheConfigurationReopensTheSavedFilesAndSelection)
{
    const wxString saved = fileWith("s.lua", "s = 1\n");
    makeEditor();
    // The first panel gets the configuration without loading from it, as nothing is stored yet.
    editor().setConfig(&config, "XScriptEditor", false);
    command(ScriptEditor::CmdLineNumbers); // off
    ASSERT_TRUE(editor().openScript(saved));
    editor().saveToConfig();
    // The untouched first page has no path but still takes a slot, so the saved file is script1
    // and not script0.
    EXPECT_EQ(config.Read("XScriptEditor/recent/script0", "?"), "");
    EXPECT_EQ(config.Read("XScriptEditor/recent/script1", "?"), saved);
    EXPECT_EQ(config.Read("XScriptEditor/ActiveEditor", "?"), saved);
    // The panel goes first and the second one starts from the configuration, which belongs to the
    // fixture and outlives both.
    destroyEditor();
    frame->Destroy();
    frame = nullptr;

    makeEditor();
    editor().setConfig(&config, "XScriptEditor", true);
    // The second panel has its own first page and s.lua; a page for the empty script0 entry would
    // make it 3.
    ASSERT_EQ(editor().getEditorCount(), 2) << "the empty entry names no file";
    EXPECT_EQ(editor().getCurrentEditorData()->path, saved);
    // The setting has to reach three places: the panel's own state, the tool bar button and the
    // reopened page.
    EXPECT_FALSE(editor().getShowLineNumbers());
    EXPECT_FALSE(editor().getToolBar()->isChecked(ScriptEditor::CmdLineNumbers));
    EXPECT_FALSE(editor().getCurrentEditor()->lineNumbersEnabled());
}

} // namespace script_editor_test
} // namespace VEK::testing
