// The constraint creation commands: kinematics, aim, pole-vector and
// skeletal constraints wired from the selection.

#include "core/tests/CommandFixture.h"

#include "core/creation/XConstraintCommands.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"

#include <algorithm>
#include <string>
#include <vector>

namespace KQX::test {
namespace constraint_command_test {

/// World positions agree to single-precision rounding.
void expectNear(const XVector3& actual, const XVector3& expected, const char* what)
{
    // The checks are non-fatal and per component, so one failure still reports the other two axes,
    // and the tolerance is absolute.
    EXPECT_NEAR(actual.X(), expected.X(), 1e-4f) << what;
    EXPECT_NEAR(actual.Y(), expected.Y(), 1e-4f) << what;
    EXPECT_NEAR(actual.Z(), expected.Z(), 1e-4f) << what;
}

// The tests share one arm of three unrotated joints. They select objects in a chosen order, run a
// command by name and read back its results, connections and poses. Order matters because several
// commands give each selected object its role by its place in the list.
class ConstraintCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the registrations and joints below need the scene it
        // leaves ready.
        CommandFixture::SetUp();
        // registerSceneDefinitions leaves out these two definitions, so they are added here for
        // the kinematics and skeletal tests.
        scene().CoreModule().Register(new XKinematicsConstraintDef);
        scene().CoreModule().Register(new XMatrixConversionDef);
        // An arm bent in the XY plane: shoulder at (0, 1, 0), elbow one unit
        // along X, wrist one unit further and half a unit up.
        shoulder = joint(L"shoulder", XObject(), XVector3(0.0f, 1.0f, 0.0f));
        // Translations are relative to the parent, so the elbow stands at (1, 1, 0) in the world
        // and the wrist at (2, 1.5, 0).
        elbow = joint(L"elbow", shoulder, XVector3(1.0f, 0.0f, 0.0f));
        wrist = joint(L"wrist", elbow, XVector3(1.0f, 0.5f, 0.0f));
        // With the history emptied, an undo inside a test cannot reach back and take the arm
        // apart.
        scene().SceneGraph()->clearUndoHistory();
    }

    // The position is local to the parent. An empty XObject as parent puts the transform at the
    // top level, where local and world positions agree.
    XTransform transform(const std::wstring& name, const XObject& parent, const XVector3& at)
    {
        XTransform t(scene().CreateObject(XTransform::TypeID, parent));
        t.SetName(name);
        t.SetTranslation(at);
        return t;
    }
    XTransform joint(const std::wstring& name, const XObject& parent, const XVector3& at)
    {
        XTransform j(scene().CreateObject(XJoint::TypeID, parent));
        j.SetName(name);
        j.SetTranslation(at);
        return j;
    }
    // EXPECT is used here because the fatal ASSERT form works only in functions that return void.
    XObject shape()
    {
        const XObject made = scene().CreateObject(XPrimitive::TypeID);
        EXPECT_TRUE(made.IsValid());
        return made;
    }
    // The list keeps the caller's order, which decides the roles in the kinematics, aim and
    // skeletal commands.
    void select(const std::vector<XObject>& objects)
    {
        KQutils::Vector<XObject> list(objects.begin(), objects.end());
        scene().Selection().Select(list);
    }
    /// Runs the command and answers whether it left the scene as it was:
    /// no result, no new object, no undo step.
    bool madeNothing(const std::wstring& command)
    {
        // Both snapshots must be taken before the run. Paths reveal new, removed or renamed
        // objects, while a mere change of value on an existing object would show only through the
        // undo count.
        const std::vector<std::wstring> before = scenePaths();
        const int steps = undoSteps();
        run(command);
        return results.empty() && scenePaths() == before && undoSteps() == steps;
    }

    XTransform shoulder, elbow, wrist;
};

