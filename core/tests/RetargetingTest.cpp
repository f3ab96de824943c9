// Retargeting through its commands: attaching a retarget node between two
// characters, the parameters it gives their joints, detaching, origins and
// referents, the target following the source on evaluation, and every step
// of a run landing in the scene the command runs on.

#include "core/tests/CommandFixture.h"

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XMatrix.h"

#include <string>
#include <vector>

namespace KQX::test {
namespace retargeting_test {

/// A character transform holding hips, with spine and arm below it in a
/// chain and a leg beside the spine; bones along X, `scale` long.
struct Skeleton {
    XTransform character;
    XJoint hips, spine, arm, leg;
    // Depth first, in the order the attach command lists joints, so an index into this vector is
    // also an index into the retarget's arrays.
    std::vector<XJoint> joints() const { return {hips, spine, arm, leg}; }
};

/// Field indices of a joint's retarget "Parameters".
enum ParamsField { Tag = 0, ReferenceJoint = 1, CentrePose = 3, IsRigid = 4, LimitType = 13, LimitFrame = 14,
                   Swing1Limited = 16, Swing1Limit = 17, TwistLimited = 20 };

// Tolerant, because the matrices compared here may have been rebuilt from float channels or passed
// through the solver.
bool sameMatrix(const XMatrix& a, const XMatrix& b) { return a.IsEqual(b, 1e-5f); }

// Holds two skeletons of the same shape in the active scene and drives the retarget commands by
// selection: the source is selected first, the target second. Tests then look at what appears in
// the scene, found by object type or by child name.
class RetargetingTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // An attach creates matrix conversions and some tests create joint limits, so both types
        // are registered before a command runs.
        for (XObjectDef* definition :
             std::initializer_list<XObjectDef*>{new XMatrixConversionDef, new XJointLimitDef})
            scene().CoreModule().Register(definition);
        // The bone lengths differ so that a target which wrongly took over the source's
        // translations would show 1 instead of 2.
        source = skeleton(scene(), L"source", 1.0f);
        target = skeleton(scene(), L"target", 2.0f);
        // Cleared after the skeletons exist, so undoing in a test cannot reach back into their
        // construction.
        scene().SceneGraph()->clearUndoHistory();
        logger.lines.clear();
    }

    // Joint names repeat from one skeleton to the next. The tag an attach gives is the joint's
    // name, so equal names give both sides equal tags.
    static Skeleton skeleton(XScene& in, const std::wstring& name, float scale)
    {
        Skeleton s;
        s.character = XTransform(in.CreateObject(XTransform::TypeID));
        s.character.SetName(name);
        // Needs the parent to exist already, which is why the joints below are made from the hips
        // outwards. The bone length goes into the joint's X translation.
        const auto joint = [&](const wchar_t* jointName, const XObject& parent) {
            XJoint j(in.CreateObject(XJoint::TypeID, parent));
            j.SetName(jointName);
            j.TranslationX().SetFloat(scale);
            return j;
        };
        s.hips = joint(L"hips", s.character);
        s.spine = joint(L"spine", s.hips);
        s.arm = joint(L"arm", s.spine);
        s.leg = joint(L"leg", s.hips);
        return s;
    }

    /// Runs the command with `objects` selected (in order) on the active scene.
    XObject runWith(const std::wstring& command, const std::vector<XObject>& objects)
    {
        KQutils::Vector<XObject> selection(objects.begin(), objects.end());
        // The order of `objects` matters: for an attach the first is the source and the second the
        // target; for a referent the first is the joint being edited.
        scene().Selection().Select(selection);
        return run(command);
    }

    static KQutils::Vector<XObject> objectsOf(const XScene& in, const std::wstring& type)
    {
        KQutils::Vector<XObject> found;
        in.Objects(type, IsObjectType, found);
        return found;
    }

    static XJointRetargetParams paramsOf(const XJoint& joint)
    {
        // Found by name, the joint's current name plus the suffix, so renaming a joint after an
        // attach would make this miss. A joint that has no such child gives an invalid object.
        return XJointRetargetParams(joint.Child(joint.Name() + XJointRetargetParams::DefaultSuffix));
    }

