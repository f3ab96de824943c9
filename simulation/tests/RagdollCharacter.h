#pragma once
/// \file
/// A 60-joint character whose physics half comes from "AutoCreatePhysics"
/// with its physics constraints (one per physics joint, each following its
/// kinematic joint), for the ragdoll tests and the bake benchmark: a spine
/// of 20 joints up y and four limbs of 10 along ±x, hanging from spine
/// joints 4, 8, 12 and 16, with no joint rotated. The command must be
/// registered in the application's settings; building turns its
/// "PhysicsConstraints" option on.

#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XPhysicsObjects.h"
#include "simulation/XPhysXCharacter.h"

#include <string>
#include <vector>

namespace KQXSimulation::test {

struct Ragdoll {
    KQX::XCharacter character;
    /// Kinematic and physics joints, one to one, in creation order.
    std::vector<KQX::XJoint> kinematic;
    std::vector<KQX::XPhysicsJoint> physics;

    static constexpr int JointCount = 60;
    /// Builds it with its root at `origin`; the selection ends empty.
    static Ragdoll build(KQX::XScene& scene, const KQX::XVector3& origin, const std::wstring& name);

    /// One kinematic joint of a skeleton: its parent's index in the list
    /// (−1 for the root, which must come first), its translation from the
    /// parent (the root's from `origin`) and its name after the character's.
    struct Bone {
        int parent;
        KQX::XVector3 offset;
        std::wstring name;
    };
    /// A character of these joints, its physics half made by
    /// "AutoCreatePhysics" (bodies on every joint but the terminating ones,
    /// limits, constraints); the selection ends empty.
    static Ragdoll build(KQX::XScene& scene, const KQX::XVector3& origin, const std::wstring& name,
                         const std::vector<Bone>& bones);
    /// Every constraint enabled in force mode with stiffness `k` (rotation
    /// and translation), critical-like damping 2·√k, no force or torque
    /// limit; in one change block.
    void enableConstraints(KQX::XScene& scene, float k) const;
    /// The largest angle (radians) between a simulated part's orientation
    /// and its kinematic joint's world orientation now.
    double largestJointError(const XPhysXCharacter& simulated) const;
};

} // namespace KQXSimulation::test
