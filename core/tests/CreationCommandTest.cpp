// Creating transforms and joints by command: where they go, what they are
// named, what they take from the options, and how undo takes them back.

#include "core/tests/CommandFixture.h"

#include "core/animation/XTrajectory.h"
#include "core/creation/XCreateJoint.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

#include <cwchar>
#include <string>

namespace KQX::test {
namespace creation_command_test {

// The fixture asks the scene for its selection on each call, so a check reads what the last
// command left selected.
class CreationCommandTest : public CommandFixture {
protected:
    XSelection selection() { return scene().Selection(); }
};

// A command leaves its new transform as the sole selected object, so the next run takes that one
// as the parent and the three form a chain below the origin. Names need to differ between siblings
// and not along a chain, which is why each of these is plainly "transform".
TEST_F(CreationCommandTest, RepeatedTransformsChainUnlessTheParentIsSelectedAgain)
{
    XObject previous = scene().Origin();
    for (int i = 0; i < 3; ++i) {
        const XTransform made(run(L"CreateTransform"));
        ASSERT_TRUE(made.IsValid());
        EXPECT_EQ(made.Parent(), previous);
        EXPECT_EQ(made.Name(), L"transform");
        EXPECT_EQ(selection().Count(), 1);
        EXPECT_EQ(selection().Object(0), made);
        previous = made;
    }

    XTransform parent(previous);
    std::vector<std::wstring> names;
    for (int i = 0; i < 3; ++i) {
        // Without selecting the parent again, the second transform would go under the first and no
        // name would clash. As siblings the three get "transform", "transform1" and "transform2".
        XSceneObject(parent).Select();
        names.push_back(run(L"CreateTransform").Name());
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"transform", L"transform1", L"transform2"}));
}

// The command looks at the first selected object alone. A shape there cannot be a parent, and
// instead of moving on to the transform behind it, the command falls back to the scene's origin.
TEST_F(CreationCommandTest, OnlyTheFirstSelectedObjectCanBeTheParent)
{
    const XObject shape = scene().CreateObject(L"Primitive");
    const XObject transform = run(L"CreateTransform");
    XSceneObject(shape).Select();
    // Select starts the selection afresh and SelectAppend adds at its end, so the order is shape,
    // then transform. The other way round, the transform would become the parent.
    XSceneObject(transform).SelectAppend();
    EXPECT_EQ(run(L"CreateTransform").Parent(), scene().Origin());
}

