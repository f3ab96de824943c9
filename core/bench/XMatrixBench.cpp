// Matrix values decomposed through the math engine: each reading converts the
// value to the engine matrix, so the cost beside the engine's own benchmark
// is that conversion. One million decompositions (Euler angles in the six
// orders in turn, plus the scale) per iteration.

#include "core/values/XMatrix.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kDecompositions = 1000000;
constexpr int kMatrixCount = 1024;

/// Varied transforms: random orientation, row scales and translation.
std::vector<KQX::XMatrix> variedMatrices()
{
    std::mt19937 engine(2024);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f), scale(0.25f, 4.0f), offset(-100.0f, 100.0f);
    std::vector<KQX::XMatrix> matrices(kMatrixCount);
    for (KQX::XMatrix& m : matrices) {
        m.SetRotationEulerAngles(KQX::XVector3(angle(engine), angle(engine), angle(engine)))
            .ScaleBy(KQX::XVector3(scale(engine), scale(engine), scale(engine)))
            .SetTranslation(offset(engine), offset(engine), offset(engine));
    }
    return matrices;
}

void BM_MatrixValueDecomposition(benchmark::State& state)
{
    const std::vector<KQX::XMatrix> matrices = variedMatrices();
    for (auto _ : state) {
        for (int i = 0; i < kDecompositions; ++i) {
            const KQX::XMatrix& m = matrices[i % kMatrixCount];
            KQX::XVector3 angles = m.RotationEulerAngles(i % 6);
            KQX::XVector3 scale = m.Scale();
            benchmark::DoNotOptimize(angles);
            benchmark::DoNotOptimize(scale);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDecompositions);
}
BENCHMARK(BM_MatrixValueDecomposition)->Unit(benchmark::kMillisecond);

} // namespace
