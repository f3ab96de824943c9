/*
 * Times a matrix product, a direction slerp and a matrix inverse, keeping results observable so
 * the optimiser cannot drop the work.
 */
#include "numerics/Math3D.h"

#include <benchmark/benchmark.h>

namespace {

KQP::Matrix34 sampleMatrix(float angle)
{
    KQP::Vector3 axis(1, 2, 3);
    axis.normalise();
    KQP::Quat q;
    q.fromAxisAngle(axis, angle);
    KQP::Matrix34 m(q);
    m.translation().set(1, 2, 3);
    return m;
}

void MatrixTimesMatrix(benchmark::State& state)
{
    KQP::Matrix34 a = sampleMatrix(0.3f), b = sampleMatrix(1.1f);
    for (auto _ : state) {
        // The product overwrites its own left operand, so each pass depends on the one before.
        a.multiply(a, b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(MatrixTimesMatrix);

void DirectionSlerpViaQuaternion(benchmark::State& state)
{
    KQP::Vector3 a(1, 0, 0), b(0, 2, 1), r;
    float t = 0.0f;
    for (auto _ : state) {
        r.slerp(a, b, t);
        // The reset follows the call, so each sweep's last slerp gets t just above 1.
        t = t > 1.0f ? 0.0f : t + 0.001f;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(DirectionSlerpViaQuaternion);

void MatrixInverse(benchmark::State& state)
{
    const KQP::Matrix34 m = sampleMatrix(0.7f);
    for (auto _ : state) {
        // A fresh copy keeps every pass on the same input; its cost is timed too.
        KQP::Matrix34 inv = m;
        benchmark::DoNotOptimize(inv.invert());
        benchmark::DoNotOptimize(inv);
    }
}
BENCHMARK(MatrixInverse);

} // namespace
