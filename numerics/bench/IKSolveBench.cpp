// Solve time of the IK solver with its default parameters on a two-bone
// chain and on a full-body rig of about 60 joints with 4 end effectors,
// beside a plain cyclic-coordinate-descent reference written here: one
// end-to-root sweep per iteration and effector, incremental forward
// kinematics, the same iteration count and accuracy.

#include "numerics/ik/IKParams.h"
#include "numerics/ik/IKSolver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using KQP::JointTransform;
using KQP::Quat;
using KQP::Vector3;

// Moves the joints of a test skeleton towards a set of targets in two ways and records how far the
// effectors end up from them. A Rig is built joint by joint, parents first, and carries the rest
// pose, effectors and targets. runSolver and runReference prepare their solver before timing
// starts, then copy the rest pose in each pass and solve in place on that copy. The last pose goes
// to meanError, so the two errors are comparable.
struct FreeBlock {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<void, FreeBlock>;

Block allocateBlock(const KQP::IKMemoryRequirements& r)
{
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 16 become 115 / 16 * 16 = 112.
    return Block(std::aligned_alloc(r.alignment, (r.size + r.alignment - 1) / r.alignment * r.alignment));
}

Quat axisAngle(Vector3 axis, float angle)
{
    axis.normalise();
    Quat q;
    q.fromAxisAngle(axis, angle);
    return q;
}

struct Rig {
    std::vector<int32_t> parents;
    std::vector<JointTransform> pose;
    std::vector<int32_t> effectors;
    std::vector<JointTransform> targets;

    // Returns the new joint's index, which callers pass on as a later parent; a root gets parent
    // -1. The rigs here thus store a parent before its children. x, y and z are the offset in the
    // parent's frame.
    int add(int32_t parent, float x, float y, float z, float bend = 0.0f)
    {
        parents.push_back(parent);
        JointTransform t;
        t.t.set(x, y, z);
        t.q = axisAngle(Vector3(0.3f, 0.2f, 1.0f), bend);
        pose.push_back(t);
        return int(parents.size()) - 1;
    }
    uint32_t size() const { return uint32_t(parents.size()); }
    JointTransform world(int32_t joint, const std::vector<JointTransform>& p) const
    {
        JointTransform m = p[joint];
        for (int32_t a = parents[joint]; a >= 0; a = parents[a])
            m = KQP::compose(p[a], m);
        return m;
    }
    // Shifts the effector's rest position and keeps its rest rotation. The joint and its ancestors
    // must already be added, since world() reads them. effectors and targets grow together, so
    // targets[k] belongs to effectors[k].
    void target(int32_t effector, const Vector3& offset)
    {
        JointTransform t = world(effector, pose);
        t.t += offset;
        effectors.push_back(effector);
        targets.push_back(t);
    }
};

Rig twoBoneChain()
{
    Rig rig;
    rig.add(-1, 0, 0, 0);
    rig.add(0, 1, 0, 0, 0.3f);
    rig.add(1, 1, 0, 0, 0.2f);
    rig.effectors = {2};
    JointTransform t;
    // The target lies sqrt(1.44 + 0.81 + 0.09) = 1.53 from the root, within the 2 units that the
    // two unit bones span, so it can be reached.
    t.t.set(1.2f, 0.9f, 0.3f);
    t.q.identity();
    rig.targets = {t};
    return rig;
}

/// Pelvis, a five-joint spine, neck and head; per side a clavicle, shoulder,
/// upper-arm twist, elbow, forearm twist, wrist and five three-joint
/// fingers; hip, knee, ankle and toe. 60 joints; hands and ankles are the
/// effectors, with reachable targets.
Rig fullBody()
{
    Rig rig;
    const int pelvis = rig.add(-1, 0, 1.0f, 0);
    int spine = pelvis;
    for (int i = 0; i < 5; ++i)
        spine = rig.add(spine, 0, 0.1f, 0, 0.02f);
    const int neck = rig.add(spine, 0, 0.1f, 0);
    rig.add(neck, 0, 0.1f, 0);
    int hands[2], ankles[2];
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        const int clavicle = rig.add(spine, 0.05f * s, 0, 0);
        const int shoulder = rig.add(clavicle, 0.12f * s, 0, 0, 0.1f);
        const int upperTwist = rig.add(shoulder, 0.14f * s, 0, 0);
        const int elbow = rig.add(upperTwist, 0.14f * s, 0, 0, 0.3f);
        const int foreTwist = rig.add(elbow, 0.12f * s, 0, 0);
        const int wrist = rig.add(foreTwist, 0.12f * s, 0, 0, 0.1f);
        for (int f = 0; f < 5; ++f) {
            int bone = rig.add(wrist, 0.05f * s, 0, 0.02f * float(f - 2));
            bone = rig.add(bone, 0.03f * s, 0, 0, 0.1f);
            rig.add(bone, 0.02f * s, 0, 0, 0.1f);
        }
        hands[side] = wrist;
        const int hip = rig.add(pelvis, 0.1f * s, -0.05f, 0);
        const int knee = rig.add(hip, 0, -0.45f, 0.01f, 0.1f);
        ankles[side] = rig.add(knee, 0, -0.45f, -0.01f, 0.05f);
        rig.add(ankles[side], 0, -0.05f, 0.1f);
    }
    rig.target(hands[0], Vector3(-0.2f, 0.1f, 0.3f));
    rig.target(hands[1], Vector3(0.15f, 0.2f, 0.25f));
    rig.target(ankles[0], Vector3(0.0f, 0.15f, 0.2f));
    rig.target(ankles[1], Vector3(0.05f, 0.1f, -0.1f));
    return rig;
}