    // The joint whose space the pose is expressed in: the joint itself after an attach, an invalid
    // object for the world.
    static XObject referentOf(const XJoint& joint)
    {
        return paramsOf(joint).Parameters().Attribute(ReferenceJoint).ObjectRef();
    }

    Skeleton source, target;
};

TEST_F(RetargetingTest, AttachTwiceFromOneSourceLeavesOneRetargeter)
{
    const Skeleton other = skeleton(scene(), L"other", 3.0f);
    const XRetarget first(runWith(L"RetargetAttach", {source.character, target.character}));
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.Name(), XRetarget::DefaultName);
    ASSERT_EQ(results.size(), 1u);

    struct Case {
        const char* what;
        const Skeleton& secondTarget;
    };
    // The rows build on each other. The first replaces the retargeter on the same target, the
    // second moves the source on to `other`; the count must be back to one each time.
    for (const Case& c : {Case{"onto the same target", target}, Case{"onto another target", other}}) {
        SCOPED_TRACE(c.what);
        const XRetarget second(runWith(L"RetargetAttach", {source.character, c.secondTarget.character}));
        ASSERT_TRUE(second.IsValid());
        const KQutils::Vector<XObject> retargeters = objectsOf(scene(), XRetarget::TypeID);
        ASSERT_EQ(retargeters.size(), 1u) << "a source feeds one retarget node at a time";
        // Compared by identity as well as by count, so the survivor has to be the new node rather
        // than the old one kept.
        EXPECT_EQ(retargeters[0], second);
        EXPECT_EQ(second.Name(), XRetarget::DefaultName);
        EXPECT_FALSE(first.IsValid());
        // One conversion per target joint, all of them the new node's.
        const KQutils::Vector<XObject> conversions = objectsOf(scene(), XMatrixConversion::TypeID);
        EXPECT_EQ(conversions.size(), 4u);
        // The old node's conversions must go along with it. A leftover would raise the count above
        // four or have another parent.
        for (const XObject& conversion : conversions)
            EXPECT_EQ(conversion.Parent(), second);
        EXPECT_EQ(second.AssociatedObjects().ArraySize(), 4);
        EXPECT_TRUE(c.secondTarget.arm.RotationZ().IsConnectedInput());
    }
    // By now the source drives `other`, so the inputs of the first target must have been cut when
    // its retargeter was replaced.
    EXPECT_FALSE(target.arm.RotationZ().IsConnectedInput()) << "the first target is no longer driven";
}

