// The multi-segment spline fitter: exact fits of collinear samples, the
// chain of control points with mirrored tangents, the band solve against a
// dense inversion of the same normal equations, break points that follow
// sharp bends, and the inputs it refuses or guards.

#include "core/animation/SamplesFitter_multiFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace KQX::test {
namespace samples_fitter_multi_test {
using Samples = KQP::Matrix<double>;
using Point = KQP::Vector<double>;

Samples sampleMatrix(const std::vector<std::vector<double>>& rows)
{
    Samples out(uint32_t(rows.size()), rows.empty() ? 3 : uint32_t(rows[0].size()));
    for (uint32_t r = 0; r < out.numRows(); ++r)
        for (uint32_t c = 0; c < out.numColumns(); ++c)
            out.element(r, c) = rows[r][c];
    return out;
}

/// Parameters 0, 1, 2, ... (the row numbers).
Point rowParameters(uint32_t m)
{
    Point p(m);
    for (uint32_t i = 0; i < m; ++i)
        p[i] = double(i);
    return p;
}

Point chainEntry(const SamplesFitter_multiFit& fitter, unsigned index)
{
    Point p;
    EXPECT_TRUE(fitter.getControlPoint(index, p)) << index;
    return p;
}

/// Points along an L: x from 0 to `run`, then up in y to `rise`, one unit apart.
std::vector<std::vector<double>> lPath(int run, int rise)
{
    std::vector<std::vector<double>> rows;
    for (int x = 0; x <= run; ++x)
        rows.push_back({double(x), 0.0, 0.0});
    for (int y = 1; y <= rise; ++y)
        rows.push_back({double(run), double(y), 0.0});
    return rows;
}

/// Exposes the spline's evaluation.
class EvaluatingFitter : public SamplesFitter_multiFit {
public:
    using SamplesFitter_multiFit::evaluate;
};

TEST(SamplesFitterMultiTest, CollinearSamplesFitOneSegmentExactly)
{
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 9; ++i)
        rows.push_back({1.0 + 2.0 * i, -1.0 * i, 0.5 * i});
    EvaluatingFitter fitter;
    ASSERT_TRUE(fitter.superSegmentFit(sampleMatrix(rows), rowParameters(9), 1e-9, 0.001, 1e-12));
    EXPECT_EQ(fitter.getBreakPointsNum(), 2);
    for (unsigned i = 0; i < 4; ++i) {
        const Point p = chainEntry(fitter, i);
        const double along = 8.0 * i / 3.0;
        EXPECT_NEAR(p[0], 1.0 + 2.0 * along, 1e-9) << i;
        EXPECT_NEAR(p[1], -along, 1e-9) << i;
        EXPECT_NEAR(p[2], 0.5 * along, 1e-9) << i;
    }
    Point beyond;
    EXPECT_FALSE(fitter.getControlPoint(4, beyond));
    Point mid;
    ASSERT_TRUE(fitter.evaluate(4.5, mid, 1e-12));
    EXPECT_NEAR(mid[0], 10.0, 1e-9);
}

TEST(SamplesFitterMultiTest, TwoSegmentsGiveSevenPointsWithMirroredTangent)
{
    SamplesFitter_multiFit fitter;
    ASSERT_TRUE(fitter.superSegmentFit(sampleMatrix(lPath(6, 6)), rowParameters(13), 2, 1, 0.001, 1e-12));
    ASSERT_EQ(fitter.getBreakPointsNum(), 3);
    const Point e2 = chainEntry(fitter, 2);
    const Point e3 = chainEntry(fitter, 3);
    const Point e4 = chainEntry(fitter, 4);
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(e4[c], 2.0 * e3[c] - e2[c]) << c;
    chainEntry(fitter, 6);
    Point beyond;
    EXPECT_FALSE(fitter.getControlPoint(7, beyond));
}

