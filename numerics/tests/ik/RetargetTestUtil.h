#pragma once
// Shared helpers of the retarget tests: two joint hierarchies with their
// poses, their hierarchy blocks and the solver block, built the way the
// retarget node builds its own.

#include "numerics/ik/RetargetSolver.h"
#include "numerics/tests/ik/IKTestUtil.h"

#include <cstdint>
#include <vector>

namespace retargettest {

using iktest::Block;
using KQP::JointTransform;
using KQP::Quat;
using KQP::RetargetJointParams;
using KQP::Vector3;

using iktest::deg;
using iktest::kX;
using iktest::kY;
using iktest::kZ;

/// One side: joints with parents, tags, referents and a pose. Centre poses
/// default to the pose the joint was added with.
struct Side {
    std::vector<int32_t> parents;
    std::vector<int32_t> tags;
    std::vector<int32_t> referents;
    std::vector<JointTransform> pose;
    Block block;
    KQP::RetargetHierarchy* hierarchy = nullptr;

    uint32_t count() const { return uint32_t(parents.size()); }

    /// Appends a joint at (x, y, z) from its parent, referring to itself.
    int add(int32_t parent, int32_t tag, float x = 0.0f, float y = 1.0f, float z = 0.0f)
    {
        parents.push_back(parent);
        tags.push_back(tag);
        referents.push_back(int32_t(parents.size()) - 1);
        pose.push_back(iktest::transformAt(x, y, z));
        return int(parents.size()) - 1;
    }

    /// Places and defaults a hierarchy block for `records` joints (the
    /// joint count when negative); writes tags, referents and centre poses.
    void build(int records = -1)
    {
        const uint32_t n = records < 0 ? count() : uint32_t(records);
        block = iktest::allocateBlock(KQP::RetargetHierarchy::getMemoryRequirements(n));
        hierarchy = KQP::RetargetHierarchy::init(block.get(), n);
        hierarchy->setDefaults(n);
        for (uint32_t i = 0; i < n && i < count(); ++i) {
            hierarchy->tags[i] = tags[i];
            hierarchy->referents[i] = referents[i];
            hierarchy->params[i].centrePose = pose[i];
        }
    }

    RetargetJointParams& params(int i) { return hierarchy->params[i]; }
    void rotate(int i, const Vector3& axis, float angle) { pose[i].q = iktest::axisAngle(axis, angle); }

    /// The transform of joint relative to the parent of `top` (an ancestor).
    JointTransform chain(int top, int joint) const
    {
        JointTransform m = pose[joint];
        for (int a = joint; a != top;) {
            a = parents[a];
            m = KQP::compose(pose[a], m);
        }
        return m;
    }
};

/// Source and target with a solver for numTags tags.
struct RetargetRig {
    Side source, target;
    uint32_t numTags = 1;
    Block solverBlock;
    KQP::RetargetSolver* solver = nullptr;

    /// Builds both hierarchy blocks (unless built already) and the solver;
    /// returns initialise's result.
    KQP::RetargetCheck build()
    {
        if (source.hierarchy == nullptr)
            source.build();
        if (target.hierarchy == nullptr)
            target.build();
        solverBlock = iktest::allocateBlock(KQP::RetargetSolver::getMemoryRequirements(numTags));
        solver = KQP::RetargetSolver::init(solverBlock.get(), numTags);
        return solver->initialise(*source.hierarchy, source.count(), source.parents.data(), *target.hierarchy,
                                  target.count(), target.parents.data());
    }

    bool run(KQP::IKDebugLineBuffer* debug = nullptr)
    {
        return solver->retarget(*source.hierarchy, source.pose.data(), source.parents.data(), *target.hierarchy,
                                target.pose.data(), target.count(), target.parents.data(), debug);
    }

    const KQP::RetargetTagEntry& entry(int tag) const { return solver->tagEntries[tag]; }
};

/// Within 2e-3 radians of the rotation by angle about axis.
inline ::testing::AssertionResult rotatesBy(const Quat& q, const Vector3& axis, float angle)
{
    const float off = iktest::angleBetween(q, iktest::axisAngle(axis, angle));
    if (off < 2e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotation (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") is "
                                         << off << " rad off";
}

inline ::testing::AssertionResult sameTransform(const JointTransform& a, const JointTransform& b)
{
    const float off = iktest::angleBetween(a.q, b.q);
    if (off < 2e-3f && KQP::equals(a.t, b.t, 1e-4f))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "t (" << a.t.x << ", " << a.t.y << ", " << a.t.z << ") vs (" << b.t.x
                                         << ", " << b.t.y << ", " << b.t.z << "), rotations " << off << " rad apart";
}

} // namespace retargettest
