// Ragdolls: a 60-joint character from "AutoCreatePhysics" whose enabled
// physics constraints hold it on its kinematic skeleton, without gravity and
// against it, and a joint whose animated drive bends it.

#include "simulation/tests/PhysXFixture.h"
#include "simulation/tests/RagdollCharacter.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XTransformKeyWriter.h"
#include "database/changes/ChangeSet.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/RecordedWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace KQXSimulation::test::RagdollTest {

class RagdollTest : public PhysXFixture {
protected:
    void TearDown() override
    {
        while (engine().IsRunning())
            tick();
        PhysXFixture::TearDown();
    }
    /// The largest joint error over a 3-second run (181 frames).
    double worstOverRun(const Ragdoll& ragdoll)
    {
        startRun(3.0f);
        double worst = 0.0;
        int frames = 0;
        while (engine().IsRunning()) {
            tick();
            if (engine().IsRunning()) {
                worst = std::max(worst, ragdoll.largestJointError(character()));
                ++frames;
            }
        }
        EXPECT_GE(frames, 179);
        return worst;
    }
    /// Every key value of the ragdoll's physics joints, channel by channel.
    static std::vector<float> keysOf(const Ragdoll& ragdoll)
    {
        std::vector<float> keys;
        for (const KQX::XPhysicsJoint& joint : ragdoll.physics)
            for (const KQX::XAttribute& channel :
                 {joint.TranslationX(), joint.TranslationY(), joint.TranslationZ(), joint.RotationX(),
                  joint.RotationY(), joint.RotationZ(), joint.RotationQuaternion()}) {
                const KQX::XAnimation animation = channel.Animation();
                if (!animation.IsValid())
                    continue;
                KQutils::Vector<float> values;
                animation.KeyframeOutputValues().Floats(values);
                keys.insert(keys.end(), values.begin(), values.end());
                for (const KQX::XQuaternion& q : animation.KeyframeOutputValuesQuat().Quaternions())
                    keys.insert(keys.end(), {q.X(), q.Y(), q.Z(), q.W()});
            }
        return keys;
    }
    /// Runs a second under gravity to its end.
    void runToEnd()
    {
        startRun(1.0f);
        while (engine().IsRunning())
            tick();
    }
    /// A transform at `at` whose rotation about z is keyed `from` at 0 s and
    /// `to` at `seconds`: a drive's target.
    KQX::XTransform keyedTarget(const KQX::XPhysicsJoint& at, float from, float to, float seconds)
    {
        KQX::XTransform target(scene().CreateObject(KQX::XTransform::TypeID));
        target.SetTranslation(at.WorldTranslation());
        KQX::XAnimation curve = KQX::XAttribute(target.RotationZ()).CreateAnimation();
        curve.SetKeyframe(0.0f, from);
        curve.SetKeyframe(seconds, to);
        return target;
    }
    /// Calls `change` with the place and the first physics constraint of each
    /// of the ragdoll's joints that has one.
    template <typename Change>
    static void eachConstraint(const Ragdoll& ragdoll, Change&& change)
    {
        for (std::size_t i = 0; i < ragdoll.physics.size(); ++i) {
            const KQX::XPhysicsConstraint constraint = ragdoll.physics[i].PhysicsConstraint(0);
            if (constraint.IsValid())
                change(i, constraint);
        }
    }
    /// Drives `joint` towards `target` with stiffness 200, switched on or off.
    static void driveTowards(KQX::XPhysicsJoint joint, const KQX::XTransform& target, bool enabled)
    {
        joint.DriveInputMatrix().ConnectInputTo(target.WorldMatrix());
        joint.DriveEnabled().SetBoolean(enabled);
        joint.DriveSwingStiffness().SetFloat(200.0f);
        joint.DriveTwistStiffness().SetFloat(200.0f);
    }
};

