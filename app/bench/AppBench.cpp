// The program's own costs: a start up to the first idle moment after
// "APPLICATION_FULLY_UP" and the shutdown after it (the staged program run
// in an installation of its own; beside the start and end of a process
// that does nothing), and saving and loading a scene of 100,000 attributes
// through the scene document (beside the database's plain XML saver and
// loader on the same database and file).
#include "app/Definitions.h"
#include "app/KalvoraDocument.h"
#include "app/tests/ProgramRun.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "database/Library.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "platform/luaplus/LuaState.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Based on the steady clock, so a change of the system's time during a run cannot bend a result.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each iteration is one whole run of the program, timed by hand: the moment the log line is seen
// splits it into start and shutdown. Any failed run ends the benchmark through SkipWithError and
// an immediate return, so no counters are set from partial sums.
void StartupToFullyUpAndShutdown(benchmark::State& state)
{
    kalvora::test::ProgramRun program("bench", KALVORA_STAGE_DIR);
    // The script ends the program by itself: its idle callback first logs the line that the loop
    // below waits for and then exits, so no signal is needed and the exit belongs to the shutdown
    // time.
    program.writeFile("scripts/startup_bench.lua", "app.idleCallBack(function() app.log('BENCH: up') app.exit() end)");
    double up = 0, down = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!program.start()) {
            state.SkipWithError("the program did not start");
            return;
        }
        program.waitForLog("BENCH: up", 120);
        const double upAt = secondsSince(start);
        if (program.wait(120) != 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        // Measured from the same start as upAt, so the two parts add up to the total: up at 1.5 s
        // and ended at 1.9 s gives 0.4 s of shutdown.
        const double total = secondsSince(start);
        up += upAt;
        down += total - upAt;
        state.SetIterationTime(total);
    }
    // The sums become averages per run: 7.5 s over five iterations is reported as 1.5.
    state.counters["startup_s"] = up / static_cast<double>(state.iterations());
    state.counters["shutdown_s"] = down / static_cast<double>(state.iterations());
}
// UseManualTime makes the reported time the one passed to SetIterationTime. The count is fixed at
// five because each iteration starts a full program.
BENCHMARK(StartupToFullyUpAndShutdown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The reference: the start and end of a process that does nothing.
void ProcessStartReference(benchmark::State& state)
{
    for (auto _ : state) {
        const pid_t pid = ::fork();
        // The child becomes /bin/true. Only when that fails does it reach _exit, which ends it
        // without running the exit handlers or flushing the buffers it copied from the benchmark
        // process.
        if (pid == 0) {
            ::execl("/bin/true", "true", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waiting puts the child's end into the measured time and reaps it, so no zombies pile up
        // over many iterations.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}
BENCHMARK(ProcessStartReference)->Unit(benchmark::kMillisecond);

/// The core started with the program's definitions and a scene of
/// transforms holding at least 100,000 attributes.
class SceneWithAttributes {
public:
    static constexpr unsigned TargetAttributes = 100'000;

    // The observer is added before Startup, so it is already in place for every scene registered
    // from then on. The change block lives until the constructor returns, so all nodes are made
    // inside it.
    SceneWithAttributes()
    {
        db::initLibrary(nullptr, L"kalvora", L"3.0.0.1");
        KQX::XApplication& application = KQX::XApplication::Instance();
        application.AddSceneObserver(&m_definitions);
        application.Startup(&m_lua, nullptr, L"");
        KQX::XScene& scene = application.ActiveScene();
        scene.New();
        KQX::XChangeBlock block(scene, L"build");
        // Counts attributes, not nodes, and stops after the node that reaches the target, so the
        // total may go slightly over: at 30 attributes a node, 3,334 nodes give 100,020.
        for (int i = 0; attributes < TargetAttributes; ++i) {
            sg::Node* node = scene.SceneGraph()->makeNode(L"Transform", L"t" + std::to_wstring(i));
            attributes += node->getAttributeCount();
        }
    }
    // Runs before the members are destroyed, so m_lua and m_definitions, whose addresses the
    // application was given, still exist during Shutdown.
    ~SceneWithAttributes()
    {
        KQX::XApplication::Instance().RemoveSceneObserver(&m_definitions);
        KQX::XApplication::Instance().Shutdown();
    }
    // A copy would shut the one application down a second time.
    SceneWithAttributes(const SceneWithAttributes&) = delete;
    SceneWithAttributes& operator=(const SceneWithAttributes&) = delete;

    db::Database& database() { return *KQX::XApplication::Instance().ActiveScene().SceneGraph(); }
    unsigned attributes = 0;

private:
    class Definitions : public KQX::XSceneObserver {
        void OnSceneRegistered(KQX::XScene* scene) override { kalvora::registerSceneDefinitions(*scene); }
    };
    LuaPlus::LuaStateOwner m_lua;
    Definitions m_definitions;
};

// One path for all the scene benchmarks; each save replaces the file left by the one before.
const std::wstring& benchFile()
{
    static const std::wstring path = (fs::temp_directory_path() / "kalvora-bench-scene.kvx").wstring();
    return path;
}

// The scene is built before the loop and therefore not timed.
void SceneDocumentSave(benchmark::State& state)
{
    SceneWithAttributes scene;
    kalvora::KalvoraDocument document(scene.database(), L"kvx");
    for (auto _ : state)
        benchmark::DoNotOptimize(document.saveFile(benchFile()));
    state.counters["attributes"] = scene.attributes;
}
BENCHMARK(SceneDocumentSave)->Unit(benchmark::kMillisecond);

void PlainXMLSaveReference(benchmark::State& state)
{
    SceneWithAttributes scene;
    for (auto _ : state) {
        db::FileOutputStream stream(benchFile(), db::TextMode, db::UTF8Encoding);
        db::SaverXML saver(stream, 0);
        // The stream is opened and closed inside the loop, so both count as part of the save;
        // close is called only if save succeeded.
        benchmark::DoNotOptimize(saver.save(&scene.database()) && stream.close());
    }
    state.counters["attributes"] = scene.attributes;
}
BENCHMARK(PlainXMLSaveReference)->Unit(benchmark::kMillisecond);

// Writes its own file first, so it also works when filtered to run alone.
void SceneDocumentLoad(benchmark::State& state)
{
    SceneWithAttributes scene;
    kalvora::KalvoraDocument document(scene.database(), L"kvx");
    document.saveFile(benchFile());
    for (auto _ : state) {
        // Emptying the database is timed too, here and in the plain loader's loop, so the
        // comparison stays even.
        scene.database().clear();
        benchmark::DoNotOptimize(document.loadFile(benchFile()));
    }
    state.counters["attributes"] = scene.attributes;
}
BENCHMARK(SceneDocumentLoad)->Unit(benchmark::kMillisecond);

// The file comes from the scene document, not from SaverXML, so both load benchmarks read what the
// same writer made.
void PlainXMLLoadReference(benchmark::State& state)
{
    SceneWithAttributes scene;
    kalvora::KalvoraDocument(scene.database(), L"kvx").saveFile(benchFile());
    for (auto _ : state) {
        scene.database().clear();
        db::FileInputStream stream(benchFile(), db::TextMode);
        db::LoaderXML loader(stream, 0, nullptr);
        benchmark::DoNotOptimize(loader.load(static_cast<db::Attribute*>(&scene.database())));
    }
    // The count from building the scene, not a count of what was loaded.
    state.counters["attributes"] = scene.attributes;
}
BENCHMARK(PlainXMLLoadReference)->Unit(benchmark::kMillisecond);

} // namespace
