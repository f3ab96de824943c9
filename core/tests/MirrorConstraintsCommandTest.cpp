// "CreateMirrorConstraints": a second skeleton playing the mirror image of
// the first's motion through live mirror constraints and a negated root
// translation; mismatched selections make nothing.

#include "core/tests/CommandFixture.h"

#include "core/creation/XCreateMirrorConstraints.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSelection.h"
#include "scenegraph/nodetypes/MirrorConstraintNode.h"
#include "scenegraph/nodetypes/UtilityNodes.h"

#include <algorithm>

namespace KQX::test {
namespace mirror_constraints_command_test {

using Constraint = sg::MirrorConstraintAttributes;
using Product = sg::FloatProductAttributes;

/// One skeleton: hips, a spine and two arms.
struct Skeleton {
    // The hips are the parent of the other three. The arms sit at +0.2 and -0.2 in X, so each is
    // the other's mirror image within its skeleton.
    XJoint hips, spine, leftArm, rightArm;
};

// The helpers are static and take the scene or the handles they work on, so the same code builds
// and selects skeletons in the fixture's scene and in a second one.
class MirrorConstraintsCommandTest : public CommandFixture {
protected:
    static XJoint joint(XScene& in, const std::wstring& name, const XObject& parent, const XVector3& at)
    {
        XJoint made(in.CreateObject(XJoint::TypeID, parent));
        made.SetName(name);
        made.SetTranslation(at);
        return made;
    }
    /// The skeleton under a holder transform of its own, so that both
    /// skeletons' roots can share the name "Hips".
    static Skeleton skeleton(XScene& in, const std::wstring& holder, float x)
    {
        // The handle is const, so the name is set through a temporary copy; both refer to the same
        // node. The tests use the same idiom on the const skeletons.
        const XObject top = in.CreateObject(XTransform::TypeID);
        XObject(top).SetName(holder);
        Skeleton s;
        // Only the hips take x. The other offsets are the same in both skeletons, which therefore
        // match in names and topology and differ only in where they stand.
        s.hips = joint(in, L"Hips", top, XVector3(x, 1, 0));
        s.spine = joint(in, L"Spine", s.hips, XVector3(0, 0.3f, 0));
        s.leftArm = joint(in, L"LeftArm", s.hips, XVector3(0.2f, 0.2f, 0));
        s.rightArm = joint(in, L"RightArm", s.hips, XVector3(-0.2f, 0.2f, 0));
        return s;
    }
    // The order matters: the first root becomes the driver and the second is driven. Select starts
    // a new selection and SelectAppend adds to it.
    static void select(const XObject& first, const XObject& second)
    {
        XSceneObject(first).Select();
        XSceneObject(second).SelectAppend();
    }
    /// The node feeding the attribute.
    static XObject driverOf(const XAttribute& channel) { return channel.InputObject(); }
    static int countStartingWith(const std::vector<std::wstring>& paths, const std::wstring& start)
    {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. "|MirrorConstraint1" counts for the start "|MirrorConstraint", while
        // "|first|MirrorConstraint1" does not.
        return static_cast<int>(std::count_if(paths.begin(), paths.end(),
                                              [&](const std::wstring& path) { return path.rfind(start, 0) == 0; }));
    }
};

TEST_F(MirrorConstraintsCommandTest, EachSecondTransformFollowsTheFirstsOppositeSideAndTheRootMirrorsItsX)
{
    const Skeleton first = skeleton(scene(), L"first", 0.0f);
    const Skeleton second = skeleton(scene(), L"second", 3.0f);
    select(first.hips, second.hips);
    // Taken after the skeletons are built and selected, so the difference below is the command's
    // own doing.
    const int steps = undoSteps();

    // The command hands back no valid object even when it succeeds; its effect has to be read from
    // the scene.
    EXPECT_FALSE(run(L"CreateMirrorConstraints").IsValid());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(countStartingWith(scenePaths(), L"|MirrorConstraint"), 4) << "one per transform of the second";

    // Driven joint first, its driver second. The arms cross over, while the hips and the spine,
    // which have no opposite side, pair with their namesakes.
    const std::pair<XJoint, XJoint> drivenBy[] = {
        {second.rightArm, first.leftArm},
        {second.leftArm, first.rightArm},
        {second.hips, first.hips},
        {second.spine, first.spine},
    };
    for (const auto& [driven, driver] : drivenBy) {
        SCOPED_TRACE(driven.Name());
        const XObject constraint = driverOf(driven.RotationZ());
        // An assertion, because the checks below read attributes that exist only on a constraint
        // node.
        ASSERT_NE(dynamic_cast<sg::MirrorConstraintNode*>(constraint.getNode()), nullptr);
        EXPECT_EQ(driverOf(driven.RotationX()), constraint);
        EXPECT_EQ(driverOf(constraint.Attribute(Constraint::Input)), driver);
        // The parent matrix and the pre-rotation come from the driven joint itself. Only the input
        // comes from the other skeleton.
        EXPECT_EQ(constraint.Attribute(Constraint::ParentWorldIn).InputAttribute(), driven.ParentWorldMatrix());
        EXPECT_EQ(driverOf(constraint.Attribute(Constraint::PreRotationY)), driven);
        EXPECT_EQ(constraint.Attribute(Constraint::MirrorAxis).Enumeration(), 0);
    }

    // The root's X goes through a product with -1; Y and Z are copied.
    const XObject product = driverOf(second.hips.TranslationX());
    EXPECT_FLOAT_EQ(product.Attribute(Product::B).Float(), -1.0f);
    EXPECT_EQ(driverOf(product.Attribute(Product::A)), first.hips);
    EXPECT_EQ(driverOf(second.hips.TranslationY()), first.hips);
    EXPECT_EQ(driverOf(second.hips.TranslationZ()), first.hips);

    // Live: turning the first's left arm about Z turns the second's right
    // arm the other way; moving the first's root moves the second's
    // mirrored in X.
    {
        // One block makes both edits a single undo step, which the first Undo below relies on.
        XChangeBlock pose(scene(), L"pose");
        XJoint(first.leftArm).SetRotationEulerAngles(XVector3(0, 0, 0.3f));
        XJoint(first.hips).SetTranslation(0.5f, 1.2f, 0.1f);
    }
    // The crossed pairing in numbers: 0.3 on the first's left arm arrives as -0.3 on the second's
    // right arm. The second's left arm follows the first's right arm, which was not turned, and so
    // stays at 0.
    EXPECT_NEAR(second.rightArm.RotationZ().Float(), -0.3f, 1e-5f);
    EXPECT_NEAR(second.rightArm.RotationX().Float(), 0.0f, 1e-5f);
    EXPECT_NEAR(second.leftArm.RotationZ().Float(), 0.0f, 1e-5f);
    EXPECT_TRUE(XVector3(second.hips.TranslationX().Float(), second.hips.TranslationY().Float(),
                         second.hips.TranslationZ().Float())
                    .IsEqual(XVector3(-0.5f, 1.2f, 0.1f)));

    // Undo goes backwards, so the pose has to go before the command can be taken back.
    scene().Undo(); // the pose
    scene().Undo(); // the command
    EXPECT_EQ(countStartingWith(scenePaths(), L"|MirrorConstraint"), 0);
    // Undoing removes the link into the root's translation as well as the constraint nodes.
    EXPECT_FALSE(second.hips.TranslationX().InputObject().IsValid());
}

TEST_F(MirrorConstraintsCommandTest, SelectionsThatDoNotPairTwoSkeletonsLogWhyAndMakeNothing)
{
    const Skeleton first = skeleton(scene(), L"first", 0.0f);
    const Skeleton second = skeleton(scene(), L"second", 3.0f);
    // The rename touches the second skeleton only, so just the last case, which pairs both roots,
    // runs into it.
    XJoint(second.spine).SetName(L"Chest");
    const std::wstring noPairs = L"Unable to build a list of Transform pairs.";
    const std::wstring selectRoots = L"Please select at least two root transforms.";
    const std::wstring namesDiffer =
        L"\"Spine\" and \"Chest\" have differing names but should be in identical hierarchies. Please ensure "
        L"that the skeletons you are trying to constrain are identical both topologically and by name.";
    // Each case lists the full error output in order. A name mismatch logs its specific reason
    // first and then the same two general lines as the other cases.
    const struct {
        const char* what;
        std::vector<XObject> selected;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"one root", {first.hips}, {noPairs, selectRoots}},
        {"a second that is no transform", {first.hips, scene().DisplayGroups()}, {noPairs, selectRoots}},
        {"differing names", {first.hips, second.hips}, {namesDiffer, noPairs, selectRoots}},
    };
    const std::vector<std::wstring> before = scenePaths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XSceneObject(c.selected[0]).Select();
        for (std::size_t i = 1; i < c.selected.size(); ++i)
            XSceneObject(c.selected[i]).SelectAppend();
        // Counted and cleared after selecting, so that nothing the selection does is charged to
        // the command.
        const int steps = undoSteps();
        logger.lines.clear();

