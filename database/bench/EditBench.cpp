// Edits at scale: building many nodes in one change block, loading with
// every change committed on its own, committing, undoing and redoing large
// blocks, copying a large tree and finding nodes by path.

#include "database/bench/BenchDocuments.h"
#include "database/attributes/FloatAttribute.h"
#include "database/formats/LoaderBinary.h"
#include "database/streams/MemoryInputStream.h"
#include "database/formats/SaverBinary.h"
#include "database/streams/MemoryOutputStream.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace db::bench {
namespace {

constexpr auto ms = benchmark::kMillisecond;

/// This thread's CPU time in seconds. The benchmarks that time a part of
/// each iteration themselves count, as the automatic timings do, the work
/// of this thread only, not the time other work on the machine takes.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// n sample nodes made and added in one change block of a fresh database.
void BuildNodes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const auto build = [count](BenchDatabase& database) {
        ChangeBlock block(&database, L"Build");
        addSamples(database.nodes(), 0, count);
    };
    build(*makeDatabase());
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BenchDatabase> database = makeDatabase();
        state.ResumeTiming();
        build(*database);
        state.PauseTiming();
        if (database->nodes().size() != static_cast<unsigned>(count))
            state.SkipWithError("build failed");
        database.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BuildNodes)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(ms)->Complexity();

/// The binary bytes of a database holding n sample nodes.
MemoryBlock samplesOfSize(int count)
{
    std::unique_ptr<BenchDatabase> database = makeDatabase();
    database->setMaxUndoItems(0);
    {
        ChangeBlock block(database.get(), L"Build");
        addSamples(database->nodes(), 0, count);
    }
    MemoryBlock bytes;
    MemoryOutputStream out(bytes, UCS2Encoding);
    SaverBinary(out, 0).save(*database);
    return bytes;
}

