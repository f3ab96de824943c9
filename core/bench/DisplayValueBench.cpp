// Display texts of 100k floats: the core's number format beside a plain
// snprintf("%.2f") into a wide string, on the same values; and the whole
// DisplayValue of float attributes read through handles.

#include "core/bench/BenchApplication.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/values/XDisplayValue.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/scene/Node.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using KQX::bench::ApplicationScope;

constexpr int kValues = 100000;

/// 100k floats of mixed signs and magnitudes (1e-4 to 1e4), a fixed seed.
const std::vector<float>& sampleValues()
{
    static const std::vector<float> values = [] {
        std::mt19937 random(100000);
        std::uniform_real_distribution<float> exponent(-4.0f, 4.0f);
        std::vector<float> out;
        out.reserve(kValues);
        for (int i = 0; i < kValues; ++i)
            out.push_back((i % 3 == 0 ? -1.0f : 1.0f) * std::pow(10.0f, exponent(random)));
        return out;
    }();
    return values;
}

void BM_DisplayNumberSnprintfReference(benchmark::State& state)
{
    const std::vector<float>& values = sampleValues();
    for (auto _ : state) {
        for (float value : values) {
            char text[64];
            const int length = std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
            std::wstring shown(text, text + length);
            benchmark::DoNotOptimize(shown.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_DisplayNumberSnprintfReference)->Unit(benchmark::kMillisecond);

void BM_DisplayNumber(benchmark::State& state)
{
    const std::vector<float>& values = sampleValues();
    for (auto _ : state) {
        for (float value : values) {
            std::wstring shown = KQX::FormatDisplayNumber(value);
            benchmark::DoNotOptimize(shown.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.SetLabel("vs BM_DisplayNumberSnprintfReference");
}
BENCHMARK(BM_DisplayNumber)->Unit(benchmark::kMillisecond);

/// DisplayValue of 100k float attributes through handles: the bone radius of
/// 1000 joints, each set to one of the sample values, read 100 times over.
void BM_DisplayValueThroughHandles(benchmark::State& state)
{
    constexpr int kJoints = 1000;
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    std::vector<KQX::XAttribute> radii;
    {
        KQX::XChangeBlock block(scene, L"joints");
        for (int j = 0; j < kJoints; ++j) {
            sg::Node* joint = scene.SceneGraph()->makeNode(L"Joint", L"joint" + std::to_wstring(j));
            radii.push_back(KQX::XJoint(KQX::XObject(joint)).BoneRadius());
            radii.back().getAttribute()->asFloat()->setValue(std::abs(sampleValues()[static_cast<std::size_t>(j)]));
        }
    }
    for (auto _ : state) {
        for (int call = 0; call < kValues; ++call) {
            std::wstring shown = radii[static_cast<std::size_t>(call % kJoints)].DisplayValue();
            benchmark::DoNotOptimize(shown.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.SetLabel("vs BM_DisplayNumberSnprintfReference");
}
BENCHMARK(BM_DisplayValueThroughHandles)->Unit(benchmark::kMillisecond);

} // namespace
