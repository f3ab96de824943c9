// Retargets and joint retarget parameters: the node attributes their
// accessors reach, a new parameters object keeping the node's own transform
// values, deleting a retarget, and rebuilding a retarget's solver.

#include "core/tests/AccessorCases.h"
#include "core/tests/SceneTreeFixture.h"

#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XMatrix.h"
#include "scenegraph/nodetypes/RetargetNode.h"

#include <functional>
#include <vector>

namespace KQX::test {
namespace retarget_test {

// Works on bare retarget nodes without the attach command. `describePair` fills in by hand the
// lists a solver is built from, and `isBuilt` then looks at the node behind the wrapper.
class RetargetTest : public SceneTreeFixture {
protected:
    XRetarget retarget() { return XRetarget(scene().CreateObject(XRetarget::TypeID)); }
    // The cast is unchecked, so the argument must be a valid retarget. The tests pass only ones
    // that `retarget()` has just created.
    static bool isBuilt(const XRetarget& retarget)
    {
        return static_cast<const sg::RetargetNode*>(retarget.getNode())->isBuilt();
    }
    /// One source joint and one target joint with the same tag.
    static void describePair(XRetarget& retarget, const XJoint& source, const XJoint& target)
    {
        // The lists of a side run in parallel: entry i of the joints, geometry, hierarchy and
        // parameters describes the same joint. Adding a joint to one list means extending the
        // other three.
        retarget.SourceJoints().AddObjectRef(source);
        retarget.InputSourceGeometry().SetArraySize(1);
        // The hierarchy holds each joint's parent as an index into the same side, and -1 stands
        // for a joint that has no parent there.
        retarget.SourceHierarchy().AddInteger(-1);
        retarget.SourceJointParams().SetArraySize(1);
        // The first index picks the joint's entry and the second the field in it. Field 0 is the
        // tag, as the accessor test checks by name.
        retarget.SourceJointParams().Attribute(0).Attribute(0).SetString(L"hip");
        retarget.TargetJoints().AddObjectRef(target);
        retarget.OutputTargetGeometry().SetArraySize(1);
        retarget.TargetHierarchy().AddInteger(-1);
        retarget.TargetJointParams().SetArraySize(1);
        retarget.TargetJointParams().Attribute(0).Attribute(0).SetString(L"hip");
    }
};

TEST_F(RetargetTest, AccessorsReachTheNodeAttributesTheyName)
{
    const XRetarget r = retarget();
    const XJointRetargetParams params(scene().CreateObject(XJointRetargetParams::TypeID));
    ASSERT_TRUE(r.IsValid());
    ASSERT_TRUE(params.IsValid());
    using X = XAttribute;
    // Each row holds a label, the attribute the accessor returned, the attribute name expected on
    // the node, and the `XAttribute` query its type must answer to.
    expectAccessors({
        {"AllowCompute", r.AllowCompute(), L"AllowCompute", &X::IsBool},
        {"SourceJoints", r.SourceJoints(), L"SourceJoints", &X::IsObjectRefArray},
        {"TargetJoints", r.TargetJoints(), L"TargetJoints", &X::IsObjectRefArray},
        {"InputSourceGeometry", r.InputSourceGeometry(), L"InputSourceGeometry", &X::IsArrayAttribute},
        {"OutputTargetGeometry", r.OutputTargetGeometry(), L"OutputTargetGeometry", &X::IsArrayAttribute},
        {"SourceHierarchy", r.SourceHierarchy(), L"SourceHierarchy", &X::IsIntArray},
        {"TargetHierarchy", r.TargetHierarchy(), L"TargetHierarchy", &X::IsIntArray},
        {"Enabled", r.Enabled(), L"Enabled", &X::IsBool},
        {"DrawDebugLines", r.DrawDebugLines(), L"DrawDebugLines", &X::IsBool},
        {"SourceJointParams", r.SourceJointParams(), L"SourceJointParams", &X::IsAttributeArray},
        {"TargetJointParams", r.TargetJointParams(), L"TargetJointParams", &X::IsAttributeArray},
        {"DisableAllLimits", r.DisableAllLimits(), L"DisableAllLimits", &X::IsBool},
        {"AssociatedObjects", r.AssociatedObjects(), L"AssociatedObjects", &X::IsObjectRefArray},
        {"Parameters", params.Parameters(), L"Parameters", &X::IsAttributeContainer},
    });
    EXPECT_EQ(params.Parameters().Attribute(0).Name(), L"Tag");
    EXPECT_EQ(r.Name(), sg::RetargetNode::ClassID) << "it keeps the name the database gives it";
    EXPECT_TRUE(r.Enabled().Boolean());
}

TEST_F(RetargetTest, NewParametersKeepTheNodesOwnTransformValues)
{
    // The same node type made without the class's initialisation is the
    // reference: every transform value must match it.
    const XObject bare = make(L"bare", sg::JointRetargetParamsNode::ClassID);
    const XJointRetargetParams params(scene().CreateObject(XJointRetargetParams::TypeID));
    ASSERT_TRUE(params.IsValid());
    EXPECT_EQ(params.Name(), sg::JointRetargetParamsNode::ClassID) << "no transform name";
    const XJointRetargetParams reference(bare);
    EXPECT_EQ(params.Visible().Boolean(), reference.Visible().Boolean());
    const XColour colour = params.GetColour();
    const XColour expected = reference.GetColour();
    EXPECT_FLOAT_EQ(colour.Red, expected.Red);
    EXPECT_FLOAT_EQ(colour.Green, expected.Green);
    EXPECT_FLOAT_EQ(colour.Blue, expected.Blue);
    EXPECT_FLOAT_EQ(colour.Alpha, expected.Alpha);
    EXPECT_TRUE(params.LocalMatrix().Matrix() == reference.LocalMatrix().Matrix());
    // Guards the comparisons above: if the node's own colour happened to equal the transform
    // default, they would pass even with the default applied.
    EXPECT_FALSE(colour.Red == XTransform::DefaultColour.Red && colour.Green == XTransform::DefaultColour.Green &&
                 colour.Blue == XTransform::DefaultColour.Blue)
        << "the transform colour is not applied";
}

TEST_F(RetargetTest, DeletingARetargetCutsItsInputsAndTakesNoJointAlong)
{
    XRetarget r = retarget();
    const XJoint source(scene().CreateObject(XJoint::TypeID));
    const XJoint target(scene().CreateObject(XJoint::TypeID));
    describePair(r, source, target);
    // Each parameters object is parented to its joint and then connected into the retarget's
    // entry. Deletion therefore has to cut a connection into the node without following it back to
    // the joint or its child.
    const XJointRetargetParams sourceParams(scene().CreateObject(XJointRetargetParams::TypeID, source));
    const XJointRetargetParams targetParams(scene().CreateObject(XJointRetargetParams::TypeID, target));
    ASSERT_TRUE(r.SourceJointParams().Attribute(0).ConnectInputTo(sourceParams.Parameters()));
    ASSERT_TRUE(r.TargetJointParams().Attribute(0).ConnectInputTo(targetParams.Parameters()));

    r.Delete();
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(logger.countContaining(L"does not support deletion"), 0);
    EXPECT_TRUE(source.IsValid()) << "joints are only referred to";
    EXPECT_TRUE(target.IsValid());
    for (const XJointRetargetParams& params : {sourceParams, targetParams}) {
        EXPECT_TRUE(params.IsValid()) << "a joint's parameters stay with the joint";
        // Checked from the joint's side, since the retarget is gone by now: no connection may be
        // left hanging on the surviving output.
        EXPECT_FALSE(params.Parameters().IsConnectedOutput());
    }
}

TEST_F(RetargetTest, InitialiseBuildsMatchingSidesAndLeavesOthersUnbuilt)
{
    const XJoint source(scene().CreateObject(XJoint::TypeID));
    const XJoint target(scene().CreateObject(XJoint::TypeID));
    struct Case {
        const char* what;
        // Runs after a complete pair has been described and before `Initialise`, so each row
        // spoils exactly one thing in an otherwise buildable setup.
        std::function<void(XRetarget&)> damage;
        bool built;
    };
    for (const Case& c : std::vector<Case>{
             {"one joint each side", [](XRetarget&) {}, true},
             {"a source joint without a matrix", [](XRetarget& r) { r.InputSourceGeometry().Clear(); }, false},
             {"a target joint without a parent index", [](XRetarget& r) { r.TargetHierarchy().Clear(); }, false},
             {"an empty source side",
              [](XRetarget& r) {
                  // These three lists are emptied together, so their lengths still agree at 0. The
                  // row shows that matching lengths are not enough: a side without joints leaves
                  // the solver unbuilt.
                  r.SourceJoints().Clear();
                  r.InputSourceGeometry().Clear();
                  r.SourceHierarchy().Clear();
              },
              false},
         }) {
        SCOPED_TRACE(c.what);
        XRetarget r = retarget();
        describePair(r, source, target);
        c.damage(r);
        // Each case uses a fresh retarget, so the state looked at below comes from this call and
        // not from an earlier build.
        r.Initialise();
        EXPECT_EQ(isBuilt(r), c.built);
    }

    // On a wrapper without a node the call must simply return. The lines below repeat this for a
    // wrapper laid over a node of another type, which counts as invalid too and must leave the
    // joint alone.
    XRetarget().Initialise();
    XRetarget overJoint(source);
    EXPECT_FALSE(overJoint.IsValid());
    overJoint.Initialise();
    EXPECT_TRUE(source.IsValid());
}

} // namespace retarget_test
} // namespace KQX::test
