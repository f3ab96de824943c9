#pragma once
/// \file
/// KQX::SamplesFitter_simpleFit: fits an ordered sequence of samples (rows
/// of a matrix, points of any dimension d) with a piecewise cubic Bezier
/// curve. Each segment starts and ends on a sample and stays within the
/// tolerance of every sample between, measured at that sample's own curve
/// parameter. Segments are grown greedily: the longest allowed span is
/// tried first, then the span end is bisected between the longest span that
/// fitted and the shortest that did not, until they are adjacent or the
/// refinement limit is reached. A span is fitted by least squares on
/// chord-length parameters refined by Newton steps, with end tangents taken
/// from the neighbouring samples, so that segments meeting at a break point
/// share its tangent direction (unless one of them fell back to its chord).
///
/// The result is read as a chain of control points: for S segments there
/// are S + 1 break points and 3S + 1 control points (P0 of the first
/// segment, then C0, C1, P1 of every segment). The fitter owns its
/// segments; a new fit replaces them. It is not copyable.
///
/// Cost: every bisection step refits its span from scratch; a span of n
/// samples costs R + 1 least-squares solves of two unknowns and R Newton
/// passes, each linear in n, and a segment of the longest span N about
/// log2(N) such fits.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <vector>

namespace KQX {

class SamplesFitter_simpleFit {
public:
    SamplesFitter_simpleFit() = default;
    SamplesFitter_simpleFit(const SamplesFitter_simpleFit&) = delete;
    SamplesFitter_simpleFit& operator=(const SamplesFitter_simpleFit&) = delete;
    virtual ~SamplesFitter_simpleFit() = default;

    /// Fits `samples` (m rows of d columns, in curve order) within
    /// `tolerance`, bisecting each segment's end at most `refinementLimit`
    /// times, spanning at most `maxSamplesPerSegment` samples per segment and
    /// refining the parameters `reparameterisations` times per span. Refused
    /// (false, no segments) without samples or columns, with a tolerance
    /// that is negative or not a number, a refinement limit below 1 or fewer
    /// than 2 samples per segment: with any of these the segmentation would
    /// stop advancing.
    bool fit(const KQP::Matrix<double>& samples, double tolerance, int refinementLimit, int maxSamplesPerSegment,
             int reparameterisations);
    /// The settings fit accepts: a tolerance of 0 or more, a refinement
    /// limit of 1 or more and 2 or more samples per segment.
    static bool acceptsSettings(double tolerance, int refinementLimit, int maxSamplesPerSegment)
    {
        return tolerance >= 0.0 && refinementLimit >= 1 && maxSamplesPerSegment >= 2;
    }
    /// S + 1 for S segments; 0 before a fit or after a refused one.
    int getBreakPointsNum() const;
    /// Control point `index` of the chain (see the file comment); false
    /// from 3 * break points - 2 on. `out` must hold d elements.
    bool getControlPoint(unsigned index, KQP::Vector<double>& out) const;

protected:
    using Matrix = KQP::Matrix<double>;
    using Vector = KQP::Vector<double>;

    /// The greedy segmentation of samples first .. last.
    void superSegmentFit(const Matrix& samples, int first, int last, double tolerance, int refinementLimit,
                         int maxSamplesPerSegment, int reparameterisations, Vector& parameters);
    /// Fits samples i0 .. i1 into `control` (4 x d); reports the largest
    /// distance of a sample from the curve at its parameter and the first
    /// sample where it occurs.
    void singleSegmentFit(const Matrix& samples, int i0, int i1, int first, int last, int reparameterisations,
                          Vector& parameters, Matrix& control, double& maxError, int& worstIndex) const;
    /// The least-squares lengths of the two end tangents (unit vectors t0
    /// and t1) for samples i0 .. i1 at `parameters`; the chord thirds when
    /// the system is singular or a length comes out below `threshold`.
    void tangentsLength_noCheck(const Matrix& samples, int i0, int i1, const Vector& parameters, const Vector& t0,
                                const Vector& t1, Matrix& control, double threshold) const;
    /// One Newton-Raphson step of every parameter towards the curve point
    /// closest to its sample, then all divided by the last.
    void samplesReparameterization_noCheck(const Matrix& samples, int i0, int i1, const Matrix& control,
                                           Vector& parameters) const;
    /// The segment's point, first and second derivative at `t`.
    static void evaluateBezierSegment_noCheck(double t, const Matrix& control, Vector& out);
    static void evaluateBezierSegmentFirstDerivative_noCheck(double t, const Matrix& control, Vector& out);
    static void evaluateBezierSegmentSecondDerivative_noCheck(double t, const Matrix& control, Vector& out);

private:
    std::vector<Matrix> m_segments;
};

} // namespace KQX
