/*
 * Builds a jointed skeleton, has the "AutoCreatePhysics" command derive its physics half, and
 * measures how far the simulated parts stray from the skeleton. The list of bones drives the
 * build, and the two joint lists that result stay parallel: the same index means the same joint in
 * both. Constraints are set before a run, and the error is read while one is active.
 */
#include "simulation/tests/RagdollCharacter.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/creation/XAutoCreatePhysics.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XSelection.h"

#include <algorithm>
#include <cmath>

namespace KQXSimulation::test {

namespace {

constexpr int SpineLength = 20;
constexpr int LimbLength = 10;
// Indices into the bone list, which equal spine numbers only because the spine is added first. The
// total of 20 + 4 × 10 must stay equal to JointCount.
constexpr int LimbRoots[] = {4, 8, 12, 16};
constexpr float BoneLength = 0.15f;

/// The angle of the rotation between two frames' axis rows, in double.
double angleBetween(const KQP::Matrix34& a, const KQP::Matrix34& b)
{
    // R = a · bᵀ on the axis rows; angle from its trace and skew part.
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = double(a.rows[i].x) * b.rows[j].x + double(a.rows[i].y) * b.rows[j].y +
                      double(a.rows[i].z) * b.rows[j].z;
    // The trace is 1 + 2 cos θ, and the skew part below has length 2 sin θ. A quarter turn gives c
    // = 0 and s = 1, so π/2. Using atan2 keeps small angles accurate, where acos of a cosine near
    // 1 would lose them to rounding.
    const double c = 0.5 * (r[0][0] + r[1][1] + r[2][2] - 1.0);
    const double s = 0.5 * std::sqrt((r[1][2] - r[2][1]) * (r[1][2] - r[2][1]) +
                                     (r[2][0] - r[0][2]) * (r[2][0] - r[0][2]) +
                                     (r[0][1] - r[1][0]) * (r[0][1] - r[1][0]));
    return std::atan2(s, c);
}

} // namespace

Ragdoll Ragdoll::build(KQX::XScene& scene, const KQX::XVector3& origin, const std::wstring& name)
{
    std::vector<Bone> bones;
    // Spine 0 gets parent −1, which marks it as the root.
    for (int i = 0; i < SpineLength; ++i)
        bones.push_back({i - 1, KQX::XVector3(0.0f, i == 0 ? 0.0f : BoneLength, 0.0f), L"Spine" + std::to_wstring(i)});
    for (int limb = 0; limb < 4; ++limb) {
        const float side = limb % 2 == 0 ? 1.0f : -1.0f;
        // Each later bone hangs from the last one added: limb 1 starts at index 30 with parent 8,
        // and its next bone has parent 30. The first bone reaches 1.5 × 0.15 = 0.225 out from the
        // spine.
        for (int i = 0; i < LimbLength; ++i)
            bones.push_back({i == 0 ? LimbRoots[limb] : int(bones.size()) - 1,
                             KQX::XVector3(side * BoneLength * (i == 0 ? 1.5f : 1.0f), 0.0f, 0.0f),
                             L"Limb" + std::to_wstring(limb) + L"_" + std::to_wstring(i)});
    }
    return build(scene, origin, name, bones);
}

Ragdoll Ragdoll::build(KQX::XScene& scene, const KQX::XVector3& origin, const std::wstring& name,
                       const std::vector<Bone>& bones)
{
    Ragdoll ragdoll;
    {
        KQX::XChangeBlock block(scene, L"skeleton");
        for (const Bone& bone : bones) {
            // Parents must precede their children in the list; at() throws for an index not yet
            // created.
            const KQX::XObject parent =
                bone.parent < 0 ? KQX::XObject() : KQX::XObject(ragdoll.kinematic.at(std::size_t(bone.parent)));
            KQX::XJoint joint(scene.CreateObject(KQX::XJoint::TypeID, parent));
            joint.SetName(name + bone.name);
            joint.SetTranslation(bone.parent < 0 ? KQX::XVector3(origin).Add(bone.offset) : bone.offset);
            ragdoll.kinematic.push_back(joint);
        }
        ragdoll.kinematic.front().Characterize();
    }
    ragdoll.character = ragdoll.kinematic.front().Character();
    // This is an application-wide option and it stays on after the build.
    KQX::XAutoCreatePhysics(KQX::XApplication::Instance().Settings().Object(L"AutoCreatePhysics"))
        .PhysicsConstraints()
        .SetBoolean(true);
    // The command works on the selection, so the root is selected just before it runs.
    KQX::XSceneObject(ragdoll.kinematic.front()).Select();
    KQutils::Vector<KQX::XObject> results;
    scene.RunCommand(L"AutoCreatePhysics", results);
    // Pairs by lookup rather than by the command's results, whose order is not relied on.
    for (const KQX::XJoint& joint : ragdoll.kinematic)
        ragdoll.physics.push_back(ragdoll.character.EquivalentPhysicsJoint(joint));
    return ragdoll;
}

void Ragdoll::enableConstraints(KQX::XScene& scene, float k) const
{
    KQX::XChangeBlock block(scene, L"constraints");
    for (const KQX::XPhysicsJoint& joint : physics)
        for (int i = 0; i < joint.PhysicsConstraintCount(); ++i) {
            KQX::XPhysicsConstraint constraint = joint.PhysicsConstraint(i);
            constraint.ConstraintEnabled().SetBoolean(true);
            constraint.ConstraintMode().SetEnumeration(0);
            constraint.TranslationStiffness().SetFloat(k);
            constraint.RotationStiffness().SetFloat(k);
            // Critical damping for unit mass: k = 10000 gives 200.
            constraint.TranslationDamping().SetFloat(2.0f * std::sqrt(k));
            constraint.RotationDamping().SetFloat(2.0f * std::sqrt(k));
            constraint.ForceLimit().SetFloat(0.0f);
            constraint.TorqueLimit().SetFloat(0.0f);
        }
}

double Ragdoll::largestJointError(const XPhysXCharacter& simulated) const
{
    double worst = 0.0;
    for (std::size_t i = 0; i < physics.size(); ++i) {
        // Terminating joints have no body and are skipped. If no joint has an actor, the result is
        // 0.
        const NxActor* actor = simulated.findPhysXActor(physics[i]);
        if (!actor)
            continue;
        KQP::Matrix34 part(1);
        // The part's index comes from the character, as it need not equal i.
        simulated.getPartTM(part, simulated.PhysicsObjectIndex(physics[i]));
        // The kinematic pose is taken at the scene's current time, so call this between ticks of
        // the run.
        worst = std::max(worst, angleBetween(part, kinematic[i].WorldMatrix().Matrix().AsMatrix()));
    }
    return worst;
}

} // namespace KQXSimulation::test
