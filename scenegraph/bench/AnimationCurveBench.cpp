// Keyframed rotation channels of a 60-joint character: 180 animation curve
// nodes (three Euler channels per joint), each of eleven spline keys over
// 10,000 frames, their "InputValue" connected from one clock. A frame sets
// the clock and reads every curve's "OutputValue". The figure to hold is
// under 50 ns per curve per frame ("ns_per_curve").
//
// Beside it: two frames in turn (every result then comes from the curves'
// caches), the curves' own evaluation called directly (no dirty walk or
// update), and a plain reference: a cubic evaluator of the same keys on
// sorted arrays, without a scene or caches.
//
// Last, a recording: a key written into every curve at each frame's time
// and the curve read there, beside the same on plain arrays.

#include "scenegraph/bench/BenchNodeTypes.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace animation_curve_bench {

using sg::AnimationNode;
using sg::bench::MeanNode;

constexpr int JointCount = 60;
constexpr int ChannelsPerJoint = 3;
constexpr int CurveCount = JointCount * ChannelsPerJoint;
constexpr int FrameCount = 10000;
constexpr int KeyCount = 11;
constexpr float FramesPerSecond = 30.0f;

float frameTime(int frame) { return float(frame % FrameCount) / FramesPerSecond; }

/// The keys of one curve: times evenly over the frames, values and handle
/// slopes varying with the curve, handles a third of the way to the
/// neighbouring key.
struct CurveKeys {
    std::array<float, KeyCount> x{}, y{}, inX{}, inY{}, outX{}, outY{};
};

CurveKeys makeKeys(int curve)
{
    CurveKeys k;
    const float span = float(FrameCount) / FramesPerSecond / float(KeyCount - 1);
    for (int i = 0; i < KeyCount; ++i) {
        k.x[i] = span * float(i);
        k.y[i] = 0.8f * std::sin(0.37f * float(curve) + 0.9f * float(i));
        const float slope = 0.3f * std::cos(0.21f * float(curve) + 1.3f * float(i));
        k.inX[i] = -span / 3.0f;
        k.inY[i] = -slope * span / 3.0f;
        k.outX[i] = span / 3.0f;
        k.outY[i] = slope * span / 3.0f;
    }
    return k;
}

template <std::size_t N>
std::vector<float> list(const std::array<float, N>& values)
{
    return {values.begin(), values.end()};
}

class AnimatedChannels {
public:
    AnimatedChannels()
    {
        m_clock = new MeanNode(L"Clock");
        m_scene.getRootNodes().add(m_clock);
        for (int c = 0; c < CurveCount; ++c) {
            auto* curve = new AnimationNode(L"Curve" + std::to_wstring(c));
            m_scene.getRootNodes().add(curve);
            const CurveKeys k = makeKeys(c);
            curve->option<AnimationNode::KeyframeYArray>()->setValue(list(k.y));
            curve->option<AnimationNode::KeyframeInTangentX>()->setValue(list(k.inX));
            curve->option<AnimationNode::KeyframeInTangentY>()->setValue(list(k.inY));
            curve->option<AnimationNode::KeyframeOutTangentX>()->setValue(list(k.outX));
            curve->option<AnimationNode::KeyframeOutTangentY>()->setValue(list(k.outY));
            curve->option<AnimationNode::KeyframeInterpolationArray>()->setValue(
                std::vector<int>(KeyCount, int(sg::KeyInterpolation::Spline)));
            curve->option<AnimationNode::KeyframeContinuityArray>()->setValue(std::vector<int>(KeyCount, 1));
            curve->option<AnimationNode::KeyframeXArray>()->setValue(list(k.x));
            m_scene.connect(m_clock->output(), *curve->option<AnimationNode::InputValue>());
            m_curves.push_back(curve);
        }
        readAll();
    }
    AnimatedChannels(const AnimatedChannels&) = delete;
    AnimatedChannels& operator=(const AnimatedChannels&) = delete;

