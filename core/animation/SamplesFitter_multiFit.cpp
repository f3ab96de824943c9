#include "core/animation/SamplesFitter_multiFit.h"

#include "numerics/Math3D.h"
#include "numerics/band/BandCholeskySolver.h"
#include "numerics/band/BandMatrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace KQX {

namespace {

/// The normal matrix of a spline with these many control rows has three
/// super-diagonals: a design row touches columns 2k to 2k + 3.
constexpr uint32_t NormalBandWidth = 3;

/// The design-row weights of a sample at local parameter u: the Bezier
/// weights, with the mirrored control point written out for k >= 1.
std::array<double, 4> designWeights(int segment, double u)
{
    const double v = 1.0 - u;
    const double b0 = v * v * v;
    const double b1 = 3.0 * u * v * v;
    const double b2 = 3.0 * u * u * v;
    const double b3 = u * u * u;
    if (segment == 0)
        return {b0, b1, b2, b3};
    return {-b1, b0 + 2.0 * b1, b2, b3};
}

/// True when the samples and parameters can be fitted at all: m >= 2 rows,
/// d >= 1 columns, one finite parameter per row, ascending, spanning more
/// than nothing.
bool acceptable(const KQP::Matrix<double>& samples, const KQP::Vector<double>& parameters)
{
    const uint32_t m = samples.numRows();
    if (m < 2 || samples.numColumns() < 1 || parameters.size() != m)
        return false;
    for (uint32_t s = 0; s < m; ++s) {
        if (!std::isfinite(parameters[s]) || (s > 0 && parameters[s] < parameters[s - 1]))
            return false;
    }
    return parameters[m - 1] > parameters[0];
}

/// The first three coordinates of the unit chord from sample j to j + 1 (zero
/// where the samples have fewer dimensions), as a single-precision vector.
KQP::Vector3 chord(const KQP::Matrix<double>& samples, uint32_t j)
{
    double c[3] = {0.0, 0.0, 0.0};
    double lengthSquared = 0.0;
    for (uint32_t k = 0; k < samples.numColumns(); ++k) {
        const double delta = samples.element(j + 1, k) - samples.element(j, k);
        lengthSquared += delta * delta;
        if (k < 3)
            c[k] = delta;
    }
    // A zero-length chord (a repeated sample) has no direction: it stays zero
    // and contributes no turning.
    const double length = std::sqrt(lengthSquared);
    if (length == 0.0)
        return KQP::Vector3(0.0f, 0.0f, 0.0f);
    return KQP::Vector3(float(c[0] / length), float(c[1] / length), float(c[2] / length));
}

/// The turning angle at each inner sample, 0 to pi: atan2 keeps bends past
/// a right angle large (atan of |b x a| / (b . a) turns them negative).
std::vector<double> turning(const KQP::Matrix<double>& samples)
{
    const uint32_t m = samples.numRows();
    std::vector<double> theta(m > 2 ? m - 2 : 0);
    for (uint32_t j = 0; j < theta.size(); ++j) {
        const KQP::Vector3 b = chord(samples, j);
        const KQP::Vector3 a = chord(samples, j + 1);
        KQP::Vector3 cross;
        cross.cross(b, a);
        theta[j] = std::atan2(double(cross.magnitude()), double(b.dot(a)));
    }
    return theta;
}

/// The moving mean of theta over offsets -h to w - h - 1 (h = (w - 1) / 2),
/// restricted to the sequence, by prefix sums.
std::vector<double> smooth(const std::vector<double>& theta, int window)
{
    const int64_t count = int64_t(theta.size());
    std::vector<double> prefix(theta.size() + 1, 0.0);
    std::partial_sum(theta.begin(), theta.end(), prefix.begin() + 1);
    const int64_t h = (window - 1) / 2;
    std::vector<double> sigma(theta.size());
    for (int64_t j = 0; j < count; ++j) {
        const int64_t from = std::max<int64_t>(0, j - h);
        const int64_t to = std::min<int64_t>(count - 1, j + window - h - 1);
        sigma[size_t(j)] = (prefix[size_t(to + 1)] - prefix[size_t(from)]) / double(to - from + 1);
    }
    return sigma;
}

} // namespace