TEST_F(RagdollTest, WithoutGravityEveryJointStaysOnItsKinematicPose)
{
    setFloat(settings().GravityY(), 0.0f);
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    ASSERT_EQ(ragdoll.physics.size(), std::size_t(Ragdoll::JointCount));
    for (const KQX::XPhysicsJoint& joint : ragdoll.physics)
        ASSERT_EQ(joint.PhysicsConstraintCount(), 1);
    ragdoll.enableConstraints(scene(), 10000.0f);
    EXPECT_LT(worstOverRun(ragdoll), 1e-3);
}

TEST_F(RagdollTest, UnderGravityTheErrorFallsAsTheStiffnessGrows)
{
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    const float stiffness[] = {100.0f, 1000.0f, 10000.0f};
    double worst[3] = {};
    std::printf("ragdoll under gravity, 181 frames: stiffness | largest joint error (rad)\n");
    for (int i = 0; i < 3; ++i) {
        ragdoll.enableConstraints(scene(), stiffness[i]);
        worst[i] = worstOverRun(ragdoll);
        std::printf("%9.0f | %.6f\n", double(stiffness[i]), worst[i]);
    }
    EXPECT_GT(worst[0], worst[1]);
    EXPECT_GT(worst[1], worst[2]);
    EXPECT_LT(worst[2], 0.05) << "the stiffest holds its pose";
}

/// How far a joint's swing lies out on its swing ellipse (1 on it), from
/// its angles (twist, swing 1, swing 2) and limits.
double ellipseMeasure(const NxVec3& angles, float limit1, float limit2)
{
    // The child's twist axis in the parent's frame: Rz(s2)·Ry(s1)·x.
    const double s1 = angles.y, s2 = angles.z;
    const double dx = std::cos(s1) * std::cos(s2), dy = std::cos(s1) * std::sin(s2), dz = -std::sin(s1);
    const double across = std::sqrt(dy * dy + dz * dz);
    if (across < 1e-9)
        return 0.0;
    const double angle = std::atan2(across, dx);
    const double aboutY = -dz * angle / across, aboutZ = dy * angle / across;
    return std::sqrt(aboutY * aboutY / (limit1 * limit1) + aboutZ * aboutZ / (limit2 * limit2));
}

/// How far a run leaves a ragdoll from what it must keep: its parts'
/// fastest turn, the joints' swings on their ellipses (1 on it) and twists
/// beyond their ranges, the largest joint error and the lowest part.
struct Kept {
    double fastest = 0.0, ellipse = 0.0, twist = 0.0, error = 0.0, lowest = 1e9;
    void measure(const Ragdoll& ragdoll, const XPhysXCharacter& doll);
};

void Kept::measure(const Ragdoll& ragdoll, const XPhysXCharacter& doll)
{
    for (const KQX::XPhysicsJoint& joint : ragdoll.physics) {
        if (const NxActor* actor = doll.findPhysXActor(joint)) {
            const NxVec3 w = actor->getAngularVelocity();
            fastest = std::max(fastest, std::sqrt(double(w.x * w.x + w.y * w.y + w.z * w.z)));
            lowest = std::min(lowest, double(actor->getCMassGlobalPosition().y));
        }
        const NxD6Joint* d6 = doll.findPhysXSkeletalJoint(joint);
        if (!d6)
            continue;
        NxD6JointDesc desc;
        d6->saveToDesc(desc);
        const NxVec3 angles = d6->angles();
        if (desc.swing1Motion == NX_D6JOINT_MOTION_LIMITED && desc.swing2Motion == NX_D6JOINT_MOTION_LIMITED)
            ellipse = std::max(ellipse, ellipseMeasure(angles, desc.swing1Limit.value, desc.swing2Limit.value));
        if (desc.twistMotion == NX_D6JOINT_MOTION_LIMITED)
            twist = std::max(
                {twist, double(desc.twistLimit.low.value - angles.x), double(angles.x - desc.twistLimit.high.value)});
    }
    error = std::max(error, ragdoll.largestJointError(doll));
}

/// Every physics joint's drive on or off, every constraint the other way.
void drivesOrConstraints(KQX::XScene& scene, const Ragdoll& ragdoll, bool drives)
{
    KQX::XChangeBlock block(scene, L"defaults");
    for (const KQX::XPhysicsJoint& joint : ragdoll.physics) {
        KQX::XPhysicsJoint(joint).DriveEnabled().SetBoolean(drives);
        for (int i = 0; i < joint.PhysicsConstraintCount(); ++i)
            joint.PhysicsConstraint(i).ConstraintEnabled().SetBoolean(!drives);
    }
}

