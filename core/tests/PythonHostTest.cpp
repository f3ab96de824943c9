/*
 * Runs Python scripts through the application's host and checks what they leave behind in the log,
 * the host's main namespace and the scene graph's undo stack. A test sends text through runPython
 * or RunScript, then reads the outcome with logLines, eval and the graph's counters. All three
 * carry over from one run to the next within a test, so checks clear the log or compare with a
 * step count taken beforehand. Tests that stop a looping script do so from a second thread, and
 * join it before they clear the stop request.
 */
#include "core/tests/PythonTestSupport.h"

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "framework/script/ScriptStop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace py = pybind11;

namespace KQX::test {
namespace python_host_test {

class PythonHostTest : public PythonFixture {
protected:
    sg::Scene& graph() { return *scene().SceneGraph(); }
    // Queries the scene afresh into an empty vector on each call, so the count follows commands
    // and undo alike.
    int joints()
    {
        KQutils::Vector<XObject> found;
        scene().Objects(L"Joint", IsObjectType, found);
        return static_cast<int>(found.size());
    }
};

TEST_F(PythonHostTest, InitialisesOnceAndRunsInOneSharedNamespace)
{
    // The fixture's set-up has already initialised the host, and the runs below show that the
    // refused call leaves it usable.
    EXPECT_FALSE(python().Initialise()) << "a second start is refused";
    EXPECT_TRUE(runPython(L"shared = 41"));
    EXPECT_TRUE(runPython(L"shared += 1"));
    // 41 + 1 = 42 needs both runs to share their globals: in a namespace of its own, the second
    // run would raise NameError and answer false.
    EXPECT_EQ(eval("shared").cast<int>(), 42);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(PythonHostTest, OutputReachesTheLogOnceAsOneEntryPerStream)
{
    // Text, expected log lines after the run.
    struct Case {
        const wchar_t* script;
        bool result;
        std::vector<std::wstring> lines;
    };
    // Two prints in one run join into a single entry, with the level written once in front. The
    // percent signs must come through literally, so output may not be treated as a format string.
    // The length 4 counts code points: é, the space, € and the emoji.
    const std::vector<Case> cases = {
        {L"print('a'); print('b')", true, {L"Info a\nb\n"}},
        {L"print('100%s %d %ls')", true, {L"Info 100%s %d %ls\n"}},
        // Characters above U+00FF survive both ways (they lost their high byte).
        {L"s = 'é €\U0001F600'\nprint(s, len(s))", true, {L"Info é €\U0001F600 4\n"}},
        {L"", true, {}},
        {L"import sys\nsys.stderr.write('warned\\n')", true, {L"ERR warned\n"}},
    };
    for (const Case& c : cases) {
        // The log accumulates over runs; without this, a case would also be compared with the
        // lines of the cases before it.
        logger.lines.clear();
        EXPECT_EQ(runPython(c.script), c.result) << c.script;
        EXPECT_EQ(logLines(), c.lines) << c.script;
    }
}

TEST_F(PythonHostTest, AnUnhandledExceptionAnswersFalseWithItsTracebackAfterTheOutput)
{
    EXPECT_FALSE(runPython(L"print('before')\ndef fail():\n    raise ValueError('boom')\nfail()"));
    const std::vector<std::wstring> lines = logLines();
    // Asserted rather than expected, since the checks below index both entries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"Info before\n");
    // rfind with start position 0 can match only at index 0, which makes this a test for a prefix.
    EXPECT_EQ(lines[1].rfind(L"ERR Traceback (most recent call last):", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(L"in fail"), std::wstring::npos) << lines[1];
    EXPECT_NE(lines[1].find(L"ValueError: boom"), std::wstring::npos) << lines[1];
    EXPECT_TRUE(runPython(L"print('after')")) << "the host still runs";
}

TEST_F(PythonHostTest, SysExitEndsTheRunNotTheProgram)
{
    // Formerly the interpreter's exit handling ended the process.
    EXPECT_FALSE(runPython(L"import sys\nprint('leaving')\nsys.exit(3)"));
    // The exit status appears in the message, and what the script printed earlier is logged ahead
    // of it.
    EXPECT_EQ(logLines(),
              (std::vector<std::wstring>{L"Info leaving\n",
                                         L"ERR The script called sys.exit(3); the program keeps running.\n"}));
    EXPECT_TRUE(runPython(L"x = 1"));
}

TEST_F(PythonHostTest, LongTextRunsWholeAndLongOutputIsKept)
{
    // Texts over 32,767 characters were cut and output over 32,768 dropped.
    const std::wstring literal(40000, L'a');
    EXPECT_TRUE(runPython(L"text = '" + literal + L"'\nprint(len(text))\nprint('b' * 50000)"));
    ASSERT_EQ(logLines().size(), 1u);
    // Both prints share one entry: 6 characters for the number and its newline, then 50,001, so
    // 50,007 after the level.
    EXPECT_EQ(logLines()[0], L"Info 40000\n" + std::wstring(50000, L'b') + L"\n");
}

// A stop asked for from another thread (as the stop-signal thread does)
// ends a script that loops, even one that catches every Exception; the
// next script runs normally.
TEST_F(PythonHostTest, AStopRequestEndsALoopingScriptAndTheNextRunsNormally)
{
    // The second loop swallows every Exception, so it ends only because ScriptStopped derives from
    // BaseException directly, as the last check of this test confirms.
    const wchar_t* const loops[] = {
        L"print('looping')\nwhile True:\n    pass",
        L"print('looping')\nwhile True:\n    try:\n        sum(range(10))\n    except Exception:\n        pass",
    };
    for (const wchar_t* loop : loops) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(loop)));
        logger.lines.clear();
        // runPython blocks this thread until the script ends, so the stop has to come from
        // another. The delay gives the script time to print and enter its loop.
        std::thread stopper([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            VEK::ScriptStop::Request();
            VEK::ScriptStop::Interrupt();
        });
        EXPECT_FALSE(runPython(loop));
        // Joined before the request is cleared: a Request or Interrupt arriving after Clear could
        // hit the next run instead. Destroying a thread that is still joinable would also
        // terminate the program.
        stopper.join();
        const std::vector<std::wstring> lines = logLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], L"Info looping\n");
        EXPECT_NE(lines[1].find(L"kqx.ScriptStopped: the script was stopped"), std::wstring::npos) << lines[1];
        // The main loop going idle forgets the request.
        VEK::ScriptStop::Clear();
        EXPECT_TRUE(runPython(L"after = sum(range(100000))"));
        // The sum of 0 to 99,999 is 99,999 × 100,000 / 2 = 4,999,950,000, which is beyond 32 bits
        // and so is read as a long.
        EXPECT_EQ(eval("after").cast<long>(), 4999950000L);
    }
    EXPECT_EQ(raisedBy("import kqx\nassert issubclass(kqx.ScriptStopped, BaseException)\n"
                       "assert not issubclass(kqx.ScriptStopped, Exception)"),
              "");
}

