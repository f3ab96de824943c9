// "CreatePhysicsBody": bodies on physics joints, chains grown from bodies,
// and the free-standing body with its character and driving joint.

#include "core/tests/CommandFixture.h"

#include "core/animation/XTrajectory.h"
#include "core/creation/XCreatePhysicsBody.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

namespace KQX::test {
namespace physics_body_command_test {

// Runs the command against a scene with the rig definitions registered. The tests read the objects
// a run made from the results list, whose order they depend on.
class PhysicsBodyCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        registerRigDefinitions();
        // Clearing comes last so that the undo count starts at zero and a test counts only its own
        // steps.
        scene().SceneGraph()->clearUndoHistory();
    }
    // Each call wraps the same stored options, so a value set through a temporary is what the next
    // run uses, and it stays set for later runs.
    XCreatePhysicsBody bodyOptions() { return XCreatePhysicsBody(options(L"CreatePhysicsBody")); }
    std::vector<XObject> selected()
    {
        KQutils::Vector<XObject> objects;
        scene().Selection().Objects(objects);
        // A std::vector lets the tests compare the selection, order included, in one expression.
        return {objects.begin(), objects.end()};
    }
};

TEST_F(PhysicsBodyCommandTest, NothingSelectedBuildsACharacterWhoseJointDrivesTheBody)
{
    const XPhysicsBody body(run(L"CreatePhysicsBody"));
    ASSERT_TRUE(body.IsValid());
    EXPECT_EQ(body.Parent().Name(), L"physicsBodyTM");
    const XPhysicsJoint joint(body.Parent().Parent());
    ASSERT_TRUE(joint.IsValid());
    EXPECT_FLOAT_EQ(joint.TranslationY().Float(), 0.1f) << "lifted by half the box width";
    EXPECT_EQ(selected(), (std::vector<XObject>{body}));
    EXPECT_FLOAT_EQ(body.Density().Float(), 1000.0f);
    EXPECT_FLOAT_EQ(body.SkinWidth().Float(), 0.001f);
    EXPECT_EQ(body.DisplayStyle().Enumeration(), 1);

    const XCharacter character = joint.Character();
    ASSERT_TRUE(character.IsValid());
    EXPECT_TRUE(character.IsEditable().Boolean());
    // The list runs from the inside out: body, its transform, physics joint, physics character,
    // driving joint, kinematics character, character. The assertion stops the test before a
    // shorter list is indexed.
    ASSERT_EQ(results.size(), 7u);
    EXPECT_EQ(results[1], body.Parent());
    EXPECT_EQ(results[2], joint);
    EXPECT_EQ(results[3], character.PhysicsCharacter());
    const XJoint driver(results[4]);
    ASSERT_TRUE(driver.IsValid());
    EXPECT_EQ(driver.Parent(), character.KinematicsCharacter());
    EXPECT_EQ(results[5], character.KinematicsCharacter());
    EXPECT_EQ(results[6], character);
    // The driver stands at the same height as the physics joint, so driving does not shift the
    // joint from where it was lifted.
    EXPECT_NEAR(driver.WorldTranslation().Y(), 0.1f, 1e-5f);

    // The count is read before the move below, which adds a second step.
    EXPECT_EQ(undoSteps(), 1);
    driver.TranslationX().SetFloat(0.7f);
    EXPECT_NEAR(joint.WorldTranslation().X(), 0.7f, 1e-5f) << "the kinematics joint drives the physics joint";
    // Undo works backwards, so the first call takes back the move and the second the whole run.
    scene().SceneGraph()->Undo(); // the move
    scene().SceneGraph()->Undo(); // the run
    EXPECT_TRUE(scenePaths().empty()) << "one undo removes everything the run made";
}