TEST_F(RagdollTest, DroppedOnTheFloorItsCommandAddsTheRagdollLandsAndKeepsItsLimits)
{
    // A new scene's settings, the drives on at their defaults, the floor
    // that Physics > Add Floor makes: the ragdoll, its root 1 m up, falls
    // onto it and stays on it, within its limits, spinning nowhere.
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    KQutils::Vector<KQX::XObject> made;
    scene().RunCommand(L"CreateFloor", made);
    const KQX::XCharacter floor(scene().Object(L"|" + KQX::XScene::OriginName + L"|floor"));
    ASSERT_TRUE(floor.IsValid());
    drivesOrConstraints(scene(), ragdoll, true);
    startRun(3.0f);
    Kept kept;
    for (tick(); engine().IsRunning(); tick())
        kept.measure(ragdoll, character());
    std::printf("on the floor: fastest part %.3f rad/s, swing ellipse %.4f, twist beyond its range %.4f rad, "
                "lowest centre %.4f m\n",
                kept.fastest, kept.ellipse, kept.twist, kept.lowest);
    EXPECT_GT(kept.lowest, 0.0) << "no part sinks through the floor (its top is at 0)";
    EXPECT_LT(kept.lowest, 0.2) << "it reached the floor";
    EXPECT_LT(kept.fastest, 20.0);
    EXPECT_LT(kept.ellipse, 1.05);
    EXPECT_LT(kept.twist, 0.05);
    EXPECT_EQ(logger.countContaining(L"Unable to find"), 0) << "the floor needs no kinematic joint";
}

/// A figure of nine parts as "AutoCreatePhysics" makes it: hips, chest and
/// head, two arms and two legs of two parts each (the hands, feet and the
/// head's end are terminating joints, without bodies). Its spine points
/// along `up`, its arms stretch out along ±`side`.
std::vector<Ragdoll::Bone> ninePartFigure(const KQX::XVector3& up, const KQX::XVector3& side)
{
    const auto at = [&](float across, float along) {
        return KQX::XVector3(side.X() * across + up.X() * along, side.Y() * across + up.Y() * along,
                             side.Z() * across + up.Z() * along);
    };
    return {{-1, at(0, 0), L"Hips"},       {0, at(0, 0.3f), L"Chest"},   {1, at(0, 0.3f), L"Head"},
            {2, at(0, 0.25f), L"HeadEnd"}, {1, at(0.2f, 0.2f), L"ArmL"}, {4, at(0.3f, 0), L"HandL"},
            {1, at(-0.2f, 0.2f), L"ArmR"}, {6, at(-0.3f, 0), L"HandR"},  {0, at(0.12f, -0.05f), L"ThighL"},
            {8, at(0, -0.45f), L"ShinL"},  {9, at(0, -0.45f), L"FootL"}, {0, at(-0.12f, -0.05f), L"ThighR"},
            {11, at(0, -0.45f), L"ShinR"}, {12, at(0, -0.45f), L"FootR"}};
}