/// The IK solver set up with the defaults, as the IK solver node does.
struct SolverSetUp {
    // Own the memory handed to the two init calls, so this object must outlive any use of params
    // and solver.
    Block paramsBlock, solverBlock;
    KQP::IKParams* params;
    KQP::IKSolver* solver;

    explicit SolverSetUp(const Rig& rig, bool twoBoneAtRoot = false)
    {
        const uint32_t n = rig.size(), m = uint32_t(rig.effectors.size());
        // The size query and init must be given the same counts, as the block is sized from the
        // query.
        paramsBlock = allocateBlock(KQP::IKParams::getMemoryRequirements(n, m, 0));
        params = KQP::IKParams::init(paramsBlock.get(), n, m, 0);
        params->setDefaults(n, m);
        params->continuousMode = true; // no samples to blend from
        params->solverParams->perJointParams[0].doTwoBoneSolve = twoBoneAtRoot;
        const int32_t roots[] = {0};
        solverBlock = allocateBlock(
            KQP::IKSolver::getMemoryRequirements(n, rig.parents.data(), 1, roots, m, rig.effectors.data()));
        solver = KQP::IKSolver::init(solverBlock.get(), n, rig.parents.data(), 1, roots, m, rig.effectors.data());
    }
};

/// Plain cyclic coordinate descent: per iteration and effector, one sweep
/// from the effector's parent joint up to the root, each joint turned by the
/// shortest arc that aims the effector at its target.
class CCDReference {
public:
    explicit CCDReference(const Rig& rig) : rig_(rig)
    {
        // Follows parents up from the effector and inserts at the front, so a chain runs root
        // first: effector 2 of the two-bone rig gives {0, 1, 2}.
        for (int32_t e : rig.effectors) {
            std::vector<int32_t> chain;
            for (int32_t x = e; x >= 0; x = rig.parents[x])
                chain.insert(chain.begin(), x);
            chains_.push_back(chain);
        }
        world_.resize(rig.size());
    }

