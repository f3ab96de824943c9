#pragma once
/// \file
/// KQX::SamplesFitter_multiFit: fits one tangent-continuous cubic Bezier
/// spline through a whole sequence of samples (rows of a matrix, points of
/// any dimension d, each with a curve parameter) in a single least-squares
/// solve. Either the number of segments N is given and the break points are
/// placed by how much the sample path turns (more segments in bends than on
/// straight runs), or N is searched: uniformly spaced segments are added
/// until every sample lies within a tolerance.
///
/// Control rows. For N segments the fitter stores 2N + 2 rows: row 0 is the
/// first break point, row 1 the control point after it; for every later
/// break point k, row 2k is the control point before it and row 2k + 1 the
/// break point. The control point after an interior break point is the
/// mirror of the one before (2 P_k - C_k-), which makes the spline tangent
/// continuous in direction and length.
///
/// The chain of control points callers read has 3N + 1 entries: rows 0 and
/// 1, then for each k >= 1 row 2k, row 2k + 1 and, except after the last
/// break point, the mirrored point 2 row(2k + 1) - row 2k.
///
/// Solve. Each sample's design row has at most four entries (columns 2k to
/// 2k + 3 for a sample in segment k), so the normal matrix AᵀA is a band of
/// three super-diagonals. It is accumulated directly in band form and
/// factorised by a band Cholesky solve: cost linear in the samples and the
/// segments, where a dense inversion costs the cube of 2N + 2. The solve
/// refuses a system when a pivot falls below the inversion tolerance, the
/// test a dense inversion without row exchanges applies to the same pivots.
///
/// Guards beyond the plain method: a fit refuses (false) parameters that do
/// not match the samples or are not finite and a segment count below 1; the
/// turning between chords is measured with atan2 (so bends past a right
/// angle count as large turns, not negative ones); fewer than four samples,
/// fewer than three dimensions and zero-length chords are measured without
/// reading outside the samples; no break point is placed at or before the
/// first parameter, and never more than N - 1 interior ones; break points the
/// turning cannot place (a straight path) are spread evenly. Segment counts
/// and smoothing windows are clamped to MaxSegments and to the sample count.
///
/// The fitter owns its break parameters and control rows; a fit replaces
/// both. It is not copyable. After a refused fit the fitter may hold
/// break parameters with control rows that are not a solution: read control
/// points only after a fit that answered true.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <memory>

namespace KQX {

class SamplesFitter_multiFit {
public:
    using Matrix = KQP::Matrix<double>;
    using Vector = KQP::Vector<double>;

    /// The largest segment count a fit uses; larger requests (from files or
    /// scripts) are clamped to it.
    static constexpr int MaxSegments = 65536;

    SamplesFitter_multiFit() = default;
    SamplesFitter_multiFit(const SamplesFitter_multiFit&) = delete;
    SamplesFitter_multiFit& operator=(const SamplesFitter_multiFit&) = delete;
    virtual ~SamplesFitter_multiFit();

    /// Fits `samples` (m rows of d columns) at `parameters` (m ascending
    /// values, the first 0) with `segments` segments whose break points follow
    /// the path's turning, smoothed over `window` samples. False when m < 2,
    /// d < 1, the parameters do not match, segments < 1, or the normal
    /// equations have a pivot below `inversionTolerance`. A sample belongs to
    /// the segment before a break point it lies within `breakTolerance` of.
    bool superSegmentFit(const Matrix& samples, const Vector& parameters, int segments, int window,
                         double inversionTolerance, double breakTolerance);
    /// Fits with 1, 2, 3 ... uniformly spaced segments until no sample lies
    /// further than `errorTolerance` from the spline at its parameter. False
    /// for the failures above, a negative or non-finite error tolerance, or
    /// once 2N + 2 exceeds the samples (the system cannot be determined).
    bool superSegmentFit(const Matrix& samples, const Vector& parameters, double errorTolerance,
                         double inversionTolerance, double breakTolerance);
    /// N + 1; 0 before any fit.
    int getBreakPointsNum() const;
    /// Entry `index` of the chain of control points into `out` (resized to d
    /// elements); false past the chain's 3N + 1 entries or before any fit.
    bool getControlPoint(unsigned index, Vector& out) const;

protected:
    /// The spline's point at parameter `t` into `out` (resized to d); a
    /// parameter within `tolerance` above a break point belongs to the segment
    /// before it. False before any fit.
    bool evaluate(double t, Vector& out, double tolerance) const;

private:
    /// Replaces the fields with N + 1 break parameters and 2N + 2 x d rows.
    void reset(int segments, uint32_t dimensions);
    /// Places the break points by the smoothed turning of the sample path.
    void placeBreaksByTurning(const Matrix& samples, const Vector& parameters, int window);
    /// The segment of parameter t: the first whose end break point plus the
    /// tolerance is not below t, the last segment at most.
    int locate(double t, double tolerance) const;
    /// Builds and solves the normal equations for the current break
    /// parameters into the control rows; false when a pivot is too small.
    bool solveControlRows(const Matrix& samples, const Vector& parameters, double inversionTolerance,
                          double breakTolerance);

    std::unique_ptr<Vector> m_breakParameters;
    std::unique_ptr<Matrix> m_controlRows;
};

} // namespace KQX