    void setClock(int frame) { m_clock->bias().setValue(frameTime(frame)); }
    void readAll() const
    {
        for (AnimationNode* curve : m_curves)
            benchmark::DoNotOptimize((*curve->option<AnimationNode::OutputValue>())());
    }
    const std::vector<AnimationNode*>& curves() const { return m_curves; }

private:
    sg::Scene m_scene{L"CurveBench"};
    MeanNode* m_clock = nullptr;
    std::vector<AnimationNode*> m_curves;
};

/// The same keys as plain sorted arrays and a cubic Bezier evaluator: the
/// segment by binary search, the value at the time fraction.
class CurveReference {
public:
    CurveReference()
    {
        for (int c = 0; c < CurveCount; ++c)
            m_keys[c] = makeKeys(c);
    }
    void frame(int frame)
    {
        const float t = frameTime(frame);
        for (const CurveKeys& k : m_keys)
            benchmark::DoNotOptimize(evaluate(k, t));
    }

private:
    static float evaluate(const CurveKeys& k, float t)
    {
        if (t <= k.x[0])
            return k.y[0];
        if (t >= k.x[KeyCount - 1])
            return k.y[KeyCount - 1];
        const int b = int(std::lower_bound(k.x.begin(), k.x.end(), t) - k.x.begin());
        const int a = b - 1;
        const float u = (t - k.x[a]) / (k.x[b] - k.x[a]), s = 1.0f - u;
        const float p0 = k.y[a], p1 = k.y[a] + k.outY[a], p2 = k.y[b] + k.inY[b], p3 = k.y[b];
        return p0 * s * s * s + 3.0f * p1 * u * s * s + 3.0f * p2 * u * u * s + p3 * u * u * u;
    }

    std::array<CurveKeys, CurveCount> m_keys;
};

void reportPerCurve(benchmark::State& state)
{
    state.counters["ns_per_curve"] =
        benchmark::Counter(double(state.iterations()) * CurveCount, benchmark::Counter::kIsRate |
                                                                        benchmark::Counter::kInvert);
}

/// A first playback: every frame is a new time for every curve.
void AnimationCurveFrame(benchmark::State& state)
{
    AnimatedChannels channels;
    int frame = 0;
    for (auto _ : state) {
        channels.setClock(++frame);
        channels.readAll();
    }
    reportPerCurve(state);
}
BENCHMARK(AnimationCurveFrame)->Iterations(FrameCount)->Unit(benchmark::kMicrosecond);

/// Two frames in turn (scrubbing back and forth, or outputs read again at
/// the current frame): the curves answer from their caches.
void AnimationCurveAlternatingFrame(benchmark::State& state)
{
    AnimatedChannels channels;
    int frame = 0;
    for (auto _ : state) {
        channels.setClock(++frame & 1);
        channels.readAll();
    }
    reportPerCurve(state);
}
BENCHMARK(AnimationCurveAlternatingFrame)->Iterations(FrameCount)->Unit(benchmark::kMicrosecond);

/// The curves' own evaluation at each new time, called directly.
void AnimationCurveDirectEvaluation(benchmark::State& state)
{
    AnimatedChannels channels;
    int frame = 0;
    for (auto _ : state) {
        const float t = frameTime(++frame);
        for (AnimationNode* curve : channels.curves()) {
            float value = 0.0f;
            curve->compute(t, value);
            benchmark::DoNotOptimize(value);
        }
    }
    reportPerCurve(state);
}
BENCHMARK(AnimationCurveDirectEvaluation)->Iterations(FrameCount)->Unit(benchmark::kMicrosecond);

void AnimationCurveReference(benchmark::State& state)
{
    CurveReference reference;
    int frame = 0;
    for (auto _ : state)
        reference.frame(++frame);
    reportPerCurve(state);
}
BENCHMARK(AnimationCurveReference)->Iterations(FrameCount)->Unit(benchmark::kMicrosecond);

/// A recording: every curve holds prepared spline keys, one a frame; a
/// frame writes each curve's key at the frame's time, then reads the curve
/// there. Beside it the same writes and reads on plain arrays.
constexpr int RecordedFrames = 600;

