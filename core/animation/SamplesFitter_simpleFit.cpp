/*
 * Fits a chain of cubic Bezier segments through the rows of a sample matrix, making each segment
 * span as many samples as a bisection finds within the tolerance. The segment search proposes a
 * span, has it fitted into a scratch matrix and keeps that matrix only when the largest sample
 * error is small enough. Fitting a span fixes the end points and tangent directions, then
 * alternates between solving for the two tangent lengths and moving the sample parameters by
 * Newton steps. Neighbouring segments share a sample, so the stored 4-row matrices read as one
 * chain of 3N + 1 control points. One parameter vector is allocated per fit and overwritten by
 * each trial.
 */
#include "core/animation/SamplesFitter_simpleFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KQX {

namespace {

using Matrix = KQP::Matrix<double>;
using Vector = KQP::Vector<double>;

/// The threshold below which a tangent length or the determinant of the
/// tangent-length system counts as zero.
constexpr double TangentThreshold = 1e-5;

// Sample indices stay signed here so that differences such as i1 - i0 + 1 are plain int
// arithmetic; the matrix and vector accessors take unsigned ones.
uint32_t row(int index) { return static_cast<uint32_t>(index); }

/// out = row a - row b of the samples.
void difference(const Matrix& samples, int a, int b, Vector& out)
{
    for (uint32_t c = 0; c < samples.numColumns(); ++c)
        out[c] = samples.element(row(a), c) - samples.element(row(b), c);
}

/// |row a - row b| of the samples.
double distance(const Matrix& samples, int a, int b)
{
    double sum = 0.0;
    for (uint32_t c = 0; c < samples.numColumns(); ++c) {
        const double delta = samples.element(row(a), c) - samples.element(row(b), c);
        sum += delta * delta;
    }
    return std::sqrt(sum);
}

/// The unit direction that blends the unit chords `a` and `b`, each
/// weighted by the length of the other: the tangent at a sample between
/// two chords.
void blendedTangent(const Vector& a, const Vector& b, Vector& out)
{
    const double la = a.magnitude();
    const double lb = b.magnitude();
    const double sum = la + lb;
    // The shorter chord dominates: with lengths 1 and 3 the unit chords weigh 0.75 and 0.25. The
    // nearer neighbour says more about the direction at the sample.
    for (uint32_t c = 0; c < out.size(); ++c)
        out[c] = (lb / sum) * (a[c] / la) + (la / sum) * (b[c] / lb);
    out.normalise();
}

/// The four cubic Bernstein weights at t.
struct Bernstein {
    explicit Bernstein(double t)
    {
        // The four weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        const double s = 1.0 - t;
        b0 = s * s * s;
        b1 = 3.0 * t * s * s;
        b2 = 3.0 * t * t * s;
        b3 = t * t * t;
    }
    double b0, b1, b2, b3;
};

/// out = w0 R0 + w1 R1 + w2 R2 + w3 R3 over the rows of a control matrix.
void combineRows(const Matrix& control, double w0, double w1, double w2, double w3, Vector& out)
{
    // Writes into out without resizing it, so the caller must pass a vector of as many elements as
    // the control matrix has columns.
    for (uint32_t c = 0; c < control.numColumns(); ++c)
        out[c] = w0 * control.element(0, c) + w1 * control.element(1, c) + w2 * control.element(2, c) +
                 w3 * control.element(3, c);
}

} // namespace

bool SamplesFitter_simpleFit::fit(const Matrix& samples, double tolerance, int refinementLimit,
                                  int maxSamplesPerSegment, int reparameterisations)
{
    // Cleared before the checks, so a refused fit also drops the result of the previous one and
    // the readers below report no points.
    m_segments.clear();
    if (samples.numRows() < 1 || samples.numColumns() < 1 ||
        !acceptsSettings(tolerance, refinementLimit, maxSamplesPerSegment))
        return false;
    // No span is longer than the samples, so neither is the parameter
    // vector (a huge maximum must not become a huge allocation).
    const int spanLimit = std::min(maxSamplesPerSegment, static_cast<int>(samples.numRows()));
    Vector parameters(static_cast<uint32_t>(spanLimit), 0.0);
    superSegmentFit(samples, 0, static_cast<int>(samples.numRows()) - 1, tolerance, refinementLimit, spanLimit,
                    std::max(reparameterisations, 0), parameters);
    return true;
}