SamplesFitter_multiFit::~SamplesFitter_multiFit() = default;

int SamplesFitter_multiFit::getBreakPointsNum() const
{
    return m_breakParameters ? int(m_breakParameters->size()) : 0;
}

bool SamplesFitter_multiFit::getControlPoint(unsigned index, Vector& out) const
{
    const int breaks = getBreakPointsNum();
    if (breaks < 2 || index >= unsigned(3 * breaks - 2))
        return false;
    const Matrix& rows = *m_controlRows;
    const uint32_t d = rows.numColumns();
    if (out.size() != d)
        Vector(d).swap(out);
    if (index < 2) {
        for (uint32_t c = 0; c < d; ++c)
            out[c] = rows.element(index, c);
        return true;
    }
    const unsigned k = (index + 1) / 3;
    for (uint32_t c = 0; c < d; ++c) {
        const double before = rows.element(2 * k, c);
        const double point = rows.element(2 * k + 1, c);
        out[c] = index == 3 * k - 1 ? before : index == 3 * k ? point : 2.0 * point - before;
    }
    return true;
}

void SamplesFitter_multiFit::reset(int segments, uint32_t dimensions)
{
    m_breakParameters = std::make_unique<Vector>(uint32_t(segments + 1), 0.0);
    m_controlRows = std::make_unique<Matrix>(uint32_t(2 * segments + 2), dimensions, 0.0);
}