// A run under a page's name: the traceback names the page, and the run
// answers the line of the page the exception came from.
TEST_F(PythonHostTest, ANamedRunNamesItsTextAndAnswersTheErrorLine)
{
    struct Case {
        const char* what;
        const wchar_t* text;
        int line;
    };
    const Case cases[] = {
        {"a runtime error on line 3", L"a = 1\nb = 2\nc = missing + 1\n", 3},
        {"raised inside a function of the page", L"def deep():\n    return 1 / 0\n\ndeep()\n", 2},
        {"raised by a library the page called", L"import json\n\njson.loads('{')\n", 3},
        {"a syntax error", L"a = 1\nb = 2\ndef broken(:\n", 3},
        {"sys.exit", L"import sys\nsys.exit(2)\n", 2},
    };
    for (const Case& c : cases) {
        logger.lines.clear();
        // Starts at a value that no case expects, so a run that failed to write the line would
        // show up.
        int line = -1;
        EXPECT_FALSE(python().RunScript(c.text, L"chain.py", &line)) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
        const std::vector<std::wstring> lines = logLines();
        ASSERT_FALSE(lines.empty()) << c.what;
        // sys.exit logs a message of its own instead of a traceback, so only its line number is
        // checked.
        if (std::wstring(c.text).find(L"sys.exit") == std::wstring::npos) {
            EXPECT_NE(lines.back().find(L"File \"chain.py\", line " + std::to_wstring(c.line)), std::wstring::npos)
                << c.what << ": " << testing::PrintToString(lines.back());
            // Python's usual name for code compiled from a string must not appear in place of the
            // page's name.
            EXPECT_EQ(lines.back().find(L"<string>"), std::wstring::npos) << c.what;
        }
    }
    int line = -1;
    EXPECT_TRUE(python().RunScript(L"fine = 1", L"chain.py", &line));
    // A successful run writes 0 over the -1, so callers can tell it from an error line.
    EXPECT_EQ(line, 0);

    // A loop stopped from outside marks the line it was on.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        VEK::ScriptStop::Request();
        VEK::ScriptStop::Interrupt();
    });
    EXPECT_FALSE(python().RunScript(L"n = 0\nwhile True:\n    n += 1\n", L"loop.py", &line));
    stopper.join();
    VEK::ScriptStop::Clear();
    // The stop may land on the loop's condition or on its body, depending on timing.
    EXPECT_TRUE(line == 2 || line == 3) << line;
}

