// Smart editing: after an edit of translation key positions the timing
// curve (an animation curve feeding "InputValue", its keys pairs of scene
// time and normalised arc length) is repaired so that each timing key stays
// on the curve point it was on, keeping either the average speed between
// keys ("retainFeel") or the key times ("retainConstraints"). The snapshot
// taken before the edit is the curve's length and each timing key's curve
// parameter; nothing is kept on the trajectory between edits.

#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"

#include "core/application/XApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XDatabase.h"

#include <cmath>

namespace KQX {

namespace {

/// Distances between timing keys below this many length units give no
/// speed to keep: such an interval keeps its duration.
constexpr float SpeedTolerance = 0.0001f;

KQutils::Vector<float> floats(const XAttribute& attribute)
{
    KQutils::Vector<float> values;
    attribute.Floats(values);
    return values;
}

} // namespace

bool XTrajectory::smartEditInit(float& oldMaxArcLength, std::vector<float>& keyParameters) const
{
    if (SmartEditing().Enumeration() == NotUsed)
        return false;
    XApplication& application = XApplication::Instance();
    const XAttribute input = InputValue();
    if (!input.IsConnected()) {
        application.LogWarning(L"Smart editing impossible as the trajectory is not connected to a timing curve.");
        return false;
    }
    const XAnimation timing(input.InputObject());
    if (!timing.IsCurveSampled().Boolean()) {
        application.LogWarning(L"Smart editing is only available on sampled timing curves.");
        return false;
    }
    if (!IsTranslationCurveSampled().Boolean()) {
        application.LogWarning(L"Smart editing is only available on sampled trajectories.");
        return false;
    }
    // A path of no length has no arc-length map: no curve point to pin a
    // timing key to, and the map's answer outside it (-1) would be written
    // as every key's arc length. The snapshot stays empty and the repair
    // then changes nothing.
    if (!(MaxArcLength().Float() > 0.0f))
        return false;
    oldMaxArcLength = MaxArcLength().Float();
    const KQutils::Vector<float> outputs = floats(timing.KeyframeOutputValues());
    keyParameters.resize(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i)
        keyParameters[i] = InverseArcLengthMap(outputs[i]);
    return true;
}

bool XTrajectory::smartEditCore(float oldMaxArcLength, const std::vector<float>& keyParameters)
{
    const int mode = SmartEditing().Enumeration();
    const XAttribute input = InputValue();
    if (mode == NotUsed || !input.IsConnected() || !XAnimation(input.InputObject()).IsCurveSampled().Boolean() ||
        !IsTranslationCurveSampled().Boolean())
        return false;
    // An edit that leaves the path without length leaves no arc-length map
    // to place the keys on (see smartEditInit).
    if (!(MaxArcLength().Float() > 0.0f))
        return false;
    XChangeBlock block(Database(), std::wstring());
    if (mode == RetainFeel)
        smartEditCore_retainFeel_noCheck(oldMaxArcLength, keyParameters, SpeedTolerance);
    else if (mode == RetainConstraints)
        smartEditCore_retainConstraints_noCheck(oldMaxArcLength, keyParameters, SpeedTolerance);
    return true;
}

void XTrajectory::smartEditCore_retainConstraints_noCheck(float, const std::vector<float>& keyParameters, float)
{
    XAnimation timing(InputValue().InputObject());
    KQutils::Vector<float> outputs = floats(timing.KeyframeOutputValues());
    if (outputs.size() != keyParameters.size())
        return; // no snapshot of these keys
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputs[i] = ArcLengthMap(keyParameters[i]);
    timing.KeyframeOutputValues().SetFloat(outputs);
}

void XTrajectory::smartEditCore_retainFeel_noCheck(float oldMaxArcLength, const std::vector<float>& keyParameters,
                                                   float tolerance)
{
    XAnimation timing(InputValue().InputObject());
    auto* curve = dynamic_cast<sg::AnimationNode*>(timing.getNode());
    const KQutils::Vector<float> times = floats(timing.KeyframeInputValues());
    const KQutils::Vector<float> outputs = floats(timing.KeyframeOutputValues());
    const std::size_t count = outputs.size();
    if (!curve || count == 0 || times.size() != count || keyParameters.size() != count)
        return; // nothing to re-time, or no snapshot of these keys

    // The new arc length of every key, its old ordering by time, the new length.
    KQutils::Vector<float> arcs(outputs);
    for (std::size_t i = 0; i < count; ++i)
        arcs[i] = ArcLengthMap(keyParameters[i]);
    const std::vector<int> order = curve->getKeysOrderArray();
    const float newMaxArcLength = MaxArcLength().Float();

    // Each interval keeps its average speed: its duration scales with the
    // length it now covers. The earliest key keeps its time.
    KQutils::Vector<float> newTimes(times);
    for (std::size_t j = 0; j + 1 < order.size(); ++j) {
        const std::size_t a = std::size_t(order[j]);
        const std::size_t b = std::size_t(order[j + 1]);
        if (a >= count || b >= count)
            continue;
        const float oldDistance = (outputs[b] - outputs[a]) * oldMaxArcLength;
        const float newDistance = (arcs[b] - arcs[a]) * newMaxArcLength;
        const float duration = times[b] - times[a];
        newTimes[b] =
            newTimes[a] + (std::fabs(oldDistance) >= tolerance ? duration * newDistance / oldDistance : duration);
    }
    timing.KeyframeInputValues().SetFloat(newTimes);
    timing.KeyframeOutputValues().SetFloat(arcs);
}

} // namespace KQX
