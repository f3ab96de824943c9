// Dense inversion against the reference LAPACK (LU factorisation and
// inversion, dgetrf and dgetri of Debian's liblapack), and a band Cholesky
// solve of a long system, with the allocations a solve makes.

#include "numerics/band/BandCholeskySolver.h"
#include "numerics/dense/Matrix.h"
#include "numerics/tests/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

extern "C" {
// Times dense inversion by two routes and a banded solve, all on generated inputs. Both inversion
// benchmarks get their matrix from denseMatrix, whose fixed seed gives them the same values for
// the same size. Storage and workspaces are set up before the timed loops, and the band benchmark
// runs one extra solve beforehand to count allocations.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
// Fortran routines take their arguments by address. The pivots written by dgetrf_ feed this call,
// so the factorisation must come first.
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
}

namespace {

using KQP::test::AllocationCounter;

/// A well-conditioned n x n matrix: pseudo-random entries in [-1, 1] and n
/// added on the diagonal, so elimination needs no row exchange.
KQP::Matrix<double> denseMatrix(uint32_t n)
{
    KQP::Matrix<double> a(n, n);
    uint32_t seed = 2024;
    for (uint32_t c = 0; c < n; ++c) {
        for (uint32_t r = 0; r < n; ++r) {
            seed = seed * 1103515245u + 12345u;
            // The shift drops the generator's low bits, which repeat after short periods. A
            // remainder of 0 gives -1 and 2000 gives 1, so a diagonal entry is at least n - 1, the
            // most that the other entries of its column can add up to.
            a.element(r, c) = double((seed >> 8) % 2001) / 1000.0 - 1.0 + (r == c ? double(n) : 0.0);
        }
    }
    return a;
}

void DenseInverse(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    const KQP::Matrix<double> a = denseMatrix(n);
    KQP::Matrix<double> inverse(n, n);
    KQP::Matrix<double> work(n, n);
    for (auto _ : state) {
        if (!inverse.setInverse(a, work, 1e-12))
            state.SkipWithError("singular");
        benchmark::DoNotOptimize(inverse.data());
    }
    state.SetLabel("vs DenseInverseLapack/" + std::to_string(n));
}
BENCHMARK(DenseInverse)->Arg(200)->Unit(benchmark::kMillisecond);

void DenseInverseLapack(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const KQP::Matrix<double> a = denseMatrix(uint32_t(n));
    std::vector<double> lu(a.data(), a.data() + static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    std::vector<int> pivots(static_cast<std::size_t>(n));
    int info = 0;
    int lwork = -1;
    double optimal = 0.0;
    // With lwork = -1 dgetri_ computes no inverse and writes the best workspace length to optimal.
    dgetri_(&n, lu.data(), &n, pivots.data(), &optimal, &lwork, &info);
    lwork = static_cast<int>(optimal);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    for (auto _ : state) {
        // The LAPACK calls overwrite lu, so the matrix is restored in every pass, within the
        // measured time.
        std::copy(a.data(), a.data() + lu.size(), lu.begin());
        dgetrf_(&n, &n, lu.data(), &n, pivots.data(), &info);
        dgetri_(&n, lu.data(), &n, pivots.data(), work.data(), &lwork, &info);
        // info now holds the result of dgetri_, which also reports an exact zero on the factor's
        // diagonal, so a singular matrix still shows here.
        if (info != 0)
            state.SkipWithError("singular");
        benchmark::DoNotOptimize(lu.data());
    }
}
BENCHMARK(DenseInverseLapack)->Arg(200)->Unit(benchmark::kMillisecond);

/// n = 10,000 with bandwidth 3: diagonal 4, then -1, -0.5, -0.25 on each
/// side (symmetric and diagonally dominant, hence positive definite).
void BandCholeskySolve(benchmark::State& state)
{
    constexpr uint32_t n = 10000;
    constexpr uint32_t bandWidth = 3;
    KQP::BandMatrix<double> a(n, n, bandWidth, bandWidth);
    const double off[] = {-1.0, -0.5, -0.25};
    for (uint32_t i = 0; i < n; ++i) {
        a.setElement(i, i, 4.0);
        // The off-diagonal sizes in a row total at most 2 * 1.75 = 3.5, below the diagonal 4. The
        // second condition cuts the band at the end: i = 9998 gets just d = 1.
        for (uint32_t d = 1; d <= bandWidth && i + d < n; ++d) {
            a.setElement(i, i + d, off[d - 1]);
            a.setElement(i + d, i, off[d - 1]);
        }
    }
    KQP::Vector<double> b(n);
    for (uint32_t i = 0; i < n; ++i)
        b[i] = double(i % 7) - 3.0;
    KQP::BandCholeskySolver<double> solver(n, bandWidth, 1);
    long allocations = 0;
    {
        AllocationCounter counter;
        // Counted after the solver is built, so its construction is left out of the figure.
        solver.solve(a, b);
        allocations = counter.count();
    }
    for (auto _ : state) {
        if (solver.solve(a, b) != 0)
            state.SkipWithError("not positive definite");
        benchmark::DoNotOptimize(solver.solution().data());
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BandCholeskySolve)->Unit(benchmark::kMillisecond);

} // namespace