        run(L"CreateMirrorConstraints");
        std::vector<std::wstring> errors;
        // Only errors are compared; lines of other levels may appear without failing the case.
        for (const RecordingLogger::Line& line : logger.lines)
            if (line.level == KQutils::BasicLogger::ERR)
                errors.push_back(line.text);
        EXPECT_EQ(errors, c.lines);
        EXPECT_EQ(scenePaths(), before);
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_FALSE(second.hips.TranslationX().InputObject().IsValid());
    }
}

TEST_F(MirrorConstraintsCommandTest, EveryStepWorksOnTheSceneTheCommandRunsOn)
{
    SecondScene other;
    const Skeleton first = skeleton(other.scene(), L"first", 0.0f);
    const Skeleton second = skeleton(other.scene(), L"second", 3.0f);
    select(first.hips, second.hips);
    // With an empty history the command's step can be checked as exactly 1 instead of as a
    // difference.
    other.scene().SceneGraph()->clearUndoHistory();
    const int activeSteps = undoSteps();

    // Run directly on the second scene, while the active scene's step count serves as the control
    // that no change block was opened there.
    other.scene().RunCommand(L"CreateMirrorConstraints", results);
    EXPECT_TRUE(driverOf(second.rightArm.RotationZ()).IsValid());
    EXPECT_EQ(other.undoSteps(), 1) << "one step holds all the constraints";
    EXPECT_EQ(undoSteps(), activeSteps) << "the active scene saw no block";
    // A single Undo must clear both the arm's constraint and the root's translation link, since
    // they belong to one step.
    other.scene().Undo();
    EXPECT_FALSE(driverOf(second.rightArm.RotationZ()).IsValid());
    EXPECT_FALSE(driverOf(second.hips.TranslationX()).IsValid());
}

} // namespace mirror_constraints_command_test
} // namespace KQX::test
