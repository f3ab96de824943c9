// Resampling a trajectory's translation curve (uniformly or adaptively in
// arc length), converting a sampled curve to an editable spline, and fitting
// a sampled curve with few spline keys through the two sample fitters.
//
// Every rebuild of the key array carries the rotation keys along: their
// attach points are curve parameters counted in keys, which designate other
// places once the number of keys changes, so each is mapped to its arc
// length before the rebuild and back to a parameter after it.

#include "core/animation/XTrajectory.h"

#include "core/animation/SamplesFitter_multiFit.h"
#include "core/animation/SamplesFitter_simpleFit.h"
#include "core/animation/TrajectoryKeys.h"
#include "core/application/XApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KQX {

namespace {

using sg::KeyContinuity;
using sg::KeyInterpolation;

/// The smallest step the adaptive walk halves to before it accepts a
/// candidate that no chord reaches within the tolerance.
constexpr double MinimumAdaptiveStep = 1.0 / 65536.0;

/// The inversion and break tolerances of the multi-segment fit.
constexpr double MultiFitInversionTolerance = 0.001;
constexpr double MultiFitBreakTolerance = 1e-12;

/// The limits the single-pass fitter's counts are clamped to.
constexpr int MaxSimpleFitRefinements = 64;
constexpr int MaxSimpleFitReparameterisations = 64;

/// The arc lengths of the rotation keys' attach points, taken before the
/// translation keys are rebuilt and written back as parameters of the new
/// curve by `restore`.
class AttachPointsByArcLength {
public:
    explicit AttachPointsByArcLength(sg::TrajectoryNode& node) : m_node(node)
    {
        sg::RotationKeyframeArray& keys = node.getRotationKeyframes();
        m_arcLengths.reserve(keys.size());
        for (unsigned i = 0; i < keys.size(); ++i)
            m_arcLengths.push_back(node.arcLengthMap((*keys[i]->m_attachPoint)()));
    }

    void restore() const
    {
        sg::RotationKeyframeArray& keys = m_node.getRotationKeyframes();
        const double lastParameter = std::max(0, m_node.getTranslationKeyframeNum() - 1);
        for (unsigned i = 0; i < keys.size() && i < m_arcLengths.size(); ++i) {
            const double s = m_arcLengths[i];
            if (!(s >= 0.0))
                continue;
            const double parameter = std::clamp(m_node.inverseArcLengthMap(std::min(s, 1.0)), 0.0, lastParameter);
            keys[i]->m_attachPoint->setValue(static_cast<float>(parameter));
        }
    }

private:
    sg::TrajectoryNode& m_node;
    std::vector<double> m_arcLengths;
};

/// The translations of the keys in curve order, keeping the first and each
/// one further than `minDistance` from its predecessor in curve order (kept
/// or not).
KQP::Matrix<double> filteredSamples(sg::TrajectoryNode& node, float minDistance)
{
    const std::vector<int> order = node.getTranslationKeysOrderArray();
    sg::TranslationKeyframeArray& keys = node.getTranslationKeyframes();
    std::vector<KQP::Vector3> kept;
    kept.reserve(order.size());
    KQP::Vector3 previous(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] < 0)
            continue;
        const KQP::Vector3 p = (*keys[static_cast<unsigned>(order[i])]->m_translation)();
        if (i == 0 || (p - previous).magnitude() > minDistance)
            kept.push_back(p);
        previous = p;
    }
    KQP::Matrix<double> samples(static_cast<uint32_t>(kept.size()), 3);
    for (uint32_t r = 0; r < samples.numRows(); ++r) {
        samples.element(r, 0) = kept[r].x;
        samples.element(r, 1) = kept[r].y;
        samples.element(r, 2) = kept[r].z;
    }
    return samples;
}

/// The chain entry `index` of a fitter, in single precision.
template <class Fitter>
KQP::Vector3 controlPoint(const Fitter& fitter, unsigned index)
{
    KQP::Vector<double> p(3, 0.0);
    fitter.getControlPoint(index, p);
    return KQP::Vector3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

/// Replaces the translation keys by one "spline" key per break point of the
/// fitter, with the fitter's control points and the given continuity.
template <class Fitter>
void rebuildFromFitter(sg::TrajectoryNode& node, const Fitter& fitter, KeyContinuity continuity)
{
    const int breaks = fitter.getBreakPointsNum();
    sg::TranslationKeyframeArray& keys = node.getTranslationKeyframes();
    keys.resize(0);
    unsigned index = 0;
    for (int k = 0; k < breaks; ++k) {
        sg::TranslationKeyframeAttribute* key = keys.add(false);
        if (!key)
            return;
        key->m_orderIndex->setValue(k);
        if (k > 0)
            key->m_inputTangentControlPoint->setValue(controlPoint(fitter, index++));
        key->m_translation->setValue(controlPoint(fitter, index++));
        if (k < breaks - 1)
            key->m_outputTangentControlPoint->setValue(controlPoint(fitter, index++));
        key->m_interpolationType->setValue(static_cast<int>(KeyInterpolation::Spline));
        key->m_continuityType->setValue(static_cast<int>(continuity));
    }
}

} // namespace

