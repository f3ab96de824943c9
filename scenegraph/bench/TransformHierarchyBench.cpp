// A character-sized hierarchy of 60 transform nodes (a spine of 10 and five
// limbs of 10: head, two arms from the top of the spine, two legs from the
// root) with every local channel animated: the translation, rotation and
// scale of every joint (540 floats) are connected from drivers that follow
// one clock, as animation curves follow the scene's time. A frame sets the
// clock and reads every world matrix. The figure to hold is under 30 us per
// frame for the whole hierarchy.
//
// Beside it: the same 540 channels set directly in one change block (an
// editor's pose edit, with a bounded history), the transform nodes' own
// share (the 60 local matrices composed through the node's getters, no
// dirty walk or update), and a plain reference that composes the same
// matrices on vectors without a scene.

#include "scenegraph/bench/BenchNodeTypes.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/changes/Database.h"
#include "scenegraph/nodetypes/EulerRotation.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/scene/FlatSchedule.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace transform_hierarchy_bench {

using sg::TransformNode;
using sg::bench::MeanNode;

constexpr int JointCount = 60;
constexpr int Iterations = 10000;
constexpr int ChannelsPerJoint = 9;
constexpr int ChannelCount = JointCount * ChannelsPerJoint;

/// The parent of each joint, -1 for the root: joints 1 to 9 continue the
/// spine, 10 to 19 the head chain from joint 9, 20 to 29 and 30 to 39 the
/// arms from joint 8, 40 to 49 and 50 to 59 the legs from the root.
int parentOf(int joint)
{
    if (joint == 0)
        return -1;
    if (joint % 10 != 0)
        return joint - 1;
    switch (joint / 10) {
    case 1:
        return 9;
    case 2:
    case 3:
        return 8;
    default:
        return 0;
    }
}

/// The rest value of channel c of joint j: translation, rotation, scale.
float restValue(int joint, int c)
{
    const float wave = std::sin(0.1f * float(joint) + float(c));
    if (c < 3)
        return 1.0f + 0.1f * wave;
    if (c < 6)
        return 0.5f * wave;
    return 1.0f + 0.05f * wave;
}

/// The clock values the frames alternate between, so that every frame is a
/// change.
constexpr float ClockValues[2] = {0.0f, 0.05f};

/// Every channel's value in the two alternating poses: rest plus the clock
/// value, worked out once so that the frames time no sines of their own.
using Pose = std::array<float, ChannelCount>;
const std::array<Pose, 2>& poses()
{
    static const std::array<Pose, 2> table = [] {
        std::array<Pose, 2> p{};
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < ChannelCount; ++i)
                p[k][i] = restValue(i / ChannelsPerJoint, i % ChannelsPerJoint) + ClockValues[k];
        return p;
    }();
    return table;
}

class TransformHierarchy {
public:
    /// With `animated`, every channel is connected from a driver: a "Mean"
    /// node whose Bias is the channel's rest value and whose In0 follows the
    /// clock, so the channel reads rest + clock / 5.
    explicit TransformHierarchy(bool animated)
    {
        m_scene.setMaxUndoItems(64);
        for (int j = 0; j < JointCount; ++j) {
            auto* joint = new TransformNode(L"Joint" + std::to_wstring(j));
            m_scene.getRootNodes().add(joint);
            if (parentOf(j) >= 0 && !m_joints[parentOf(j)]->addChild(joint))
                throw std::logic_error("a joint of the benchmark's hierarchy could not be placed");
            m_joints.push_back(joint);
            for (int c = 0; c < ChannelsPerJoint; ++c) {
                db::FloatAttribute* channel = joint->getAttribute(TransformNode::TranslationX + c)->asFloat();
                m_channels.push_back(channel);
                if (animated)
                    drive(*channel, restValue(j, c));
            }
        }
        readAll();
    }
    ~TransformHierarchy() { m_scene.setMaxUndoItems(0); }
    TransformHierarchy(const TransformHierarchy&) = delete;
    TransformHierarchy& operator=(const TransformHierarchy&) = delete;

    void setClock(std::int64_t frame) { m_clock->bias().setValue(ClockValues[frame & 1]); }
    /// Every channel set from `pose`, in one change block.
    void setChannels(const Pose& pose)
    {
        db::ChangeBlock block(&m_scene, L"Pose");
        for (int i = 0; i < ChannelCount; ++i)
            m_channels[i]->setValue(pose[i]);
    }
    void readAll() const
    {
        for (TransformNode* joint : m_joints)
            benchmark::DoNotOptimize(joint->getWorldMatrixAttribute()().rows[3].x);
    }
    const std::vector<TransformNode*>& joints() const { return m_joints; }
    /// Every joint's world matrix: what readAll reads.
    std::vector<db::Attribute*> worldMatrices() const
    {
        std::vector<db::Attribute*> matrices;
        for (TransformNode* joint : m_joints)
            matrices.push_back(&joint->getWorldMatrixAttribute());
        return matrices;
    }

private:
    void drive(db::FloatAttribute& channel, float rest)
    {
        if (!m_clock) {
            m_clock = new MeanNode(L"Clock");
            m_scene.getRootNodes().add(m_clock);
        }
        auto* driver = new MeanNode(L"Driver" + std::to_wstring(m_channels.size()));
        m_scene.getRootNodes().add(driver);
        driver->bias().setValue(rest);
        m_scene.connect(m_clock->bias(), driver->input(0));
        m_scene.connect(driver->output(), channel);
    }