// A script that catches BaseException meets the stop again on its next
// line: none of these reaches its last line, which it would after twenty
// stops each handed back to it.
TEST_F(PythonHostTest, AStopEndsAScriptThatCatchesBaseException)
{
    // The second script puts the loop in a function with a finally clause, so the stop has to
    // unwind through that clause and a frame before it meets the handler.
    const wchar_t* const loops[] = {
        L"for i in range(20):\n    try:\n        while True:\n            pass\n"
        L"    except BaseException:\n        pass\nreached = True",
        L"def spin():\n    try:\n        while True:\n            pass\n    finally:\n        pass\n"
        L"for i in range(20):\n    try:\n        spin()\n    except BaseException:\n        pass\n"
        L"reached = True",
    };
    for (const wchar_t* loop : loops) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(loop)));
        // Defines the name for the eval below and resets it between the two scripts, which share
        // the namespace.
        EXPECT_TRUE(runPython(L"reached = False"));
        logger.lines.clear();
        std::thread stopper([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            VEK::ScriptStop::Request();
            VEK::ScriptStop::Interrupt();
        });
        EXPECT_FALSE(runPython(loop));
        stopper.join();
        EXPECT_FALSE(eval("reached").cast<bool>());
        const std::vector<std::wstring> lines = logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(L"kqx.ScriptStopped: the script was stopped"), std::wstring::npos)
            << lines.back();
        VEK::ScriptStop::Clear();
        EXPECT_TRUE(runPython(L"after = sum(range(100000))"));
        EXPECT_EQ(eval("after").cast<long>(), 4999950000L);
    }
}

