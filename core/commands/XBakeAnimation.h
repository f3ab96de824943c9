#pragma once
/// \file
/// "BakeAnimation": freezes whatever drives the selected objects' animatable
/// float values into plain keyframed curves. The time steps over the
/// playback range twice: the first pass finds the attributes that change,
/// the second records them, one key per sample. Each varying attribute gets
/// a new animation curve ("<AnimationCurveName><k>", k counting every
/// animatable attribute of the selection) as a child of its node; the curve
/// replaces the attribute's former input and the scene time drives it. The
/// scene time is put back afterwards. No results.

#include "core/commands/XCommandClass.h"

#include <string>
#include <vector>

namespace db {
class FloatAttribute;
}

namespace sg {
class AnimationNode;
}

namespace KQX {

class XSceneGraph;

KQX_OPTIONS_COMMAND(BakeAnimation, XCommand, BakeAnimationNode,
    XAttribute SamplingFactor() const { return Attribute(sg::BakeAnimationOptions::SamplingFactor); }
    XAttribute AnimationCurveName() const { return Attribute(sg::BakeAnimationOptions::AnimationCurveName); }

    /// More samples than this are refused: the two passes and the curves'
    /// memory grow with it, and an option read from a file may ask for any.
    static constexpr unsigned MaximumSampleCount = 1u << 20;

    /// One animatable attribute of the selection, by its place among all of them.
    struct CurvePair {
        db::FloatAttribute* attribute = nullptr; ///< null for an animatable non-float attribute
        sg::AnimationNode* curve = nullptr;      ///< made once the attribute is known to vary
        std::vector<float> values;               ///< the recorded samples
        float lastValue = 0.0f;
        bool varies = false;
        unsigned index = 0; ///< place among all animatable attributes (names the curve)
    };
    /// The state of one run: the samples, the clock and the tracked attributes.
    struct RunState {
        std::vector<CurvePair> pairs;
        std::vector<float> times;
        unsigned step = 0;
        unsigned stepCount = 0;
        float startTime = 0.0f;
        float timeStep = 0.0f;
        db::FloatAttribute* timeAttribute = nullptr;
        std::wstring baseName;
        float sampleTime(unsigned i) const { return static_cast<float>(i) * timeStep + startTime; }
    };

    /// One pair per animatable attribute of `objects`, node attribute order.
    static std::vector<CurvePair> fillPairs(const KQutils::Vector<XObject>& objects);
    /// Records the step's values; marks the pairs whose value moved by more
    /// than the float tolerance since the previous step.
    static void markVariants(std::vector<CurvePair>& pairs, unsigned step, unsigned& varyingCount);
    /// Keeps the varying pairs only, each with a new curve under its node.
    static void initialiseVarientAttributes(XSceneGraph& graph, std::vector<CurvePair>& pairs,
                                            const std::wstring& baseName, unsigned stepCount);
    /// The curve of `pair`, named after its index, its key arrays sized to
    /// `stepCount`, made a child of the attribute's node.
    static sg::AnimationNode* newAnimationCurve(CurvePair& pair, const std::wstring& baseName, unsigned stepCount,
                                                XSceneGraph& graph);

protected:
    void onRun() override;
    /// Reads the range and options, finds the varying attributes; false
    /// when there is nothing to bake (the time is back where it was).
    bool preRun(RunState& run);
    void onStep(RunState& run, float time);
    /// Writes the keys, rewires the attributes and puts the time back.
    void postRun(RunState& run);
)

} // namespace KQX
