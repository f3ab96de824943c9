/*
 * Bakes by stepping the scene time over the same samples twice. preRun sizes the range, collects
 * the attributes and makes a detection pass, after which only the varying pairs remain, each with
 * an empty curve. onRun then makes the recording pass, where onStep copies values into buffers
 * held by the RunState that all stages share. postRun writes those buffers to the curves and
 * rewires the attributes last, so that both passes read the values the former inputs produce.
 */
#include "core/commands/XBakeAnimation.h"

#include "core/animation/XSceneTimeRestorer.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/base/Tolerance.h"
#include "scenegraph/nodetypes/AnimationNode.h"

#include <cmath>

namespace KQX {

namespace {

/// The samples the range holds: ceil((end − start) / step), the step kept
/// as a float so that 0 to 1 s at 24 fps gives 24 (1 itself is not sampled).
/// Zero for a range or rate that cannot be sampled.
unsigned sampleCount(float start, float end, float timeStep)
{
    // The comparison is negated so that a NaN step is refused as well as zero and negative ones.
    if (!(timeStep > 0.0f) || !std::isfinite(timeStep) || !std::isfinite(start) || !std::isfinite(end) ||
        end < start)
        return 0;
    // Rounding up keeps a partial last step: 0 to 1.02 s at 24 samples per second gives 24.48, so
    // 25 samples, the last at 1 s.
    const double count = std::ceil(static_cast<double>((end - start) / timeStep));
    // Checked while still a double, because converting a value beyond the unsigned range is
    // undefined. The result, one above the maximum, is what preRun recognises as too many.
    if (!(count <= XBakeAnimation::MaximumSampleCount))
        return XBakeAnimation::MaximumSampleCount + 1;
    return static_cast<unsigned>(count);
}

} // namespace

std::vector<XBakeAnimation::CurvePair> XBakeAnimation::fillPairs(const KQutils::Vector<XObject>& objects)
{
    std::vector<CurvePair> pairs;
    unsigned index = 0;
    for (const XObject& object : objects) {
        const int count = object.AttributeCount();
        for (int i = 0; i < count; ++i) {
            const XAttribute attribute = object.Attribute(i);
            if (!attribute.IsAnimatable())
                continue;
            CurvePair& pair = pairs.emplace_back();
            // The index advances for non-float attributes too, whose pair keeps a null pointer and
            // is passed over by markVariants.
            pair.index = index++;
            if (db::Attribute* stored = attribute.getAttribute())
                pair.attribute = stored->asFloat();
        }
    }
    return pairs;
}

void XBakeAnimation::markVariants(std::vector<CurvePair>& pairs, unsigned step, unsigned& varyingCount)
{
    for (CurvePair& pair : pairs) {
        if (!pair.attribute)
            continue;
        const float value = pair.attribute->getValue();
        // Step 0 has no predecessor and only stores its value. Later values are compared with the
        // previous sample, not the first, and the negated range test makes a NaN count as a
        // change.
        if (step > 0 && !pair.varies &&
            !(pair.lastValue > value - sg::g_floatTolerance && pair.lastValue < value + sg::g_floatTolerance)) {
            pair.varies = true;
            ++varyingCount;
        }
        pair.lastValue = value;
    }
}

// Returns null when the graph yields no animation node; the pair then keeps a null curve, which
// onStep and postRun skip. The attribute must not be null, which holds for varying pairs since
// markVariants never marks one without a float attribute.
sg::AnimationNode* XBakeAnimation::newAnimationCurve(CurvePair& pair, const std::wstring& baseName,
                                                     unsigned stepCount, XSceneGraph& graph)
{
    auto* curve = dynamic_cast<sg::AnimationNode*>(graph.CreateNode(L"Animation", baseName + std::to_wstring(pair.index)));
    if (!curve)
        return nullptr;
    using sg::AnimationNode;
    for (unsigned key : {AnimationNode::KeyframeXArray, AnimationNode::KeyframeYArray,
                         AnimationNode::KeyframeInTangentX, AnimationNode::KeyframeInTangentY,
                         AnimationNode::KeyframeOutTangentX, AnimationNode::KeyframeOutTangentY,
                         AnimationNode::KeyframeInterpolationArray, AnimationNode::KeyframeContinuityArray})
        curve->getAttribute(key)->asArray()->resize(stepCount);
    pair.values.assign(stepCount, 0.0f);
    if (auto* owner = dynamic_cast<sg::Node*>(pair.attribute->getParentNode()))
        owner->addChild(curve);
    return curve;
}

void XBakeAnimation::initialiseVarientAttributes(XSceneGraph& graph, std::vector<CurvePair>& pairs,
                                                 const std::wstring& baseName, unsigned stepCount)
{
    // Erasing moves pairs but not their stored index: if only the second and fourth of five
    // attributes vary, the curves end in 1 and 3.
    std::erase_if(pairs, [](const CurvePair& pair) { return !pair.varies; });
    for (CurvePair& pair : pairs)
        pair.curve = newAnimationCurve(pair, baseName, stepCount, graph);
}

bool XBakeAnimation::preRun(RunState& run)
{
    XScene& scene = Scene();
    XSceneSettings settings = scene.SceneSettings();
    const float end = settings.PlaybackEndTime().Float();
    run.startTime = settings.PlaybackStartTime().Float();
    const float frameRate = settings.FrameRate().Float();
    const float factor = SamplingFactor().Float();
    // A factor of 2 at 24 frames per second steps by 1/48 s, so one second gives 48 samples.
    run.timeStep = 1.0f / (factor * frameRate);
    // A factor or frame rate of zero or below, or an end before the start,
    // has no samples: the unsigned count would wrap and the passes not end.
    if (!(factor > 0.0f) || !(frameRate > 0.0f))
        run.timeStep = 0.0f;
    run.stepCount = sampleCount(run.startTime, end, run.timeStep);
    if (run.stepCount == 0 || run.stepCount > MaximumSampleCount) {
        XApplication::Instance().LogError(
            L"Bake Animation: the playback range, frame rate and sampling factor give no samples or more than %u; "
            L"nothing was baked",
            MaximumSampleCount);
        return false;
    }

    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    run.pairs = fillPairs(selected);

    db::Attribute* time = settings.Time().getAttribute();
    run.timeAttribute = time ? time->asFloat() : nullptr;
    if (!run.timeAttribute)
        return false;
    run.baseName = AnimationCurveName().String();

    unsigned varyingCount = 0;
    // Detection pass: it has to cover the whole range before any curve is made, since an attribute
    // may first change at the last step.
    for (unsigned step = 0; step < run.stepCount; ++step) {
        run.timeAttribute->setValue(run.sampleTime(step));
        markVariants(run.pairs, step, varyingCount);
    }
    // The time has already been moved here; the restorer in onRun puts it back on this early
    // return.
    if (varyingCount == 0 || !scene.SceneGraph())
        return false;
    initialiseVarientAttributes(*scene.SceneGraph(), run.pairs, run.baseName, run.stepCount);
    // Sized now because onStep writes by index and does not append.
    run.times.resize(run.stepCount);
    return true;
}

void XBakeAnimation::onStep(RunState& run, float time)
{
    run.times[run.step] = time;
    for (CurvePair& pair : run.pairs)
        if (pair.curve)
            pair.values[run.step] = pair.attribute->getValue();
}

void XBakeAnimation::postRun(RunState& run)
{
    XSceneGraph& graph = *Scene().SceneGraph();
    for (CurvePair& pair : run.pairs) {
        if (!pair.curve)
            continue;
        // One write per array: the curve recomputes once from all its keys.
        pair.curve->getAttribute(sg::AnimationNode::KeyframeXArray)->asFloatArray()->setValue(run.times);
        pair.curve->getAttribute(sg::AnimationNode::KeyframeYArray)->asFloatArray()->setValue(pair.values);
        db::Attribute* input = sg::Scene::getInputAttribute(pair.attribute);
        // An attribute without an input is connected directly; otherwise the old input must be
        // disconnected successfully before the curve takes its place.
        if (!input || graph.disconnect(input, pair.attribute))
            graph.connect(pair.curve->getAttribute(sg::AnimationNode::OutputValue), pair.attribute, true, false);
        graph.connect(run.timeAttribute, pair.curve->getAttribute(sg::AnimationNode::InputValue), true, false);
        // Swapping with an empty vector releases the buffer at once, where clear() would keep its
        // capacity until the run ends.
        std::vector<float>().swap(pair.values);
    }
}

void XBakeAnimation::onRun()
{
    // Puts the scene time back when the bake leaves, whatever path it takes.
    const SceneTimeRestorer restoreTime(Scene().SceneSettings().Time());
    RunState run;
    if (!preRun(run))
        return;
    // Each time is computed from the step number and not accumulated, so this pass visits exactly
    // the times of the detection pass.
    for (run.step = 0; run.step < run.stepCount; ++run.step) {
        const float time = run.sampleTime(run.step);
        run.timeAttribute->setValue(time);
        onStep(run, time);
    }
    postRun(run);
}

} // namespace KQX