TEST_F(RagdollTest, NinePartRagdollsDroppedOnTheFloorComeToRest)
{
    // A new scene's settings, the command's defaults (limits, damping 0.05,
    // drives and constraints off), the floor Physics > Add Floor makes:
    // figures dropped from 1.5 m (their hips) standing, lying and head
    // first (leaning), side by side, fall, tumble and lie still: no part's centre
    // travels 2 cm in the fourth second, none sinks through the floor, and
    // by its end every part sleeps.
    struct Case {
        const wchar_t* name;
        KQX::XVector3 up, side;
    };
    // The upright ones lean 10° (sin 0.1736, cos 0.9848), so that they fall
    // over at once rather than balance for as long as rounding lets them.
    const Case cases[] = {{L"standing", KQX::XVector3(0.1736f, 0.9848f, 0), KQX::XVector3(0.9848f, -0.1736f, 0)},
                          {L"lying", KQX::XVector3(0, 0, 1), KQX::XVector3(1, 0, 0)},
                          {L"headFirst", KQX::XVector3(0, -0.9848f, 0.1736f), KQX::XVector3(1, 0, 0)},
                          {L"onItsSide", KQX::XVector3(1, 0, 0), KQX::XVector3(0, 1, 0)}};
    std::vector<Ragdoll> figures;
    for (const Case& c : cases)
        figures.push_back(Ragdoll::build(scene(), KQX::XVector3(3.0f * float(figures.size()) - 4.5f, 1.5f, 0), c.name,
                                         ninePartFigure(c.up, c.side)));
    KQutils::Vector<KQX::XObject> made;
    scene().RunCommand(L"CreateFloor", made);
    startRun(4.0f);
    struct Parts {
        std::vector<const NxActor*> actors;
        std::vector<NxVec3> last;
        std::vector<double> travelled;
        float lowest = 1e9f;
        bool asleep = false;
    };
    std::vector<Parts> parts(figures.size());
    for (std::size_t f = 0; f < figures.size(); ++f) {
        const XPhysXCharacter& doll = character(f);
        for (const KQX::XPhysicsJoint& joint : figures[f].physics)
            if (const NxActor* actor = doll.findPhysXActor(joint))
                parts[f].actors.push_back(actor);
        ASSERT_EQ(parts[f].actors.size(), 9u) << cases[f].name;
        parts[f].last.resize(9);
        parts[f].travelled.resize(9);
    }
    int frame = 0;
    for (tick(); engine().IsRunning(); tick(), ++frame)
        for (Parts& figure : parts) {
            figure.asleep = true;
            for (std::size_t i = 0; i < figure.actors.size(); ++i) {
                figure.asleep = figure.asleep && figure.actors[i]->isSleeping();
                const NxVec3 now = figure.actors[i]->getCMassGlobalPosition(), was = figure.last[i];
                figure.lowest = std::min(figure.lowest, now.y);
                if (frame > 180)
                    figure.travelled[i] +=
                        std::sqrt(double(now.x - was.x) * (now.x - was.x) + double(now.y - was.y) * (now.y - was.y) +
                                  double(now.z - was.z) * (now.z - was.z));
                figure.last[i] = now;
            }
        }
    EXPECT_GE(frame, 239);
    std::printf("nine-part figures on the floor, the farthest a part's centre travels in the fourth second (m):");
    for (std::size_t f = 0; f < parts.size(); ++f)
        std::printf(" %ls %.4f%s", cases[f].name,
                    *std::max_element(parts[f].travelled.begin(), parts[f].travelled.end()),
                    parts[f].asleep ? " (asleep)" : "");
    std::printf("\n");
    for (std::size_t f = 0; f < parts.size(); ++f) {
        EXPECT_LT(*std::max_element(parts[f].travelled.begin(), parts[f].travelled.end()), 0.02) << cases[f].name;
        EXPECT_GT(parts[f].lowest, 0.0f) << cases[f].name << ": no part sinks through the floor's top";
        EXPECT_TRUE(parts[f].asleep) << cases[f].name << ": still, it sleeps on the floor";
    }
}

