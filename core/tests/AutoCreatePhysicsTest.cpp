// "AutoCreatePhysics": the physics half of a character rebuilt from its
// kinematic skeleton R-A-B-C, with limits, bodies and ties as the options ask.

#include "core/tests/CommandFixture.h"

#include "core/animation/XTrajectory.h"
#include "core/creation/XAutoCreatePhysics.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <set>

namespace KQX::test {
namespace auto_create_physics_test {

// Each test starts with a four-joint kinematic chain in one character, nothing selected and no
// undo steps. Tests set the command's options, run it with some joint selected, and then read the
// physics half through the character. The handles in kinematic stay in chain order, root first, so
// index i there matches index i of physicsChain.
class AutoCreatePhysicsTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        registerRigDefinitions();
        // R-A-B-C, 0.2 apart along each parent's X, in a new character;
        // distinct channels, and a plain transform under B that is no joint.
        for (const wchar_t* name : {L"R", L"A", L"B", L"C"}) {
            // No parent is given, so the command itself places each new joint, and the order of
            // the names is the order of the chain.
            XJoint joint(run(L"CreateJoint"));
            joint.SetName(name);
            kinematic.push_back(joint);
        }
        // Each joint gets its own altered channel, so a value copied to the wrong joint or the
        // wrong channel cannot go unnoticed in the comparison.
        kinematic[0].SetTranslation(0.5f, 1.0f, 0.0f);
        kinematic[1].RotationZ().SetFloat(0.4f);
        kinematic[2].RotationY().SetFloat(-0.3f);
        kinematic[3].SetScale(1.0f, 2.0f, 1.0f);
        scene().CreateObject(XTransform::TypeID, kinematic[2]);
        character = kinematic[0].Character();
        // Creating objects may leave a selection, and the command acts on what is selected, so
        // every test begins from none.
        scene().ClearSelection();
        // With the history emptied, an undo in a test can take back only what that test did.
        scene().SceneGraph()->clearUndoHistory();
    }
    XAutoCreatePhysics autoOptions() { return XAutoCreatePhysics(options(L"AutoCreatePhysics")); }
    /// Runs the command with the kinematic joint `index` selected.
    XObject runOn(int index)
    {
        // The joint merely leads to its character: the whole chain is processed whichever index is
        // given, which is why tests pass different ones and expect the same result.
        XSceneObject(kinematic[index]).Select();
        return run(L"AutoCreatePhysics");
    }
    /// The physics chain from the physics root down its first child joints.
    std::vector<XPhysicsJoint> physicsChain()
    {
        // Follows only the first child at each level, which is enough for an unbranched chain. A
        // character without a physics root gives an empty list, and a joint without children ends
        // the walk by yielding an invalid handle.
        std::vector<XPhysicsJoint> chain;
        for (XPhysicsJoint joint = character.PhysicsCharacter().CharacterRoot(); joint.IsValid();) {
            chain.push_back(joint);
            KQutils::Vector<XObject> children;
            joint.ChildPhysicsJoints(children);
            joint = children.empty() ? XPhysicsJoint() : XPhysicsJoint(children[0]);
        }
        return chain;
    }
    std::set<std::wstring> pathSet()
    {
        // A set drops the order of the paths, so two scenes whose objects were created in a
        // different order still compare equal.
        const std::vector<std::wstring> paths = allPaths(scene());
        return {paths.begin(), paths.end()};
    }
    int objectsOfType(const std::wstring& type)
    {
        // Counts across the whole scene, not just the chain, so leftovers of an earlier run that
        // hang elsewhere are found too.
        KQutils::Vector<XObject> found;
        scene().Objects(type, IsObjectType, found);
        return static_cast<int>(found.size());
    }

    std::vector<XJoint> kinematic;
    XCharacter character;
};