TEST_F(PythonHostTest, ARunIsOneUndoStepAndAnEmptyTextOpensNone)
{
    // Undo steps are compared with this starting size, so the test doesn't depend on what the
    // set-up left on the stack.
    const int steps = graph().getUndoStackSize();
    EXPECT_TRUE(runPython(L""));
    EXPECT_EQ(graph().getUndoStackSize(), steps);

    EXPECT_TRUE(runPython(L"import kqx\n"
                          L"s = kqx.Application.instance().activeScene()\n"
                          L"s.runCommand('CreateJoint')\n"
                          L"s.runCommand('CreateJoint')"));
    EXPECT_EQ(joints(), 2);
    // Asserted first, so that index -1, the latest step, is the one this run added.
    ASSERT_EQ(graph().getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph().getUndoDescription(-1), L"Execute Python Script");
    graph().undo();
    EXPECT_EQ(joints(), 0) << "both joints went in one step";

    // Uses s from the earlier run, which is still bound in the shared namespace. The exception
    // neither rolls back the joint nor leaves a change block open.
    EXPECT_FALSE(runPython(L"s.runCommand('CreateJoint')\nraise RuntimeError('late')"));
    EXPECT_EQ(joints(), 1) << "edits before the exception stay";
    EXPECT_EQ(graph().getChangeBlockDepth(), 0);
}

TEST_F(PythonHostTest, ChangeBlocksARunLeavesOpenCloseWithTheRun)
{
    const int steps = graph().getUndoStackSize();
    // A block kept by a global used to stay open for good; the scene then
    // never committed again.
    EXPECT_TRUE(runPython(L"import kqx\n"
                          L"s = kqx.Application.instance().activeScene()\n"
                          L"kept = kqx.ChangeBlock(s, 'kept', False)\n"
                          L"s.runCommand('CreateJoint')"));
    // The global still refers to the block object here, so the depth is 0 because the run closed
    // the block, not because Python released it.
    EXPECT_EQ(graph().getChangeBlockDepth(), 0);
    EXPECT_EQ(graph().getUndoStackSize(), steps + 1);
    // Drops the last name for a block that is already closed; this must not disturb the run's own
    // block, which still commits as one step.
    EXPECT_TRUE(runPython(L"del kept\ns.runCommand('CreateJoint')"));
    EXPECT_EQ(graph().getUndoStackSize(), steps + 2);

    // As a context manager the block closes with the statement, and a block
    // inside a run adds no step of its own.
    EXPECT_TRUE(runPython(L"with kqx.ChangeBlock(s, 'inner', False):\n"
                          L"    s.runCommand('CreateJoint')\n"
                          L"s.runCommand('CreateJoint')"));
    EXPECT_EQ(graph().getUndoStackSize(), steps + 3);
    EXPECT_EQ(graph().getUndoDescription(-1), L"Execute Python Script");
    // One joint from each of the first two runs and two from this one.
    EXPECT_EQ(joints(), 4);

    // beginChangeBlock without its end: closed with the run and a warning;
    // the next run commits, and undo takes each back.
    EXPECT_TRUE(runPython(L"s.beginChangeBlock(False)\ns.runCommand('CreateJoint')"));
    EXPECT_EQ(graph().getChangeBlockDepth(), 0);
    EXPECT_EQ(graph().getUndoStackSize(), steps + 4);
    const std::vector<std::wstring> lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"Warn The script left 1 change block open; closed at the end of its run."),
              lines.end());
    EXPECT_TRUE(runPython(L"s.runCommand('CreateJoint')"));
    EXPECT_EQ(graph().getUndoStackSize(), steps + 5);
    // The unbalanced run and the one after it add a joint each, 4 + 2 = 6, and the two undos bring
    // the count back to 4.
    EXPECT_EQ(joints(), 6);
    graph().undo();
    graph().undo();
    EXPECT_EQ(joints(), 4);
}