/// A load of n sample nodes with LoaderNoChangeBlock: every change commits
/// as its own step. The database keeps no undo items (each step's item
/// would hold the container's whole member list).
void LoadNoChangeBlock(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const MemoryBlock bytes = samplesOfSize(count);
    const auto load = [&bytes](BenchDatabase& database) {
        database.setMaxUndoItems(0);
        MemoryInputStream in(bytes);
        return LoaderBinary(in, LoaderNoChangeBlock, nullptr).load(database);
    };
    load(*makeDatabase());
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BenchDatabase> database = makeDatabase();
        state.ResumeTiming();
        const bool ok = load(*database);
        state.PauseTiming();
        if (!ok || database->nodes().size() != static_cast<unsigned>(count))
            state.SkipWithError("load failed");
        database.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(LoadNoChangeBlock)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(ms)->Complexity();

/// The samples document loaded into a database of its own, for edits.
BenchDatabase& editableSamples()
{
    static std::unique_ptr<BenchDatabase> database = [] {
        std::unique_ptr<BenchDatabase> made = makeDatabase();
        MemoryInputStream in(savedBinary(Document::Samples));
        LoaderBinary(in, 0, nullptr).load(*made);
        made->clearUndoHistory();
        made->setMaxUndoItems(4);
        return made;
    }();
    return *database;
}

/// Sets `channels` float members of every sample node (10k attributes for
/// one channel, 300k for all thirty) to a value they have not held before,
/// so that every one of them changes.
void setChannels(BenchDatabase& database, int channels)
{
    static float value = 0.0f;
    value += 1.0f;
    NodeContainer& nodes = database.nodes();
    for (unsigned i = 0; i < nodes.size(); ++i) {
        Node* node = nodes.getNode(i);
        for (int c = 0; c < channels; ++c)
            node->getAttribute(static_cast<unsigned>(c + 1))->asFloat()->setValue(value);
    }
}

/// One block of such changes, committed at its end.
void editChannels(BenchDatabase& database, int channels)
{
    ChangeBlock block(&database, L"Edit");
    setChannels(database, channels);
}

/// The commit at the end of such a block, timed alone: change set,
/// notification, undo item and the reset of the block state.
void Commit(benchmark::State& state)
{
    BenchDatabase& database = editableSamples();
    const int channels = static_cast<int>(state.range(0));
    editChannels(database, channels);
    for (auto _ : state) {
        database.beginChangeBlock(CHANGE_MODE_DEFAULT);
        setChannels(database, channels);
        const double start = threadSeconds();
        database.endChangeBlock(L"Edit");
        state.SetIterationTime(threadSeconds() - start);
    }
    state.counters["attributes"] = static_cast<double>(channels) * kSampleNodes;
}
BENCHMARK(Commit)->Arg(1)->Arg(kSampleChannels)->UseManualTime()->Unit(ms);

/// Undo (or redo) of one such block, timed alone; the other direction runs
/// untimed between.
void UndoRedo(benchmark::State& state, bool timeUndo)
{
    BenchDatabase& database = editableSamples();
    const int channels = static_cast<int>(state.range(0));
    editChannels(database, channels);
    database.undo();
    database.redo();
    for (auto _ : state) {
        const double start = threadSeconds();
        const bool undone = database.undo();
        const double middle = threadSeconds();
        const bool redone = database.redo();
        const double end = threadSeconds();
        if (!undone || !redone)
            state.SkipWithError("undo or redo failed");
        state.SetIterationTime(timeUndo ? middle - start : end - middle);
    }
    state.counters["attributes"] = static_cast<double>(channels) * kSampleNodes;
}
BENCHMARK_CAPTURE(UndoRedo, undo, true)->Arg(1)->Arg(kSampleChannels)->UseManualTime()->Unit(ms);
BENCHMARK_CAPTURE(UndoRedo, redo, false)->Arg(1)->Arg(kSampleChannels)->UseManualTime()->Unit(ms);

/// Undo (or redo) of a block that built n sample nodes: every node leaves
/// (or enters) the container again, one record at a time.
void UndoRedoBuild(benchmark::State& state, bool timeUndo)
{
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<BenchDatabase> database = makeDatabase();
    {
        ChangeBlock block(database.get(), L"Build");
        addSamples(database->nodes(), 0, count);
    }
    for (auto _ : state) {
        const double start = threadSeconds();
        const bool undone = database->undo();
        const double middle = threadSeconds();
        const bool redone = database->redo();
        const double end = threadSeconds();
        if (!undone || !redone || database->nodes().size() != static_cast<unsigned>(count))
            state.SkipWithError("undo or redo failed");
        state.SetIterationTime(timeUndo ? middle - start : end - middle);
    }
    state.SetComplexityN(count);
}
BENCHMARK_CAPTURE(UndoRedoBuild, undo, true)
    ->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->UseManualTime()->Unit(ms)->Complexity();
BENCHMARK_CAPTURE(UndoRedoBuild, redo, false)
    ->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->UseManualTime()->Unit(ms)->Complexity();

/// makeCopy of a free group node holding the 10k sample nodes; deleting
/// the copy is not timed.
void MakeCopy(benchmark::State& state)
{
    static const std::unique_ptr<Node> group = [] {
        std::unique_ptr<Node> made(types().group.makeNode(L"Group", nullptr, false));
        addSamples(*made->getAttribute(1)->asNodeContainer(), 0, kSampleNodes);
        return made;
    }();
    delete group->makeCopy(std::wstring());
    for (auto _ : state) {
        std::unique_ptr<Node> copy(group->makeCopy(std::wstring()));
        state.PauseTiming();
        if (!copy || copy->getAttribute(1)->asNodeContainer()->size() != kSampleNodes)
            state.SkipWithError("copy failed");
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(MakeCopy)->Unit(ms);

/// Every sample node of the document found by its path from the database.
void LookupByPath(benchmark::State& state)
{
    BenchDatabase& database = document(Document::Samples);
    std::vector<std::wstring> paths;
    for (int i = 0; i < kSampleNodes; ++i)
        paths.push_back(L"Nodes." + sampleName(i));
    for (auto _ : state) {
        for (const std::wstring& path : paths) {
            Node* found = database.nodeFromDatabasePath(path, false);
            if (!found)
                state.SkipWithError("lookup failed");
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSampleNodes);
}
BENCHMARK(LookupByPath)->Unit(ms);

} // namespace
} // namespace db::bench
