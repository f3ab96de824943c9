// Attribute reads and writes through typed handles on a 60-joint skeleton:
// every call resolves the handle afresh (weak node handle, attribute index,
// weak attribute handle). The counter allocs_per_call counts the heap
// allocations made inside the timed loops, per call; resolution itself
// allocates nothing once each attribute's record exists.

#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/scene/Node.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long long> g_allocations{0};

} // namespace

// Counts every allocation of the benchmark program (single and array forms;
// both end in malloc and free).
// The two helpers stay out of line, so that the compiler does not pair an
// inlined malloc with an inlined free across the replaced operators.
namespace {
[[gnu::noinline]] void* countedAllocation(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void release(void* memory) noexcept { std::free(memory); }
} // namespace

long long KQX::bench::AllocationsSoFar() { return g_allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }

namespace {

using KQX::bench::ApplicationScope;

using KQX::bench::buildSkeleton;
using KQX::bench::kSkeletonJoints;

constexpr int kJoints = kSkeletonJoints;
constexpr int kCalls = 100000;

/// One of three float attributes of the joint, chosen by the call number.
KQX::XAttribute attributeOf(const KQX::XJoint& joint, int call)
{
    switch (call % 3) {
    case 0:
        return joint.BoneRadius();
    case 1:
        return joint.LocatorRadius();
    default:
        return joint.RotationY();
    }
}

void reportAllocations(benchmark::State& state, long long allocations)
{
    state.counters["allocs_per_call"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kCalls);
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_AttributeGetThroughHandles(benchmark::State& state)
{
    ApplicationScope app;
    const std::vector<KQX::XJoint> joints = buildSkeleton(app.scene());
    for (int call = 0; call < kJoints * 3; ++call) // make every attribute record once
        benchmark::DoNotOptimize(attributeOf(joints[static_cast<std::size_t>(call % kJoints)], call).IsValid());
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        float sum = 0;
        for (int call = 0; call < kCalls; ++call) {
            const KQX::XAttribute attribute = attributeOf(joints[static_cast<std::size_t>(call % kJoints)], call);
            sum += attribute.getAttribute()->asFloat()->getValue();
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(sum);
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_AttributeGetThroughHandles)->Unit(benchmark::kMillisecond);

/// The writes of one iteration form one change block; opening and
/// committing it is timed but its allocations are not counted per call.
void BM_AttributeSetThroughHandles(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    const std::vector<KQX::XJoint> joints = buildSkeleton(scene);
    long long allocations = 0;
    float value = 0;
    for (auto _ : state) {
        scene.BeginChangeBlock();
        // The first write of each attribute in a block records it for undo.
        for (int call = 0; call < kJoints * 3; ++call)
            attributeOf(joints[static_cast<std::size_t>(call % kJoints)], call).getAttribute()->asFloat()->setValue(value);
        const long long before = g_allocations.load(std::memory_order_relaxed);
        for (int call = 0; call < kCalls; ++call) {
            value += 1e-6f;
            attributeOf(joints[static_cast<std::size_t>(call % kJoints)], call).getAttribute()->asFloat()->setValue(value);
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        scene.EndChangeBlock(L"set");
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_AttributeSetThroughHandles)->Unit(benchmark::kMillisecond);

/// The reference: the same reads through raw attribute pointers kept aside.
void BM_AttributeGetThroughRawPointers(benchmark::State& state)
{
    ApplicationScope app;
    const std::vector<KQX::XJoint> joints = buildSkeleton(app.scene());
    std::vector<db::FloatAttribute*> raw;
    for (int call = 0; call < kJoints * 3; ++call)
        raw.push_back(attributeOf(joints[static_cast<std::size_t>(call % kJoints)], call).getAttribute()->asFloat());
    for (auto _ : state) {
        float sum = 0;
        for (int call = 0; call < kCalls; ++call)
            sum += raw[static_cast<std::size_t>(call % (kJoints * 3))]->getValue();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_AttributeGetThroughRawPointers)->Unit(benchmark::kMillisecond);

} // namespace
