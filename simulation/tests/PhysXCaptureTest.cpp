// The state capture of a falling ragdoll: the keys written when the parent
// worlds are worked out from the captured parents agree, joint by joint and
// frame by frame, with the keys of the general path (the parent world read
// from the scene), and the parents that cannot be worked out are read from
// the scene.

#include "simulation/tests/PhysXFixture.h"
#include "simulation/tests/RagdollCharacter.h"

#include "core/animation/XAnimation.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/values/XQuaternion.h"
#include "simulation/XPhysicsStateCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KQXSimulation::test::PhysXCaptureTest {

/// The largest differences between the keys written and those of the
/// general path, and the capture's counts at the end of the run.
struct Agreement {
    double translation = 0.0;
    double rotation = 0.0;
    int checked = 0;
    std::size_t workedOut = 0;
    std::size_t readFromScene = 0;
};

/// Each character's agreement, by the object id of its root physics joint.
std::map<int, Agreement>* g_agreements = nullptr;

KQX::XMatrix worldOf(const NxActor& actor)
{
    const NxMat34 pose = actor.getGlobalPose();
    KQX::XMatrix world;
    world.SetXAxis(pose.M.m[0][0], pose.M.m[1][0], pose.M.m[2][0]);
    world.SetYAxis(pose.M.m[0][1], pose.M.m[1][1], pose.M.m[2][1]);
    world.SetZAxis(pose.M.m[0][2], pose.M.m[1][2], pose.M.m[2][2]);
    world.SetTranslation(pose.t.x, pose.t.y, pose.t.z);
    return world;
}

/// The rotation key written at `frame`, as a quaternion.
KQX::XQuaternion writtenRotation(const KQX::XPhysicsJoint& joint, int frame)
{
    const KQX::XAnimation curve = joint.RotationX().Animation();
    if (joint.RotationInterpolation().Enumeration() == 0) {
        const KQX::XAttribute key = curve.KeyframeOutputValuesQuat().Attribute(frame);
        return KQX::XQuaternion(key.Attribute(0).Float(), key.Attribute(1).Float(), key.Attribute(2).Float(),
                                key.Attribute(3).Float());
    }
    return KQX::XQuaternion(KQX::XVector3(curve.KeyframeOutputValues().Float(frame),
                                          joint.RotationY().Animation().KeyframeOutputValues().Float(frame),
                                          joint.RotationZ().Animation().KeyframeOutputValues().Float(frame)));
}

/// The angle between two rotations, from the distance between their unit
/// quaternions (either sign): well conditioned where the cosine of a near
/// turn is not.
double rotationBetween(const KQX::XQuaternion& a, const KQX::XQuaternion& b)
{
    const double p[4] = {a.X(), a.Y(), a.Z(), a.W()}, q[4] = {b.X(), b.Y(), b.Z(), b.W()};
    double np = 0.0, nq = 0.0;
    for (int i = 0; i < 4; ++i) {
        np += p[i] * p[i];
        nq += q[i] * q[i];
    }
    np = std::sqrt(np);
    nq = std::sqrt(nq);
    double minus = 0.0, plus = 0.0;
    for (int i = 0; i < 4; ++i) {
        minus += (p[i] / np - q[i] / nq) * (p[i] / np - q[i] / nq);
        plus += (p[i] / np + q[i] / nq) * (p[i] / np + q[i] / nq);
    }
    return 4.0 * std::asin(std::min(1.0, 0.5 * std::sqrt(std::min(minus, plus))));
}

/// After each joint's capture, the keys the general path writes for the
/// same pose: the local pose in the parent world read from the scene (the
/// parent's keys of the frame are written by then).
class CheckingCharacter : public XPhysXCharacter {
public:
    using XPhysXCharacter::XPhysXCharacter;

protected:
    void doStorePhysicsState(KQX::XPhysicsJoint& joint) override
    {
        XPhysXCharacter::doStorePhysicsState(joint);
        const NxActor* actor = findPhysXActor(joint);
        if (!actor)
            return;
        const int frame = int(Engine()->CurrentSimulationFrameIndex());
        Agreement& agreement = (*g_agreements)[RootPhysicsJoint().ObjectID()];
        const KQX::XMatrix local = joint.ConvertToLocalSpace(worldOf(*actor));
        const KQX::XVector3 t = local.Translation();
        const KQX::XQuaternion expected(
            KQX::XVector3(joint.SubtractPrePostRotation(KQX::XQuaternion(local.RotationEulerAngles()))));
        const KQX::XVector3 written(joint.TranslationX().Animation().KeyframeOutputValues().Float(frame),
                                    joint.TranslationY().Animation().KeyframeOutputValues().Float(frame),
                                    joint.TranslationZ().Animation().KeyframeOutputValues().Float(frame));
        const KQX::XQuaternion q = writtenRotation(joint, frame);
        const double turn = rotationBetween(q, expected);
        agreement.translation =
            std::max({agreement.translation, double(std::fabs(written.X() - t.X())),
                      double(std::fabs(written.Y() - t.Y())), double(std::fabs(written.Z() - t.Z()))});
        agreement.rotation = std::max(agreement.rotation, turn);
        ++agreement.checked;
    }
    void doDestroyPhysicsObjects() override
    {
        Agreement& agreement = (*g_agreements)[RootPhysicsJoint().ObjectID()];
        agreement.workedOut += Capture().parentsWorkedOut();
        agreement.readFromScene += Capture().parentsReadFromScene();
        XPhysXCharacter::doDestroyPhysicsObjects();
    }
};

