// "CreatePhysicsJoint": one physics joint per run, placed under a selected
// physics joint or physics character, else rooting a new character or left
// at the top, with the options copied onto it.

#include "core/tests/CommandFixture.h"

#include "core/creation/XCreatePhysicsJoint.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

namespace KQX::test {
namespace physics_joint_command_test {

// Runs the joint command under different selections and options and checks where the new joint
// lands and which values it carries. A suitable first selected object becomes the parent;
// otherwise the Characterize option decides between a new character and the scene's origin. Tests
// set options and selection first, then call run(), since both steer the command. The new joint
// ends up selected, so a later run in the same test would start from it unless the selection is
// changed.
class PhysicsJointCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        scene().CoreModule().Register(new XPhysicsBodyDef);
        // Drops the steps recorded during setup, so that undoSteps() counts only what the test
        // itself does.
        scene().SceneGraph()->clearUndoHistory();
    }
    XCreatePhysicsJoint jointOptions() { return XCreatePhysicsJoint(options(L"CreatePhysicsJoint")); }
    // Searches the whole scene, including objects from earlier runs, so callers compare against a
    // count taken before or start from an empty scene. The size is cast to int to compare with
    // plain integer literals.
    int objectsOfType(const std::wstring& type)
    {
        KQutils::Vector<XObject> found;
        scene().Objects(type, IsObjectType, found);
        return static_cast<int>(found.size());
    }
};

TEST_F(PhysicsJointCommandTest, NothingSelectedFoundsAnEditableCharacterWithADefaultJoint)
{
    const XPhysicsJoint joint(run(L"CreatePhysicsJoint"));
    ASSERT_TRUE(joint.IsValid());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], joint);
    EXPECT_EQ(joint.Name(), L"physicsJoint");
    const XCharacter character = joint.Character();
    ASSERT_TRUE(character.IsValid());
    EXPECT_TRUE(character.IsEditable().Boolean());
    // The character comes with both halves, kinematics and physics, and the new joint is the root
    // of the physics one.
    EXPECT_TRUE(character.KinematicsCharacter().IsValid());
    EXPECT_EQ(character.PhysicsCharacter().CharacterRoot(), joint);
    EXPECT_TRUE(joint.IsCharacterRootPhysicsJoint());
    const XSelection selection = scene().Selection();
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.Object(0), joint);

    const std::pair<XAttribute, float> expected[] = {
        {joint.TranslationX(), 0.2f},          {joint.BoneRadius(), 0.01f},
        {joint.LocatorRadius(), 0.02f},        {joint.Colour().Attribute(1), 0.7843f},
        {joint.DriveBlendWeight(), 1.0f},      {joint.DriveSwingStiffness(), 1e6f},
        {joint.DriveTwistStiffness(), 1e6f},   {joint.DriveSwingDamping(), 0.0f},
        {joint.SwingStiffness(), 0.0f},        {joint.LinearDamping(), 0.0f},
    };
    for (std::size_t row = 0; row < std::size(expected); ++row)
        EXPECT_FLOAT_EQ(expected[row].first.Float(), expected[row].second) << "row " << row;
    // The local 0.2 is also the world value, so neither the character nor its physics half adds an
    // offset.
    EXPECT_NEAR(joint.WorldTranslation().X(), 0.2f, 1e-6f) << "0.2 along X inside its physics character";
    EXPECT_EQ(joint.LocatorStyle().Enumeration(), 2);
    EXPECT_EQ(joint.BoneStyle().Enumeration(), 0);
    EXPECT_TRUE(joint.MotionEnabled().Boolean());
    EXPECT_FALSE(joint.DriveEnabled().Boolean());
    EXPECT_FALSE(joint.ShowActiveDrive().Boolean());

    EXPECT_EQ(objectsOfType(XPhysicsBody::TypeID), 0) << "a joint alone: no body, limit or constraint";
    EXPECT_EQ(objectsOfType(XPhysicsJointLimit::TypeID), 0);
    EXPECT_EQ(objectsOfType(XPhysicsConstraint::TypeID), 0);
    // Joint, character and both halves count as a single step, which is why one Undo below empties
    // the scene.
    EXPECT_EQ(undoSteps(), 1);
    scene().SceneGraph()->Undo();
    EXPECT_TRUE(scenePaths().empty()) << "one undo removes the joint and its character";
}

