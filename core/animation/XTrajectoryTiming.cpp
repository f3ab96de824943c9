// Timing edits: sliding and scaling the normalised arc lengths of the
// timing curve's keys over a stretch of time. The stretch is given by the
// timing handles, instants spread evenly over the timing curve, each with a
// weight; a key between two handles takes the Catmull-Rom curve through the
// handle weights at its time.

#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"

#include "core/application/XApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace KQX {

namespace {

const wchar_t* const TimingNotSampled = L"The time curve needs to be sampled for this function to work.";

/// The handle weights spread over the timing span: weight(u) at a key whose
/// time lies u handle spacings after the first handle.
class HandleWeightCurve {
public:
    /// Empty when the weights cannot be spread: fewer than two handles or
    /// weights, or a span that is not positive and finite.
    static std::optional<HandleWeightCurve> make(const KQutils::Vector<float>& weights, int handles, float first,
                                                 float last)
    {
        if (handles < 2 || weights.size() < std::size_t(handles) || !std::isfinite(first) || !std::isfinite(last) ||
            !(last > first))
            return std::nullopt;
        return HandleWeightCurve(weights, handles, first, (double(last) - double(first)) / (handles - 1));
    }

    /// The key weight at time t; 0 outside the span.
    float at(float t) const
    {
        const double u = (double(t) - m_first) / m_spacing;
        const double lastHandle = double(m_handles - 1);
        if (!(u >= 0.0 && u <= lastHandle))
            return 0.0f;
        const double whole = std::floor(u);
        const int a = int(whole);
        if (u == whole)
            return weight(a);
        const int b = a + 1;
        const double s = u - whole;
        const double wa = weight(a);
        const double wb = weight(b);
        // Catmull-Rom inner control points, one-sided at the first and last handle.
        const double p1 = a == 0 ? wa + (wb - wa) / 3.0 : wa + (wb - weight(a - 1)) / 6.0;
        const double p2 = b == m_handles - 1 ? wb - (wb - wa) / 3.0 : wb - (weight(b + 1) - wa) / 6.0;
        const double r = 1.0 - s;
        return float(r * r * r * wa + 3.0 * s * r * r * p1 + 3.0 * s * s * r * p2 + s * s * s * wb);
    }

private:
    HandleWeightCurve(const KQutils::Vector<float>& weights, int handles, double first, double spacing)
        : m_weights(weights), m_handles(handles), m_first(first), m_spacing(spacing)
    {
    }
    double weight(int h) const { return m_weights[std::size_t(h)]; }