class CheckingEngine : public XPhysXEngine {
protected:
    XSimulationCharacter* doCreateCharacter(const KQX::XPhysicsJoint& root) override
    {
        return new CheckingCharacter(KQX::XApplication::Instance().ActiveScene(), this, root);
    }
};

class PhysXCaptureTest : public PhysXFixture {
protected:
    void SetUp() override
    {
        PhysXFixture::SetUp();
        XSimulation::Shutdown();
        XSimulation::EngineFactories() = {[] { return std::make_unique<CheckingEngine>(); }};
        XSimulation::Instance().Startup();
        g_agreements = &agreements;
    }
    void TearDown() override
    {
        while (engine().IsRunning())
            tick();
        g_agreements = nullptr;
        PhysXCaptureTest::restoreReading();
        PhysXFixture::TearDown();
    }
    static void restoreReading() { PhysicsStateCapture::setReadEveryParentFromScene(false); }
    /// A second of the ragdoll falling (61 frames).
    int runSecond()
    {
        startRun(1.0f);
        int frames = 0;
        while (engine().IsRunning()) {
            tick();
            ++frames;
        }
        return frames - 1; // the last tick ends the run
    }

    std::map<int, Agreement> agreements;
};

/// The ragdoll's joints with bodies, which the capture writes (the five
/// limb and spine ends have none).
constexpr int capturedJoints = Ragdoll::JointCount - 5;

/// One joint of the ragdoll changed before the run; its children cannot
/// take their parent world from its keys.
struct Case {
    const char* name;
    /// Index into the ragdoll's physics joints, -1 for none.
    int joint;
    std::function<void(KQX::XPhysicsJoint&)> change;
    /// The rotation keyed per Euler channel instead of in one quaternion curve.
    bool eulerKeys = false;
    /// The change leaves the joint's world to be worked out from its keys.
    bool keepsWorkingOut = false;
};

TEST_F(PhysXCaptureTest, KeysAgreeWithTheParentWorldsReadFromTheScene)
{
    // One ragdoll per case, 4 m apart, falling in one run.
    const Case cases[] = {
        {"the ragdoll as built (quaternion rotation keys)", -1, nullptr},
        {"Euler rotation keys", -1, nullptr, true},
        {"a spine joint scaled", 4, [](KQX::XPhysicsJoint& j) { j.SetScale(1.5f, 1.5f, 1.5f); }},
        {"a spine joint pre-translated", 8, [](KQX::XPhysicsJoint& j) { j.SetPreTranslation(0.0f, 0.05f, 0.0f); }},
        {"a spine joint in ZYX order", 12, [](KQX::XPhysicsJoint& j) { j.RotationEulerOrder().SetEnumeration(5); }},
        // Pre- and post-rotations are taken off the keys and put back by
        // the composition.
        {"a spine joint pre- and post-rotated", 2,
         [](KQX::XPhysicsJoint& j) {
             j.SetPreRotationEulerAngles(KQX::XVector3(0.3f, 0.0f, 0.2f));
             j.SetPostRotationEulerAngles(KQX::XVector3(0.0f, -0.4f, 0.1f));
         },
         false, true},
    };
    std::vector<Ragdoll> ragdolls;
    std::vector<std::size_t> childrenReadFromScene;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ragdolls.push_back(
            Ragdoll::build(scene(), KQX::XVector3(4.0f * float(i), 1.0f, 0.0f), L"doll" + std::to_wstring(i)));
        KQX::XChangeBlock block(scene(), L"case");
        if (c.eulerKeys)
            for (KQX::XPhysicsJoint& joint : ragdolls.back().physics)
                joint.RotationInterpolation().SetEnumeration(1);
        std::size_t children = 0;
        if (c.joint >= 0) {
            KQX::XPhysicsJoint& changed = ragdolls.back().physics[std::size_t(c.joint)];
            c.change(changed);
            for (const KQX::XPhysicsJoint& joint : ragdolls.back().physics)
                if (!c.keepsWorkingOut && joint.ParentTransform().Is(changed))
                    ++children;
        }
        childrenReadFromScene.push_back(children);
    }
    const int frames = runSecond();
    EXPECT_EQ(frames, 61);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Agreement& a = agreements[ragdolls[i].physics.front().ObjectID()];
        const std::size_t children = childrenReadFromScene[i];
        EXPECT_EQ(a.checked, frames * capturedJoints);
        EXPECT_LT(a.translation, 1e-4);
        EXPECT_LT(a.rotation, 1e-4);
        // The root's parent world is read from the scene at every frame.
        EXPECT_EQ(a.readFromScene, std::size_t(frames) * (1 + children));
        EXPECT_EQ(a.workedOut, std::size_t(frames) * (capturedJoints - 1 - children));
    }
}

TEST_F(PhysXCaptureTest, TheGeneralPathReadsEveryParentWorldFromTheScene)
{
    PhysicsStateCapture::setReadEveryParentFromScene(true);
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    const int frames = runSecond();
    const Agreement& a = agreements[ragdoll.physics.front().ObjectID()];
    EXPECT_EQ(a.checked, frames * capturedJoints);
    EXPECT_EQ(a.workedOut, 0u);
    EXPECT_EQ(a.readFromScene, std::size_t(frames) * capturedJoints);
    EXPECT_LT(a.translation, 1e-6);
    EXPECT_LT(a.rotation, 1e-5);
}

} // namespace KQXSimulation::test::PhysXCaptureTest
