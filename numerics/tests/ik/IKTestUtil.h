#pragma once
// Shared helpers of the IK tests: caller-owned aligned blocks and a small rig
// (hierarchy, pose, parameter and solver blocks) built the way the IK solver
// node builds its own.

#include "numerics/ik/IKParams.h"
#include "numerics/ik/IKSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace iktest {

using KQP::JointTransform;
using KQP::Quat;
using KQP::Vector3;

constexpr float kPi = 3.14159265f;

inline const Vector3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

inline float deg(float d) { return d * kPi / 180.0f; }

inline Vector3 unit(Vector3 v)
{
    v.normalise();
    return v;
}

struct FreeBlock {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<void, FreeBlock>;

/// A 16-byte-aligned block of the required size (rounded to the alignment).
inline Block allocateBlock(const KQP::IKMemoryRequirements& r)
{
    const std::size_t size = (r.size + r.alignment - 1) / r.alignment * r.alignment;
    return Block(std::aligned_alloc(r.alignment, size > 0 ? size : r.alignment));
}

inline bool aligned16(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0; }

inline Quat axisAngle(const Vector3& axis, float angle)
{
    Vector3 a(axis);
    a.normalise();
    Quat q;
    q.fromAxisAngle(a, angle);
    return q;
}

inline JointTransform transformAt(float x, float y, float z)
{
    JointTransform t;
    t.t.set(x, y, z);
    t.q.identity();
    return t;
}

inline bool isFinite(const Quat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool isFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Angle between two rotations, radians.
inline float angleBetween(const Quat& a, const Quat& b)
{
    const Quat r = a * b.conjugate();
    return 2.0f * std::atan2(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), std::fabs(r.w));
}

/// A hierarchy with its pose, effectors and the two blocks of a solve.
struct Rig {
    std::vector<int32_t> parents;
    std::vector<JointTransform> pose;
    std::vector<int32_t> effectorJoints;
    std::vector<int32_t> roots;
    Block paramsBlock, solverBlock;
    KQP::IKParams* params = nullptr;
    KQP::IKSolver* solver = nullptr;

    uint32_t numJoints() const { return uint32_t(parents.size()); }
    uint32_t numEffectors() const { return uint32_t(effectorJoints.size()); }
    KQP::IKSolverParams& solverParams() { return *params->solverParams; }
    KQP::IKJointParams& joint(int i) { return params->solverParams->perJointParams[i]; }
    KQP::IKEndEffectorParams& effector(int i) { return params->solverParams->perEndEffectorParams[i]; }

    /// Appends a joint at offset (x, y, z) from its parent with identity rotation.
    int add(int32_t parent, float x, float y, float z)
    {
        parents.push_back(parent);
        pose.push_back(transformAt(x, y, z));
        return int(parents.size()) - 1;
    }

    /// Places and defaults the blocks; continuous mode (no sample blend).
    void build(uint32_t numSamples = 0)
    {
        paramsBlock = allocateBlock(KQP::IKParams::getMemoryRequirements(numJoints(), numEffectors(), numSamples));
        params = KQP::IKParams::init(paramsBlock.get(), numJoints(), numEffectors(), numSamples);
        params->setDefaults(numJoints(), numEffectors());
        params->continuousMode = numSamples == 0;
        rebuildSolver();
    }
    void rebuildSolver()
    {
        solverBlock = allocateBlock(KQP::IKSolver::getMemoryRequirements(
            numJoints(), parents.data(), uint32_t(roots.size()), roots.data(), numEffectors(), effectorJoints.data()));
        solver = KQP::IKSolver::init(solverBlock.get(), numJoints(), parents.data(), uint32_t(roots.size()),
                                     roots.data(), numEffectors(), effectorJoints.data());
    }

    /// Pose-space transform of a joint.
    JointTransform world(int32_t joint) const
    {
        JointTransform m = pose[joint];
        for (int32_t a = parents[joint]; a >= 0; a = parents[a])
            m = KQP::compose(pose[a], m);
        return m;
    }

    void solve(const std::vector<JointTransform>& targets, KQP::IKDebugLineBuffer* debug = nullptr)
    {
        solver->solve(*params, pose.data(), targets.data(), nullptr, debug);
    }

    bool poseIsFinite() const
    {
        for (const JointTransform& t : pose)
            if (!isFinite(t.t) || !isFinite(t.q))
                return false;
        return true;
    }
};

/// A straight chain of count joints along x, each `bone` from its parent.
inline Rig straightChain(int count, float bone)
{
    Rig rig;
    int parent = -1;
    for (int i = 0; i < count; ++i)
        parent = rig.add(parent, i == 0 ? 0.0f : bone, 0.0f, 0.0f);
    rig.roots = {0};
    rig.effectorJoints = {count - 1};
    return rig;
}

} // namespace iktest
