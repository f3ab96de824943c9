// Resampling a curve into evenly spaced linear keys, and fitting a sampled
// curve back to a few spline keys through SamplesFitter_simpleFit.

#include "core/animation/XAnimation.h"

#include "core/animation/SamplesFitter_simpleFit.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"

#include <cmath>

namespace KQX {

namespace {

/// The float keys of a curve, one column per key array, in array order.
struct KeyColumns {
    KQutils::Vector<float> inputs, outputs, inTangentsX, inTangentsY, outTangentsX, outTangentsY;
    KQutils::Vector<int> interpolations, continuities;

    void append(float input, float output, float inX, float inY, float outX, float outY, int interpolation,
                int continuity)
    {
        inputs.push_back(input);
        outputs.push_back(output);
        inTangentsX.push_back(inX);
        inTangentsY.push_back(inY);
        outTangentsX.push_back(outX);
        outTangentsY.push_back(outY);
        interpolations.push_back(interpolation);
        continuities.push_back(continuity);
    }
};

/// Replaces the eight float key arrays of the curve by the columns.
void writeKeys(const XAnimation& curve, const KeyColumns& keys)
{
    curve.KeyframeInTangentsX().SetFloat(keys.inTangentsX);
    curve.KeyframeInTangentsY().SetFloat(keys.inTangentsY);
    curve.KeyframeInputValues().SetFloat(keys.inputs);
    curve.KeyframeOutputValues().SetFloat(keys.outputs);
    curve.KeyframeOutTangentsX().SetFloat(keys.outTangentsX);
    curve.KeyframeOutTangentsY().SetFloat(keys.outTangentsY);
    curve.KeyframeInterpolations().SetEnumeration(keys.interpolations);
    curve.KeyframeContinuities().SetEnumeration(keys.continuities);
}

} // namespace

// Setting the samples one key at a time (SetKeyframe) looks every new
// input up among the keys already made: quadratic in the samples. The
// inputs ascend, so an input equal to an earlier one can only equal the
// last, and setting it again only replaces that key's output; this builds
// the arrays that way in one pass and writes each once. It is tested to
// agree with clearing the curve and setting each sample.
bool XAnimation::UniformSampling(int n)
{
    sg::AnimationNode* node = animationNode();
    // Outside a scene keys cannot be made (XKeyframe::Create), so the curve
    // would only be emptied: refused like a rotation curve.
    // A curve without keys has no range to sample: it would end with one
    // key at input 0.
    if (n < 2 || !node || !isFloatCurve() || !Database().IsScene() || KeyframeCount() == 0)
        return false;
    XChangeBlock block(Database(), std::wstring());
    const int m = n + 1;
    const double minX = KeyframeMinX().Float();
    const double maxX = KeyframeMaxX().Float();
    KeyColumns keys;
    for (int i = 0; i < m; ++i) {
        const float x = static_cast<float>((maxX - minX) * i / (m - 1) + minX);
        float y = 0.0f;
        node->compute(x, y);
        if (!keys.inputs.empty() && keys.inputs.back() == x)
            keys.outputs.back() = y;
        else
            keys.append(x, y, 0.0f, 0.0f, 0.0f, 0.0f, LinearInterpolation, LinearContinuity);
    }
    ClearAnimation();
    writeKeys(*this, keys);
    IsCurveSampled().SetBoolean(true);
    return true;
}

bool XAnimation::FitSampledCurve(int n, float tolerance, int refinementLimit, int maxSamplesPerSegment,
                                 int reparameterisations, float flatness)
{
    if (!animationNode() || !isFloatCurve())
        return false;
    if (!IsCurveSampled().Boolean() && n < 2) {
        XApplication::Instance().LogWarning(
            L"Fitting impossible as the curve is not sampled and it is specified not to be re-sampled.");
        return false;
    }
    if (!SamplesFitter_simpleFit::acceptsSettings(tolerance, refinementLimit, maxSamplesPerSegment))
        return false;
    if (KeyframeCount() == 0 || (n >= 2 && !Database().IsScene()))
        return false;
    XChangeBlock block(Database(), std::wstring());
    if (n >= 2)
        UniformSampling(n);

    // Thinning: a key is kept when its output differs by more than the
    // flatness from the last key kept; the first and the last key always
    // stay, so a final flat run still ends the curve where the keys end.
    KQutils::Vector<float> inputs, outputs;
    KeyframeInputValues().Floats(inputs);
    KeyframeOutputValues().Floats(outputs);
    const std::size_t count = std::min(inputs.size(), outputs.size());
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < count; ++i)
        if (i == 0 || i + 1 == count || std::fabs(outputs[kept.back()] - outputs[i]) > flatness)
            kept.push_back(i);

    KQP::Matrix<double> samples(static_cast<uint32_t>(kept.size()), 2);
    for (std::size_t r = 0; r < kept.size(); ++r) {
        samples.element(static_cast<uint32_t>(r), 0) = inputs[kept[r]];
        samples.element(static_cast<uint32_t>(r), 1) = outputs[kept[r]];
    }
    SamplesFitter_simpleFit fitter;
    if (!fitter.fit(samples, tolerance, refinementLimit, maxSamplesPerSegment, reparameterisations))
        return false;

    // One spline key per break point; its tangents are the neighbouring
    // control points relative to it, read along the chain.
    KeyColumns keys;
    const int breaks = fitter.getBreakPointsNum();
    unsigned next = 0;
    KQP::Vector<double> before(2, 0.0), point(2, 0.0), after(2, 0.0);
    for (int b = 0; b < breaks; ++b) {
        if (b > 0)
            fitter.getControlPoint(next++, before);
        fitter.getControlPoint(next++, point);
        if (b < breaks - 1)
            fitter.getControlPoint(next++, after);
        const bool hasIn = b > 0;
        const bool hasOut = b < breaks - 1;
        keys.append(static_cast<float>(point[0]), static_cast<float>(point[1]),
                    hasIn ? static_cast<float>(before[0] - point[0]) : 0.0f,
                    hasIn ? static_cast<float>(before[1] - point[1]) : 0.0f,
                    hasOut ? static_cast<float>(after[0] - point[0]) : 0.0f,
                    hasOut ? static_cast<float>(after[1] - point[1]) : 0.0f, SplineInterpolation,
                    LinearCoupledContinuity);
    }
    writeKeys(*this, keys);
    IsCurveSampled().SetBoolean(false);
    return true;
}

} // namespace KQX
