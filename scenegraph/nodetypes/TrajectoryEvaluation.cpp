// Evaluation along a trajectory: the arc-length map between curve
// parameters and normalised arc length, positions with the infinity modes
// beyond the ends, orientations, picking with a view ray, and the node's
// compute of its curve matrices, timing handles and total length.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sg {

namespace {

/// Tolerance of the arc-length sampling, in scene units.
constexpr float kArcLengthTolerance = 0.0001f;
/// The step over which the curve matrices and timing handles measure the
/// end tangents of the linear infinity modes.
constexpr double kTangentStep = 0.01;

KQP::Vector3 zeroVector() { return KQP::Vector3(0.0f, 0.0f, 0.0f); }

/// Whether the integer value v is even; false for a value that is none.
bool isEven(double v) { return std::fmod(v, 2.0) == 0.0; }

} // namespace

// The arc-length map.

const ArcLengthTable& TrajectoryNode::getArcLengthMap()
{
    if (m_arcLengthsStale)
        rebuildArcLengthMap();
    return m_arcLengths;
}

void TrajectoryNode::rebuildArcLengthMap()
{
    float total = 0.0f;
    // A path of fewer than two keys, or of no length, has no map and length 0.
    if (!getHelperSpline_position().computeArcLengthMap(m_arcLengths, total, kArcLengthTolerance)) {
        m_arcLengths.clear();
        total = 0.0f;
    }
    m_arcLengthIndex = CubicPolyBezier_baseCurve::indexArcLengthMap(m_arcLengths);
    m_arcLengthsStale = false;
    option<MaxArcLength>()->setValue(total);
}

double TrajectoryNode::arcLengthMap(double u)
{
    return CubicPolyBezier_baseCurve::arcLengthMap(static_cast<float>(u), getArcLengthMap());
}

double TrajectoryNode::inverseArcLengthMap(double t)
{
    getArcLengthMap(); // rebuilds the index with the map
    return CubicPolyBezier_baseCurve::inverseArcLengthMap(static_cast<float>(t), m_arcLengthIndex);
}

// Positions.

bool TrajectoryNode::computePosition_parameter(double u, KQP::Vector3& out)
{
    out = zeroVector();
    const std::vector<int>& order = getTranslationKeysOrderArray();
    if (order.front() < 0)
        return false;
    const double first = (*m_translationKeys->getElement(unsigned(order.front()))->m_orderIndex)();
    const double last = (*m_translationKeys->getElement(unsigned(order.back()))->m_orderIndex)();
    if (!(first <= u && u <= last))
        return false;
    // The curve answers nothing for one key or u past its parameters; that
    // is a failure, not a position.
    if (getHelperSpline_position().evaluate(static_cast<float>(u), out))
        return true;
    out = zeroVector();
    return false;
}

bool TrajectoryNode::keysAtOnePoint(KQP::Vector3& out)
{
    // Two or more keys on one point make a path of no length: it has no
    // arc-length map, yet every position along it (a standing character's
    // path, say) is that point. One key alone is no path.
    const auto n = static_cast<int>(getTranslationKeysOrderArray().size());
    if (n < 2)
        return false;
    const KQP::Vector3 first = translationAt(0);
    for (int i = 1; i < n; ++i) {
        const KQP::Vector3 key = translationAt(i);
        if (key.x != first.x || key.y != first.y || key.z != first.z)
            return false;
    }
    out = first;
    return true;
}

bool TrajectoryNode::computePosition(double t, KQP::Vector3& out, double h)
{
    out = zeroVector();
    const std::vector<int>& order = getTranslationKeysOrderArray();
    if (order.front() < 0)
        return false;
    if (getArcLengthMap().size() < 2)
        return keysAtOnePoint(out);
    const auto evaluateAt = [&](double x) { return computePosition_parameter(inverseArcLengthMap(x), out); };
    if (0.0 <= t && t <= 1.0)
        return evaluateAt(t);

    const int n = static_cast<int>(getTranslationKeysOrderArray().size());
    const KQP::Vector3 firstPoint = translationAt(0);
    const KQP::Vector3 lastPoint = translationAt(n - 1);
    const double length = (*option<MaxArcLength>())();
    const KQP::Vector3 span = lastPoint - firstPoint;

    if (t < 0.0) {
        switch ((*option<PreInfinity>())()) {
        case Linear: {
            // Runs on along the first key's tangent; a first segment of no
            // length gives no direction, so the path holds its end there.
            KQP::Vector3 handle;
            const double s = arcLengthMap(h);
            out = firstPoint;
            if (getTranslationOutputTangentControlPoint(0, handle) && s > 0.0) {
                const KQP::Vector3 velocity = (handle - firstPoint) * static_cast<float>(h / s);
                out = firstPoint + velocity * static_cast<float>(t * length);
            }
            return true;
        }
        case Cyclic:
            return evaluateAt(t - std::floor(t));
        case ReverseCyclic:
            return isEven(std::ceil(t)) ? evaluateAt(std::ceil(t) - t) : evaluateAt(t - std::floor(t));
        case OffsetCyclic:
            if (!evaluateAt(t - std::floor(t))) {
                out = zeroVector();
                return false;
            }
            out = out + span * static_cast<float>(std::floor(t));
            return true;
        default:
            out = firstPoint;
            return true;
        }
    }
    if (t > 1.0) {
        switch ((*option<PostInfinity>())()) {
        case Linear: {
            KQP::Vector3 handle;
            const double rest = 1.0 - arcLengthMap((n - 1) - h);
            out = lastPoint;
            if (getTranslationInputTangentControlPoint(n - 1, handle) && rest > 0.0 && rest <= 1.0) {
                const KQP::Vector3 velocity = (lastPoint - handle) * static_cast<float>(h / rest);
                out = lastPoint + velocity * static_cast<float>((t - 1.0) * length);
            }
            return true;
        }
        case Cyclic:
            return evaluateAt(t - std::floor(t));
        case ReverseCyclic:
            return isEven(std::floor(t - 1.0)) ? evaluateAt(1.0 - (t - std::floor(t))) : evaluateAt(t - std::floor(t));
        case OffsetCyclic:
            if (!evaluateAt(t - std::floor(t))) {
                out = zeroVector();
                return false;
            }
            out = out + span * static_cast<float>(std::floor(t - 1.0) + 1.0);
            return true;
        default:
            out = lastPoint;
            return true;
        }
    }
    return false; // t is not a number
}