    const KQutils::Vector<float>& m_weights;
    int m_handles;
    double m_first;
    double m_spacing;
};

KQutils::Vector<float> floatsOf(const XAttribute& attribute)
{
    KQutils::Vector<float> values;
    attribute.Floats(values);
    return values;
}

bool allFinite(const KQutils::Vector<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool ascending(const KQutils::Vector<float>& values)
{
    for (std::size_t k = 1; k < values.size(); ++k)
        if (!(values[k - 1] <= values[k]))
            return false;
    return true;
}

/// The timing curve when "InputValue" is connected and the curve sampled;
/// the warning when it is not sampled.
std::optional<XAnimation> sampledTimingCurve(const XTrajectory& trajectory)
{
    const XAttribute input = trajectory.InputValue();
    if (!input.IsConnected())
        return std::nullopt;
    XAnimation timing(input.InputObject());
    if (!timing.IsCurveSampled().Boolean()) {
        XApplication::Instance().LogWarning(TimingNotSampled);
        return std::nullopt;
    }
    return timing;
}

/// What a timing edit works on: the sampled timing curve, the handles'
/// weight curve over its span and the curve's key times.
struct TimingEdit {
    XAnimation timing;
    HandleWeightCurve weights;
    KQutils::Vector<float> times;
};

/// The timing edit of `trajectory` with `handleCount` handles weighted by
/// `handleWeights`; nothing when the timing curve is missing or unsampled
/// (logged) or the weights describe no curve.
std::optional<TimingEdit> timingEdit(XTrajectory& trajectory, const KQutils::Vector<float>& handleWeights,
                                     int handleCount)
{
    std::optional<XAnimation> timing = sampledTimingCurve(trajectory);
    if (!timing)
        return std::nullopt;
    std::optional<HandleWeightCurve> curve =
        HandleWeightCurve::make(handleWeights, handleCount, trajectory.TimingCurveFirstKeyTime().Float(),
                                trajectory.TimingCurveLastKeyTime().Float());
    if (!curve)
        return std::nullopt;
    return TimingEdit{*timing, std::move(*curve), floatsOf(timing->KeyframeInputValues())};
}

} // namespace

XTrajectory& XTrajectory::SlideTimingOnTrajectory(int handleCount, const KQutils::Vector<int>& handles,
                                                  const XDropOff& dropOff, float amount)
{
    if (!editableNode() || handleCount < 2)
        return *this;
    XChangeBlock block(Database(), std::wstring());
    if (!InputValue().IsConnected())
        return *this;
    handleCount = std::min(handleCount, MaxTimingHandles);
    TimingHandlesNum().SetInteger(handleCount);
    KQutils::Vector<float> weights(std::size_t(handleCount), 0.0f);
    computeDropoffWeights_time(handles, dropOff, weights);
    std::optional<TimingEdit> edit = timingEdit(*this, weights, handleCount);
    if (!edit)
        return *this;
    XAnimation* timing = &edit->timing;
    const HandleWeightCurve* curve = &edit->weights;
    const KQutils::Vector<float>& times = edit->times;
    KQutils::Vector<float> outputs = floatsOf(timing->KeyframeOutputValues());
    if (times.size() != outputs.size())
        return *this;
    for (std::size_t k = 0; k < outputs.size(); ++k)
        outputs[k] += curve->at(times[k]) * amount;
    if (allFinite(outputs))
        timing->KeyframeOutputValues().SetFloat(outputs);
    return *this;
}

XTrajectory& XTrajectory::SlideTimingOnTrajectory_interactive(const KQutils::Vector<float>& initialOutputs,
                                                              const KQutils::Vector<float>& handleWeights,
                                                              float amount)
{
    if (!editableNode())
        return *this;
    XChangeBlock block(Database(), std::wstring());
    if (!InputValue().IsConnected())
        return *this;
    std::optional<TimingEdit> edit = timingEdit(*this, handleWeights, TimingHandlesNum().Integer());
    if (!edit)
        return *this;
    XAnimation* timing = &edit->timing;
    const HandleWeightCurve* curve = &edit->weights;
    const KQutils::Vector<float>& times = edit->times;
    // Outputs remembered from another curve or another key count would be
    // written over keys they never belonged to.
    if (times.size() != initialOutputs.size())
        return *this;
    KQutils::Vector<float> outputs(initialOutputs);
    for (std::size_t k = 0; k < outputs.size(); ++k)
        outputs[k] += curve->at(times[k]) * amount;
    if (allFinite(outputs) && (!TimingEnforceMonotonic().Boolean() || ascending(outputs)))
        timing->KeyframeOutputValues().SetFloat(outputs);
    return *this;
}

XTrajectory& XTrajectory::ScaleTimingOnTrajectory_interactive(const KQutils::Vector<float>&,
                                                              const KQutils::Vector<float>& handleWeights,
                                                              float pivot, float increment)
{
    if (!editableNode())
        return *this;
    XChangeBlock block(Database(), std::wstring());
    if (!InputValue().IsConnected())
        return *this;
    std::optional<TimingEdit> edit = timingEdit(*this, handleWeights, TimingHandlesNum().Integer());
    if (!edit)
        return *this;
    XAnimation* timing = &edit->timing;
    const HandleWeightCurve* curve = &edit->weights;
    const KQutils::Vector<float>& times = edit->times;
    KQutils::Vector<float> outputs = floatsOf(timing->KeyframeOutputValues());
    if (times.size() != outputs.size())
        return *this;
    for (std::size_t k = 0; k < outputs.size(); ++k)
        outputs[k] += (outputs[k] - pivot) * curve->at(times[k]) * increment;
    if (allFinite(outputs) && (!TimingEnforceMonotonic().Boolean() || ascending(outputs)))
        timing->KeyframeOutputValues().SetFloat(outputs);
    return *this;
}

} // namespace KQX