TEST_F(AutoCreatePhysicsTest, TheDefaultRunCopiesTheChainWithLimitsAndCapsulesInOneUndoStep)
{
    XSceneObject(kinematic[2]).Select();
    // Recorded after the selection is made and before the run, so that the undo check at the end
    // compares against exactly the state the command found.
    const std::vector<std::wstring> before = allPaths(scene());
    const int stepsBefore = undoSteps();
    EXPECT_FALSE(run(L"AutoCreatePhysics").IsValid()) << "the run answers nothing";
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(scene().Selection().Count(), 0);

    const std::vector<XPhysicsJoint> chain = physicsChain();
    // Asserted because the loop below indexes the chain by the four kinematic joints.
    ASSERT_EQ(chain.size(), 4u);
    struct Expected {
        const wchar_t* limit; // empty: none
        bool body;
    };
    // One row for each joint from R to C. The root gets a body but no limit. C ends the chain, so
    // no bone starts there for a body to span, and it gets neither.
    const Expected expected[] = {{L"", true}, {L"APhysicsJointLimit", true}, {L"BPhysicsJointLimit", true},
                                 {L"", false}};
    for (std::size_t i = 0; i < 4; ++i) {
        const XPhysicsJoint& joint = chain[i];
        const XJoint& source = kinematic[i];
        SCOPED_TRACE(source.Name());
        EXPECT_EQ(joint.Name(), source.Name());
        EXPECT_EQ(joint.ChildPhysicsJointCount(), i < 3 ? 1 : 0) << "the plain transform is not copied";
        // These channels include the ones altered in SetUp: the translation of R, the Z rotation
        // of A (0.4), the Y rotation of B (-0.3) and the Y scale of C (2).
        for (const auto& [copied, original] :
             {std::pair{joint.TranslationX(), source.TranslationX()}, std::pair{joint.TranslationY(), source.TranslationY()},
              std::pair{joint.RotationY(), source.RotationY()}, std::pair{joint.RotationZ(), source.RotationZ()},
              std::pair{joint.ScaleY(), source.ScaleY()}})
            EXPECT_FLOAT_EQ(copied.Float(), original.Float());
        // Equal local channels alone would not prove equal placement; this also needs the parents
        // to match. World positions are computed through the chain, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(joint.WorldTranslation().Y(), source.WorldTranslation().Y(), 1e-5f);

        const std::wstring limitName = expected[i].limit;
        EXPECT_EQ(joint.HasPhysicsJointLimit(), !limitName.empty());
        if (!limitName.empty()) {
            EXPECT_EQ(joint.PhysicsJointLimit().Name(), limitName);
        }

        // The count is asserted first because the body is fetched and read right after it.
        ASSERT_EQ(joint.PhysicsBodyCount(), expected[i].body ? 1 : 0);
        if (expected[i].body) {
            const XPhysicsBody body = joint.PhysicsBody();
            EXPECT_EQ(body.Name(), source.Name() + L"PhysicsBody");
            // The body does not hang directly under the joint's name but has a transform of its
            // own, named after the joint with the suffix "PhysicsBodyTM".
            EXPECT_EQ(body.Parent().Name(), source.Name() + L"PhysicsBodyTM");
            EXPECT_EQ(body.Shape().Enumeration(), 1) << "a capsule";
            EXPECT_NEAR(body.Length().Float(), 0.2f, 1e-5f) << "as long as the bone";
        }
        EXPECT_EQ(joint.PhysicsConstraintCount(), 0);
    }
    // Two limits on the chain and two in the scene means that none was made outside the chain.
    EXPECT_EQ(objectsOfType(XPhysicsJointLimit::TypeID), 2);
    EXPECT_EQ(objectsOfType(XKinematicsConstraint::TypeID), 0);

    // Joints, limits and bodies together count as one step, so a single Undo must remove them all.
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    scene().SceneGraph()->Undo();
    EXPECT_EQ(allPaths(scene()), before) << "one undo restores the scene";
    EXPECT_FALSE(character.PhysicsCharacter().CharacterRoot().IsValid());
}

// Runs the command twice with the same options but from different joints, A and then C. The second
// run has to delete what the first made and end with the same number of objects.
TEST_F(AutoCreatePhysicsTest, ARerunReplacesThePhysicsHalfWithoutDuplicates)
{
    struct Case {
        const char* label;
        bool physicsConstraints;
        bool kinematicsConstraints;
    };
    const Case cases[] = {
        {"default options", false, false},
        {"physics constraints", true, false},
        {"kinematics constraints", false, true},
    };
    // The rows share one scene, so each row's first run also has to clear what the row before left
    // behind: the last one expects no physics constraints although the second made four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        autoOptions().PhysicsConstraints().SetBoolean(c.physicsConstraints);
        autoOptions().KinematicsConstraints().SetBoolean(c.kinematicsConstraints);
        runOn(1);
        // Keeps a handle to the first run's root. It turns invalid when the joint is deleted,
        // which tells a real rebuild from one that reuses the old joints.
        const XPhysicsJoint firstRoot = character.PhysicsCharacter().CharacterRoot();
        const std::set<std::wstring> first = pathSet();
        runOn(3);
        EXPECT_FALSE(firstRoot.IsValid()) << "the earlier joints are deleted";
        // Kinematics constraints are named after their object ids: compare
        // how many objects there are, and the paths of all else.
        EXPECT_EQ(pathSet().size(), first.size());
        if (!c.kinematicsConstraints) {
            EXPECT_EQ(pathSet(), first);
        }
        EXPECT_EQ(objectsOfType(XPhysicsJoint::TypeID), 4);
        // Three bodies for four joints, as the last joint has none, whereas constraints are made
        // for all four.
        EXPECT_EQ(objectsOfType(XPhysicsBody::TypeID), 3);
        EXPECT_EQ(objectsOfType(XPhysicsConstraint::TypeID), c.physicsConstraints ? 4 : 0);
        EXPECT_EQ(objectsOfType(XKinematicsConstraint::TypeID), c.kinematicsConstraints ? 4 : 0);
        for (const XJoint& joint : kinematic)
            EXPECT_TRUE(joint.IsValid()) << "a kinematic joint is never taken along";
        autoOptions().PhysicsConstraints().SetBoolean(false);
        autoOptions().KinematicsConstraints().SetBoolean(false);
    }
}