TEST_F(RetargetingTest, AttachNeedsTwoSelectedTransformsWithJoints)
{
    const XTransform empty(scene().CreateObject(XTransform::TypeID));
    struct Case {
        const char* what;
        std::vector<XObject> selected;
    };
    for (const Case& c : std::vector<Case>{
             {"nothing selected", {}},
             {"only the source", {source.character}},
             {"a target without joints", {source.character, empty}},
             {"a source without joints", {empty, target.character}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(runWith(L"RetargetAttach", c.selected).IsValid());
        EXPECT_TRUE(results.empty());
        // A refused attach has to leave nothing behind, including parameters on the side that did
        // have joints.
        EXPECT_TRUE(objectsOf(scene(), XRetarget::TypeID).empty());
        EXPECT_TRUE(objectsOf(scene(), XJointRetargetParams::TypeID).empty());
    }
}

TEST_F(RetargetingTest, AttachWiresBothSidesAndGivesEachJointItsParameters)
{
    // Created before the attach, so the command finds the limit and connects it into the joint's
    // parameters.
    const XJointLimit limit = source.spine.CreateJointLimit();
    ASSERT_TRUE(limit.IsValid());
    limit.Swing1Active().SetBoolean(true);
    // Gives the arm a pose that is not a pure translation, so the comparison of the centre pose
    // below also covers rotation.
    source.arm.RotationZ().SetFloat(0.25f);
    // The target is selected by its top joint here and by its character transform in most other
    // tests; both must find the same four joints.
    const XRetarget retarget(runWith(L"RetargetAttach", {source.character, target.hips}));
    ASSERT_TRUE(retarget.IsValid());

    // Depth first, parents before children; the character transform is no joint.
    const std::vector<XJoint> order = source.joints();
    ASSERT_EQ(retarget.SourceJoints().ArraySize(), 4);
    ASSERT_EQ(retarget.TargetJoints().ArraySize(), 4);
    // Indices into the joint order: the hips have no parent among the joints, the spine hangs on
    // 0, the arm on 1 (the spine) and the leg on 0 again.
    const int parents[] = {-1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(retarget.SourceJoints().ObjectRef(i), order[std::size_t(i)]);
        EXPECT_EQ(retarget.TargetJoints().ObjectRef(i), target.joints()[std::size_t(i)]);
        EXPECT_EQ(retarget.SourceHierarchy().Integer(i), parents[i]);
        EXPECT_EQ(retarget.TargetHierarchy().Integer(i), parents[i]);
        // `InputAttribute` is the far end of the connection. This shows that the joint's live
        // matrix feeds the node, not a copy of its value.
        EXPECT_TRUE(retarget.InputSourceGeometry().Attribute(i).InputAttribute() == order[std::size_t(i)].LocalMatrix());
        EXPECT_TRUE(retarget.SourceJointParams().Attribute(i).IsConnectedInput());
        EXPECT_TRUE(retarget.TargetJointParams().Attribute(i).IsConnectedInput());
    }
    EXPECT_TRUE(retarget.AllowCompute().Boolean());

    struct Row {
        const char* what;
        XJoint joint;
        bool rigid;
    };
    // Only the top joint of a side is not rigid; the joints below it are.
    for (const Row& row : std::vector<Row>{{"source hips", source.hips, false},
                                           {"source spine", source.spine, true},
                                           {"source arm", source.arm, true},
                                           {"source leg", source.leg, true},
                                           {"target hips", target.hips, false},
                                           {"target arm", target.arm, true}}) {
        SCOPED_TRACE(row.what);
        const XJointRetargetParams params = paramsOf(row.joint);
        ASSERT_TRUE(params.IsValid()) << "a child named <joint>_retarget";
        const XAttribute fields = params.Parameters();
        EXPECT_EQ(fields.Attribute(Tag).String(), row.joint.Name());
        EXPECT_EQ(fields.Attribute(IsRigid).Boolean(), row.rigid);
        EXPECT_EQ(fields.Attribute(ReferenceJoint).ObjectRef(), row.joint);
        EXPECT_TRUE(sameMatrix(fields.Attribute(CentrePose).Matrix(), row.joint.LocalMatrix().Matrix()));
        // The pose is kept in the parameters. The object itself stays at the identity below its
        // joint.
        EXPECT_TRUE(sameMatrix(params.LocalMatrix().Matrix(), XMatrix()));
    }

    // A limit's values flow into the parameters; no limit means none.
    const XAttribute limited = paramsOf(source.spine).Parameters();
    EXPECT_TRUE(limited.Attribute(Swing1Limited).Boolean());
    EXPECT_TRUE(limited.Attribute(LimitFrame).InputAttribute() == limit.LocalMatrix());
    // Edits made after the attach must show up without another command, because the values arrive
    // through connections.
    limit.Swing1Angle().SetFloat(0.3f);
    limit.Swing1Active().SetBoolean(false);
    EXPECT_FLOAT_EQ(limited.Attribute(Swing1Limit).Float(), 0.3f);
    EXPECT_FALSE(limited.Attribute(Swing1Limited).Boolean());
    const XAttribute free = paramsOf(source.arm).Parameters();
    // The arm has no limit, so its limit fields keep their unlimited values.
    EXPECT_EQ(free.Attribute(LimitType).Enumeration(), 0);
    EXPECT_FALSE(free.Attribute(Swing1Limited).Boolean());
    EXPECT_FALSE(free.Attribute(TwistLimited).Boolean());
}

/// Also with a joint limit on a target joint (switched off, so that nothing
/// is clamped): its frame, were it connected from the limit that moves with
/// the driven joint, would feed the node from its own output.
TEST_F(RetargetingTest, ATargetFollowsTheSourceOnEvaluation)
{
    const XJointLimit limit = target.arm.CreateJointLimit();
    ASSERT_TRUE(limit.IsValid());
    // The list holds constant copies of the attributes. Another copy is made to call the setter,
    // and it still addresses the same node attribute.
    for (const XAttribute& active : {limit.Swing1Active(), limit.Swing2Active(), limit.TwistActive()})
        XAttribute(active).SetBoolean(false);
    ASSERT_TRUE(runWith(L"RetargetAttach", {source.character, target.character}).IsValid());
    const XAttribute frame = paramsOf(target.arm).Parameters().Attribute(LimitFrame);
    EXPECT_FALSE(frame.IsConnectedInput());
    // The frame's value was copied at the attach, so it matches the limit although no connection
    // carries it.
    EXPECT_TRUE(sameMatrix(frame.Matrix(), limit.LocalMatrix().Matrix()));
    // Two angles with opposite signs show that the target is evaluated again after a change and
    // does not keep its first result.
    for (const float angle : {0.4f, -0.7f}) {
        SCOPED_TRACE(angle);
        source.arm.RotationZ().SetFloat(angle);
        // A second angle about another axis on the other branch tells the joints apart: a mix-up
        // of arm and leg would not pass.
        source.leg.RotationY().SetFloat(angle / 2.0f);
        EXPECT_NEAR(target.arm.RotationZ().Float(), angle, 1e-4f);
        EXPECT_NEAR(target.leg.RotationY().Float(), angle / 2.0f, 1e-4f);
        // The spine lies between the hips and the arm and was not turned, so none of the arm's
        // angle may leak into it.
        EXPECT_NEAR(target.spine.RotationZ().Float(), 0.0f, 1e-4f);
        // The target keeps its own bone lengths.
        EXPECT_NEAR(target.arm.TranslationX().Float(), 2.0f, 1e-4f);
    }
}

// Fault: the held frame stayed cut for good (and was saved so): a character
// once used as a target could no longer be a source whose limit edits flow
// into its parameters.
TEST_F(RetargetingTest, DetachGivesATargetsLimitFrameItsInputBack)
{
    // The limit must exist before the attach, since it is the attach that cuts its frame's
    // connection and holds the value.
    XJointLimit limit = target.arm.CreateJointLimit();
    ASSERT_TRUE(limit.IsValid());
    ASSERT_TRUE(runWith(L"RetargetAttach", {source.character, target.character}).IsValid());
    ASSERT_FALSE(paramsOf(target.arm).Parameters().Attribute(LimitFrame).IsConnectedInput()) << "held while driven";
    // Taken just before the detach, so the loop at the end can return to the driven state however
    // many steps follow.
    const int beforeDetach = undoSteps();
    EXPECT_FALSE(runWith(L"RetargetDetach", {source.character}).IsValid());
    const XAttribute released = paramsOf(target.arm).Parameters().Attribute(LimitFrame);
    // The detach has to restore the connection itself, not merely leave a value that happens to
    // match.
    EXPECT_TRUE(released.InputAttribute() == limit.LocalMatrix());

    // The former target as a source: its limit edits reach its parameters.
    const Skeleton third = skeleton(scene(), L"third", 3.0f);
    ASSERT_TRUE(runWith(L"RetargetAttach", {target.character, third.character}).IsValid());
    // Turns the limit's frame. A held copy would keep the old matrix and fail the comparison that
    // follows.
    limit.SetRotationEulerAngles(XVector3(0, 0, 0.5f));
    EXPECT_TRUE(sameMatrix(released.Matrix(), limit.LocalMatrix().Matrix()));
    // Undoes the limit edit, the second attach, the third skeleton and finally the detach.
    // Counting steps avoids depending on how many each of them took.
    while (undoSteps() > beforeDetach)
        scene().Undo();
    EXPECT_FALSE(paramsOf(target.arm).Parameters().Attribute(LimitFrame).IsConnectedInput())
        << "undoing the detach holds the frame again";
}

TEST_F(RetargetingTest, DetachIsKeyedOnTheSourceAndKeepsTheParameters)
{
    struct Case {
        const char* what;
        bool onSource;
        std::size_t retargetersLeft;
    };
    // Detaching by the target leaves the node in place, so the second row attaches over it before
    // it detaches by the source.
    for (const Case& c : {Case{"selecting the target", false, 1u}, Case{"selecting the source", true, 0u}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(runWith(L"RetargetAttach", {source.character, target.character}).IsValid());
        EXPECT_FALSE(runWith(L"RetargetDetach", {c.onSource ? source.character : target.character}).IsValid());
        EXPECT_EQ(objectsOf(scene(), XRetarget::TypeID).size(), c.retargetersLeft);
        // Four target joints need four conversions, which go with the node: 4 for one retargeter,
        // 0 for none.
        EXPECT_EQ(objectsOf(scene(), XMatrixConversion::TypeID).size(), 4u * c.retargetersLeft);
        // Four joints on each side. The number stays at 8 through the second attach as well, so
        // existing parameters are reused and not doubled.
        EXPECT_EQ(objectsOf(scene(), XJointRetargetParams::TypeID).size(), 8u) << "parameters outlive the node";
        for (const XJoint& joint : source.joints())
            EXPECT_TRUE(joint.IsValid());
    }
    // A later attach reuses the parameters with their edits.
    XAttribute tag = paramsOf(source.arm).Parameters().Attribute(Tag);
    // Changed while no retargeter exists. If the next attach wrote the joint's name into the tag
    // again, the edit would be lost.
    tag.SetString(L"renamed");
    ASSERT_TRUE(runWith(L"RetargetAttach", {source.character, target.character}).IsValid());
    EXPECT_EQ(objectsOf(scene(), XJointRetargetParams::TypeID).size(), 8u);
    EXPECT_EQ(tag.String(), L"renamed");
}

TEST_F(RetargetingTest, OriginsAreStoredAndRestored)
{
    ASSERT_TRUE(runWith(L"RetargetAttach", {source.character, target.character}).IsValid());
    // Created after the attach, so it has no parameters. It hangs below the arm, where the
    // commands come across it.
    const XJoint late(scene().CreateObject(XJoint::TypeID, source.arm));
    late.TranslationX().SetFloat(0.5f);

    // Moves two joints away from the pose the attach recorded. Without this the command could do
    // nothing and the check below would still pass.
    source.spine.RotationZ().SetFloat(0.3f);
    source.arm.TranslationY().SetFloat(0.2f);
    EXPECT_FALSE(runWith(L"RetargetSetJointOrigins", {source.character}).IsValid());
    std::vector<XMatrix> stored;
    for (const XJoint& joint : source.joints()) {
        // Kept in the order of `joints()`, which the restore check below relies on when it matches
        // by index.
        stored.push_back(joint.LocalMatrix().Matrix());
        EXPECT_TRUE(sameMatrix(paramsOf(joint).Parameters().Attribute(CentrePose).Matrix(), stored.back()));
    }

    // Upsets the rotation of the four joints, so each has to be put back from its stored pose. The
    // late joint is turned as well to show that it keeps its value.
    for (const XJoint& joint : source.joints())
        XJoint(joint).RotationX().SetFloat(1.1f);
    late.RotationX().SetFloat(0.9f);
    EXPECT_FALSE(runWith(L"RetargetSetJointsToOrigin", {source.character}).IsValid());
    for (std::size_t k = 0; k < stored.size(); ++k)
        EXPECT_TRUE(sameMatrix(source.joints()[k].LocalMatrix().Matrix(), stored[k])) << k;
    EXPECT_FLOAT_EQ(late.RotationX().Float(), 0.9f) << "a joint without parameters is skipped";
}

TEST_F(RetargetingTest, ReferentsFollowTheSelection)
{
    ASSERT_TRUE(runWith(L"RetargetAttach", {source.character, target.character}).IsValid());
    struct Case {
        const char* what;
        const wchar_t* command;
        std::vector<XObject> selected;
        XObject expected;
    };
    // The rows run on one attach and depend on their order. "An unrelated joint" expects the arm
    // itself, because the row before put that back; had it come right after the first row, the
    // hips would be expected.
    for (const Case& c : std::vector<Case>{
             {"an ancestor", L"RetargetSetJointReferent", {source.arm, source.hips}, source.hips},
             {"the joint alone", L"RetargetSetJointReferent", {source.arm}, source.arm},
             {"an unrelated joint changes nothing", L"RetargetSetJointReferent", {source.arm, source.leg}, source.arm},
             {"a child changes nothing", L"RetargetSetJointReferent", {source.spine, source.arm}, source.spine},
             {"the world", L"RetargetSetJointReferentToWorld", {source.arm}, XObject()},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(runWith(c.command, c.selected).IsValid());
        // Compares validity separately from identity, so that the world, an invalid reference, is
        // told apart from a joint left in place.
        const XObject referent = referentOf(XJoint(c.selected.front()));
        EXPECT_EQ(referent.IsValid(), c.expected.IsValid());
        EXPECT_EQ(referent, c.expected);
    }

    // The arm still refers to the world from the last row, so this reset has something to undo.
    EXPECT_FALSE(runWith(L"RetargetResetJointReferents", {source.character}).IsValid());
    for (const XJoint& joint : source.joints())
        EXPECT_EQ(referentOf(joint), joint);
}

/// Regression: the engine worked on the application's active scene while the
/// command's change block and mode test used the scene the run was given, so
/// a run on another scene edited the wrong scene outside its undo step.
/// Every edit must land in the given scene, as one undo step there.
TEST_F(RetargetingTest, ARunWorksOnTheSceneItIsGivenAsOneUndoStep)
{
    XScene& home = scene();
    const int homeIndex = app().ActiveSceneIndex();
    const int otherIndex = app().AddScene();
    // A new scene knows only the types registered with it, so the definitions go in before `New`
    // sets it up.
    registerSceneDefinitions(app().GetScene(otherIndex));
    app().GetScene(otherIndex).New();
    struct Case {
        const char* what;
        int activeIndex;
    };
    for (const Case& c : {Case{"the active scene", homeIndex}, Case{"a scene other than the active one", otherIndex}}) {
        SCOPED_TRACE(c.what);
        // Changes only which scene the application treats as active. The selection, the command
        // and the undo below go through `home` in both rows.
        app().SetActiveScene(c.activeIndex);
        KQutils::Vector<XObject> selected{source.character, target.character};
        home.Selection().Select(selected);
        // Read after the selection is made, so only the command's own step is counted.
        const int steps = home.SceneGraph()->getUndoStackSize();
        XScene& other = app().GetScene(otherIndex);
        // Compared by the number of objects, which would reveal a conversion or parameters object
        // created in the wrong scene.
        const std::size_t otherObjects = allPaths(other).size();

        const XRetarget made(home.RunCommand(L"RetargetAttach", results));
        ASSERT_TRUE(made.IsValid());
        // Asks the returned object for its database, since a valid result alone would not tell
        // which scene it lives in.
        EXPECT_EQ(&made.Database(), static_cast<XDatabase*>(&home));
        EXPECT_EQ(objectsOf(home, XRetarget::TypeID).size(), 1u);
        EXPECT_EQ(objectsOf(home, XJointRetargetParams::TypeID).size(), 8u);
        EXPECT_EQ(allPaths(other).size(), otherObjects) << "nothing lands in the other scene";
        EXPECT_EQ(home.SceneGraph()->getUndoStackSize(), steps + 1);

        // Leaves the scene as it was before the attach, so the second row starts from the same
        // state as the first.
        home.Undo();
        EXPECT_FALSE(made.IsValid()) << "the one step undoes the whole attach";
        EXPECT_TRUE(objectsOf(home, XRetarget::TypeID).empty());
        EXPECT_TRUE(objectsOf(home, XJointRetargetParams::TypeID).empty());
        EXPECT_FALSE(target.arm.RotationZ().IsConnectedInput());
        EXPECT_FLOAT_EQ(target.arm.RotationZ().Float(), 0.0f) << "the target's own channel is back";
    }

    // Redone in the scene that is not active, the node drives the target again.
    home.Redo();
    // The last row left the other scene active, so this redo also runs on a scene that is not the
    // active one. The redone node is looked up again instead of relying on an earlier handle.
    ASSERT_EQ(objectsOf(home, XRetarget::TypeID).size(), 1u);
    source.arm.RotationZ().SetFloat(0.3f);
    EXPECT_NEAR(target.arm.RotationZ().Float(), 0.3f, 1e-4f);
    app().SetActiveScene(homeIndex);
}

} // namespace retargeting_test
} // namespace KQX::test