bool XTrajectory::UniformSampling(int segments)
{
    sg::TrajectoryNode* node = editableNode();
    if (!node || segments < 2 || node->getTranslationKeyframeNum() == 0)
        return false;
    segments = std::min(segments, MaxSamplingSegments);
    XChangeBlock block(Database(), std::wstring());
    const int count = segments + 1;
    std::vector<XVector3> positions(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ComputePosition(std::min(1.0f, static_cast<float>(i) / static_cast<float>(count - 1)),
                        positions[static_cast<size_t>(i)]);

    const AttachPointsByArcLength attachPoints(*node);
    node->getTranslationKeyframes().resize(0);
    for (const XVector3& p : positions)
        AppendTranslationKeyframe(p);
    IsTranslationCurveSampled().SetBoolean(true);
    attachPoints.restore();
    return true;
}

bool XTrajectory::AdaptiveSampling(float tolerance, int minSegments, int testSamples, int refinements)
{
    sg::TrajectoryNode* node = editableNode();
    if (!node || !(tolerance > 0.0f) || minSegments < 1 || testSamples < 1 || refinements < 1 ||
        node->getTranslationKeyframeNum() == 0)
        return false;
    minSegments = std::min(minSegments, MaxSamplingSegments);
    testSamples = std::min(testSamples, MaxTestSamples);
    refinements = std::min(refinements, MaxRefinementIterations);
    XChangeBlock block(Database(), std::wstring());

    const auto position = [this](double s) {
        XVector3 p;
        ComputePosition(static_cast<float>(s), p);
        return p.AsVector();
    };
    const double step = 1.0 / minSegments;
    // The end of the step from `from`. A start on the grid of steps ends at
    // the next grid point, computed from its index: adding 1/n n times stays
    // below 1 in floating point (ten steps of 0.1 end at 0.9999999999999999),
    // which would add a last step of no length and end with the last key
    // twice. An end within rounding of 1 is 1 for the same reason.
    const auto stepEnd = [&](double from) {
        const double index = std::round(from * minSegments);
        const double end = std::abs(from * minSegments - index) < 1e-9 ? (index + 1.0) / minSegments : from + step;
        return 1.0 - end < step * 1e-9 ? 1.0 : end;
    };
    double s0 = 0.0;
    double s1 = stepEnd(s0);
    std::vector<KQP::Vector3> samples{position(0.0), KQP::Vector3(0.0f, 0.0f, 0.0f)};
    double lo = s0;
    double hi = s1;
    bool accepted = false;
    int iterations = 0;
    for (;;) {
        const KQP::Vector3 end = position(s1);
        const KQP::Vector3 start = samples[samples.size() - 2];
        bool passes = true;
        for (int j = 1; j <= testSamples && passes; ++j) {
            const double f = static_cast<double>(j) / (testSamples + 1);
            const KQP::Vector3 chordPoint = start + (end - start) * static_cast<float>(f);
            passes = (chordPoint - position(s0 + f * (s1 - s0))).magnitude() <= tolerance;
        }
        // No chord reaches within the tolerance (below the positions'
        // rounding): the shortest candidate is accepted so the walk moves on.
        if (!passes && !accepted && s1 - s0 <= MinimumAdaptiveStep)
            passes = true;
        if (passes) {
            samples.back() = end;
            accepted = true;
            lo = s1;
        } else {
            hi = s1;
        }
        if (accepted)
            ++iterations;
        if (lo >= 1.0)
            break;
        if (iterations < refinements) {
            s1 = (lo + hi) / 2.0;
            continue;
        }
        s0 = lo;
        s1 = stepEnd(s0);
        lo = s0;
        hi = s1;
        samples.emplace_back(0.0f, 0.0f, 0.0f);
        accepted = false;
        iterations = 0;
    }

    const AttachPointsByArcLength attachPoints(*node);
    node->getTranslationKeyframes().resize(0);
    for (const KQP::Vector3& p : samples)
        AppendTranslationKeyframe(XVector3(p));
    IsTranslationCurveSampled().SetBoolean(true);
    attachPoints.restore();
    return true;
}

bool XTrajectory::ToSpline()
{
    sg::TrajectoryNode* node = editableNode();
    if (!node || !IsTranslationCurveSampled().Boolean())
        return false;
    XChangeBlock block(Database(), std::wstring());
    sg::TranslationKeyframeArray& keys = node->getTranslationKeyframes();
    const trajectory::OrderLookup lookup(keys);
    // All derived points are read from the sampled form before any key
    // changes, as the derivation reads the neighbours' interpolation.
    struct Derived {
        bool hasInput;
        KQP::Vector3 input;
        bool hasOutput;
        KQP::Vector3 output;
    };
    const int count = node->getTranslationKeyframeNum();
    std::vector<Derived> derived(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Derived& d = derived[static_cast<size_t>(i)];
        d.hasInput = node->getTranslationInputTangentControlPoint(i, d.input);
        d.hasOutput = node->getTranslationOutputTangentControlPoint(i, d.output);
    }
    for (int i = 0; i < count; ++i) {
        const int element = lookup.element(i);
        if (element < 0)
            continue;
        sg::TranslationKeyframeAttribute& key = *keys[static_cast<unsigned>(element)];
        const Derived& d = derived[static_cast<size_t>(i)];
        if (d.hasInput)
            key.m_inputTangentControlPoint->setValue(d.input);
        if (d.hasOutput)
            key.m_outputTangentControlPoint->setValue(d.output);
        key.m_interpolationType->setValue(static_cast<int>(KeyInterpolation::Spline));
        key.m_continuityType->setValue(static_cast<int>(KeyContinuity::LinearCoupled));
    }
    IsTranslationCurveSampled().SetBoolean(false);
    return true;
}

bool XTrajectory::FitSampledCurveTranslation(int preprocessingSegments, float tolerance,
                                             int maxRefinementIterations, int maxSamplesToFit, int refinementSteps,
                                             float minDistance)
{
    sg::TrajectoryNode* node = editableNode();
    if (!node)
        return false;
    if (!IsTranslationCurveSampled().Boolean() && preprocessingSegments < 2) {
        XApplication::Instance().LogWarning(
            L"Fitting impossible as the trajectory is not sampled and it is specified not to be re-sampled.");
        return false;
    }
    const int refinementLimit = std::min(maxRefinementIterations, MaxSimpleFitRefinements);
    // Settings the fitter refuses are refused before the path is resampled:
    // a refused fit changes nothing.
    if (node->getTranslationKeyframeNum() == 0 ||
        !SamplesFitter_simpleFit::acceptsSettings(tolerance, refinementLimit, maxSamplesToFit))
        return false;
    XChangeBlock block(Database(), std::wstring());
    if (preprocessingSegments >= 2 && !UniformSampling(preprocessingSegments))
        return false;
    SamplesFitter_simpleFit fitter;
    if (!fitter.fit(filteredSamples(*node, minDistance), tolerance, refinementLimit, maxSamplesToFit,
                    std::min(refinementSteps, MaxSimpleFitReparameterisations)))
        return false;
    const AttachPointsByArcLength attachPoints(*node);
    rebuildFromFitter(*node, fitter, KeyContinuity::Linear);
    IsTranslationCurveSampled().SetBoolean(false);
    attachPoints.restore();
    return true;
}

bool XTrajectory::FitSampledCurveTranslation(int segments, int window, float minDistance)
{
    sg::TrajectoryNode* node = editableNode();
    if (!node)
        return false;
    XChangeBlock block(Database(), std::wstring());
    if (!IsTranslationCurveSampled().Boolean() || node->getTranslationKeyframeNum() == 0)
        return false;
    const KQP::Matrix<double> samples = filteredSamples(*node, minDistance);
    KQP::Vector<double> parameters(samples.numRows());
    for (uint32_t i = 0; i < parameters.size(); ++i)
        parameters[i] = static_cast<double>(i);
    return fitSampledCurveTranslation_sharedCode(samples, parameters, segments, window);
}

bool XTrajectory::FitSampledCurveTranslation_interactive(const KQP::Vector<double>& parameters,
                                                         const KQP::Matrix<double>& samples, int segments,
                                                         int window, float)
{
    if (!editableNode())
        return false;
    XChangeBlock block(Database(), std::wstring());
    return fitSampledCurveTranslation_sharedCode(samples, parameters, segments, window);
}

bool XTrajectory::fitSampledCurveTranslation_sharedCode(const KQP::Matrix<double>& samples,
                                                        const KQP::Vector<double>& parameters, int segments,
                                                        int window)
{
    sg::TrajectoryNode* node = editableNode();
    if (!node || samples.numColumns() != 3)
        return false;
    SamplesFitter_multiFit fitter;
    if (!fitter.superSegmentFit(samples, parameters, segments, window, MultiFitInversionTolerance,
                                MultiFitBreakTolerance))
        return false;
    XChangeBlock block(Database(), std::wstring());
    const AttachPointsByArcLength attachPoints(*node);
    rebuildFromFitter(*node, fitter, KeyContinuity::LinearCoupled);
    // The new curve is a spline: its arc lengths are those of the stored
    // control points, so the flag changes before the attach points map back.
    IsTranslationCurveSampled().SetBoolean(false);
    attachPoints.restore();
    return true;
}

} // namespace KQX