TEST_F(PhysicsJointCommandTest, OnlyAFirstSelectedPhysicsJointOrPhysicsCharacterTakesTheJoint)
{
    // With nothing selected this joint founds a character; the joint and its physics half serve as
    // parents in the cases below.
    XPhysicsJoint root(run(L"CreatePhysicsJoint"));
    const XPhysicsCharacter physicsHalf = root.Character().PhysicsCharacter();
    // The run above left root selected; clearing keeps the next command from starting on it.
    scene().ClearSelection();
    const XObject kinematicJoint = run(L"CreateJoint"); // in a character's kinematics half
    const XPhysicsBody body = root.CreatePhysicsBody();
    const XObject transform = run(L"CreateTransform");

    // The three possible outcomes: below the first selected object, as root of a further
    // character, or directly under the origin.
    enum Expect { UnderFirst, NewCharacter, Origin };
    struct Case {
        const char* label;
        std::vector<XObject> selection;
        bool characterize;
        Expect expect;
    };
    // Only the first selected object counts. With transform then root selected and characterize
    // off, the joint goes to the origin although a physics joint is also selected. Under a
    // suitable parent the characterize setting makes no difference, hence the first two rows.
    const Case cases[] = {
        {"physics joint, characterize on", {root}, true, UnderFirst},
        {"physics joint, characterize off", {root}, false, UnderFirst},
        {"physics character", {physicsHalf}, true, UnderFirst},
        {"kinematic joint counts as nothing", {kinematicJoint}, true, NewCharacter},
        {"physics body counts as nothing", {body}, true, NewCharacter},
        {"a plain transform first hides the physics joint", {transform, root}, false, Origin},
        {"nothing, characterize off", {}, false, Origin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set in every case, so no row depends on what the row before left in the options.
        jointOptions().Characterize().SetBoolean(c.characterize);
        // SelectAppend adds to what is there, and the previous round left its joint selected. The
        // last row appends nothing and so runs with an empty selection.
        scene().ClearSelection();
        for (const XObject& object : c.selection)
            XSceneObject(object).SelectAppend();
        // The scene keeps growing from case to case, so the check is on the increase and not on a
        // fixed number.
        const int charactersBefore = objectsOfType(XCharacter::TypeID);

        const XPhysicsJoint joint(run(L"CreatePhysicsJoint"));
        ASSERT_TRUE(joint.IsValid());
        EXPECT_EQ(results.size(), 1u);
        switch (c.expect) {
        case UnderFirst:
            EXPECT_EQ(joint.Parent(), c.selection.front());
            break;
        case NewCharacter:
            EXPECT_EQ(objectsOfType(XCharacter::TypeID), charactersBefore + 1);
            // A new count alone would not show where the joint went; it must belong to neither of
            // the two characters made before the loop.
            EXPECT_NE(joint.Character(), root.Character());
            EXPECT_NE(joint.Character(), kinematicJoint.Character());
            EXPECT_TRUE(joint.IsCharacterRootPhysicsJoint());
            break;
        case Origin:
            EXPECT_EQ(joint.Parent(), scene().Origin());
            EXPECT_FALSE(joint.Character().IsValid());
            break;
        }
        EXPECT_EQ(scene().Selection().Object(0), joint);
    }
    // The first two cases both put a joint under root: the first takes the plain name, the second
    // gets the suffix 1.
    const XPhysicsJoint child(root.Child(L"physicsJoint1"));
    EXPECT_TRUE(child.IsValid()) << "a second joint under the same parent takes a unique name";
}

TEST_F(PhysicsJointCommandTest, OptionsReachTheJointButNotItsInitialVelocitiesOrPreTranslation)
{
    const XPhysicsJoint root(run(L"CreatePhysicsJoint"));
    // Turning the parent by a quarter tells local from world placement; with an unturned root both
    // would give the same offset.
    root.RotationZ().SetFloat(1.5707964f); // the root's X points along world Y
    XCreatePhysicsJoint settings = jointOptions();
    settings.SwingStiffness().SetFloat(500.0f);
    settings.TwistDamping().SetFloat(3.0f);
    settings.AngularDamping().SetFloat(0.25f);
    settings.DriveEnabled().SetBoolean(true);
    settings.DriveTwistStiffness().SetFloat(42.0f);
    settings.MotionEnabled().SetBoolean(false);
    settings.BoneRadius().SetFloat(0.05f);
    // These two velocities and the pre-translation are set to non-zero values so that the zeros
    // expected below prove they were left out of the copy.
    settings.LinearVelocityX().SetFloat(3.0f);
    settings.AngularVelocityZ().SetFloat(-2.0f);
    settings.PreTranslationY().SetFloat(7.0f);
    XSceneObject(root).Select();

    const XPhysicsJoint joint(run(L"CreatePhysicsJoint"));
    ASSERT_TRUE(joint.IsValid());
    const std::pair<XAttribute, float> expected[] = {
        {joint.SwingStiffness(), 500.0f},    {joint.TwistDamping(), 3.0f},
        {joint.AngularDamping(), 0.25f},     {joint.DriveTwistStiffness(), 42.0f},
        {joint.BoneRadius(), 0.05f},         {joint.LinearVelocityX(), 0.0f},
        {joint.AngularVelocityZ(), 0.0f},    {joint.PreTranslationY(), 0.0f},
    };
    for (std::size_t row = 0; row < std::size(expected); ++row)
        EXPECT_FLOAT_EQ(expected[row].first.Float(), expected[row].second) << "row " << row;
    EXPECT_TRUE(joint.DriveEnabled().Boolean());
    EXPECT_FALSE(joint.MotionEnabled().Boolean());
    // The default offset (0.2, 0, 0) turned by 90 degrees about Z becomes (0, 0.2, 0). Root's own
    // world position is subtracted because root itself stands 0.2 along X.
    EXPECT_NEAR(joint.WorldTranslation().X() - root.WorldTranslation().X(), 0.0f, 1e-5f)
        << "the translation is local to the parent joint";
    EXPECT_NEAR(joint.WorldTranslation().Y() - root.WorldTranslation().Y(), 0.2f, 1e-5f);
}

} // namespace physics_joint_command_test
} // namespace KQX::test