float recordedValue(int curve, int frame) { return 0.8f * std::sin(0.37f * float(curve) + 0.05f * float(frame)); }
float recordedTime(int frame) { return float(frame) / 60.0f; }
int recordedFrame(int iteration) { return 1 + iteration % (RecordedFrames - 2); }

class RecordedChannels {
public:
    RecordedChannels()
    {
        std::vector<float> times;
        for (int i = 0; i < RecordedFrames; ++i)
            times.push_back(recordedTime(i));
        const std::vector<float> zeros(RecordedFrames, 0.0f);
        for (int c = 0; c < CurveCount; ++c) {
            auto* curve = new AnimationNode(L"Recorded" + std::to_wstring(c));
            m_scene.getRootNodes().add(curve);
            for (auto* keys :
                 {curve->option<AnimationNode::KeyframeYArray>(), curve->option<AnimationNode::KeyframeInTangentX>(),
                  curve->option<AnimationNode::KeyframeInTangentY>(),
                  curve->option<AnimationNode::KeyframeOutTangentX>(),
                  curve->option<AnimationNode::KeyframeOutTangentY>()})
                keys->setValue(zeros);
            curve->option<AnimationNode::KeyframeInterpolationArray>()->setValue(
                std::vector<int>(RecordedFrames, int(sg::KeyInterpolation::Spline)));
            curve->option<AnimationNode::KeyframeContinuityArray>()->setValue(std::vector<int>(RecordedFrames, 1));
            curve->option<AnimationNode::KeyframeXArray>()->setValue(times);
            m_curves.push_back(curve);
        }
    }
    void frame(int iteration)
    {
        const int frame = recordedFrame(iteration);
        const float t = recordedTime(frame);
        for (int c = 0; c < CurveCount; ++c) {
            AnimationNode* curve = m_curves[std::size_t(c)];
            curve->option<AnimationNode::KeyframeYArray>()->setElement(recordedValue(c, frame), unsigned(frame));
            float value = 0.0f;
            curve->compute(t, value);
            benchmark::DoNotOptimize(value);
        }
    }

private:
    sg::Scene m_scene{L"RecordingBench"};
    std::vector<AnimationNode*> m_curves;
};

/// The reference: key values in plain arrays, written and read at the key
/// (the segment ending there, at its end) by the cubic of its keys.
class RecordingReference {
public:
    RecordingReference() : m_values(CurveCount, std::vector<float>(RecordedFrames, 0.0f)) {}
    void frame(int iteration)
    {
        const int frame = recordedFrame(iteration);
        const float t = recordedTime(frame), t0 = recordedTime(frame - 1);
        for (int c = 0; c < CurveCount; ++c) {
            std::vector<float>& y = m_values[std::size_t(c)];
            y[std::size_t(frame)] = recordedValue(c, frame);
            const float u = (t - t0) / (t - t0), s = 1.0f - u;
            const float p0 = y[std::size_t(frame - 1)], p3 = y[std::size_t(frame)];
            benchmark::DoNotOptimize(p0 * s * s * s + 3.0f * p0 * u * s * s + 3.0f * p3 * u * u * s + p3 * u * u * u);
        }
    }

private:
    std::vector<std::vector<float>> m_values;
};

/// Records every frame of the run with `Recorder` (the curves or the plain arrays).
template <typename Recorder> void recordFrames(benchmark::State& state)
{
    Recorder recorder;
    int iteration = 0;
    for (auto _ : state)
        recorder.frame(iteration++);
    reportPerCurve(state);
}

void AnimationCurveRecordingFrame(benchmark::State& state) { recordFrames<RecordedChannels>(state); }
BENCHMARK(AnimationCurveRecordingFrame)->Iterations(FrameCount)->Unit(benchmark::kMicrosecond);

void AnimationCurveRecordingReference(benchmark::State& state) { recordFrames<RecordingReference>(state); }
BENCHMARK(AnimationCurveRecordingReference)->Iterations(FrameCount)->Unit(benchmark::kMicrosecond);

} // namespace animation_curve_bench