int SamplesFitter_simpleFit::getBreakPointsNum() const
{
    // N segments meet at N - 1 shared samples and have two outer ends, hence N + 1 break points.
    return m_segments.empty() ? 0 : static_cast<int>(m_segments.size()) + 1;
}

bool SamplesFitter_simpleFit::getControlPoint(unsigned index, Vector& out) const
{
    const unsigned segments = static_cast<unsigned>(m_segments.size());
    if (segments == 0 || index >= 3 * segments + 1)
        return false;
    // Each segment supplies its rows 0 to 2; its row 3 is the next segment's row 0 and is skipped.
    // Only the final entry has no following segment and comes from row 3. With two segments, index
    // 3 is row 0 of segment 1, index 5 its row 2 and index 6 its row 3.
    const bool last = index == 3 * segments;
    const unsigned k = last ? segments - 1 : index / 3;
    const uint32_t r = last ? 3 : index - 3 * k;
    m_segments[k].getRow(r, out);
    return true;
}

void SamplesFitter_simpleFit::superSegmentFit(const Matrix& samples, int first, int last, double tolerance,
                                              int refinementLimit, int maxSamplesPerSegment,
                                              int reparameterisations, Vector& parameters)
{
    m_segments.clear();
    const uint32_t d = samples.numColumns();
    // Trials are fitted here rather than into the stored segment, because a longer span that fails
    // must not overwrite the shorter one already accepted.
    Matrix scratch(4, d, 0.0);
    const auto startSegment = [&](int start, int& end, int& lo, int& hi, int& counter) {
        end = std::min(start + maxSamplesPerSegment - 1, last);
        lo = start;
        // lo is the last row known to fit and hi the first one ruled out, so hi starts one past
        // the longest span allowed. If that span fits at once, lo + 1 == hi and the segment closes
        // after a single trial.
        hi = end + 1;
        counter = 0;
        m_segments.emplace_back(4, d, 0.0);
    };
    int start = first;
    int end = 0, lo = 0, hi = 0, counter = 0;
    startSegment(start, end, lo, hi, counter);
    for (;;) {
        double error = 0.0;
        int worst = 0;
        singleSegmentFit(samples, start, end, first, last, reparameterisations, parameters, scratch, error, worst);
        if (error <= tolerance) {
            lo = end;
            m_segments.back() = scratch;
        } else {
            hi = end;
        }
        // Trials count against the limit only once more than two samples have been accepted, so
        // the steps that shrink a failing long span cost nothing.
        if (lo > start + 1)
            ++counter;
        // Tested before a new segment can be started, since startSegment appends a zero matrix
        // that would otherwise remain at the end of the chain.
        if (lo == last)
            return;
        // The next segment starts on the last accepted sample, not after it, which keeps the chain
        // joined. Reaching the limit settles for lo even if a longer span might still fit.
        if (lo + 1 == hi || counter == refinementLimit) {
            start = lo;
            startSegment(start, end, lo, hi, counter);
        } else {
            // For a start at 0 and a first end of 9: 9 fails (hi = 9), 4 fits (lo = 4), 6 fails
            // (hi = 6), 5 fits, and lo + 1 == hi closes the segment at 5. Here hi - lo is at least
            // 2, so the midpoint lies strictly between them.
            end = (hi - lo) / 2 + lo;
        }
    }
}

