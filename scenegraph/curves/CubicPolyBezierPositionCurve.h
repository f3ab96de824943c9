#pragma once
/// \file
/// sg::CubicPolyBezier_positionCurve: a piecewise cubic Bezier curve of
/// positions through n keys, its arc-length table and picking under a view
/// ray.
///
/// Layout: the parameter runs from 0 to n - 1 and key k sits at parameter k.
/// Control point 3k is key k, 3k + 1 its outgoing handle and 3k - 1 its
/// incoming handle, so span k uses control points 3k to 3k + 3. A curve of
/// n >= 2 keys has 3n - 2 control points, one of a single key 2 and one of
/// no keys none.
///
/// Picking projects the control points onto a plane and asks the
/// projected curve, a B-spline that is exactly the projected poly-Bezier
/// curve, for the parameter nearest to the projected ray point. The
/// projected curve exists only while a pick runs.
///
/// Failures answer false (or -1 for the parameter of a pick); nothing is
/// logged and nothing is thrown.

#include "numerics/Math3D.h"
#include "scenegraph/curves/CubicPolyBezierBaseCurve.h"

#include <memory>
#include <vector>

namespace KQP {
template <class T>
class BSplineCurve;
} // namespace KQP

namespace sg {

class CubicPolyBezier_positionCurve : public CubicPolyBezier_baseCurve {
public:
    /// A curve of keyCount keys; control points sized as above, all zero
    /// until set.
    explicit CubicPolyBezier_positionCurve(unsigned int keyCount);
    /// Not copyable or movable: the node that builds a curve owns it where
    /// it was made.
    CubicPolyBezier_positionCurve(const CubicPolyBezier_positionCurve&) = delete;
    CubicPolyBezier_positionCurve& operator=(const CubicPolyBezier_positionCurve&) = delete;
    ~CubicPolyBezier_positionCurve() override;

    /// Stores all four floats of point at control point index; false for an
    /// index past the control points.
    bool setControlPoint(unsigned int index, const KQP::Vector3& point);

    /// The curve's point at t into out. At a key, that key's control point
    /// (all four floats); between keys, the span's cubic Bezier value with
    /// w = 0. False, out untouched, for fewer than 2 keys and for t outside
    /// [0, n - 1] or not a number.
    bool evaluate(float t, KQP::Vector3& out) const;

    /// Replaces the table with the arc-length fractions of the curve: per
    /// span, parameter steps of at most 0.1, halved until the two half-chords
    /// of a step exceed its chord by no more than tolerance, each accepted
    /// step adding its two half-chords. totalLength receives the summed
    /// length; every value is then divided by it. False, table and length
    /// untouched, for fewer than 2 keys, a negative (or not-a-number)
    /// tolerance, and a curve whose length is zero (all control points in one
    /// place) or not finite.
    bool computeArcLengthMap(ArcLengthTable& table, float& totalLength, float tolerance) const;

    /// Parameter of the curve point nearest to the ray along viewDirection
    /// through rayPoint, as seen in a parallel projection. On entry, the
    /// integer part of t is the number of samples per span of the search
    /// (0 or less counts as 1); on return t is a curve parameter, or -1 for a
    /// curve of fewer than 2 keys.
    void findRayClosestPointOnCurveParallelProjection(const KQP::Vector3& viewDirection, const KQP::Vector3& rayPoint,
                                                      float& t);
    /// The same for a perspective projection from eye with the view plane's
    /// normal viewDirection.
    void findRayClosestPointOnCurvePerspectiveProjection(const KQP::Vector3& viewDirection, const KQP::Vector3& eye,
                                                         const KQP::Vector3& rayPoint, float& t);

protected:
    /// Replaces the projected curve with the control points projected along
    /// direction onto the plane through planePoint with normal planeNormal.
    /// No curve for fewer than 2 keys.
    void createParallelProjectedCurve(const KQP::Vector3& planePoint, const KQP::Vector3& planeNormal,
                                      const KQP::Vector3& direction);
    /// The same with the projection from eye.
    void createPerspectiveProjectedCurve(const KQP::Vector3& planePoint, const KQP::Vector3& planeNormal,
                                         const KQP::Vector3& eye);
    /// Deletes the projected curve, if any.
    void deleteProjectedCurve();
    /// The projected curve, null outside a pick.
    const KQP::BSplineCurve<double>* getProjectedCurve() const { return m_projectedCurve.get(); }

    /// point + direction (N.(P0 - point)) / (N.direction), w = 0.
    static void parallelProjectPoint(const KQP::Vector3& planePoint, const KQP::Vector3& planeNormal,
                                     const KQP::Vector3& direction, const KQP::Vector3& point, KQP::Vector3& out);
    /// Where the line from eye through point meets the plane, w = 0.
    static void perspectiveProjectPoint(const KQP::Vector3& planePoint, const KQP::Vector3& planeNormal,
                                        const KQP::Vector3& eye, const KQP::Vector3& point, KQP::Vector3& out);

private:
    /// Whether every control point has the same x, y and z (a curve of no
    /// length).
    bool controlPointsCoincide() const;
    /// Adds the accepted steps of one span to the table (values not yet
    /// divided by the total length).
    void addSpanLengths(unsigned int span, float tolerance, ArcLengthTable& table) const;
    template <class Projection>
    void createProjectedCurve(Projection project);
    /// The nearest parameter of the projected curve to the projected ray
    /// point, then deletes the curve.
    void pickOnProjectedCurve(const KQP::Vector3& projectedRayPoint, float& t);

    unsigned int m_keyCount;
    std::vector<KQP::Vector3> m_controlPoints;
    std::unique_ptr<KQP::BSplineCurve<double>> m_projectedCurve;
};

} // namespace sg