TEST_F(AutoCreatePhysicsTest, PhysicsConstraintsAreDisabledAndFollowTheKinematicJoints)
{
    autoOptions().PhysicsConstraints().SetBoolean(true);
    runOn(0);
    const std::vector<XPhysicsJoint> chain = physicsChain();
    ASSERT_EQ(chain.size(), 4u);
    // Moved after the run on purpose: the root carries the whole chain with it, so targets that
    // had only copied the positions at creation would now be off.
    kinematic[0].TranslationZ().SetFloat(0.75f);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kinematic[i].Name());
        ASSERT_EQ(chain[i].PhysicsConstraintCount(), 1);
        const XPhysicsConstraint constraint = chain[i].PhysicsConstraint();
        EXPECT_FALSE(constraint.ConstraintEnabled().Boolean());
        EXPECT_EQ(character.EquivalentKinematicsJoint(chain[i]), kinematic[i]);
        EXPECT_NEAR(constraint.PhysicsConstraintTarget().WorldTranslation().Z(), kinematic[i].WorldTranslation().Z(),
                    1e-5f)
            << "the target follows its kinematic joint";
    }
}

TEST_F(AutoCreatePhysicsTest, KinematicsConstraintsMakeThePhysicsJointsFollow)
{
    // The reverse direction of the previous test: here the physics joints themselves move with the
    // kinematic ones, so their own world positions are compared.
    autoOptions().KinematicsConstraints().SetBoolean(true);
    runOn(0);
    const std::vector<XPhysicsJoint> chain = physicsChain();
    ASSERT_EQ(chain.size(), 4u);
    kinematic[0].TranslationZ().SetFloat(-0.5f);
    // Turning A moves B and C relative to the root, so it would not be enough for the physics root
    // alone to follow.
    kinematic[1].RotationY().SetFloat(0.6f);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kinematic[i].Name());
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(chain[i].WorldTranslation()[axis], kinematic[i].WorldTranslation()[axis], 1e-4f);
    }
}

// With name matching off, neither the joint's name nor a prefix made from it is used, so all four
// physics joints carry the same name and can only be told apart by their place in the chain.
TEST_F(AutoCreatePhysicsTest, WithoutMatchingNamesEverythingKeepsItsDefaultName)
{
    autoOptions().EnsureMatchingNames().SetBoolean(false);
    runOn(0);
    const std::vector<XPhysicsJoint> chain = physicsChain();
    ASSERT_EQ(chain.size(), 4u);
    for (const XPhysicsJoint& joint : chain)
        EXPECT_EQ(joint.Name(), L"physicsJoint");
    // Read from index 1 because the root gets no limit.
    EXPECT_EQ(chain[1].PhysicsJointLimit().Name(), L"physicsJointLimit");
    EXPECT_EQ(chain[0].PhysicsBody().Name(), L"physicsBody");
    EXPECT_EQ(chain[0].PhysicsBody().Parent().Name(), L"physicsBodyTM");
}

TEST_F(AutoCreatePhysicsTest, MatchingLimitsCopyTheKinematicLimitsOntoNewPhysicsLimits)
{
    // The limit is created for the selected joint, so only A has a kinematic limit to copy.
    XSceneObject(kinematic[1]).Select();
    XJointLimit source(run(L"CreateJointLimit"));
    ASSERT_TRUE(source.IsValid());
    source.Swing1Angle().SetFloat(0.3f);
    source.TwistAngle().SetFloat(0.2f);
    source.SoftSwingActive().SetBoolean(true);
    source.MovingOffsetZ().SetFloat(0.25f);
    source.RotationX().SetFloat(0.1f);

    autoOptions().EnsureMatchingLimits().SetBoolean(true);
    runOn(0);
    const std::vector<XPhysicsJoint> chain = physicsChain();
    ASSERT_EQ(chain.size(), 4u);
    // The default run makes two limits, for A and B. With matching on, B gets none, because its
    // kinematic joint has no limit to copy from.
    EXPECT_EQ(objectsOfType(XPhysicsJointLimit::TypeID), 1) << "only the joint whose kinematic joint has one";
    const XPhysicsJointLimit limit = chain[1].PhysicsJointLimit();
    ASSERT_TRUE(limit.IsValid());
    EXPECT_EQ(limit.Name(), source.Name());
    // The limit is a child of the parent joint, R, and not of A, the joint it belongs to.
    EXPECT_EQ(limit.Parent(), chain[0]);
    for (const auto& [copied, original] :
         {std::pair{limit.Swing1Angle(), source.Swing1Angle()}, std::pair{limit.TwistAngle(), source.TwistAngle()},
          std::pair{limit.MovingOffsetZ(), source.MovingOffsetZ()}, std::pair{limit.RotationX(), source.RotationX()}})
        EXPECT_FLOAT_EQ(copied.Float(), original.Float());
    EXPECT_TRUE(limit.SoftSwingActive().Boolean());
}

