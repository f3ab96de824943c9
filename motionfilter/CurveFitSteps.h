#pragma once
/// \file
/// Steps that the path and orientation extractors' curve fits share. Both
/// fit a cubic B-spline to the sampled signal and the constraints by
/// weighted least squares over a knot vector that has a break at every hard
/// position constraint, then insert knots so that the curve passes exactly
/// through the hard points.

#include "motionfilter/XExtractorBase.h"
#include "motionfilter/XFilterConstraintFlags.h"

#include "numerics/curves/BSplineCurve.h"
#include "numerics/curves/BSplineSolver.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQXMotionFilter {

/// The weight with which a hard data point (negative weight) is fitted.
inline constexpr double kHardPointWeight = 1000.0;

/// The distinct break points of an extractor's knot vector, ascending: 0,
/// the curve parameter of every hard position constraint clamped to [0, 1],
/// and 1.
template <class T>
KQP::Vector<T> hardConstraintBreaks(const XExtractorBase<T>& extractor);
/// The same for another constraint set of the extractor (the timing
/// constraints), its frames converted by the extractor's curve map.
template <class T>
KQP::Vector<T> hardConstraintBreaks(const XFilterConstraints<T>& constraints, const XExtractorBase<T>& extractor);

/// Knots of a clamped curve of the given order over breaks (distinct,
/// ascending): order - 1 knots at the first break, every interval cut into
/// floor(length / spanLength) + 1 equal spans (so each is shorter than
/// spanLength and every interval has one), and order knots at the last.
template <class T>
KQP::Vector<T> knotsOverBreaks(const KQP::Vector<T>& breaks, T spanLength, uint32_t order);

/// hard[i] = 1 and weights[i] = kHardPointWeight for every negative weight,
/// hard[i] = 0 for the others; hard has the size of weights.
template <class T>
void markHardPoints(KQP::Vector<T>& weights, KQP::Vector<int>& hard);

/// Makes the fitted curve interpolate every hard data point of derivative
/// order 0, in data order: one at the first or the last knot sets the end
/// control point to its value (a later one at the same end wins); an interior
/// one raises its parameter to a knot of multiplicity degree and sets the
/// control point the curve passes through there. A parameter that already
/// has that multiplicity (an earlier hard point there) is left as it is.
/// Hard points of other derivative orders stay fitted, not exact: their
/// values are not points of the curve.
template <class T>
void interpolateHardPoints(KQP::BSplineCurve<T>& curve, const KQP::Matrix<T>& values, const KQP::Vector<int>& ders,
                           const KQP::Vector<T>& parameters, const KQP::Vector<int>& hard);

/// The weighted least-squares fit of the curve's control points over its
/// own knots, exact at the hard points: negative weights are marked in hard
/// and weigh kHardPointWeight; on success the curve takes the fitted
/// control points, updateLine is written to standard output and the hard
/// position points are interpolated. On failure the curve is unchanged.
/// Returns the solver's status.
template <class T>
typename KQP::BSplineSolver<T>::Status fitExactAtHardPoints(KQP::BSplineCurve<T>& curve, const KQP::Matrix<T>& values,
                                                            const KQP::Vector<int>& ders,
                                                            const KQP::Vector<T>& parameters, KQP::Vector<T>& weights,
                                                            KQP::Vector<int>& hard, const char* updateLine);

/// A stretch [u0, u1] of a curve to be redrawn: the curve's control points
/// at both ends (its values there when the ends are knots of multiplicity
/// degree, or the clamped ends) and the knots and control points kept
/// before and after it.
template <class T>
struct CurveSegmentBounds {
    T u0, u1;
    KQP::Vector<T> p0, p1;
    KQP::Vector<T> leftKnots, rightKnots;
    KQP::Matrix<T> leftPoints, rightPoints;
};

template <class T>
CurveSegmentBounds<T> curveSegmentBounds(const KQP::BSplineCurve<T>& curve, T u0, T u1);

/// The curve becomes the kept part before, the piece (clamped on [u0, u1],
/// of the curve's order and dimension) and the kept part after: the piece's
/// knots without its first and last stand between the kept knots.
template <class T>
void spliceCurveSegment(KQP::BSplineCurve<T>& curve, const CurveSegmentBounds<T>& bounds,
                        const KQP::BSplineCurve<T>& piece);

/// Walks the hard position constraints in frame order and hands every
/// labelled stretch to replace(f0, f1, mode, argument): from an open begin
/// label to the next end label (whose mode and argument count); an end that
/// is also a begin opens the next stretch, a later begin replaces an open
/// one. replace returns false to stop the walk.
template <class T, class Replace>
void forEachLabelledSegment(const XFilterConstraints<T>& constraints, Replace&& replace)
{
    const uint32_t n = constraints.getNumConstraints();
    KQP::Vector<int> flags(n), ders(n);
    KQP::Vector<T> args(n), weights(n), frames(n);
    KQP::Matrix<T> values(n, constraints.getDims());
    constraints.sortConstraints(flags, args, ders, weights, frames, values);
    int open = -1;
    for (uint32_t i = 0; i < n; ++i) {
        if (!(weights[i] < T(0)) || ders[i] != 0)
            continue;
        const XFilterConstraintFlags flag(static_cast<uint32_t>(flags[i]));
        if (open != -1 && flag.getEndLabelFlag()) {
            if (!replace(frames[uint32_t(open)], frames[i], flag.getReplaceSegmentMode(), args[i]))
                return;
            open = flag.getBeginLabelFlag() ? int(i) : -1;
        } else if (flag.getBeginLabelFlag()) {
            open = int(i);
        }
    }
}

/// The curve becomes a copy of source (the curve has no assignment).
template <class T>
void replaceCurve(KQP::BSplineCurve<T>& curve, const KQP::BSplineCurve<T>& source)
{
    KQP::BSplineCurve<T> copy(source);
    curve.swap(copy);
}

} // namespace KQXMotionFilter
