// "BakeSimulation" and "ClearSimulation" on a keyed character: which
// physics joints are baked, what each target kind receives, what the
// update modes do to existing constraints, and what clearing spares.

#include "core/tests/CommandFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/commands/XSimulationCommands.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <functional>
#include <string>
#include <vector>

namespace KQX::test {
namespace simulation_bake_test {

// Holds a small rig with a kinematics and a physics skeleton whose joints share their names, since
// baking carries motion from the physics joint to its counterpart or to new handles. Tests set
// options, run a command by name, and then look at constraints, trajectories and undo steps.
class SimulationBakeTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
                 new XTrajectoryDef, new XPhysicsBodyDef, new XPhysicsConstraintDef, new XMatrixConversionDef})
            scene().CoreModule().Register(definition);
        // The rig is built inside one change block, which closes when SetUp ends. Tests that count
        // undo steps take their own starting count afterwards.
        XChangeBlock block(scene(), L"rig");
        XSceneSettings settings = scene().SceneSettings();
        // A second at 24 frames gives 25 samples, counting both ends. The current time of 0.25
        // lies at neither end, so a command that leaves the time moved is noticed.
        settings.FrameRate().SetFloat(24.0f);
        settings.StartTime().SetFloat(0.0f);
        settings.EndTime().SetFloat(1.0f);
        settings.Time().SetFloat(0.25f);
        // |character|kinematics|Hips|Elbow and |character|physics|Hips|Elbow;
        // the physics elbow moves and turns, the physics hips stay still.
        character = XCharacter(make(L"Character", L"character"));
        const XObject kinematics = make(L"KinematicsCharacter", L"kinematics", character);
        const XObject physics = make(L"PhysicsCharacter", L"physics", character);
        kinematicsHips = XJoint(make(L"Joint", L"Hips", kinematics));
        kinematicsElbow = XJoint(make(L"Joint", L"Elbow", kinematicsHips));
        hips = XPhysicsJoint(make(L"PhysicsJoint", L"Hips", physics));
        elbow = XPhysicsJoint(make(L"PhysicsJoint", L"Elbow", hips));
        // Over the second the elbow moves from 0 to 2 in x and turns from 0 to 1 about z. The
        // tests rely on the values between: x is 0.5 at time 0.25, and at time 0.5 x is 1 and the
        // turn 0.5.
        elbow.TranslationX().SetKeyframe(0.0f, 0.0f);
        elbow.TranslationX().SetKeyframe(1.0f, 2.0f);
        elbow.RotationZ().SetKeyframe(0.0f, 0.0f);
        elbow.RotationZ().SetKeyframe(1.0f, 1.0f);
    }

    XObject make(const std::wstring& type, const std::wstring& name, const XObject& parent = XObject())
    {
        // An invalid parent means that none was asked for, and the scene then chooses the place.
        XObject object = parent.IsValid() ? scene().CreateObject(type, parent) : scene().CreateObject(type);
        object.SetName(name);
        return object;
    }
    // Gives access to the stored options of the command, not a private copy: what a test sets here
    // is what the next run reads, and it stays set for later runs in the same test.
    XBakeSimulation bakeOptions() { return XBakeSimulation(options(L"BakeSimulation")); }
    void select(const std::vector<XObject>& objects)
    {
        // Replaces the selection in one block, keeping the order of the list.
        XChangeBlock block(scene(), L"select");
        scene().Selection().Clear();
        for (const XObject& object : objects)
            XSceneObject(object).SelectAppend();
    }
    // Searches the whole scene, so an empty result means that no bake left a trajectory anywhere.
    // A test running several cases has to remove the trajectories between them.
    std::vector<std::wstring> trajectoryNames()
    {
        KQutils::Vector<XObject> trajectories;
        scene().Objects(XTrajectory::TypeID, IsObjectType, trajectories);
        return names(trajectories);
    }
    static std::vector<std::wstring> names(const KQutils::Vector<XObject>& objects)
    {
        std::vector<std::wstring> out;
        for (const XObject& object : objects)
            out.push_back(object.Name());
        return out;
    }
    /// An existing constraint of the joint, enabled.
    XPhysicsConstraint existingConstraint(XPhysicsJoint& joint)
    {
        XChangeBlock block(scene(), L"constraint");
        XPhysicsConstraint constraint = joint.CreatePhysicsConstraint();
        // Enabled explicitly, so that a later "disabled" can only come from the bake.
        constraint.ConstraintEnabled().SetBoolean(true);
        return constraint;
    }
    /// What follows the constraint's target: the object feeding the matrix
    /// conversion that drives the target's channels.
    static XObject followed(const XPhysicsConstraint& constraint)
    {
        // Walks the connections backwards: from the target's x translation to the matrix
        // conversion, then from the conversion's input matrix to its source. A target that is
        // keyed or free has no conversion, and the answer is an invalid object.
        const XMatrixConversion conversion(constraint.PhysicsConstraintTarget().TranslationX().InputObject());
        return conversion.IsValid() ? conversion.InputMatrix().InputObject() : XObject();
    }
    /// What `read` answers at time t, the scene time put back.
    template <class Read>
    auto at(float t, Read&& read)
    {
        // Changing the time is an edit of the scene, hence the block. The reading must yield a
        // finished value, such as a float or a vector; an attribute handle would be evaluated
        // later, at the restored time.
        XChangeBlock block(scene(), L"probe");
        XAttribute time = scene().SceneSettings().Time();
        const float saved = time.Float();
        time.SetFloat(t);
        const auto value = read();
        time.SetFloat(saved);
        return value;
    }
    float valueAt(const XAttribute& channel, float t)
    {
        return at(t, [&] { return channel.Float(); });
    }
    XVector3 worldAt(const XTransform& transform, float t)
    {
        // Reads the world position, so motion of the parents is included.
        return at(t, [&] { return transform.WorldTranslation(); });
    }

    XCharacter character;
    XJoint kinematicsHips, kinematicsElbow;
    XPhysicsJoint hips, elbow;
};