void SamplesFitter_simpleFit::singleSegmentFit(const Matrix& samples, int i0, int i1, int first, int last,
                                               int reparameterisations, Vector& parameters, Matrix& control,
                                               double& maxError, int& worstIndex) const
{
    const uint32_t d = samples.numColumns();
    const int n = i1 - i0 + 1;
    // Spans of one or two samples return with this zero error. A pair of samples therefore meets
    // any non-negative tolerance, which lets the search advance where nothing longer fits.
    maxError = 0.0;
    worstIndex = n < 3 ? 0 : i0;
    if (n == 1) {
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < d; ++c)
                control.element(r, c) = samples.element(row(i0), c);
        return;
    }
    if (n == 2) {
        for (uint32_t c = 0; c < d; ++c) {
            const double p0 = samples.element(row(i0), c);
            const double p1 = samples.element(row(i1), c);
            control.element(0, c) = p0;
            // Control points at the thirds of the chord give a straight segment traversed at
            // constant speed.
            control.element(1, c) = p0 + (p1 - p0) / 3.0;
            control.element(2, c) = p1 + (p0 - p1) / 3.0;
            control.element(3, c) = p1;
        }
        return;
    }

    // End tangents: along the end chord at the ends of the whole sequence,
    // else blended from the chords on both sides of the end sample.
    Vector t0(d), t1(d), a(d), b(d);
    // The separate case for the first row, like the one for the last, also keeps i0 - 1 and i1 + 1
    // inside the samples.
    if (i0 == first) {
        difference(samples, i0 + 1, i0, t0);
        t0.normalise();
    } else {
        difference(samples, i0, i0 - 1, a);
        difference(samples, i0 + 1, i0, b);
        blendedTangent(a, b, t0);
    }
    // t1 points backwards, from the end sample into the span. At a shared sample it is the
    // opposite of the next segment's t0, so the direction carries over the joint wherever both
    // segments place their control points along the tangents.
    if (i1 == last) {
        difference(samples, i1 - 1, i1, t1);
        t1.normalise();
    } else {
        difference(samples, i1 - 1, i1, a);
        difference(samples, i1, i1 + 1, b);
        blendedTangent(a, b, t1);
    }

    // Chord-length parameters, normalised to [0, 1].
    parameters[0] = 0.0;
    for (int k = 1; k < n; ++k)
        parameters[row(k)] = parameters[row(k - 1)] + distance(samples, i0 + k, i0 + k - 1);
    // If all samples of the span coincide, the total is 0 and the parameters become non-numbers;
    // the finiteness test below then gives the span an infinite error.
    const double total = parameters[row(n - 1)];
    for (int k = 0; k < n; ++k)
        parameters[row(k)] /= total;

    tangentsLength_noCheck(samples, i0, i1, parameters, t0, t1, control, TangentThreshold);
    // The order matters: the Newton steps need a curve to project onto, and the lengths must be
    // solved again afterwards so that control matches the parameters the error is measured at.
    for (int pass = 0; pass < reparameterisations; ++pass) {
        samplesReparameterization_noCheck(samples, i0, i1, control, parameters);
        tangentsLength_noCheck(samples, i0, i1, parameters, t0, t1, control, TangentThreshold);
    }

    Vector point(d);
    for (int k = 0; k < n; ++k) {
        evaluateBezierSegment_noCheck(parameters[row(k)], control, point);
        double sum = 0.0;
        for (uint32_t c = 0; c < d; ++c) {
            const double delta = point[c] - samples.element(row(i0 + k), c);
            sum += delta * delta;
        }
        // A parameter that the Newton steps drove to a non-number leaves a
        // curve that cannot be trusted at that sample: it never fits.
        const double dist = std::isfinite(sum) ? std::sqrt(sum) : std::numeric_limits<double>::infinity();
        if (dist > maxError) {
            maxError = dist;
            worstIndex = i0 + k;
        }
    }
}