TEST_F(RagdollTest, AtANewScenesDefaultsDrivesAndConstraintsNeitherExplodeNorLeaveTheLimits)
{
    // Characters as "AutoCreatePhysics" makes them in a new scene (their
    // limits, gravity, 60 Hz) for 3 s, with either every joint's drive
    // enabled at the default stiffness (1e6, no damping) and the roots held
    // where they are, or every constraint enabled at its defaults (force
    // mode, force limit 10 N, torque limit 1 N·m), falling. No part spins
    // faster than 20 rad/s and every joint keeps within its twist range and
    // swing ellipse. The drives hold the nine-part figure's arms, legs and
    // head out against gravity (limp, they hang from its hips); the
    // 60-joint figure's spine of 20 parts standing on its root and its limbs
    // of 9 out along x are more than the solver's iterations hold (see the
    // architecture's physics section): it only keeps its limits.
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    const Ragdoll figure = Ragdoll::build(scene(), KQX::XVector3(5, 1.5f, 0), L"figure",
                                          ninePartFigure(KQX::XVector3(0, 1, 0), KQX::XVector3(1, 0, 0)));
    for (const bool drives : {true, false}) {
        for (const Ragdoll* held : {&ragdoll, &figure}) {
            drivesOrConstraints(scene(), *held, drives);
            KQX::XChangeBlock block(scene(), L"root");
            KQX::XPhysicsJoint(held->physics.front()).MotionEnabled().SetBoolean(!drives);
        }
        startRun(3.0f);
        const auto simulated = [&](const Ragdoll& doll) -> const XPhysXCharacter& {
            for (std::size_t i = 0;; ++i)
                if (character(i).findPhysXActor(doll.physics[1]))
                    return character(i);
        };
        Kept kept, figureKept;
        for (tick(); engine().IsRunning(); tick()) {
            kept.measure(ragdoll, simulated(ragdoll));
            figureKept.measure(figure, simulated(figure));
        }
        for (const auto& [name, measured] : {std::pair{"60 joints", &kept}, std::pair{"nine parts", &figureKept}})
            std::printf("%s, %s at their defaults: fastest part %.3f rad/s, joint error %.4f rad, swing ellipse "
                        "%.4f, twist beyond its range %.4f rad\n",
                        name, drives ? "drives" : "constraints", measured->fastest, measured->error, measured->ellipse,
                        measured->twist);
        EXPECT_LT(kept.fastest, 20.0) << drives;
        EXPECT_LT(kept.ellipse, 1.05) << drives;
        EXPECT_LT(kept.twist, 0.05) << drives;
        if (drives) {
            EXPECT_LT(figureKept.fastest, 20.0);
            EXPECT_LT(figureKept.ellipse, 1.05);
            EXPECT_LT(figureKept.twist, 0.05);
            EXPECT_LT(figureKept.error, 0.05) << "the drives hold the figure's pose";
        }
    }
}

TEST_F(RagdollTest, AnAnimatedDriveBendsAnIntermediateJointToItsTarget)
{
    setFloat(settings().GravityY(), 0.0f);
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    // Limb 0's third joint bends 0.5 rad about z, keyed through a transform
    // that feeds the joint's drive input; the root is held kinematic.
    const std::size_t bent = 20 + 2;
    KQX::XPhysicsJoint joint = ragdoll.physics[bent];
    ASSERT_TRUE(joint.IsIntermediatePhysicsJoint());
    {
        KQX::XChangeBlock block(scene(), L"drive");
        KQX::XPhysicsJoint(ragdoll.physics.front()).MotionEnabled().SetBoolean(false);
        driveTowards(joint, keyedTarget(joint, 0.5f, 0.5f, 3.0f), true);
        joint.DriveSwingDamping().SetFloat(20.0f);
        joint.DriveTwistDamping().SetFloat(20.0f);
    }
    startRun(3.0f);
    XPhysXCharacter& doll = character();
    KQP::Matrix34 parent(1), child(1);
    double bend = 0.0;
    for (tick(); engine().IsRunning(); tick()) {
        doll.getPartTM(parent, doll.PhysicsObjectIndex(ragdoll.physics[bent - 1]));
        doll.getPartTM(child, doll.PhysicsObjectIndex(joint));
        // The child's x axis turned about z in the parent's axes.
        const KQP::Vector3 x = KQP::inverseRotateVector(parent, child.xAxis());
        bend = std::atan2(double(x.y), double(x.x));
    }
    EXPECT_NEAR(bend, 0.5, 0.01);
}