TEST_F(PhysicsBodyCommandTest, TheFreeStandingJointIsLiftedByTheBodySize)
{
    struct Case {
        const char* label;
        int shape;
        float radius;
        float lift;
    };
    // The lift puts the body on the ground plane: half the width for the box, 0.2 / 2 = 0.1, and
    // the radius for the round shapes.
    const Case cases[] = {
        {"box of width 0.2", 0, 0.1f, 0.1f},
        {"sphere of radius 0.1", 3, 0.1f, 0.1f},
        {"capsule of radius 0.25", 1, 0.25f, 0.25f},
        {"cylinder of radius 0.4", 2, 0.4f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        XCreatePhysicsBody options = bodyOptions();
        // The options persist between cases, so every case sets all the values it depends on.
        options.Shape().SetEnumeration(c.shape);
        options.Radius().SetFloat(c.radius);
        options.Characterize().SetBoolean(false);
        // A run leaves its new body selected. Without clearing, the next case would grow a chain
        // from that body instead of making a free-standing one.
        scene().ClearSelection();
        const XPhysicsBody body(run(L"CreatePhysicsBody"));
        ASSERT_TRUE(body.IsValid());
        const XPhysicsJoint joint(body.PhysicsJoint());
        EXPECT_FLOAT_EQ(joint.TranslationY().Float(), c.lift);
        KQutils::Vector<XObject> characters;
        scene().Objects(XCharacter::TypeID, IsObjectType, characters);
        EXPECT_TRUE(characters.empty()) << "no character is made";
        EXPECT_EQ(body.Shape().Enumeration(), c.shape);
    }
}

TEST_F(PhysicsBodyCommandTest, SelectedPhysicsJointsAndBodiesGetBodiesAndChains)
{
    XPhysicsJoint hip(scene().CreateObject(XPhysicsJoint::TypeID));
    XPhysicsJoint knee(scene().CreateObject(XPhysicsJoint::TypeID, hip));
    knee.TranslationY().SetFloat(-0.5f);
    const XObject plain = run(L"CreateTransform");
    XSceneObject(hip).Select();
    // The plain transform goes between the two joints to show that skipping it neither ends the
    // run nor leaves a gap in the results.
    XSceneObject(plain).SelectAppend();
    XSceneObject(knee).SelectAppend();

    bodyOptions().AutoSize().SetBoolean(false);
    run(L"CreatePhysicsBody");
    // Each joint yields a body followed by its transform, so two joints give 2 x 2 = 4 entries and
    // the knee's body is at index 2.
    ASSERT_EQ(results.size(), 4u) << "the plain transform is passed over";
    const XPhysicsBody hipBody(results[0]);
    const XPhysicsBody kneeBody(results[2]);
    EXPECT_EQ(hipBody.PhysicsJoint(), hip);
    EXPECT_EQ(results[1], hipBody.Parent());
    EXPECT_EQ(kneeBody.PhysicsJoint(), knee);
    EXPECT_EQ(results[3], kneeBody.Parent());
    EXPECT_EQ(selected(), (std::vector<XObject>{hipBody, kneeBody}));
    EXPECT_FLOAT_EQ(hipBody.Length().Float(), 0.35f) << "no auto-size: the options stand";

    // A selected body grows the chain: a new physics joint with a
    // constraint and a body.
    XSceneObject(kneeBody).Select();
    run(L"CreatePhysicsBody");
    // The list holds this run only: four entries again, not eight.
    ASSERT_EQ(results.size(), 4u);
    const XPhysicsJoint grown(results[0]);
    ASSERT_TRUE(grown.IsValid());
    // The chain continues from the joint that carries the selected body, so the new joint becomes
    // a child of knee.
    EXPECT_EQ(grown.Parent(), knee);
    EXPECT_TRUE(XPhysicsConstraint(results[1]).IsValid());
    EXPECT_EQ(XPhysicsBody(results[2]).PhysicsJoint(), grown);

    // Without chains, a selection of bodies alone leads to a free-standing body.
    bodyOptions().CreateChain().SetBoolean(false);
    bodyOptions().Characterize().SetBoolean(false);
    // The body is selected again so that this run starts from the same selection as the chain
    // above, with only the options changed.
    XSceneObject(kneeBody).Select();
    const XPhysicsBody freeBody(run(L"CreatePhysicsBody"));
    EXPECT_NE(freeBody.PhysicsJoint(), knee);
    // With no character made, the four character entries of the full list drop out: 7 - 4 = 3,
    // leaving body, transform and physics joint.
    EXPECT_EQ(results.size(), 3u);
}

} // namespace physics_body_command_test
} // namespace KQX::test