// The first selected transform follows and the later transforms lead. A shape in the selection is
// passed over.
TEST_F(ConstraintCommandTest, KinematicsConstraintDrivesTheChannelsItsLocksChoose)
{
    struct Case {
        const char* what;
        bool lockTranslation;
        bool lockRotation;
    };
    // The defaults are read before the loop, which overwrites both options.
    const XCreateKinematicsConstraint defaults(options(L"CreateKinematicsConstraint"));
    EXPECT_TRUE(defaults.LockTranslation().Boolean());
    EXPECT_TRUE(defaults.LockRotation().Boolean());
    const Case cases[] = {
        {"both locks", true, true},
        {"rotation left free", true, false},
        {"translation left free", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XTransform follower = transform(L"follower", XObject(), XVector3(0.0f, 0.0f, 0.0f));
        const XTransform leader = transform(L"leader", XObject(), XVector3(2.0f, 3.0f, 4.0f));
        // The leader handle is const, so the setter goes through a temporary copy. Both handles
        // name the same scene object, so the leader itself turns.
        XTransform(leader).SetRotationEulerAngles(XVector3(0.0f, 0.5f, 0.0f));
        // The local variable hides the fixture's method of the same name from this point on, hence
        // the explicit this.
        XCreateKinematicsConstraint options(this->options(L"CreateKinematicsConstraint"));
        // Both locks are written in every case, so none depends on what the case before it left
        // behind.
        options.LockTranslation().SetBoolean(c.lockTranslation);
        options.LockRotation().SetBoolean(c.lockRotation);

        // Of the three objects, the follower takes the first role and the leader is the one target
        // left, which gives an input array of size 1.
        select({follower, leader, shape()});
        const XKinematicsConstraint constraint(run(L"CreateKinematicsConstraint"));
        ASSERT_TRUE(constraint.IsValid());
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(constraint.InputMatrices().ArraySize(), 1) << "the shape is no target";
        // One channel stands for each group. RotationY is the telling one for rotation, since the
        // leader is turned about Y alone.
        EXPECT_EQ(follower.TranslationX().IsConnectedInput(), c.lockTranslation);
        EXPECT_EQ(follower.RotationY().IsConnectedInput(), c.lockRotation);
        if (c.lockTranslation)
            expectNear(follower.WorldTranslation(), leader.WorldTranslation(), "follows the leader's position");
        // Both transforms are at the top level, so the follower's local angle can be compared
        // directly with the leader's 0.5.
        if (c.lockRotation)
            EXPECT_NEAR(follower.RotationY().Float(), 0.5f, 1e-5f);
        else
            EXPECT_EQ(follower.RotationY().Float(), 0.0f) << "the rotation stays free";
        EXPECT_EQ(scene().Selection().Object(0), follower) << "the selection is kept";
        // The pair is removed so that the next case can make a fresh follower and leader under the
        // same names.
        XObject(follower).Delete();
        XObject(leader).Delete();
    }
}

TEST_F(ConstraintCommandTest, KinematicsConstraintWithoutTransformTargetsMakesNothing)
{
    const XTransform follower = transform(L"follower", XObject(), XVector3(1.0f, 0.0f, 0.0f));
    // Each selection holds exactly one transform, so wherever it stands in the order, nothing is
    // left to lead it.
    const std::pair<const char*, std::vector<XObject>> selections[] = {
        {"one transform and two shapes", {follower, shape(), shape()}},
        {"one transform alone", {follower}},
        {"a shape first", {shape(), follower}},
    };
    for (const auto& [what, selection] : selections) {
        SCOPED_TRACE(what);
        select(selection);
        EXPECT_TRUE(madeNothing(L"CreateKinematicsConstraint"));
    }
}

// The roles go by position: the first object is the target, the second gives the up direction and
// the third is turned.
TEST_F(ConstraintCommandTest, AimConstraintTurnsTheThirdTowardsTheFirstAndIgnoresTheFourth)
{
    const XTransform target = transform(L"target", XObject(), XVector3(3.0f, 1.0f, 4.0f));
    const XTransform up = transform(L"up", XObject(), XVector3(0.0f, 10.0f, 0.0f));
    // The base lifts the aimed transform to the target's height, so the expected direction lies
    // flat in the XZ plane. It also puts the aimed transform under a parent with an offset, so
    // local and world positions differ.
    const XTransform base = transform(L"base", XObject(), XVector3(0.0f, 1.0f, 0.0f));
    const XTransform aimed = transform(L"aimed", base, XVector3(0.0f, 0.0f, 0.0f));
    const XTransform fourth = transform(L"fourth", XObject(), XVector3(5.0f, 0.0f, 0.0f));

    select({target, up, aimed, fourth});
    const XAimConstraint constraint(run(L"CreateAimConstraint"));
    ASSERT_TRUE(constraint.IsValid());
    ASSERT_EQ(results.size(), 1u);
    // From (0, 1, 0) to the target at (3, 1, 4) is (3, 0, 4), of length 5, which normalises to
    // (0.6, 0, 0.8).
    XVector3 towards(0.6f, 0.0f, 0.8f);
    expectNear(aimed.WorldMatrix().Matrix().ZAxis(), towards, "the Z axis points at the target");
    // The fourth is checked from both sides: nothing drives its rotation, and nothing reads its
    // world matrix.
    EXPECT_FALSE(fourth.RotationX().IsConnectedInput());
    EXPECT_FALSE(fourth.WorldMatrix().IsConnectedOutput()) << "the fourth is not used";

    // Moving the target after the command shows that the aim is a live connection and not a
    // rotation set once. The offset is now (-4, 0, 3), again of length 5.
    XTransform(target).SetTranslation(XVector3(-4.0f, 1.0f, 3.0f));
    expectNear(aimed.WorldMatrix().Matrix().ZAxis(), XVector3(-0.8f, 0.0f, 0.6f), "and keeps pointing at it");

    // The second selection has three objects but only two transforms. Its shape is made while the
    // list is built, before madeNothing takes its snapshot, so it does not count as something the
    // command made.
    for (const std::vector<XObject>& selection :
         {std::vector<XObject>{target, up}, std::vector<XObject>{target, up, shape()}}) {
        select(selection);
        EXPECT_TRUE(madeNothing(L"CreateAimConstraint")) << selection.size() << " objects";
    }
}

// For three joints of one chain the hierarchy decides the roles and not the selection order, so
// all six orders must give the same parent, control joint and end effector.
TEST_F(ConstraintCommandTest, PoleVectorOfAChainIsTheShouldersChildAtTheElbowInAnyOrder)
{
    const std::vector<XObject> chain = {shoulder, elbow, wrist};
    // next_permutation visits every order only when it starts from the sorted one, and it returns
    // false after the last.
    std::vector<int> order = {0, 1, 2};
    int runs = 0;
    do {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        select({chain[order[0]], chain[order[1]], chain[order[2]]});
        const XPoleVector pole(run(L"CreatePoleVector"));
        ASSERT_TRUE(pole.IsValid());
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(pole.Parent(), shoulder);
        // Poles of earlier rounds stay under the shoulder, so later ones get a number:
        // elbow_controlPole, then elbow_controlPole1, up to elbow_controlPole5 in the sixth round.
        EXPECT_EQ(pole.Name(), runs == 0 ? L"elbow_controlPole" : L"elbow_controlPole" + std::to_wstring(runs));
        EXPECT_EQ(pole.ControlJoint().ObjectRef(), elbow);
        EXPECT_EQ(pole.EndEffector().ObjectRef(), wrist);
        // The command replaces the selection with the new pole, which is why the chain is selected
        // again in each round.
        EXPECT_EQ(scene().Selection().Count(), 1);
        EXPECT_EQ(scene().Selection().Object(0), pole);
        expectNear(pole.WorldTranslation(), elbow.WorldTranslation(), "at the elbow");
        // Unrotated joints: the pole's rotation alone turns the normal of the
        // chain's plane (shoulder to elbow, shoulder to wrist) onto Y.
        XVector3 normal(0.0f, 0.0f, 1.0f);
        // The normal comes from the offsets (1, 0, 0) and (2, 0.5, 0) from the shoulder: their
        // cross product is (0, 0, 0.5), which points along +Z.
        normal.Rotate(pole.LocalMatrix().Matrix());
        expectNear(normal, XVector3(0.0f, 1.0f, 0.0f), "the plane's normal turned onto Y");
        ++runs;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(runs, 6);

    // The elbow moves after the poles were made, so a pole that had merely copied the position
    // would be left behind at (1, 1, 0).
    XTransform(elbow).SetTranslation(XVector3(1.0f, 0.3f, 0.2f));
    // The handles of the loop are gone by now, so the first pole is fetched by its unnumbered
    // name.
    XPoleVector first(shoulder.Child(L"elbow_controlPole"));
    expectNear(first.WorldTranslation(), elbow.WorldTranslation(), "and follows the elbow");
}

// With the elbow turned, the pole's rotation is the elbow's (relative to the
// shoulder) after the turn of the chain plane's normal onto Y: the normal
// ends where the elbow's turn takes Y.
TEST_F(ConstraintCommandTest, APoleVectorAtATurnedElbowTakesTheElbowsRotationAfterThePlaneTurn)
{
    // A turn about all three axes swings the wrist out of the XY plane, so the normal is no longer
    // plain Z and has to be computed from the positions.
    XTransform(elbow).SetRotationEulerAngles(XVector3(0.3f, 0.2f, 0.5f));
    select({shoulder, elbow, wrist});
    const XPoleVector pole(run(L"CreatePoleVector"));
    ASSERT_TRUE(pole.IsValid());
    // The shoulder is not turned: positions relative to it are differences.
    const KQP::Vector3 s = shoulder.WorldTranslation().AsVector();
    KQP::Vector3 normal;
    // The order of the factors matters: shoulder to elbow comes first, and swapping them would
    // flip the normal and the expected result.
    normal.cross(elbow.WorldTranslation().AsVector() - s, wrist.WorldTranslation().AsVector() - s);
    normal.normalise();
    XVector3 turnedNormal(normal);
    turnedNormal.Rotate(pole.LocalMatrix().Matrix());
    XVector3 turnedY(0.0f, 1.0f, 0.0f);
    // The elbow's local matrix is relative to the shoulder, which is also the pole's parent, so
    // the two turned vectors are in the same space.
    turnedY.Rotate(elbow.LocalMatrix().Matrix());
    expectNear(turnedNormal, turnedY, "the normal goes where the elbow takes Y");
    expectNear(pole.WorldTranslation(), elbow.WorldTranslation(), "at the elbow");
}

TEST_F(ConstraintCommandTest, PoleVectorOfTwoTransformsIsAReferencePoleUnderTheUpperOne)
{
    // Without this turn the wrist would have only an offset, and a pole that copied the position
    // but not the rotation would still pass.
    XTransform(wrist).SetRotationEulerAngles(XVector3(0.0f, 0.0f, 0.7f));
    // The lower joint is selected first on purpose: the pole still goes under the elbow, so the
    // hierarchy decides which transform is the upper one.
    select({wrist, elbow});
    const XPoleVector pole(run(L"CreatePoleVector"));
    ASSERT_TRUE(pole.IsValid());
    EXPECT_EQ(pole.Name(), L"wrist_referencePole");
    EXPECT_EQ(pole.Parent(), elbow);
    EXPECT_EQ(pole.ControlJoint().ObjectRef(), wrist);
    // With only two transforms there is no third joint to serve as end effector, so the reference
    // stays empty.
    EXPECT_FALSE(pole.EndEffector().ObjectRef().IsValid());
    // The pole and the wrist share the elbow as parent, so their local matrices can be compared
    // directly.
    EXPECT_TRUE(pole.LocalMatrix().Matrix().IsEqual(wrist.LocalMatrix().Matrix(), 1e-5f))
        << "the wrist's placement relative to the elbow";
}

TEST_F(ConstraintCommandTest, PoleVectorRefusesWrongCountsAndSelectionsOffOneBranch)
{
    // The second arm has a top-level shoulder of its own, so its wrist shares no ancestor with the
    // first arm.
    const XTransform otherArm = joint(L"otherShoulder", XObject(), XVector3(0.0f, 1.0f, 0.0f));
    const XTransform otherWrist = joint(L"otherWrist", otherArm, XVector3(-1.0f, 0.0f, 0.0f));
    struct Case {
        const char* what;
        std::vector<XObject> selection;
        const wchar_t* message;
    };
    // The count is taken over transforms only: an elbow with two shapes is three objects but one
    // transform, and gets the message about the count. The last case has a valid count and fails
    // on the hierarchy instead.
    const Case cases[] = {
        {"one transform", {elbow}, L"Select 2 or 3 transforms"},
        {"four transforms", {shoulder, elbow, wrist, otherArm}, L"Select 2 or 3 transforms"},
        {"shapes do not count", {elbow, shape(), shape()}, L"Select 2 or 3 transforms"},
        {"another branch", {shoulder, elbow, otherWrist}, L"Selected transforms must be in same hierarchy branch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.selection);
        // Lines of earlier cases are dropped, since three cases expect the same message and each
        // must find it exactly once.
        logger.lines.clear();
        EXPECT_TRUE(madeNothing(L"CreatePoleVector"));
        EXPECT_EQ(logger.count(c.message), 1);
    }
}

/// Two or three skeletons of the same joint names under differently named
/// tops: top, hip, knee, ankle, with a foot beside the ankle in the first.
class SkeletalConstraintTest : public ConstraintCommandTest {
protected:
    struct Skeleton {
        XTransform top, hip, knee, ankle;
    };
    // The joint names repeat in every skeleton and only the top differs. With x = 2 the hip stands
    // at (2, 1, 0), the knee at (2, 0.5, 0.1) and the ankle at (2, 0, 0).
    Skeleton skeleton(const std::wstring& top, float x)
    {
        Skeleton s;
        s.top = transform(top, XObject(), XVector3(x, 0.0f, 0.0f));
        s.hip = joint(L"hip", s.top, XVector3(0.0f, 1.0f, 0.0f));
        s.knee = joint(L"knee", s.hip, XVector3(0.0f, -0.5f, 0.1f));
        s.ankle = joint(L"ankle", s.knee, XVector3(0.0f, -0.5f, -0.1f));
        return s;
    }
    /// The transforms whose world matrices feed the constraint, in order.
    static std::vector<XObject> targetsOf(const XKinematicsConstraint& constraint)
    {
        std::vector<XObject> targets;
        // Each array element is a compound whose first child takes the matrix, and the object
        // feeding that child is the target.
        const XAttribute inputs = constraint.InputMatrices();
        for (int i = 0; i < inputs.ArraySize(); ++i)
            targets.push_back(inputs.Attribute(i).Attribute(0).InputObject());
        return targets;
    }
};

TEST_F(SkeletalConstraintTest, EachJointFollowsTheSameNamedJointsOfTheOtherSkeletonsInSelectionOrder)
{
    const Skeleton a = skeleton(L"first", 0.0f);
    // Only the first skeleton has a foot, so no joint of that name exists for it to follow.
    const XTransform foot = joint(L"foot", a.knee, XVector3(0.2f, -0.5f, 0.0f));
    const Skeleton b = skeleton(L"second", 2.0f);
    const Skeleton c = skeleton(L"third", 4.0f);
    // Unturned knees would have equal local matrices in all skeletons, and the pose check below
    // would pass without any constraint.
    XTransform(b.knee).SetRotationEulerAngles(XVector3(0.4f, 0.0f, 0.0f));

    struct Case {
        const char* what;
        std::vector<XObject> selection;
        std::vector<std::vector<XObject>> targets; // per hip, knee, ankle
    };
    // The second case selects the third skeleton before the second, so its targets show that the
    // selection order counts and not the order of creation.
    const Case cases[] = {
        {"two skeletons", {a.top, b.top}, {{b.hip}, {b.knee}, {b.ankle}}},
        {"three skeletons", {a.top, c.top, b.top}, {{c.hip, b.hip}, {c.knee, b.knee}, {c.ankle, b.ankle}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        select(k.selection);
        run(L"CreateSkeletalConstraint");
        ASSERT_EQ(results.size(), 3u) << "the foot and the tops have no match";
        const XTransform constrained[] = {a.hip, a.knee, a.ankle};
        // The results come in the order hip, knee, ankle, so one index serves the results, the
        // constrained joints and the expected targets.
        for (std::size_t j = 0; j < 3; ++j) {
            const XKinematicsConstraint constraint(results[j]);
            ASSERT_TRUE(constraint.IsValid());
            EXPECT_EQ(targetsOf(constraint), k.targets[j]) << "joint " << j;
            EXPECT_EQ(constrained[j].RotationX().InputObject(), constraint) << "joint " << j;
        }
        EXPECT_FALSE(foot.TranslationX().IsConnectedInput());
        // The pose is compared only when there is a single leader, since with two the knee need
        // not match either of them.
        if (k.targets[0].size() == 1) {
            EXPECT_TRUE(a.knee.LocalMatrix().Matrix().IsEqual(b.knee.LocalMatrix().Matrix(), 1e-5f))
                << "the first skeleton takes the second's pose";
        }
        // The undo frees the first skeleton again, so the next case starts without constraints.
        scene().Undo();
    }
    select({a.top});
    EXPECT_TRUE(madeNothing(L"CreateSkeletalConstraint"));
}

/// A transform never follows itself or a transform below it: overlapping
/// hierarchies (the joints of one chain) make nothing for those, and what
/// is made undoes and redoes to the poses the command gave.
TEST_F(SkeletalConstraintTest, OverlappingHierarchiesMakeNoCycleAndRedoGivesTheCommandsPose)
{
    const Skeleton a = skeleton(L"first", 0.0f);
    const Skeleton b = skeleton(L"second", 2.0f);
    // The turned knee also moves the ankle, so following the second skeleton visibly changes the
    // first one's shape.
    XTransform(b.knee).SetRotationEulerAngles(XVector3(0.4f, 0.0f, 0.2f));
    XTransform(b.ankle).SetRotationEulerAngles(XVector3(-0.3f, 0.1f, 0.0f));
    // The loop undoes after its runs, and with the history emptied that can never remove the
    // skeletons themselves.
    scene().SceneGraph()->clearUndoHistory();
    // The order is fixed: indices 0 to 2 are the first skeleton's hip, knee and ankle, and 3 to 5
    // are those of the second.
    const auto positions = [&] {
        std::vector<XVector3> at;
        for (const Skeleton* s : {&a, &b})
            for (const XTransform* t : {&s->hip, &s->knee, &s->ankle})
                at.push_back(t->WorldMatrix().Matrix().Translation());
        return at;
    };
    // A failed ASSERT leaves only this lambda, so a size mismatch stops the comparison but not the
    // test.
    const auto expectAt = [](const std::vector<XVector3>& actual, const std::vector<XVector3>& expected,
                             const char* when) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            expectNear(actual[i], expected[i], when);
    };
    struct Case {
        const char* what;
        std::vector<XObject> selection;
        std::size_t made; // constraints, each with one target of the second skeleton
    };
    // Constraints are counted from the selected joint downwards: from the hip there are three
    // joints to match, from the knee two. Within one chain the only joint of the same name is the
    // joint itself, so nothing is made.
    const Case cases[] = {
        {"a chain's joints and another skeleton", {a.hip, a.knee, b.top}, 3},
        {"a selected joint and another skeleton", {a.knee, b.top}, 2},
        {"the joints of one chain", {a.hip, a.knee, a.ankle}, 0},
        {"a joint and the joint above it", {a.knee, a.hip}, 0},
        {"two skeletons", {a.top, b.top}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<XVector3> before = positions();
        select(c.selection);
        // The count is read after selecting, so a difference can only come from the command.
        const int steps = undoSteps();
        run(L"CreateSkeletalConstraint");
        ASSERT_EQ(results.size(), c.made);
        const std::vector<XVector3> after = positions();
        // A run that made nothing left no undo step, so this case must skip the undo below, which
        // would otherwise have nothing of its own to revert.
        if (c.made == 0) {
            EXPECT_EQ(undoSteps(), steps);
            expectAt(after, before, "nothing made, nothing moved");
            continue;
        }
        for (const XObject& made : results)
            for (const XObject& target : targetsOf(XKinematicsConstraint(made)))
                EXPECT_TRUE(b.top.IsParentOf(target)) << "only the second skeleton leads";
        // The hips at 0 and 3 are left out, because the case that starts at the knee does not
        // constrain the hip.
        expectAt({after[1], after[2]}, {after[4], after[5]}, "the first skeleton takes the second's pose");
        scene().Undo();
        expectAt(positions(), before, "after undo");
        scene().Redo();
        expectAt(positions(), after, "after redo");
        // The redo brought the constraints back, so a second undo is needed before the next case.
        scene().Undo();
    }
}

/// Runs through a scene other than the active one: every edit lands in the
/// scene the command runs on, in one undo step of its own.
TEST_F(ConstraintCommandTest, PoleVectorRunOnAnInactiveSceneEditsThatScene)
{
    // The reference is taken before the second scene is added, because scene() answers whichever
    // scene is active at the time.
    XScene& work = scene();
    app().AddScene();
    XScene& active = app().ActiveScene();
    // The test means nothing unless the added scene has become the active one.
    ASSERT_NE(&active, &work);
    // Definitions are registered per database, so the new scene needs its own set.
    registerSceneDefinitions(active);
    // The fixture's select() goes through scene(), which is now the other scene, so the selection
    // is made on the work scene directly.
    work.Selection().Select(KQutils::Vector<XObject>{shoulder, elbow, wrist});
    const int workSteps = work.SceneGraph()->getUndoStackSize();
    const int activeSteps = active.SceneGraph()->getUndoStackSize();

    const XPoleVector pole(work.RunCommand(L"CreatePoleVector", results));
    ASSERT_TRUE(pole.IsValid());
    EXPECT_EQ(&pole.Database(), static_cast<XDatabase*>(&work));
    // Both stacks are compared: the work scene gains exactly one step, and the active scene gains
    // none.
    EXPECT_EQ(work.SceneGraph()->getUndoStackSize(), workSteps + 1);
    EXPECT_EQ(active.SceneGraph()->getUndoStackSize(), activeSteps);
    work.Undo();
    EXPECT_FALSE(pole.IsValid()) << "one undo of the scene removes it";
}

} // namespace constraint_command_test
} // namespace KQX::test