int SamplesFitter_multiFit::locate(double t, double tolerance) const
{
    const Vector& breaks = *m_breakParameters;
    const int segments = int(breaks.size()) - 1;
    if (t == 0.0)
        return 0;
    // The scan "advance while break(index + 1) + tolerance < t" over ascending
    // break parameters, as a binary search.
    int lo = 0;
    int hi = segments - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (breaks[uint32_t(mid + 1)] + tolerance < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool SamplesFitter_multiFit::evaluate(double t, Vector& out, double tolerance) const
{
    if (!m_breakParameters)
        return false;
    const Vector& breaks = *m_breakParameters;
    const Matrix& rows = *m_controlRows;
    const int k = locate(t, tolerance);
    const double u = (t - breaks[uint32_t(k)]) / (breaks[uint32_t(k + 1)] - breaks[uint32_t(k)]);
    const std::array<double, 4> w = designWeights(k, u);
    const uint32_t d = rows.numColumns();
    if (out.size() != d)
        Vector(d).swap(out);
    for (uint32_t c = 0; c < d; ++c) {
        double sum = 0.0;
        for (uint32_t a = 0; a < 4; ++a)
            sum += w[a] * rows.element(uint32_t(2 * k) + a, c);
        out[c] = sum;
    }
    return true;
}

void SamplesFitter_multiFit::placeBreaksByTurning(const Matrix& samples, const Vector& parameters, int window)
{
    Vector& breaks = *m_breakParameters;
    const uint32_t segments = breaks.size() - 1;
    const uint32_t m = samples.numRows();
    const double first = parameters[0];
    const double last = parameters[m - 1];
    breaks[0] = 0.0;
    breaks[segments] = last;

    const std::vector<double> sigma = smooth(turning(samples), window);
    double total = std::accumulate(sigma.begin(), sigma.end(), 0.0);
    if (sigma.size() >= 2)
        total += 2.0 * sigma.back() - sigma[sigma.size() - 2];
    else if (sigma.size() == 1)
        total += sigma.back();
    const double step = total / double(segments);

    uint32_t next = 1;
    double previous = first;
    if (step > 0.0 && std::isfinite(step)) {
        double q = 0.0;
        for (uint32_t j = 0; j < sigma.size() && next < segments; ++j) {
            const double before = q;
            q += sigma[j];
            if (!(step <= q))
                continue;
            // The break lies in the parameter interval before sample j; at
            // j = 0 there is none before, and the first interval is used.
            const uint32_t i0 = j == 0 ? 0 : j - 1;
            const double fraction = std::clamp((step - before) / (q - before), 0.0, 1.0);
            const double at = parameters[i0] + (parameters[i0 + 1] - parameters[i0]) * fraction;
            // A break at or before the last one, or at the end, would leave an
            // empty segment: it is not placed.
            if (at > previous && at < last) {
                breaks[next++] = at;
                previous = at;
            }
            q -= step;
        }
    }
    // Break points the turning did not place (a straight path, or turning
    // crowded into too few samples) are spread evenly over the rest.
    const uint32_t missing = segments - next;
    for (uint32_t i = 0; i < missing; ++i)
        breaks[next + i] = previous + (last - previous) * double(i + 1) / double(missing + 1);
}

bool SamplesFitter_multiFit::solveControlRows(const Matrix& samples, const Vector& parameters,
                                              double inversionTolerance, double breakTolerance)
{
    const Vector& breaks = *m_breakParameters;
    Matrix& rows = *m_controlRows;
    const uint32_t m = samples.numRows();
    const uint32_t d = samples.numColumns();
    const uint32_t n = rows.numRows();
    // Fewer samples than control rows can never determine them.
    if (m < n)
        return false;

    KQP::BandMatrix<double> normal(n, n, 0, NormalBandWidth);
    Matrix rightHandSides(n, d, 0.0);
    for (uint32_t s = 0; s < m; ++s) {
        const double t = parameters[s];
        const int k = locate(t, breakTolerance);
        const double u = (t - breaks[uint32_t(k)]) / (breaks[uint32_t(k + 1)] - breaks[uint32_t(k)]);
        const std::array<double, 4> w = designWeights(k, u);
        const uint32_t column = uint32_t(2 * k);
        for (uint32_t a = 0; a < 4; ++a) {
            for (uint32_t b = a; b < 4; ++b)
                normal.diagonalElement(int32_t(b - a), column + a) += w[a] * w[b];
            for (uint32_t c = 0; c < d; ++c)
                rightHandSides.element(column + a, c) += w[a] * samples.element(s, c);
        }
    }

    KQP::BandCholeskySolver<double> solver(n, NormalBandWidth, d);
    solver.setPivotTolerance(inversionTolerance);
    if (solver.solve(normal, rightHandSides) != 0)
        return false;
    rows = solver.solution();
    return true;
}

bool SamplesFitter_multiFit::superSegmentFit(const Matrix& samples, const Vector& parameters, int segments,
                                             int window, double inversionTolerance, double breakTolerance)
{
    if (!acceptable(samples, parameters) || segments < 1)
        return false;
    segments = std::min(segments, MaxSegments);
    // Windows wider than twice the samples average over every sample already.
    window = int(std::clamp<int64_t>(window, 1, 2 * int64_t(samples.numRows()) + 1));
    reset(segments, samples.numColumns());
    placeBreaksByTurning(samples, parameters, window);
    return solveControlRows(samples, parameters, inversionTolerance, breakTolerance);
}

bool SamplesFitter_multiFit::superSegmentFit(const Matrix& samples, const Vector& parameters,
                                             double errorTolerance, double inversionTolerance,
                                             double breakTolerance)
{
    if (!acceptable(samples, parameters) || !(errorTolerance >= 0.0) || !std::isfinite(errorTolerance))
        return false;
    const uint32_t m = samples.numRows();
    const uint32_t d = samples.numColumns();
    const double last = parameters[m - 1];
    Vector point(d);
    for (int segments = 1; segments <= MaxSegments; ++segments) {
        reset(segments, d);
        Vector& breaks = *m_breakParameters;
        for (int i = 0; i <= segments; ++i)
            breaks[uint32_t(i)] = double(i) * last / double(segments);
        if (!solveControlRows(samples, parameters, inversionTolerance, breakTolerance))
            return false;
        bool within = true;
        for (uint32_t s = 0; s < m && within; ++s) {
            evaluate(parameters[s], point, 1e-12);
            double distanceSquared = 0.0;
            for (uint32_t c = 0; c < d; ++c) {
                const double delta = point[c] - samples.element(s, c);
                distanceSquared += delta * delta;
            }
            within = std::sqrt(distanceSquared) <= errorTolerance;
        }
        if (within)
            return true;
    }
    return false;
}

} // namespace KQX