// The evaluation keeps recorded walks only up to a budget and walks afresh
// past it: a run must write the same keys either way, and one undo takes
// the run's keys back whichever way they were written.
TEST_F(RagdollTest, ARunWritesTheSameKeysWithOrWithoutRecordedWalksAndOneUndoTakesThemBack)
{
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    ragdoll.enableConstraints(scene(), 1000.0f);
    const std::vector<float> before = keysOf(ragdoll);

    runToEnd();
    const std::vector<float> recorded = keysOf(ragdoll);
    ASSERT_GT(recorded.size(), before.size() + 60 * 60) << "a key per frame for every joint";
    run(L"Undo");
    EXPECT_EQ(keysOf(ragdoll), before) << "one undo takes the run back";

    struct NoRecordings {
        std::size_t saved = sg::RecordedWalk::setKeptStepsBudget(0);
        ~NoRecordings() { sg::RecordedWalk::setKeptStepsBudget(saved); }
    } noRecordings;
    runToEnd();
    EXPECT_EQ(sg::RecordedWalk::keptSteps(), 0u);
    EXPECT_EQ(keysOf(ragdoll), recorded) << "walked afresh: the same keys";
    run(L"Undo");
    EXPECT_EQ(keysOf(ragdoll), before);
}

// What the controllers read at a step is brought up to date in one
// schedule, and a controller its switches leave idle reads only them: a run
// whose constraints change mode and switch off and on, and whose joints
// follow an animated drive that is switched on midway, writes the keys that
// reading everything at every step, each value pulled on its own, writes.
TEST_F(RagdollTest, ScheduledReadsAndIdleControllersWriteTheKeysOfReadingEverythingEveryStep)
{
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    ragdoll.enableConstraints(scene(), 1000.0f);
    // The kinematic skeleton is keyed to move 0.3 along x over the run, so
    // that the targets move; limb 0's third and fourth joints follow a
    // transform keyed to bend 0.5 rad about z, the third from the start, the
    // fourth from frame 25.
    const std::size_t driven[2] = {20 + 2, 20 + 3};
    {
        KQX::XChangeBlock block(scene(), L"drive");
        KQX::XAnimation walk = KQX::XAttribute(ragdoll.kinematic.front().TranslationX()).CreateAnimation();
        walk.SetKeyframe(0.0f, 0.0f);
        walk.SetKeyframe(1.0f, 0.3f);
        const KQX::XTransform target = keyedTarget(ragdoll.physics[driven[0]], 0.0f, 0.5f, 1.0f);
        for (const std::size_t index : driven) {
            ASSERT_TRUE(ragdoll.physics[index].IsIntermediatePhysicsJoint());
            driveTowards(ragdoll.physics[index], target, index == driven[0]);
        }
    }
    const std::vector<float> before = keysOf(ragdoll);
    // At frame 10 every third constraint goes to velocity mode and the next
    // third is switched off and made softer; at 25 the first third goes to
    // position mode and the second is switched on; at 40 the first third is
    // back in force mode.
    const auto switchAt = [&](int frame) {
        eachConstraint(ragdoll, [frame](std::size_t i, const KQX::XPhysicsConstraint& constraint) {
            KQX::XAttribute mode = constraint.ConstraintMode(), enabled = constraint.ConstraintEnabled();
            if (i % 3 == 0 && frame == 10)
                mode.SetEnumeration(1);
            else if (i % 3 == 0 && frame == 25)
                mode.SetEnumeration(2);
            else if (i % 3 == 0 && frame == 40)
                mode.SetEnumeration(0);
            else if (i % 3 == 1 && (frame == 10 || frame == 25))
                enabled.SetBoolean(frame == 25);
            if (i % 3 == 1 && frame == 10) {
                KQX::XAttribute(constraint.RotationStiffness()).SetFloat(300.0f);
                KQX::XAttribute(constraint.TranslationStiffness()).SetFloat(300.0f);
            }
        });
        if (frame == 25)
            KQX::XAttribute(ragdoll.physics[driven[1]].DriveEnabled()).SetBoolean(true);
    };
    const auto keysOfARun = [&](bool scheduled) {
        engine().SetReadsScheduled(scheduled);
        startRun(1.0f);
        for (int frame = 0; engine().IsRunning(); ++frame) {
            switchAt(frame);
            tick();
        }
        std::vector<float> keys = keysOf(ragdoll);
        run(L"Undo");
        EXPECT_EQ(keysOf(ragdoll), before) << "one undo takes the run and its switches back";
        return keys;
    };
    const std::vector<float> scheduled = keysOfARun(true);
    const std::vector<float> general = keysOfARun(false);
    engine().SetReadsScheduled(true);
    ASSERT_GT(scheduled.size(), before.size() + 60 * 60) << "a key per frame for every joint";
    ASSERT_EQ(scheduled.size(), general.size());
    float largest = 0.0f;
    for (std::size_t i = 0; i < scheduled.size(); ++i)
        largest = std::max(largest, std::fabs(scheduled[i] - general[i]));
    EXPECT_LE(largest, 1e-6f) << "the same poses, within the rounding of a float";
}

