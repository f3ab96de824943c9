// A limb of 60 joints, each joint's WorldMatrix connected to the next one's
// ParentWorldMatrix: set the root's LocalMatrix, then read every world
// matrix. The figure to hold is under 20 us per set-and-read-all, so that a
// hundred characters fit in a 60 fps frame with room left for drawing.
// The plain reference makes the same 60 matrix products on a vector.

#include "scenegraph/bench/BenchNodeTypes.h"

#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace chain_bench {

using sg::bench::ChainJointNode;

constexpr int JointCount = 60;
constexpr int Iterations = 10000;

/// A rotation about a fixed oblique axis by `angle`, then a translation.
KQP::Matrix34 jointMatrix(float angle, float offset)
{
    KQP::Vector3 axis(1, 2, 3);
    axis.normalise();
    KQP::Quat q;
    q.fromAxisAngle(axis, angle);
    KQP::Matrix34 m(q);
    m.translation().set(offset, 0.5f * offset, 0.0f);
    return m;
}

/// The two root matrices the iterations alternate between, so every set is
/// a real change.
struct RootPoses {
    KQP::Matrix34 poses[2] = {jointMatrix(0.2f, 1.0f), jointMatrix(0.4f, 2.0f)};
    const KQP::Matrix34& at(std::int64_t i) const { return poses[i & 1]; }
};

/// Limbs in a scene: each of `limbs` limbs has joints L<l>J0..L<l>J59, in
/// a group node of its own, connected in a chain; all world matrices are
/// read once so that the scene starts clean.
class ChainScene {
public:
    explicit ChainScene(int limbs = 1)
    {
        // An editor's bounded history: every set is an undoable step.
        m_scene.setMaxUndoItems(64);
        for (int l = 0; l < limbs; ++l) {
            auto* group = new sg::Node(L"Limb" + std::to_wstring(l));
            m_scene.getRootNodes().add(group);
            db::NodeContainer* children = group->getAttribute(sg::Node::ChildrenIndex)->asNodeContainer();
            ChainJointNode* parent = nullptr;
            for (int i = 0; i < JointCount; ++i) {
                auto* joint = new ChainJointNode(L"L" + std::to_wstring(l) + L"J" + std::to_wstring(i));
                children->add(joint);
                joint->localMatrix().setValue(jointMatrix(0.1f * float(i % 7), 1.0f));
                if (parent)
                    m_scene.connect(parent->worldMatrix(), joint->parentWorldMatrix());
                else
                    m_roots.push_back(joint);
                m_joints.push_back(joint);
                parent = joint;
            }
        }
        readAll();
    }

    /// The scene's clear keeps no undo item of the limbs.
    ~ChainScene() { m_scene.setMaxUndoItems(0); }
    ChainScene(const ChainScene&) = delete;
    ChainScene& operator=(const ChainScene&) = delete;

    ChainJointNode& root() const { return *m_roots.front(); }
    /// Every limb's root takes `pose`, in one change block (one undoable step).
    void setAllRoots(const KQP::Matrix34& pose)
    {
        db::ChangeBlock block(&m_scene, L"Pose");
        for (ChainJointNode* root : m_roots)
            root->localMatrix().setValue(pose);
    }
    void readAll() const
    {
        for (ChainJointNode* joint : m_joints)
            benchmark::DoNotOptimize(joint->worldMatrix()().rows[3].x);
    }

private:
    sg::Scene m_scene{L"ChainBench"};
    std::vector<ChainJointNode*> m_roots;
    std::vector<ChainJointNode*> m_joints;
};

/// The same products without a scene.
class ChainReference {
public:
    ChainReference() : m_locals(JointCount), m_worlds(JointCount)
    {
        for (int i = 0; i < JointCount; ++i)
            m_locals[i] = jointMatrix(0.1f * float(i % 7), 1.0f);
    }

    void setAndComputeAll(const KQP::Matrix34& root)
    {
        m_locals[0] = root;
        m_worlds[0].multiply(m_locals[0], m_parentOfRoot);
        for (int i = 1; i < JointCount; ++i)
            m_worlds[i].multiply(m_locals[i], m_worlds[i - 1]);
        benchmark::DoNotOptimize(m_worlds.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<KQP::Matrix34> m_locals;
    std::vector<KQP::Matrix34> m_worlds;
    const KQP::Matrix34 m_parentOfRoot = KQP::Matrix34(1);
};

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

/// Microseconds per reference iteration, measured over `Iterations` runs.
double referenceMicroseconds()
{
    ChainReference reference;
    const RootPoses roots;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < Iterations; ++i)
        reference.setAndComputeAll(roots.at(i));
    return microseconds(Clock::now() - start) / Iterations;
}

void ChainSetRootReadAll(benchmark::State& state)
{
    ChainScene chain;
    const RootPoses roots;
    const double referenceUs = referenceMicroseconds();
    std::int64_t i = 0;
    Clock::duration setting{}, reading{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        chain.root().localMatrix().setValue(roots.at(++i));
        const Clock::time_point set = Clock::now();
        chain.readAll();
        reading += Clock::now() - set;
        setting += set - start;
    }
    const double iterations = double(state.iterations());
    const double sceneUs = microseconds(setting + reading) / iterations;
    state.counters["set_us"] = microseconds(setting) / iterations;
    state.counters["read_all_us"] = microseconds(reading) / iterations;
    state.counters["reference_us"] = referenceUs;
    state.counters["x_reference"] = sceneUs / referenceUs;
}
BENCHMARK(ChainSetRootReadAll)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

/// A frame of a hundred characters: every limb's root set in one change
/// block, then every world matrix read; the time per character is the
/// figure to set beside the single limb's.
void ChainFrameOfHundredLimbs(benchmark::State& state)
{
    constexpr int Limbs = 100;
    ChainScene limbs(Limbs);
    const RootPoses roots;
    std::int64_t i = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        limbs.setAllRoots(roots.at(++i));
        limbs.readAll();
    }
    state.counters["per_limb_us"] = microseconds(Clock::now() - start) / double(state.iterations()) / Limbs;
}
BENCHMARK(ChainFrameOfHundredLimbs)->Unit(benchmark::kMillisecond);

void ChainReferenceProducts(benchmark::State& state)
{
    ChainReference reference;
    const RootPoses roots;
    std::int64_t i = 0;
    for (auto _ : state)
        reference.setAndComputeAll(roots.at(++i));
}
BENCHMARK(ChainReferenceProducts)->Iterations(Iterations)->Unit(benchmark::kMicrosecond);

} // namespace chain_bench