// Regression: atan(|b x a| / (b . a)) is negative past a right angle, so a
// hairpin counted as negative turning and drew the breaks away from it.
TEST(SamplesFitterMultiTest, BreakFollowsAHairpinBend)
{
    // A gentle arc on the left, a 150-degree hairpin at x = 20.
    std::vector<std::vector<double>> rows;
    for (int i = 0; i <= 20; ++i)
        rows.push_back({double(i), 0.002 * (i - 10) * (i - 10), 0.0});
    const double angle = 150.0 * 3.14159265358979 / 180.0;
    for (int i = 1; i <= 10; ++i)
        rows.push_back({20.0 + i * std::cos(angle), 0.2 + i * std::sin(angle), 0.0});
    SamplesFitter_multiFit fitter;
    ASSERT_TRUE(fitter.superSegmentFit(sampleMatrix(rows), rowParameters(uint32_t(rows.size())), 2, 1, 0.001,
                                       1e-12));
    const Point breakPoint = chainEntry(fitter, 3);
    // The break is placed in the parameter interval before the turning's
    // sample, here 18 to 19; a negative measure put it near the start.
    EXPECT_GT(breakPoint[0], 17.5) << "the only interior break sits at the hairpin";
    EXPECT_LT(breakPoint[0], 20.5);
}

// The band Cholesky solve of the normal equations against the dense
// inversion (AᵀA)⁻¹ Aᵀ b it replaces, for the uniform breaks the search uses.
TEST(SamplesFitterMultiTest, BandSolveAgreesWithDenseInversion)
{
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({std::cos(0.2 * i), std::sin(0.2 * i), 0.05 * i});
    const Samples samples = sampleMatrix(rows);
    const Point parameters = rowParameters(60);
    SamplesFitter_multiFit fitter;
    ASSERT_TRUE(fitter.superSegmentFit(samples, parameters, 1e-3, 0.001, 1e-12));
    const int segments = fitter.getBreakPointsNum() - 1;
    ASSERT_GT(segments, 2);

    const uint32_t n = uint32_t(2 * segments + 2);
    Samples design(60, n, 0.0);
    for (uint32_t s = 0; s < 60; ++s) {
        const double t = parameters[s] * segments / 59.0;
        const int k = std::max(0, std::min(int(std::ceil(t)) - 1, segments - 1));
        const double u = t - k;
        const double b[4] = {std::pow(1 - u, 3), 3 * u * (1 - u) * (1 - u), 3 * u * u * (1 - u), u * u * u};
        const double w[4] = {k == 0 ? b[0] : -b[1], k == 0 ? b[1] : b[0] + 2 * b[1], b[2], b[3]};
        for (uint32_t a = 0; a < 4; ++a)
            design.element(s, uint32_t(2 * k) + a) = w[a];
    }
    Samples transposed(n, 60);
    for (uint32_t r = 0; r < 60; ++r)
        for (uint32_t c = 0; c < n; ++c)
            transposed.element(c, r) = design.element(r, c);
    const Samples normal = transposed * design;
    Samples inverse(n, n), work(n, n);
    ASSERT_TRUE(inverse.setInverse(normal, work, 0.001));
    const Samples dense = inverse * (transposed * samples);

    // Rows 0 and 1, then rows 2k and 2k + 1 are chain entries 3k - 1 and 3k.
    for (uint32_t r = 0; r < n; ++r) {
        const unsigned entry = r < 2 ? r : 3 * (r / 2) - (r % 2 == 0 ? 1 : 0);
        const Point p = chainEntry(fitter, entry);
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], dense.element(r, c), 1e-8) << r << "," << c;
    }
}

