// Rotating a 60-joint skeleton through the transform handle, one change block
// (one undo step, one commit to the observers) per step, 1,000 steps: each
// joint's RotateByEulerAngles reads its local matrix, turns it and decomposes
// it back into the rotation channels and the quaternion. The reference does
// the same steps writing one rotation channel per joint through raw attribute
// pointers, which is the floor set by the change block and the writes. The
// closing read of the last limb's world matrix makes every step evaluate the
// chains, as a redraw would.

#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/objects/XTransform.h"
#include "database/attributes/FloatAttribute.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using KQX::bench::ApplicationScope;
using KQX::bench::buildSkeleton;

constexpr int kSteps = 1000;
constexpr float kTurnPerStep = 0.002f;

void BM_RotateSkeletonThroughTransformHandle(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    std::vector<KQX::XJoint> joints = buildSkeleton(scene);
    const KQX::XVector3 turn(kTurnPerStep, -kTurnPerStep, 0.5f * kTurnPerStep);
    for (auto _ : state) {
        {
            KQX::XChangeBlock block(scene, L"rotate");
            for (KQX::XJoint& joint : joints)
                joint.RotateByEulerAngles(turn);
        }
        benchmark::DoNotOptimize(joints.back().WorldTranslation().X());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(joints.size()));
}
BENCHMARK(BM_RotateSkeletonThroughTransformHandle)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

void BM_RotateSkeletonThroughRawChannels(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    std::vector<KQX::XJoint> joints = buildSkeleton(scene);
    std::vector<db::FloatAttribute*> channels;
    for (const KQX::XJoint& joint : joints)
        channels.push_back(joint.RotationY().getAttribute()->asFloat());
    float angle = 0.0f;
    for (auto _ : state) {
        angle += kTurnPerStep;
        {
            KQX::XChangeBlock block(scene, L"rotate");
            for (db::FloatAttribute* channel : channels)
                channel->setValue(angle);
        }
        benchmark::DoNotOptimize(joints.back().WorldTranslation().X());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(joints.size()));
}
BENCHMARK(BM_RotateSkeletonThroughRawChannels)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

} // namespace
