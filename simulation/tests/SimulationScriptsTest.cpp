// The scripts of a run: the update script before every step, errors that
// do not stop the run, languages, the environment Lua scripts run in, and
// the trust Python scripts need.

#include "simulation/tests/SimulationFixture.h"

#include "core/application/XApplication.h"
#include "core/python/XPythonScript.h"
#include "simulation/XSimulationScripts.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/defs.h>

namespace KQXSimulation::test {
namespace simulation_scripts_test {

/// Answers every message box with `answer` and counts the boxes.
class AnsweringSink : public wxUtils::MessageBoxSink {
public:
    explicit AnsweringSink(int reply) : answer(reply) {}
    int show(const wxUtils::MessageBoxRequest&) override
    {
        ++boxes;
        return answer;
    }
    int answer;
    int boxes = 0;
};

class SimulationScriptsTest : public SimulationFixture {
protected:
    void SetUp() override
    {
        SimulationFixture::SetUp();
        XSimulationScripts::ForgetTrustedScenes();
        chain = makeChain();
        setRun(0.0f, 0.4f, 10.0f); // five frames, four steps
    }
    void TearDown() override
    {
        XSimulationScripts::ForgetTrustedScenes();
        SimulationFixture::TearDown();
    }
    /// A Lua call that reports `values` as a force on the root joint.
    std::wstring report(const std::wstring& values)
    {
        return L"app.scene():applyForce('" + chain.root.Path() + L"', " + values + L")";
    }
    int errorLines() { return logger.countContaining(L"Error running script"); }

    Chain chain;
};

TEST_F(SimulationScriptsTest, TheLuaUpdateScriptRunsBeforeEveryStep)
{
    setLanguage(1);
    setText(settings().UpdateScript(), L"n = (n or 0) + 1\n" + report(L"n, 0, 0"));
    simulation().SimulateAll();
    EXPECT_EQ(
        recording.callsStartingWith(L"force"),
        (std::vector<std::wstring>{L"force root 1 0 0", L"force root 2 0 0", L"force root 3 0 0", L"force root 4 0 0"}))
        << "N - 1 times in N frames, globals kept between the scripts of a run";
}

TEST_F(SimulationScriptsTest, AFailingScriptIsLoggedAndTheRunGoesOn)
{
    setLanguage(1);
    setText(settings().StartScript(), L"this is not Lua");
    setText(settings().UpdateScript(), L"error('boom')");
    simulation().SimulateAll();
    EXPECT_EQ(errorLines(), 1 + 4);
    EXPECT_EQ(logger.countContaining(L"boom"), 4);
    EXPECT_EQ(recording.captureTimes.size(), 5u);
    EXPECT_EQ(blockDepth(), 0);
    logger.lines.clear(); // the errors this test expects
}

// The scripts come from the scene file: what a Lua script can reach.
TEST_F(SimulationScriptsTest, LuaScriptsCannotReachTheSystem)
{
    setLanguage(1);
    const std::wstring absent = L"(x == nil and 1 or 0)";
    const auto probe = [&](const std::wstring& name) {
        std::wstring test = absent;
        test.replace(1, 1, name);
        return test;
    };
    setText(settings().StartScript(),
            L"mine = 1\n" +
                report(probe(L"os") + L" + " + probe(L"io") + L" + " + probe(L"package") + L" + " + probe(L"debug") +
                       L", " + probe(L"require") + L" + " + probe(L"dofile") + L" + " + probe(L"loadfile") + L" + " +
                       probe(L"loadstring") + L" + " + probe(L"getfenv") + L", " + probe(L"_G.os") + L" + " +
                       probe(L"rawget(_G, 'io')") + L" + (string and 1 or 0) + " + L"(app and 1 or 0)"));
    simulation().SimulateAll();
    EXPECT_EQ(recording.callsStartingWith(L"force"), std::vector<std::wstring>{L"force root 4 5 4"});
    EXPECT_EQ(runLua(L"assert(mine == nil)\nassert(os ~= nil)"), 0) << "the application's globals stay as they were";
}

TEST_F(SimulationScriptsTest, OtherLanguagesRunNothing)
{
    setLanguage(2);
    setText(settings().StartScript(), report(L"1, 1, 1"));
    simulation().SimulateAll();
    EXPECT_TRUE(recording.callsStartingWith(L"force").empty());
    EXPECT_EQ(logger.countContaining(L"Error running script"), 0);
}

// Python scripts (language 0) reach the application's Python host only
// from a scene the user trusts; unattended runs answer No.
TEST_F(SimulationScriptsTest, PythonScriptsRunOnlyFromATrustedScene)
{
    app().PythonScript().Initialise(); // false when an earlier test started it
    setLanguage(0);
    setText(settings().StartScript(), L"print('simulation start')");
    setText(settings().UpdateScript(), L"print('simulation update')");
    const auto ran = [this](const wchar_t* what) { return logger.countContaining(what); };

    AnsweringSink refuse(wxNO);
    {
        wxUtils::ScopedMessageBoxSink scoped(refuse);
        simulation().SimulateAll();
    }
    EXPECT_EQ(ran(L"simulation start") + ran(L"simulation update"), 0);
    EXPECT_EQ(refuse.boxes, 1) << "asked once a run";
    EXPECT_EQ(logger.countContaining(L"were not run: the scene is not trusted"), 1);

    AnsweringSink accept(wxYES);
    {
        wxUtils::ScopedMessageBoxSink scoped(accept);
        simulation().SimulateAll();
        simulation().SimulateAll();
    }
    EXPECT_EQ(accept.boxes, 1) << "a Yes is kept for the session";
    EXPECT_EQ(ran(L"simulation start"), 2) << "once a run";
    EXPECT_EQ(ran(L"simulation update"), 2 * 4) << "before each of the four steps";

    // Changed scripts are asked about again.
    setText(settings().UpdateScript(), L"print('simulation changed')");
    {
        wxUtils::ScopedMessageBoxSink scoped(refuse);
        simulation().SimulateAll();
    }
    EXPECT_EQ(refuse.boxes, 2);
    EXPECT_EQ(ran(L"simulation changed"), 0);
}

} // namespace simulation_scripts_test
} // namespace KQXSimulation::test