// The default bake: every character's joints onto trajectory handles. The
// hips never move, so they keep the constraint they had (a still joint
// used to lose its constraints and get an enabled one following nothing).
TEST_F(SimulationBakeTest, AMovingElbowGetsATrajectoryAndOneConstraintFollowingIt)
{
    const XPhysicsConstraint hipsConstraint = existingConstraint(hips);
    const XPhysicsConstraint oldElbowConstraint = existingConstraint(elbow);
    // Counted after both constraints are made, because creating them adds steps of its own.
    const int stepsBefore = undoSteps();

    run(L"BakeSimulation");
    // Trajectory, constraint, deletion and selection together must be undone by a single step.
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    EXPECT_EQ(trajectoryNames(), std::vector<std::wstring>{L"Elbow_trajectory"});
    // The bake leaves its new handles selected; there is one, because only the elbow moves.
    ASSERT_EQ(scene().Selection().Count(), 1);
    const XTrajectory trajectory(scene().Selection().Object(0));
    ASSERT_TRUE(trajectory.IsValid());
    EXPECT_EQ(trajectory.Name(), L"Elbow_trajectory");
    EXPECT_EQ(trajectory.InputValue().InputObject().Name(), L"Elbow_trajectoryTiming");
    // One key for each frame from 0 to 1, both included: 24 * 1 + 1.
    EXPECT_EQ(trajectory.TranslationKeyframesArray().ArraySize(), 25);
    // Sampling runs through other times, so the current time has to be put back exactly.
    EXPECT_EQ(scene().SceneSettings().Time().Float(), 0.25f);

    ASSERT_EQ(elbow.PhysicsConstraintCount(), 1);
    const XPhysicsConstraint constraint = elbow.PhysicsConstraint(0);
    // A count of one would also fit the old constraint left in place, so identity and deletion are
    // checked separately.
    EXPECT_NE(constraint, oldElbowConstraint);
    EXPECT_FALSE(oldElbowConstraint.IsValid()) << "ResetExisting deletes the old one";
    EXPECT_TRUE(constraint.ConstraintEnabled().Boolean());
    EXPECT_EQ(followed(constraint), trajectory);

    // The hips were part of the bake but have no motion. Their constraint must be the same object
    // as before and still enabled.
    ASSERT_EQ(hips.PhysicsConstraintCount(), 1);
    EXPECT_EQ(hips.PhysicsConstraint(0), hipsConstraint);
    EXPECT_TRUE(hipsConstraint.ConstraintEnabled().Boolean());
}