TEST_F(AutoCreatePhysicsTest, WithoutRebuildingOnlyMissingLimitsAndBodiesAreAdded)
{
    runOn(0);
    std::vector<XPhysicsJoint> chain = physicsChain();
    ASSERT_EQ(chain.size(), 4u);
    // Handles are kept so that the later checks compare the very objects; a replacement under the
    // same name would not be equal.
    const XPhysicsBody keptBody = chain[0].PhysicsBody();
    const XPhysicsJointLimit keptLimit = chain[2].PhysicsJointLimit();
    // Deleting the transform takes the body below it along, as the count of 0 checked below
    // confirms. A now lacks both its body and its limit while the other joints are complete.
    chain[1].PhysicsBody().Transform().Delete();
    chain[1].DeletePhysicsJointLimit();
    ASSERT_EQ(chain[1].PhysicsBodyCount(), 0);

    // With this off the existing joints are kept, and the run only fills gaps: A gets its body and
    // limit back, and the totals return to 3 and 2.
    autoOptions().PhysicsJoints().SetBoolean(false);
    runOn(3);
    EXPECT_EQ(physicsChain(), chain) << "the joints stay";
    EXPECT_EQ(chain[0].PhysicsBody(), keptBody);
    EXPECT_EQ(chain[2].PhysicsJointLimit(), keptLimit);
    EXPECT_EQ(chain[1].PhysicsBody().Name(), L"APhysicsBody");
    EXPECT_EQ(chain[1].PhysicsJointLimit().Name(), L"APhysicsJointLimit");
    EXPECT_EQ(objectsOfType(XPhysicsBody::TypeID), 3);
    EXPECT_EQ(objectsOfType(XPhysicsJointLimit::TypeID), 2);
}

TEST_F(AutoCreatePhysicsTest, WhichCharactersTheSelectionReaches)
{
    // A plain skeleton of two joints, and a joint in the environment's
    // kinematics half.
    XJoint loose(scene().CreateObject(XJoint::TypeID));
    // The parent is passed explicitly, which makes this a second joint of the loose skeleton and
    // not another root.
    XJoint looseChild(scene().CreateObject(XJoint::TypeID, loose));
    looseChild.TranslationX().SetFloat(0.3f);
    XJoint environmentJoint(scene().CreateObject(XJoint::TypeID));
    XCharacter environment = environmentJoint.Characterize();
    // The name is what turns this character into the environment's, as the check on the next line
    // confirms.
    environment.SetName(L"environment", true);
    ASSERT_TRUE(environment.IsEnvironmentCharacter());
    const XObject transform = run(L"CreateTransform");

    struct Case {
        const char* label;
        std::vector<XObject> selection;
        int physicsJointsMade;
    };
    // The rows run in order in one scene. The last one gives the loose skeleton a character, so
    // placed before the third it would change what that selection reaches.
    const Case cases[] = {
        {"nothing selected", {}, 0},
        {"the environment is never touched", {environmentJoint}, 0},
        {"a character's joint beside a loose one: only the character", {looseChild, kinematic[2]}, 4},
        {"a loose skeleton is characterized first", {looseChild}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        scene().ClearSelection();
        for (const XObject& object : c.selection)
            XSceneObject(object).SelectAppend();
        // Counted before each run so that a row is judged only by the joints it adds; earlier rows
        // leave theirs in the scene.
        const int before = objectsOfType(XPhysicsJoint::TypeID);
        run(L"AutoCreatePhysics");
        EXPECT_EQ(objectsOfType(XPhysicsJoint::TypeID) - before, c.physicsJointsMade);
        EXPECT_EQ(scene().Selection().Count(), 0);
    }
    const XCharacter made = loose.Character();
    ASSERT_TRUE(made.IsValid());
    EXPECT_EQ(made.KinematicsCharacter().CharacterRoot(), loose);
    // Two joints form one bone, so the root carries the only body.
    EXPECT_EQ(made.PhysicsCharacter().CharacterRoot().PhysicsBodyCount(), 1);
    EXPECT_FALSE(transform.Character().IsValid()) << "an unselected transform stays loose";
}

} // namespace auto_create_physics_test
} // namespace KQX::test