// Orientations.

bool TrajectoryNode::computeRotation(double t, KQP::Quat& out)
{
    const int m = static_cast<int>(getRotationKeysOrderArray().front() < 0 ? 0 : getRotationKeysOrderArray().size());
    if (m == 0) {
        out = KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f);
        return false;
    }
    out = rotationAt(0);
    if (m == 1)
        return false;
    const double firstLength = arcLengthMap((*rotationKeyAt(0).m_attachPoint)());
    const double lastLength = arcLengthMap((*rotationKeyAt(m - 1).m_attachPoint)());
    if (t < firstLength)
        return false;
    if (t > lastLength) {
        out = rotationAt(m - 1);
        return false;
    }
    KQP::Quat value;
    if (!getHelperSpline_quaternion().evaluate(static_cast<float>(t), value))
        return false;
    out = value;
    return true;
}

// Picking.

void TrajectoryNode::findRaysClosestPointOnCurveParallelProjection(const KQP::Vector3& viewDirection,
                                                                   const KQP::Vector3& rayPoint, float& out)
{
    float u = 0.0f; // the curve's own search start
    getHelperSpline_position().findRayClosestPointOnCurveParallelProjection(viewDirection, rayPoint, u);
    out = static_cast<float>(arcLengthMap(u));
}

void TrajectoryNode::findRaysClosestPointOnCurvePerspectiveProjection(const KQP::Vector3& viewDirection,
                                                                      const KQP::Vector3& eye,
                                                                      const KQP::Vector3& rayPoint, float& out)
{
    float u = 0.0f;
    getHelperSpline_position().findRayClosestPointOnCurvePerspectiveProjection(viewDirection, eye, rayPoint, u);
    out = static_cast<float>(arcLengthMap(u));
}

// Compute.

void TrajectoryNode::compute(db::Attribute* attribute)
{
    TransformNode::compute(attribute);
    if (attribute == option<LocalCurveMatrix>() || attribute == option<WorldCurveMatrix>())
        computeCurveMatrices();
    else if (attribute == m_timingPositions)
        computeTimingPositions();
    else if (attribute == m_timingTimes)
        computeTimingTimes();
    else if (attribute == option<MaxArcLength>() && m_arcLengthsStale)
        rebuildArcLengthMap();
}

void TrajectoryNode::computeCurveMatrices()
{
    const double t = (*option<InputValue>())();
    KQP::Vector3 position;
    KQP::Quat rotation;
    computePosition(t, position, kTangentStep);
    computeRotation(t, rotation);
    KQP::Matrix34 local(rotation);
    local.translation() = position;
    local.translation().w = 1.0f;
    option<LocalCurveMatrix>()->setValue(local);
    option<WorldCurveMatrix>()->setValue(local * getWorldMatrixAttribute().getValue());
}

void TrajectoryNode::computeTimingTimes()
{
    // A negative count asks for no handles.
    const int count = std::max((*option<TimingHandlesNumber>())(), 0);
    const float first = (*option<TimingCurveFirstKeyTime>())();
    const float last = (*option<TimingCurveLastKeyTime>())();
    // One handle sits at the first time; the step needs two.
    const auto step = count > 1 ? static_cast<float>((double(last) - double(first)) / (count - 1)) : 0.0f;
    std::vector<float> times(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        times[static_cast<std::size_t>(i)] = first + static_cast<float>(i) * step;
    m_timingTimes->setValue(times);
}

void TrajectoryNode::computeTimingPositions()
{
    const int count = std::max((*option<TimingHandlesNumber>())(), 0);
    const std::vector<float> times = m_timingTimes->getValue();
    std::vector<KQP::Vector3> positions(static_cast<std::size_t>(count), zeroVector());
    const std::size_t evaluated = std::min(positions.size(), times.size());
    for (std::size_t i = 0; i < evaluated; ++i)
        computePosition(times[i], positions[i], kTangentStep);
    m_timingPositions->setValue(positions);
}

} // namespace sg