// Inputs the plain method read outside its arrays with, or looped on.
TEST(SamplesFitterMultiTest, GuardedInputsAnswerWithoutReadingOutside)
{
    std::vector<std::vector<double>> twoD;
    for (int i = 0; i < 12; ++i)
        twoD.push_back({4.0 * std::cos(0.15 * i), 4.0 * std::sin(0.15 * i)});
    // A turn on the second-to-last inner sample and none after: the extended
    // total is 0, which asked for a break at every sample.
    const std::vector<std::vector<double>> lateTurn = lPath(10, 2);
    // A repeated sample (a zero chord) among others.
    std::vector<std::vector<double>> repeated = lPath(4, 4);
    repeated.insert(repeated.begin() + 3, repeated[3]);
    const struct {
        const char* name;
        std::vector<std::vector<double>> rows;
        int segments;
        int window;
        bool fitted;
        int breaks;
    } cases[] = {
        {"two samples", {{0, 0, 0}, {1, 1, 1}}, 1, 1, false, 2},
        {"three samples", {{0, 0, 0}, {1, 1, 1}, {2, 0, 1}}, 1, 3, false, 2},
        {"four samples", {{0, 0, 0}, {1, 1, 1}, {2, 0, 1}, {3, 3, 3}}, 1, 3, true, 2},
        {"two dimensions", twoD, 2, 3, true, 3},
        {"late turn", lateTurn, 2, 1, true, 3},
        {"repeated sample", repeated, 2, 1, true, 3},
        {"window 0", lPath(5, 5), 2, 0, true, 3},
        {"window beyond the samples", lPath(5, 5), 2, INT_MAX, true, 3},
        {"more segments than samples allow", lPath(3, 3), 3, 1, false, 4},
        {"segments clamped", lPath(3, 3), INT_MAX, 1, false, SamplesFitter_multiFit::MaxSegments + 1},
        {"no segments", lPath(3, 3), 0, 1, false, 0},
    };
    for (const auto& c : cases) {
        SamplesFitter_multiFit fitter;
        const Samples samples = sampleMatrix(c.rows);
        EXPECT_EQ(fitter.superSegmentFit(samples, rowParameters(samples.numRows()), c.segments, c.window, 0.001,
                                         1e-12),
                  c.fitted)
            << c.name;
        EXPECT_EQ(fitter.getBreakPointsNum(), c.breaks) << c.name;
        Point p;
        if (c.fitted) {
            for (unsigned i = 0; i < unsigned(3 * c.breaks - 2); ++i) {
                ASSERT_TRUE(fitter.getControlPoint(i, p)) << c.name;
                for (uint32_t d = 0; d < p.size(); ++d)
                    EXPECT_TRUE(std::isfinite(p[d])) << c.name;
            }
        }
    }
}

TEST(SamplesFitterMultiTest, RefusedArguments)
{
    const Samples samples = sampleMatrix(lPath(5, 5));
    Point descending = rowParameters(11);
    descending[4] = 1.0;
    Point tooFew = rowParameters(10);
    Point flat(11, 0.0);
    const struct {
        const char* name;
        const Point* parameters;
        double errorTolerance;
    } cases[] = {
        {"parameters not ascending", &descending, 0.1},
        {"parameters missing", &tooFew, 0.1},
        {"parameters all equal", &flat, 0.1},
        {"negative tolerance", nullptr, -1.0},
        {"tolerance not a number", nullptr, std::nan("")},
        // Below what any N reaches: false once 2N + 2 exceeds the samples.
        {"tolerance unreachable", nullptr, 0.0},
    };
    const Point rows = rowParameters(11);
    for (const auto& c : cases) {
        SamplesFitter_multiFit fitter;
        EXPECT_FALSE(fitter.superSegmentFit(samples, c.parameters ? *c.parameters : rows, c.errorTolerance, 0.001,
                                            1e-12))
            << c.name;
        Point p;
        if (fitter.getBreakPointsNum() == 0) {
            EXPECT_FALSE(fitter.getControlPoint(0, p)) << "nothing before a fit: " << c.name;
        }
    }
}

} // namespace samples_fitter_multi_test
} // namespace KQX::test