    void solve(std::vector<JointTransform>& pose, int maxIterations, float accuracy)
    {
        for (int iteration = 0; iteration < maxIterations; ++iteration) {
            bool allDone = true;
            // sweep stands left of && so that a chain is still swept after an earlier one has
            // missed its target.
            for (std::size_t k = 0; k < chains_.size(); ++k)
                allDone = sweep(chains_[k], rig_.targets[k].t, pose, accuracy) && allDone;
            if (allDone)
                return;
        }
    }

private:
    bool sweep(const std::vector<int32_t>& chain, const Vector3& target, std::vector<JointTransform>& pose,
               float accuracy)
    {
        JointTransform m = JointTransform::identityTransform();
        for (int32_t a = rig_.parents[chain[0]]; a >= 0; a = rig_.parents[a])
            m = KQP::compose(pose[a], m);
        // World transforms are worked out once per sweep. That is enough because the sweep runs
        // towards the root: turning a joint moves what lies below it, while the entries still to
        // be read belong to joints above.
        for (int32_t x : chain) {
            m = KQP::compose(m, pose[x]);
            world_[x] = m;
        }
        Vector3 effector = world_[chain.back()].t;
        // The first joint turned is chain[size - 2], the effector's parent, as turning the
        // effector itself would not move its position. A chain of one joint skips the loop.
        for (std::size_t l = chain.size() - 1; l-- > 0;) {
            if ((effector - target).magnitudeSquared() <= accuracy * accuracy)
                return true;
            const int32_t j = chain[l];
            const JointTransform& w = world_[j];
            const Quat r = KQP::IKSolver::rotationBetween(effector - w.t, target - w.t);
            // Turn the joint's local rotation by r expressed in its parent's frame.
            const Quat parent = w.q * pose[j].q.conjugate();
            // The old world rotation is parent * local, so this new local rotation makes it r *
            // parent * local: the turn happens in world axes. The conjugates act as inverses only
            // for unit quaternions, which is why the result is normalised next.
            pose[j].q = parent.conjugate() * r * parent * pose[j].q;
            pose[j].q.normalise();
            effector = w.t + KQP::rotateVector(r, effector - w.t);
        }
        return (effector - target).magnitudeSquared() <= accuracy * accuracy;
    }

    const Rig& rig_;
    std::vector<std::vector<int32_t>> chains_;
    std::vector<JointTransform> world_;
};

// Averages the position distance alone; rotation is not counted. Needs at least one effector, as
// the sum is divided by their number.
float meanError(const Rig& rig, const std::vector<JointTransform>& pose)
{
    float sum = 0.0f;
    for (std::size_t k = 0; k < rig.effectors.size(); ++k)
        sum += (rig.world(rig.effectors[k], pose).t - rig.targets[k].t).magnitude();
    return sum / float(rig.effectors.size());
}

void runSolver(benchmark::State& state, const Rig& rig, bool twoBoneAtRoot)
{
    SolverSetUp setUp(rig, twoBoneAtRoot);
    std::vector<JointTransform> pose;
    for (auto _ : state) {
        // The solve overwrites pose, so without this copy later passes would start from an already
        // solved pose. The copy is part of the measured time, here and in runReference.
        pose = rig.pose;
        setUp.solver->solve(*setUp.params, pose.data(), rig.targets.data(), nullptr, nullptr);
        benchmark::DoNotOptimize(pose.data());
    }
    state.counters["meanError"] = meanError(rig, pose);
}

void runReference(benchmark::State& state, const Rig& rig)
{
    CCDReference reference(rig);
    std::vector<JointTransform> pose;
    for (auto _ : state) {
        pose = rig.pose;
        reference.solve(pose, 10, 1e-5f);
        benchmark::DoNotOptimize(pose.data());
    }
    state.counters["meanError"] = meanError(rig, pose);
}

void IKSolverTwoBone(benchmark::State& state) { runSolver(state, twoBoneChain(), false); }
void IKSolverTwoBoneAnalytic(benchmark::State& state) { runSolver(state, twoBoneChain(), true); }
void CCDReferenceTwoBone(benchmark::State& state) { runReference(state, twoBoneChain()); }
void IKSolverFullBody(benchmark::State& state) { runSolver(state, fullBody(), false); }
void CCDReferenceFullBody(benchmark::State& state) { runReference(state, fullBody()); }

BENCHMARK(IKSolverTwoBone);
BENCHMARK(IKSolverTwoBoneAnalytic);
BENCHMARK(CCDReferenceTwoBone);
BENCHMARK(IKSolverFullBody);
BENCHMARK(CCDReferenceFullBody);

} // namespace