    sg::Scene m_scene{L"TransformBench"};
    MeanNode* m_clock = nullptr;
    std::vector<TransformNode*> m_joints;
    std::vector<db::FloatAttribute*> m_channels;
};

/// The factors every transform composes, through its getters, and the
/// products, as compute makes them; nothing is stored.
KQP::Matrix34 composeThroughGetters(TransformNode& node)
{
    KQP::Matrix34 f[9];
    node.getInverseScalePivotMatrix(f[0]);
    node.getScaleMatrix(f[1]);
    node.getScalePivotMatrix(f[2]);
    node.getScalePivotTranslationMatrix(f[3]);
    node.getPostRotationMatrix(f[4]);
    node.getRotationMatrix(f[5]);
    node.getPreRotationMatrix(f[6]);
    node.getTranslationMatrix(f[7]);
    node.getPreTranslationMatrix(f[8]);
    KQP::Matrix34 local(1);
    for (const KQP::Matrix34& factor : f)
        local.multiply(factor);
    return local;
}

/// The same local matrices and world products without a scene.
class HierarchyReference {
public:
    void frame(const Pose& pose)
    {
        for (int j = 0; j < JointCount; ++j) {
            const float* v = &pose[j * ChannelsPerJoint];
            KQP::Matrix34 scale(0);
            scale(0, 0) = v[6];
            scale(1, 1) = v[7];
            scale(2, 2) = v[8];
            KQP::Matrix34 local = scale * sg::eulerRotation(0, KQP::Vector3(v[3], v[4], v[5]));
            local.translation().set(v[0], v[1], v[2]);
            const int parent = parentOf(j);
            m_worlds[j] = parent < 0 ? local : local * m_worlds[parent];
        }
        benchmark::DoNotOptimize(m_worlds.data());
        benchmark::ClobberMemory();
    }

private:
    std::array<KQP::Matrix34, JointCount> m_worlds{};
};

using Clock = std::chrono::steady_clock;
double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

/// One frame of animation: the clock moves, every world matrix is read.
void TransformHierarchyAnimatedFrame(benchmark::State& state)
{
    TransformHierarchy hierarchy(true);
    std::int64_t frame = 0;
    Clock::duration setting{}, reading{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        hierarchy.setClock(++frame);
        const Clock::time_point set = Clock::now();
        hierarchy.readAll();
        reading += Clock::now() - set;
        setting += set - start;
    }
    const double frames = double(state.iterations());
    state.counters["clock_set_us"] = microseconds(setting) / frames;
    state.counters["read_all_us"] = microseconds(reading) / frames;
}
BENCHMARK(TransformHierarchyAnimatedFrame)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

/// The same frame with the world matrices brought up to date by their flat
/// schedule before the reads, which then find clean values.
void TransformHierarchyScheduledFrame(benchmark::State& state)
{
    TransformHierarchy hierarchy(true);
    sg::FlatSchedule schedule([&hierarchy] { return hierarchy.worldMatrices(); });
    std::int64_t frame = 0;
    Clock::duration setting{}, evaluating{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        hierarchy.setClock(++frame);
        const Clock::time_point set = Clock::now();
        schedule.evaluate();
        hierarchy.readAll();
        evaluating += Clock::now() - set;
        setting += set - start;
    }
    const double frames = double(state.iterations());
    state.counters["clock_set_us"] = microseconds(setting) / frames;
    state.counters["evaluate_read_us"] = microseconds(evaluating) / frames;
    state.counters["scheduled"] = double(schedule.order().size());
    state.counters["pulled"] = double(schedule.lastCounts().pulled);
}
BENCHMARK(TransformHierarchyScheduledFrame)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

/// All 540 channels set in one change block, then every world matrix read.
void TransformHierarchyPoseEdit(benchmark::State& state)
{
    TransformHierarchy hierarchy(false);
    std::int64_t frame = 0;
    for (auto _ : state) {
        hierarchy.setChannels(poses()[++frame & 1]);
        hierarchy.readAll();
    }
}
BENCHMARK(TransformHierarchyPoseEdit)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

/// The transform nodes' own share of a frame: 60 local matrices composed
/// through the getters.
void TransformHierarchyLocalMatrices(benchmark::State& state)
{
    TransformHierarchy hierarchy(false);
    hierarchy.setChannels(poses()[0]);
    for (auto _ : state)
        for (TransformNode* joint : hierarchy.joints())
            benchmark::DoNotOptimize(composeThroughGetters(*joint));
}
BENCHMARK(TransformHierarchyLocalMatrices)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

void TransformHierarchyReference(benchmark::State& state)
{
    HierarchyReference reference;
    std::int64_t frame = 0;
    for (auto _ : state)
        reference.frame(poses()[++frame & 1]);
}
BENCHMARK(TransformHierarchyReference)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

} // namespace transform_hierarchy_bench