TEST_F(PythonHostTest, CallbacksRunAsTheirOwnStepsUntilFinalised)
{
    EXPECT_TRUE(runPython(L"import kqx\n"
                          L"idles = []\n"
                          L"def onIdle():\n"
                          L"    idles.append(1)\n"
                          L"    kqx.Application.instance().activeScene().runCommand('CreateJoint')\n"
                          L"kqx.OnIdle = onIdle\n"
                          L"selections = []\n"
                          L"kqx.OnSceneSelectionChanged = lambda: selections.append(1)"));
    // Taken after the run that installs the callbacks, so the difference below belongs to the idle
    // callback alone.
    const int steps = graph().getUndoStackSize();
    python().NotifyIdle();
    EXPECT_EQ(eval("len(idles)").cast<int>(), 1);
    ASSERT_EQ(graph().getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph().getUndoDescription(-1), L"Execute Python Script");

    EXPECT_TRUE(runPython(L"kqx.Application.instance().activeScene().Selection.selectAll()"));
    // A lower bound, as the test doesn't fix how many notifications one selection change causes.
    EXPECT_GE(eval("len(selections)").cast<int>(), 1) << "a committed selection change calls the handler";

    python().Finalise();
    python().NotifyIdle();
    python().NotifySceneSelectionChanged();
    // Still 1: after Finalise the notification no longer reaches the script's handler, though the
    // interpreter goes on evaluating.
    EXPECT_EQ(eval("len(idles)").cast<int>(), 1);
    EXPECT_TRUE(runPython(L"idles.append(2)")) << "runs go on after Finalise";
    EXPECT_EQ(eval("len(idles)").cast<int>(), 2);
}

// The idle callback comes at every idle moment and tick: the default ones
// compile and run nothing (the interpreter's audit hook counts each compile),
// and one a script puts in their place runs at once.
TEST_F(PythonHostTest, TheDefaultCallbacksDoNothing)
{
    // The count sits in a list so that the hook can change it without a global statement. Python
    // offers no way to remove an audit hook, so it keeps counting for the rest of the process.
    EXPECT_TRUE(runPython(L"import sys\n"
                          L"compiles = [0]\n"
                          L"def countCompiles(event, args):\n"
                          L"    if event == 'compile':\n"
                          L"        compiles[0] += 1\n"
                          L"sys.addaudithook(countCompiles)"));
    const auto compiles = [&] { return eval("compiles[0]").cast<int>(); };
    const int steps = graph().getUndoStackSize();
    const int first = compiles();
    // Reading the counter compiles an expression and so raises the counter itself. If a reading
    // costs 1 and first is 5, the next reading gives 6, before is 7 and the reading after the loop
    // is 8; 8 - 7 equals the cost, so the callbacks added nothing.
    const int reading = compiles() - first; // what reading the count compiles
    const int before = compiles();
    for (int i = 0; i < 3; ++i) {
        python().NotifyIdle();
        python().NotifySceneSelectionChanged();
    }
    EXPECT_EQ(compiles() - before, reading) << "the callbacks compiled";
    EXPECT_EQ(graph().getUndoStackSize(), steps);
    EXPECT_TRUE(logLines().empty());

    EXPECT_TRUE(runPython(L"import kqx\n"
                          L"idles = []\n"
                          L"kqx.OnIdle = lambda: idles.append(1)"));
    python().NotifyIdle();
    python().NotifySceneSelectionChanged();
    // Only OnIdle was replaced, so the selection notification still goes to the default and adds
    // nothing here.
    EXPECT_EQ(eval("len(idles)").cast<int>(), 1) << "the script's own callback runs";
}

TEST_F(PythonHostTest, TheSystemsPackagesImportAfterTheInstallsOwnFolder)
{
    // Debian's python3-yaml lies in /usr/lib/python3/dist-packages, which an
    // isolated interpreter leaves out unless the host adds it.
    if (!std::filesystem::is_directory("/usr/lib/python3/dist-packages/yaml"))
        GTEST_SKIP() << "python3-yaml is not installed";
    // The list keeps the order of sys.path, so its last element shows that the system's folder
    // comes after any other dist-packages folder.
    EXPECT_TRUE(runPython(L"import sys, yaml\n"
                          L"folders = [p for p in sys.path if p.endswith('dist-packages')]\n"
                          L"print(yaml.safe_load('a: 1')['a'], folders[-1])"));
    const std::vector<std::wstring> lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"Info 1 /usr/lib/python3/dist-packages\n"), lines.end());
}

} // namespace python_host_test
} // namespace KQX::test