TEST_F(SimulationBakeTest, TheUpdateModeDecidesWhatBecomesOfExistingConstraints)
{
    // "constraints" is the number after the bake. "oldKept" and "oldEnabled" describe the
    // constraint from before, and "baked" tells whether the run changes anything at all.
    struct Case {
        const char* name;
        int mode;
        bool hadConstraint;
        int constraints;
        bool oldKept;
        bool oldEnabled;
        bool baked;
    };
    // With one constraint present, creating new adds a second and disables the first, resetting
    // deletes the first and leaves only the new one, and preserving skips the joint. The last row
    // shows that preserving still bakes a joint with nothing to preserve; its old handle is empty,
    // so it counts as not kept.
    const Case cases[] = {
        {"create new", XBakeSimulation::CreateNew, true, 2, true, false, true},
        {"reset existing", XBakeSimulation::ResetExisting, true, 1, false, false, true},
        {"preserve existing", XBakeSimulation::PreserveExisting, true, 1, true, true, false},
        {"preserve, nothing there", XBakeSimulation::PreserveExisting, false, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XPhysicsConstraint old = c.hadConstraint ? existingConstraint(elbow) : XPhysicsConstraint();
        bakeOptions().UpdateMode().SetEnumeration(c.mode);
        // Taken after the constraint and the option are set, so that only the run itself is
        // counted.
        const int stepsBefore = undoSteps();
        run(L"BakeSimulation");
        EXPECT_EQ(undoSteps(), stepsBefore + (c.baked ? 1 : 0)) << "a bake that changes nothing leaves no step";

        EXPECT_EQ(elbow.PhysicsConstraintCount(), c.constraints);
        EXPECT_EQ(old.IsValid(), c.oldKept);
        // A deleted constraint has no attribute to ask, so the enabled state is read only where
        // the old one survives.
        if (c.oldKept) {
            EXPECT_EQ(old.ConstraintEnabled().Boolean(), c.oldEnabled);
        }
        EXPECT_EQ(trajectoryNames().size(), c.baked ? 1u : 0u);
        if (c.baked) {
            // New constraints go to the end: index 1 when the old one is kept beside it, index 0
            // otherwise.
            const XPhysicsConstraint newest = elbow.PhysicsConstraint(c.constraints - 1);
            EXPECT_TRUE(newest.ConstraintEnabled().Boolean());
            EXPECT_EQ(followed(newest).Name(), L"Elbow_trajectory");
        }
        // Undo only where the bake left a step; in the preserving row it would take back an edit
        // of the test instead. In the reset row the count of 1 means that the deleted constraint
        // has returned.
        if (c.baked) {
            scene().Undo();
            EXPECT_EQ(elbow.PhysicsConstraintCount(), c.hadConstraint ? 1 : 0) << "one undo step";
        }
        // Undo brings the old constraint back, so it is removed here and the next row starts from
        // none. The block closes at the end of each round.
        XChangeBlock block(scene(), L"clean");
        elbow.DeletePhysicsConstraints();
    }
}

// Whatever the selection holds, it is reduced to a set of physics joints, each baked once. Two
// selected objects leading to the same elbow must give one trajectory, not two.
TEST_F(SimulationBakeTest, TheSourceOptionChoosesTheJointsOnce)
{
    struct Case {
        const char* name;
        int source;
        // A function rather than a list, because some rows create the object they select, and that
        // must not happen before their turn.
        std::function<std::vector<XObject>()> selection;
        std::vector<std::wstring> expected;
    };
    const std::vector<std::wstring> elbowOnly{L"Elbow_trajectory"};
    const Case cases[] = {
        {"two joints of one character", XBakeSimulation::SelectedCharacters,
         [&] { return std::vector<XObject>{elbow, kinematicsHips}; }, elbowOnly},
        {"a physics body stands for its joint", XBakeSimulation::SelectedObjects,
         [&] {
             // The body is made inside a block that closes before the selection is changed.
             XChangeBlock block(scene(), L"body");
             return std::vector<XObject>{elbow.CreatePhysicsBody()};
         },
         elbowOnly},
        {"a kinematics joint stands for its physics joint", XBakeSimulation::SelectedObjects,
         [&] { return std::vector<XObject>{kinematicsElbow, elbow}; }, elbowOnly},
        {"a still joint bakes nothing", XBakeSimulation::SelectedObjects,
         [&] { return std::vector<XObject>{kinematicsHips}; }, {}},
        {"selected objects outside characters", XBakeSimulation::SelectedCharacters,
         [&] {
             XChangeBlock block(scene(), L"prop");
             return std::vector<XObject>{scene().CreateObject(L"Transform")};
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bakeOptions().SourceObjects().SetEnumeration(c.source);
        // The selection is built here, after the option is set and before the run that reads it.
        select(c.selection());
        run(L"BakeSimulation");
        EXPECT_EQ(trajectoryNames(), c.expected);
        // Where a row has baked, this removes its trajectory, which the next row's search of the
        // whole scene would otherwise find.
        scene().Undo();
    }

    XChangeBlock block(scene(), L"off");
    // The elbow is the only moving joint, so with its motion disabled even a bake of all
    // characters has nothing left to do.
    elbow.MotionEnabled().SetBoolean(false);
    bakeOptions().SourceObjects().SetEnumeration(XBakeSimulation::AllCharacters);
    run(L"BakeSimulation");
    EXPECT_TRUE(trajectoryNames().empty()) << "motion disabled";
}

// "AnimatedHandles": the new constraint's target carries the elbow's world
// motion. A sampling factor of 0 gives no rate, so nothing is replaced.
TEST_F(SimulationBakeTest, AnimatedHandlesKeyTheNewTargetWithTheWorldMotion)
{
    const XPhysicsConstraint old = existingConstraint(elbow);
    bakeOptions().TargetObjects().SetEnumeration(XBakeSimulation::AnimatedHandles);
    // The rate is the frame rate times this factor: 24 * 0 = 0 samples a second. Without samples
    // there is no new motion, and the existing constraint must not be deleted for nothing.
    bakeOptions().SamplingFactor().SetFloat(0.0f);
    run(L"BakeSimulation");
    ASSERT_EQ(elbow.PhysicsConstraintCount(), 1);
    EXPECT_EQ(elbow.PhysicsConstraint(0), old);

    // A factor of 1 samples at each frame, and the same constraint is now replaced.
    bakeOptions().SamplingFactor().SetFloat(1.0f);
    run(L"BakeSimulation");
    ASSERT_EQ(elbow.PhysicsConstraintCount(), 1);
    const XPhysicsConstraint constraint = elbow.PhysicsConstraint(0);
    EXPECT_NE(constraint, old);
    EXPECT_TRUE(constraint.ConstraintEnabled().Boolean());
    const XTransform target = constraint.PhysicsConstraintTarget();
    // Here the target carries keys of its own, unlike the trajectory bake, where a conversion
    // drives it.
    ASSERT_TRUE(target.TranslationX().IsAnimated());
    // World positions are compared because target and elbow have different parents, so their local
    // values need not agree.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        const XVector3 followed = worldAt(target, t);
        const XVector3 source = worldAt(elbow, t);
        EXPECT_NEAR(followed.X(), source.X(), 1e-5f);
        EXPECT_NEAR(followed.Y(), source.Y(), 1e-5f);
    }
    // A fixed number beside the comparison: halfway from 0 to 2 is 1. Two objects that both stood
    // still would agree with each other but fail here.
    EXPECT_NEAR(worldAt(target, 0.5f).X(), 1.0f, 1e-5f);
}

TEST_F(SimulationBakeTest, KinematicsJointsTakeTheChosenChannels)
{
    // "translation" and "rotation" are the channels asked for, and the last two members those that
    // must end up baked. "alreadyAnimated" puts a key on the z rotation beforehand.
    struct Case {
        const char* name;
        bool translation;
        bool rotation;
        int mode;
        bool alreadyAnimated;
        bool translationBaked;
        bool rotationBaked;
    };
    // Preserving looks at the chosen channels together. In the third row the keyed rotation is
    // among them, so the translation is held back too, although it has no keys. In the fourth the
    // rotation is not chosen, so its key does not stand in the way and the translation is baked.
    const Case cases[] = {
        {"rotation only", false, true, XBakeSimulation::ResetExisting, false, false, true},
        {"both", true, true, XBakeSimulation::CreateNew, false, true, true},
        {"preserve animated", true, true, XBakeSimulation::PreserveExisting, true, false, false},
        {"preserve other channels", true, false, XBakeSimulation::PreserveExisting, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.alreadyAnimated) {
            XChangeBlock block(scene(), L"keys");
            // A single key holds its value at all times, so an untouched rotation reads 5 at time
            // 0.5 as well.
            kinematicsElbow.RotationZ().SetKeyframe(0.0f, 5.0f);
        }
        XBakeSimulation settings = bakeOptions();
        settings.TargetObjects().SetEnumeration(XBakeSimulation::KinematicsJoints);
        settings.UpdateMode().SetEnumeration(c.mode);
        settings.CopyTranslation().SetBoolean(c.translation);
        settings.CopyRotation().SetBoolean(c.rotation);
        run(L"BakeSimulation");

        EXPECT_EQ(kinematicsElbow.TranslationX().IsAnimated(), c.translationBaked);
        if (c.translationBaked) {
            EXPECT_NEAR(valueAt(kinematicsElbow.TranslationX(), 0.5f), 1.0f, 1e-5f);
        }
        // A baked rotation is halfway from 0 to 1, a preserved one keeps its key's 5, and one
        // neither baked nor keyed stays at 0.
        const float expectedTurn = c.rotationBaked ? 0.5f : (c.alreadyAnimated ? 5.0f : 0.0f);
        EXPECT_NEAR(valueAt(kinematicsElbow.RotationZ(), 0.5f), expectedTurn, 1e-4f);
        EXPECT_EQ(elbow.PhysicsConstraintCount(), 0) << "the joint's constraints stay as they are";
        // In this mode the motion goes straight onto the kinematics joint, so no handles may
        // appear.
        EXPECT_TRUE(trajectoryNames().empty());
        scene().Undo();
        XChangeBlock block(scene(), L"clean");
        // The key set for a row may still be there after the undo and would change what the next
        // row preserves.
        kinematicsElbow.RotationZ().ClearAnimation();
    }
}

// Clearing works on the physics joints alone, so keys are put on three kinds of object: a
// kinematics joint of the same character, a prop outside it, and the physics hips, whose single
// key gives no motion but must go too.
TEST_F(SimulationBakeTest, ClearingRemovesOnlyThePhysicsJointsAnimation)
{
    XTransform prop(make(L"Transform", L"prop"));
    {
        XChangeBlock block(scene(), L"keys");
        kinematicsElbow.RotationZ().SetKeyframe(0.0f, 0.0f);
        kinematicsElbow.RotationZ().SetKeyframe(1.0f, 1.0f);
        prop.TranslationY().SetKeyframe(0.0f, 3.0f);
        hips.RotationX().SetKeyframe(0.0f, 0.2f);
    }
    run(L"ClearSimulation");
    for (const XAttribute& channel : {elbow.TranslationX(), elbow.RotationZ(), hips.RotationX()})
        EXPECT_FALSE(channel.IsAnimated()) << channel.Name();
    // At the current time of 0.25 the elbow stands at 2 * 0.25 = 0.5. Clearing must freeze it
    // there and not drop it back to 0.
    EXPECT_NEAR(elbow.TranslationX().Float(), 0.5f, 1e-5f) << "the value at the current time stays";
    EXPECT_TRUE(kinematicsElbow.RotationZ().IsAnimated());
    EXPECT_TRUE(prop.TranslationY().IsAnimated());
    // One undo has to bring the removed animation back.
    scene().Undo();
    EXPECT_TRUE(elbow.TranslationX().IsAnimated());
}

} // namespace simulation_bake_test
} // namespace KQX::test
