// Matrix decompositions through the math engine (Euler angles in every order
// plus the scale), beside a hand-written XYZ decomposition of plain float
// arrays as the reference cost.

#include "platform/kqutils/KQMatrix4.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kDecompositions = 1000000;
// The inputs are reused in turn, so one timed iteration passes over the set about 977 times.
constexpr int kMatrixCount = 1024;
// The XYZ-only run uses entry 0, so that entry has to stay first.
constexpr int kOrderCodes[] = {0, 2, 4, 6, 8, 10};

/// Varied affine matrices: random orientation, row scales, translation.
std::vector<KQ::KQMatrix4> variedMatrices()
{
    // The fixed seed gives both benchmarks the same sequence of matrices, which keeps their times
    // comparable.
    std::mt19937 engine(2024);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f), scale(0.25f, 4.0f), offset(-100.0f, 100.0f);
    std::vector<KQ::KQMatrix4> matrices(kMatrixCount);
    for (KQ::KQMatrix4& m : matrices) {
        m.setOrientationFromGeneralEulers(0, KQ::KQVector3(angle(engine), angle(engine), angle(engine)));
        // One positive factor per row changes the row's length but not its direction, so the
        // orientation set above is kept.
        for (int i = 0; i < 3; ++i) {
            const float s = scale(engine);
            for (int j = 0; j < 3; ++j)
                m[i][j] *= s;
        }
        m.translate(KQ::KQVector3(offset(engine), offset(engine), offset(engine)));
    }
    return matrices;
}

/// Argument 0: the six orders in turn; argument 1: XYZ only, the work of
/// the plain reference.
void BM_EngineDecomposition(benchmark::State& state)
{
    // Built before the timed loop so that generating the matrices is not measured.
    const std::vector<KQ::KQMatrix4> matrices = variedMatrices();
    // With a count of 1, i % orderCount is always 0 and picks the first code; with 6, successive
    // decompositions step through all the codes.
    const int orderCount = state.range(0) == 0 ? 6 : 1;
    for (auto _ : state) {
        for (int i = 0; i < kDecompositions; ++i) {
            const KQ::KQMatrix4& m = matrices[i % kMatrixCount];
            KQ::KQVector3 angles, scale;
            m.getGeneralEulersFromOrientation(kOrderCodes[i % orderCount], angles);
            m.getScale(scale);
            // Without these two calls the compiler could drop the work, as nothing else reads the
            // results.
            benchmark::DoNotOptimize(angles);
            benchmark::DoNotOptimize(scale);
        }
    }
    // Counts single decompositions, so the reported rate can be set beside that of the other
    // benchmark.
    state.SetItemsProcessed(state.iterations() * kDecompositions);
}
BENCHMARK(BM_EngineDecomposition)->ArgName("xyzOnly")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// XYZ angles and row scales of sixteen floats, written out directly.
void plainDecomposition(const std::array<float, 16>& m, float angles[3], float scale[3])
{
    float r[3][3];
    for (int i = 0; i < 3; ++i) {
        scale[i] = std::sqrt(m[4 * i] * m[4 * i] + m[4 * i + 1] * m[4 * i + 1] + m[4 * i + 2] * m[4 * i + 2]);
        // A row of zero length yields a zero row here instead of a division by zero.
        const float inverse = scale[i] > 0.0f ? 1.0f / scale[i] : 0.0f;
        for (int j = 0; j < 3; ++j)
            r[i][j] = m[4 * i + j] * inverse;
    }
    // For a unit first row this is the size of the middle angle's cosine. It is never negative, so
    // atan2(-r[0][2], c) stays within a quarter turn either way. The identity gives c = 1 and
    // three zero angles.
    const float c = std::sqrt(r[0][0] * r[0][0] + r[0][1] * r[0][1]);
    angles[0] = std::atan2(r[1][2], r[2][2]);
    angles[1] = std::atan2(-r[0][2], c);
    angles[2] = std::atan2(r[0][1], r[0][0]);
}

void BM_PlainDecomposition(benchmark::State& state)
{
    const std::vector<KQ::KQMatrix4> source = variedMatrices();
    // The same matrices are flattened row by row before timing starts, so element [1][2] lands at
    // index 6, where plainDecomposition() expects it.
    std::vector<std::array<float, 16>> matrices(kMatrixCount);
    for (int k = 0; k < kMatrixCount; ++k)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                matrices[k][4 * i + j] = source[k][i][j];
    for (auto _ : state) {
        for (int i = 0; i < kDecompositions; ++i) {
            float angles[3], scale[3];
            plainDecomposition(matrices[i % kMatrixCount], angles, scale);
            benchmark::DoNotOptimize(angles);
            benchmark::DoNotOptimize(scale);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDecompositions);
}
BENCHMARK(BM_PlainDecomposition)->Unit(benchmark::kMillisecond);

} // namespace