// Creating the joint selects it, so the transform is made below it. The options are written
// between the two commands and therefore reach the second one.
TEST_F(CreationCommandTest, TransformOptionsAreLocalToTheSelectedJoint)
{
    const XTransform joint(run(L"CreateJoint"));
    XCreateTransform options(CommandFixture::options(L"CreateTransform"));
    options.TranslationX().SetFloat(1.0f);
    options.ScaleY().SetFloat(2.0f);
    options.ShowTrajectory().SetBoolean(false);
    const XTransform made(run(L"CreateTransform"));
    EXPECT_EQ(made.Parent(), joint);
    // The offset counts from the parent: the joint stands at 0.2 by its own default, so a
    // translation of 1.0 puts the transform at 1.2 in the world.
    EXPECT_NEAR(made.WorldTranslation().X(), joint.WorldTranslation().X() + 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(made.ScaleY().Float(), 2.0f);
    EXPECT_FALSE(made.ShowTrajectory().Boolean());
    EXPECT_FLOAT_EQ(XCreateJoint(CommandFixture::options(L"CreateJoint")).TranslationX().Float(), 0.2f)
        << "the joint command keeps options of its own";
}

// The first run also makes the character the joint needs, and the later ones go under the joint
// selected by the run before. Each joint is offset by 0.2 from its parent, so the world positions
// add up: 0.2 for the first, 1.0 for the fifth.
TEST_F(CreationCommandTest, FiveJointsFromNothingBuildOneEditableCharacterAndUndoStepByStep)
{
    std::vector<XJoint> joints;
    for (int i = 0; i < 5; ++i)
        joints.emplace_back(run(L"CreateJoint"));
    KQutils::Vector<XObject> characters;
    scene().Objects(XCharacter::TypeID, IsObjectType, characters);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_TRUE(XCharacter(characters[0]).IsEditable().Boolean());
    // The top joint hangs under the kinematics object, not directly under the character, yet
    // Character() finds the same character from each depth of the chain.
    EXPECT_EQ(joints[0].Parent().ObjectType(), L"KinematicsCharacter");
    for (std::size_t i = 0; i < joints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(joints[i].Name(), L"joint");
        EXPECT_EQ(joints[i].Character(), characters[0]);
        EXPECT_FLOAT_EQ(joints[i].TranslationX().Float(), 0.2f);
        EXPECT_NEAR(joints[i].WorldTranslation().X(), 0.2f * static_cast<float>(i + 1), 1e-5f);
        if (i > 0) {
            EXPECT_EQ(joints[i].Parent(), joints[i - 1]);
        }
        EXPECT_FLOAT_EQ(joints[i].BoneRadius().Float(), XJoint::DefaultBoneRadius);
        EXPECT_EQ(joints[i].LocatorStyle().Enumeration(), XJoint::DefaultLocatorDisplayStyle);
    }
    EXPECT_FLOAT_EQ(joints[0].Colour().Attribute(2).Float(), XJoint::DefaultBoneColour.Blue);

    // The character made along with the first joint adds no step of its own, so five runs give
    // five steps. The bare count relies on an undo stack that was empty at the start.
    EXPECT_EQ(undoSteps(), 5);
    scene().SceneGraph()->Undo();
    EXPECT_FALSE(joints[4].IsValid());
    EXPECT_TRUE(joints[3].IsValid()) << "one step takes back only the last joint";
    for (int i = 0; i < 4; ++i)
        scene().SceneGraph()->Undo();
    EXPECT_TRUE(scenePaths().empty());
}

TEST_F(CreationCommandTest, JointsWithoutCharacterGoUnderTheSceneOrigin)
{
    XCreateJoint(options(L"CreateJoint")).Characterize().SetBoolean(false);
    // The option is set to 1 so that the check below can tell an ignored option from one that
    // merely held 0.
    XCreateJoint(options(L"CreateJoint")).PreTranslationX().SetFloat(1.0f);
    const XJoint joint(run(L"CreateJoint"));
    EXPECT_EQ(joint.Parent(), scene().Origin());
    EXPECT_FLOAT_EQ(joint.PreTranslationX().Float(), 0.0f) << "the joint takes no pre-translation";
    KQutils::Vector<XObject> characters;
    scene().Objects(XCharacter::TypeID, IsObjectType, characters);
    EXPECT_TRUE(characters.empty());
}

// The cases share one rig. Each undo must bring the scene back exactly, because the next case
// starts from it and still uses the handles root, child and physics.
TEST_F(CreationCommandTest, OneUndoTakesBackEverythingACreationCommandMade)
{
    registerRigDefinitions();
    // A character with the kinematic joints R-A and the physics joints P-Q.
    const XJoint root(run(L"CreateJoint"));
    const XJoint child(run(L"CreateJoint"));
    const XPhysicsCharacter physicsHalf = root.Character().PhysicsCharacter();
    XPhysicsJoint physics(scene().CreateObject(XPhysicsJoint::TypeID, physicsHalf));
    XPhysicsJoint(scene().CreateObject(XPhysicsJoint::TypeID, physics)).TranslationX().SetFloat(0.3f);

    struct Case {
        const wchar_t* command;
        XObject selected; // none: nothing
    };
    const Case cases[] = {
        {L"CreateTransform", root},       {L"CreateJoint", XObject()},        {L"CreateJointLimit", root},
        {L"CreateShape", XObject()},      {L"CreatePhysicsBody", XObject()},  {L"CreatePhysicsBody", physics},
        {L"CreatePhysicsJoint", physics}, {L"CreatePhysicsJoint", XObject()}, {L"CreatePhysicsJointLimit", physics},
        {L"CreatePhysicsConstraint", physics}, {L"AutoCreatePhysics", child},
    };
    for (const Case& c : cases) {
        // The trace needs a narrow string, so each wide character is converted by itself, which
        // works for these plain ASCII names.
        SCOPED_TRACE(std::string(c.command, c.command + std::wcslen(c.command)));
        // The run or undo of the case before can leave a selection behind, and a case without an
        // object has to start with none.
        scene().ClearSelection();
        if (c.selected.IsValid())
            XSceneObject(c.selected).Select();
        const std::vector<std::wstring> before = allPaths(scene());
        const int steps = undoSteps();
        run(c.command);
        // This has to stop the test on failure: with no step recorded, the Undo below would take
        // back part of the rig instead.
        ASSERT_EQ(undoSteps(), steps + 1);
        EXPECT_NE(allPaths(scene()), before) << "the command made something";
        scene().SceneGraph()->Undo();
        EXPECT_EQ(allPaths(scene()), before);
        // The rebuild deleted the physics joint, which undo brings back.
        const XPhysicsJoint restored = physicsHalf.CharacterRoot();
        ASSERT_TRUE(restored.IsValid());
        EXPECT_FALSE(root.HasJointLimit());
        EXPECT_FALSE(restored.HasPhysicsJointLimit());
        EXPECT_EQ(restored.PhysicsConstraintCount(), 0);
        EXPECT_EQ(restored.PhysicsBodyCount(), 0);
    }
}

} // namespace creation_command_test
} // namespace KQX::test