void SamplesFitter_simpleFit::tangentsLength_noCheck(const Matrix& samples, int i0, int i1, const Vector& parameters,
                                                     const Vector& t0, const Vector& t1, Matrix& control,
                                                     double threshold) const
{
    const uint32_t d = samples.numColumns();
    const int n = i1 - i0 + 1;
    // Least squares for the two lengths: the curve is (b0 + b1) P0 + (b2 + b3) P3 + alpha0 b1 t0 +
    // alpha1 b2 t1, linear in the alphas. The loop sums the symmetric 2 x 2 normal matrix and its
    // right-hand side, and Cramer's rule solves it.
    const double t00 = t0.dot(t0), t01 = t0.dot(t1), t11 = t1.dot(t1);
    double c00 = 0.0, c01 = 0.0, c11 = 0.0, x0 = 0.0, x1 = 0.0;
    for (int k = 0; k < n; ++k) {
        const Bernstein w(parameters[row(k)]);
        c00 += t00 * w.b1 * w.b1;
        c01 += t01 * w.b1 * w.b2;
        c11 += t11 * w.b2 * w.b2;
        double r0 = 0.0, r1 = 0.0;
        for (uint32_t c = 0; c < d; ++c) {
            // What remains of the sample once both inner control points are placed on their end
            // points; the tangent terms have to explain it.
            const double residual = samples.element(row(i0 + k), c) - (w.b0 + w.b1) * samples.element(row(i0), c) -
                                    (w.b2 + w.b3) * samples.element(row(i1), c);
            r0 += t0[c] * residual;
            r1 += t1[c] * residual;
        }
        x0 += r0 * w.b1;
        x1 += r1 * w.b2;
    }
    const double det = c00 * c11 - c01 * c01;
    double alpha0 = 0.0, alpha1 = 0.0;
    if (std::fabs(det) >= threshold) {
        alpha0 = (c11 * x0 - c01 * x1) / det;
        alpha1 = (c00 * x1 - c01 * x0) / det;
    }
    // Both lengths must be positive, or a control point would lie on the wrong side of its end
    // point. A non-number fails these comparisons too and leads to the chord thirds. So do three
    // collinear samples such as 0, 1, 2: only the middle one has non-zero b1 and b2, the
    // determinant is 0, and the control points become 0, 2/3, 4/3, 2.
    const bool alongTangents = std::fabs(det) >= threshold && alpha0 >= threshold && alpha1 >= threshold;
    for (uint32_t c = 0; c < d; ++c) {
        const double p0 = samples.element(row(i0), c);
        const double p1 = samples.element(row(i1), c);
        control.element(0, c) = p0;
        control.element(3, c) = p1;
        if (alongTangents) {
            control.element(1, c) = p0 + alpha0 * t0[c];
            control.element(2, c) = p1 + alpha1 * t1[c];
        } else {
            // The chord thirds, not the tangents: a degenerate system says
            // nothing about their lengths.
            const double third = (p1 - p0) / 3.0;
            control.element(1, c) = p0 + third;
            control.element(2, c) = p1 - third;
        }
    }
}

void SamplesFitter_simpleFit::samplesReparameterization_noCheck(const Matrix& samples, int i0, int i1,
                                                                const Matrix& control, Vector& parameters) const
{
    const uint32_t d = samples.numColumns();
    const int n = i1 - i0 + 1;
    Vector q(d), q1(d), q2(d);
    for (int k = 0; k < n; ++k) {
        double& u = parameters[row(k)];
        evaluateBezierSegment_noCheck(u, control, q);
        evaluateBezierSegmentFirstDerivative_noCheck(u, control, q1);
        evaluateBezierSegmentSecondDerivative_noCheck(u, control, q2);
        double numerator = 0.0, denominator = 0.0;
        for (uint32_t c = 0; c < d; ++c) {
            // One Newton step towards a zero of e . q', the condition for the curve point nearest
            // the sample; the denominator is the derivative of that expression. At the two end
            // samples e is zero, because the curve passes through them, so their parameters stay
            // at 0 and 1 up to rounding while q' is not zero.
            const double e = q[c] - samples.element(row(i0 + k), c);
            numerator += e * q1[c];
            denominator += q1[c] * q1[c] + e * q2[c];
        }
        u -= numerator / denominator;
    }
    const double lastParameter = parameters[row(n - 1)];
    // Restores an exact 1 at the last sample. A last parameter that is not a number spreads to the
    // whole span, which is then rejected by its error.
    for (int k = 0; k < n; ++k)
        parameters[row(k)] /= lastParameter;
}

void SamplesFitter_simpleFit::evaluateBezierSegment_noCheck(double t, const Matrix& control, Vector& out)
{
    const Bernstein w(t);
    combineRows(control, w.b0, w.b1, w.b2, w.b3, out);
}

void SamplesFitter_simpleFit::evaluateBezierSegmentFirstDerivative_noCheck(double t, const Matrix& control,
                                                                           Vector& out)
{
    const double s = 1.0 - t;
    // The derivatives of the Bernstein weights, which sum to 0: at t = 0.5 they are -0.75, -0.75,
    // 0.75 and 0.75.
    combineRows(control, -3.0 * s * s, 3.0 * s * (1.0 - 3.0 * t), 3.0 * t * (2.0 - 3.0 * t), 3.0 * t * t, out);
}

void SamplesFitter_simpleFit::evaluateBezierSegmentSecondDerivative_noCheck(double t, const Matrix& control,
                                                                            Vector& out)
{
    // Differentiated once more, the weights are linear in t and again sum to 0: 6, -12, 6, 0 at t
    // = 0.
    combineRows(control, 6.0 * (1.0 - t), 18.0 * t - 12.0, 6.0 - 18.0 * t, 6.0 * t, out);
}

} // namespace KQX