/// Every report the scene's observers hear, in order: each changed
/// attribute and node by name as listed, then whether it was transient.
class HeardReports : public KQX::XSceneObserver {
public:
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override
    {
        for (db::Attribute* attribute : change.Changes().ChangedAttributes()) {
            std::wstring path;
            attribute->getLocalPathName(path);
            const db::Node* node = attribute->getParentNode();
            lines.push_back((node ? node->getName() : std::wstring(L"?")) + L"." + path);
        }
        for (db::Node* node : change.Changes().ChangedNodes())
            lines.push_back(L"node " + node->getName());
        lines.emplace_back(transient ? L"(transient)" : L"(final)");
    }
    std::vector<std::wstring> lines;
};

// The state capture writes its keys into the database's attributes without
// a handle per value, and the controllers keep the attributes a step reads
// as handles found once: a run of a ragdoll with drives (a joint with a
// pre- and post-rotation as a rig's joints have, one keyed in Euler angles,
// an animated drive, modes and gains switched during the run, a stiffness
// animated midway, which changes the scene's relations, and later a key
// curve replaced and a constraint deleted, whose attributes the writer and
// a controller kept) writes, bit for bit, the keys of writing every value
// through a handle, with a dirty walk from each quaternion key member of its
// own, and looking every read up; leaves the same scene, is heard in the
// same reports (the same change lists, in the same order), and is undone
// and redone the same.
TEST_F(RagdollTest, KeysWrittenDirectlyAndReadsKeptAgreeBitForBitWithTheHandlesWay)
{
    const Ragdoll ragdoll = Ragdoll::build(scene(), KQX::XVector3(0, 1, 0), L"doll");
    ragdoll.enableConstraints(scene(), 1000.0f);
    const std::size_t rigged = 20 + 1, euler = 30 + 1, driven = 20 + 2, rekeyed = 40 + 3, unconstrained = 50 + 2;
    {
        KQX::XChangeBlock block(scene(), L"rig");
        KQX::XPhysicsJoint joint = ragdoll.physics[rigged];
        joint.SetPreRotationEulerAngles(KQX::XVector3(0.2f, 0.1f, -0.3f));
        joint.SetPostRotationEulerAngles(KQX::XVector3(-0.1f, 0.0f, 0.25f));
        KQX::XAttribute(ragdoll.physics[euler].RotationInterpolation()).SetEnumeration(1);
        driveTowards(ragdoll.physics[driven], keyedTarget(ragdoll.physics[driven], 0.0f, 0.5f, 1.0f), true);
    }
    const std::vector<float> before = keysOf(ragdoll);
    const auto switchAt = [&](int frame) {
        eachConstraint(ragdoll, [frame](std::size_t i, const KQX::XPhysicsConstraint& constraint) {
            if (i % 3 == 0 && (frame == 10 || frame == 30))
                KQX::XAttribute(constraint.ConstraintMode()).SetEnumeration(frame == 10 ? 1 : 0);
            if (i % 3 == 1 && frame == 15)
                KQX::XAttribute(constraint.RotationStiffness()).SetFloat(300.0f);
            if (i % 3 == 2 && frame == 20) {
                KQX::XAnimation softer = KQX::XAttribute(constraint.TranslationStiffness()).CreateAnimation();
                softer.SetKeyframe(0.0f, 1000.0f);
                softer.SetKeyframe(1.0f, 200.0f);
            }
        });
        if (frame == 25) {
            // A new curve keyed at every frame takes the keys from here on.
            const KQX::XPhysicsJoint joint = ragdoll.physics[rekeyed];
            KQX::XObject(joint.TranslationZ().Animation()).Delete();
            KQX::XAnimation replaced = KQX::XAttribute(joint.TranslationZ()).CreateAnimation();
            for (int key = 0; key <= 60; ++key)
                replaced.SetKeyframe(float(key) / 60.0f, 0.0f);
        }
        if (frame == 35)
            KQX::XObject(ragdoll.physics[unconstrained].PhysicsConstraint(0)).Delete();
    };
    struct Outcome {
        std::vector<float> keys, undone, redone, worlds;
        std::vector<std::wstring> reports;
        /// The keys of the Euler joint's rotation X curve.
        int eulerKeys = 0;
        /// The curve replaced during the run holds a key per frame, and the
        /// constraint deleted is gone.
        bool replacedAndDeleted = false;
    };
    const auto aRun = [&](bool direct) {
        const bool handles = KQX::XTransformKeyWriter::SetWritesThroughHandles(!direct);
        const bool bound = XSimulationController::SetReadsBound(direct);
        const bool sharedWalks = sg::DirtyVisitor::setMembersTakeTheirHoldersWalk(direct);
        HeardReports heard;
        app().AddSceneObserver(&heard);
        startRun(1.0f);
        for (int frame = 0; engine().IsRunning(); ++frame) {
            switchAt(frame);
            tick();
        }
        app().RemoveSceneObserver(&heard);
        KQX::XTransformKeyWriter::SetWritesThroughHandles(handles);
        XSimulationController::SetReadsBound(bound);
        sg::DirtyVisitor::setMembersTakeTheirHoldersWalk(sharedWalks);
        Outcome outcome;
        outcome.keys = keysOf(ragdoll);
        outcome.reports = std::move(heard.lines);
        const KQX::XAnimation eulerCurve = ragdoll.physics[euler].RotationX().Animation();
        outcome.eulerKeys = eulerCurve.IsValid() ? eulerCurve.KeyframeOutputValues().ArraySize() : 0;
        const KQX::XAnimation replaced = ragdoll.physics[rekeyed].TranslationZ().Animation();
        outcome.replacedAndDeleted = replaced.IsValid() && replaced.KeyframeOutputValues().ArraySize() == 61 &&
                                     !ragdoll.physics[unconstrained].PhysicsConstraint(0).IsValid();
        for (const KQX::XPhysicsJoint& joint : ragdoll.physics) {
            const KQX::XMatrix world = joint.WorldMatrix().Matrix();
            for (const KQX::XVector3& row : {world.XAxis(), world.YAxis(), world.ZAxis(), world.Translation()})
                outcome.worlds.insert(outcome.worlds.end(), {row.X(), row.Y(), row.Z()});
        }
        run(L"Undo");
        outcome.undone = keysOf(ragdoll);
        run(L"Redo");
        outcome.redone = keysOf(ragdoll);
        run(L"Undo");
        return outcome;
    };
    // A first run leaves the settings and the evaluation as each run after
    // it finds them.
    aRun(false);
    const Outcome direct = aRun(true);
    const Outcome general = aRun(false);

    ASSERT_GT(general.keys.size(), before.size() + 60 * 60) << "a key per frame for every joint";
    EXPECT_EQ(direct.eulerKeys, 61) << "the Euler joint is keyed in angles, a key per frame";
    EXPECT_TRUE(direct.replacedAndDeleted && general.replacedAndDeleted);
    EXPECT_TRUE(direct.keys == general.keys) << "the same keys, bit for bit";
    EXPECT_TRUE(direct.worlds == general.worlds) << "the same scene after the run";
    EXPECT_GT(general.reports.size(), std::size_t(60)) << "the run is heard";
    EXPECT_EQ(direct.reports, general.reports) << "the same reports";
    EXPECT_EQ(direct.undone, before);
    EXPECT_EQ(general.undone, before);
    EXPECT_TRUE(direct.redone == general.keys) << "a redo brings the run back";
    EXPECT_TRUE(general.redone == general.keys);
}

} // namespace KQXSimulation::test::RagdollTest
