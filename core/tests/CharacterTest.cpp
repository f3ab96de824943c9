// Kinematics constraints, kinematics characters and characters: targets
// and weights, what Constrain drives, the joints' equivalence, the two
// modes and the tools' redirection.

#include "core/tests/SceneTreeFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XPhysicsObjects.h"

namespace KQX::test {
namespace {

// Adds the constraint, conversion and character definitions to the scene tree fixture, and builds
// a small rig whose physics joints follow its kinematics joints.
class CharacterTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        XModule& module = scene().CoreModule();
        // The list type is spelled out because the pointers have different classes, and braces
        // alone would give the loop no common type.
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
                 new XKinematicsConstraintDef, new XMatrixConversionDef, new XKinematicsCharacterDef,
                 new XPhysicsCharacterDef, new XPhysicsConstraintDef})
            module.Register(definition);
    }

    XKinematicsConstraint constraint() { return XKinematicsConstraint(scene().CreateObject(L"KinematicsConstraint")); }

    /// The matrix conversions under a constraint.
    static int conversionCount(const XKinematicsConstraint& c)
    {
        KQutils::Vector<XObject> conversions;
        // Conversions are counted as children of the constraint, so one that was replaced but left
        // behind would raise the count.
        c.ChildObjects(conversions, XMatrixConversion::TypeID, IsObjectType);
        return static_cast<int>(conversions.size());
    }
    /// The matrix conversion driving the channel, if any.
    static bool drivenByConversion(const XAttribute& channel)
    {
        // The handle is invalid both when the channel has no input and when its input is another
        // kind of object, such as an animation curve, so false does not mean that the channel is
        // free.
        return XMatrixConversion(channel.InputObject()).IsValid();
    }

    /// |character|kinematics|hips|spine and |character|physics|hips|spine,
    /// each physics joint constrained to its kinematics joint.
    struct Rig {
        XCharacter character;
        XJoint hips, spine;
        XPhysicsJoint physicsHips, physicsSpine;
        XKinematicsConstraint hipsConstraint, spineConstraint;
    };
    Rig rig()
    {
        Rig r;
        r.character = XCharacter(make(L"character", L"Character"));
        XObject kinematics = make(L"kinematics", L"KinematicsCharacter", r.character);
        XObject physics = make(L"physics", L"PhysicsCharacter", r.character);
        // The joints carry the same names and the same nesting in both halves, because the
        // equivalence of joints is looked up by path.
        r.hips = XJoint(make(L"hips", L"Joint", kinematics));
        r.spine = XJoint(make(L"spine", L"Joint", r.hips));
        r.physicsHips = XPhysicsJoint(make(L"hips", L"PhysicsJoint", physics));
        r.physicsSpine = XPhysicsJoint(make(L"spine", L"PhysicsJoint", r.physicsHips));
        r.hips.SetTranslation(0, 1, 0);
        // The spine is turned as well as moved, so the tests also cover a joint with a rotation
        // and not just an offset.
        r.spine.SetTranslation(0, 0.5f, 0).SetRotationEulerAngles(XVector3(0.3f, 0, 0));
        // Constrain hands back the constraint, which the rig keeps so that a test can count the
        // conversions under it later.
        r.hipsConstraint = constraint().Constrain(r.physicsHips, r.hips);
        r.spineConstraint = constraint().Constrain(r.physicsSpine, r.spine);
        return r;
    }
};

// AddTarget cannot know how many targets will follow, so each call has to set the weights of the
// earlier ones again: with three targets each ends at 1/3.
TEST_F(CharacterTest, AddTargetGivesEveryTargetTheSameWeight)
{
    XKinematicsConstraint c = constraint();
    const XTransform targets[] = {XTransform(make(L"a")), XTransform(make(L"b")), XTransform(make(L"c"))};
    for (const XTransform& target : targets)
        c.AddTarget(target);
    ASSERT_EQ(c.InputMatrices().ArraySize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(c.InputMatrices().Attribute(i).Attribute(2).Float(), 1.0f / 3.0f) << i;
    // In an element of the input array, member 0 takes the target's matrix and member 2 is the
    // weight.
    EXPECT_EQ(c.InputMatrices().Attribute(0).Attribute(0).InputObject(), targets[0]);
    c.ClearTargets();
    // Clearing removes the array elements themselves, not just the connections that feed them.
    EXPECT_EQ(c.InputMatrices().ArraySize(), 0);
}

// Translation and rotation are each driven as a group or not at all. A group is left alone when
// one of its channels already has an input, when its flag is false or when there is no target.
TEST_F(CharacterTest, ConstrainDrivesOnlyTheFreeChannelGroups)
{
    const XTransform target(make(L"target"));
    struct Case {
        const char* what;
        const wchar_t* animated; // a channel driven by a curve first, or null
        bool translation, rotation;
        bool withTarget;
        bool translationDriven, rotationDriven;
    };
    // In the animated rows the curve sits on the Y channel, while the checks read X and Z for
    // translation and X for rotation. One occupied channel must therefore keep the whole group
    // free of the conversion.
    const Case cases[] = {
        {"free transform", nullptr, true, true, true, true, true},
        {"animated translation: rotation only", L"TranslationY", true, true, true, false, true},
        {"animated rotation: translation only", L"RotationY", true, true, true, true, false},
        {"no targets", nullptr, true, true, false, false, false},
        {"both flags false", nullptr, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        // Each row gets its own transform and constraint, so an input left by one row cannot block
        // a group in the next.
        XTransform constrained(make(L"constrained"));
        if (c.animated)
            constrained.Attribute(c.animated).CreateAnimation();
        XKinematicsConstraint k = constraint();
        KQutils::Vector<XObject> targets;
        if (c.withTarget)
            targets.push_back(target);
        k.Constrain(constrained, targets, c.translation, c.rotation);
        EXPECT_EQ(drivenByConversion(constrained.TranslationX()), c.translationDriven) << c.what;
        EXPECT_EQ(drivenByConversion(constrained.TranslationZ()), c.translationDriven) << c.what;
        EXPECT_EQ(drivenByConversion(constrained.RotationX()), c.rotationDriven) << c.what;
        // One conversion serves both groups, so the count is 1 when either of them is driven, and
        // 0 when neither is, with no idle conversion left under the constraint.
        EXPECT_EQ(conversionCount(k), c.translationDriven || c.rotationDriven ? 1 : 0) << c.what;
    }
}

TEST_F(CharacterTest, ConstrainingAgainReplacesTheConversion)
{
    const XTransform target(make(L"target"));
    XTransform first(make(L"first"));
    XTransform second(make(L"second"));
    XKinematicsConstraint k = constraint();
    k.Constrain(first, target);
    // Fault: each call added one more conversion, and the first one went on
    // driving the transform it was made for.
    k.Constrain(second, target);
    EXPECT_EQ(conversionCount(k), 1);
    EXPECT_TRUE(drivenByConversion(second.RotationZ()));
    // The first transform must be released completely: its channel has no input at all, not merely
    // a different one.
    EXPECT_FALSE(first.TranslationX().InputObject().IsValid());
    // The second call replaces the target list; if it appended, the same target would be held
    // twice.
    EXPECT_EQ(k.InputMatrices().ArraySize(), 1);
}

TEST_F(CharacterTest, TheRootIsTheFirstJointChild)
{
    XKinematicsCharacter kinematics(scene().CreateObject(L"KinematicsCharacter"));
    EXPECT_EQ(kinematics.Name(), L"kinematics");
    // The plain transform is added before the joint, so taking the first child without looking at
    // its type would give the wrong root.
    make(L"pelvis", L"Transform", kinematics);
    const XObject hips = make(L"hips", L"Joint", kinematics);
    EXPECT_EQ(kinematics.CharacterRoot(), hips);
}

TEST_F(CharacterTest, ANewCharacterIsEditableAndStaysInPlace)
{
    // Lines logged during set-up are dropped here, so the two checks for an empty log cover the
    // creation and then the questions asked of the new character.
    logger.lines.clear();
    XCharacter character(scene().CreateObject(L"Character"));
    ASSERT_TRUE(character.IsValid());
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_EQ(character.Name(), L"character");
    EXPECT_TRUE(character.IsEditable().Boolean());
    EXPECT_FALSE(character.SupportsReparenting());
    EXPECT_FALSE(character.IsEnvironmentCharacter());
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(CharacterTest, EquivalentJointsSwapOnlyTheCharacterLevelSegment)
{
    Rig r = rig();
    // Fault: every "kinematics" / "physics" in the path was replaced, so a
    // joint with a default name such as "physicsJoint" lost its partner.
    XJoint named(make(L"physicsJoint", L"Joint", r.spine));
    // The partners are |character|kinematics|hips|spine|physicsJoint and
    // |character|physics|hips|spine|physicsJoint. Only the second segment may change; the last one
    // contains "physics" too and must stay as it is.
    XPhysicsJoint physicsNamed(make(L"physicsJoint", L"PhysicsJoint", r.physicsSpine));
    EXPECT_EQ(r.character.EquivalentPhysicsJoint(r.spine), r.physicsSpine);
    EXPECT_EQ(r.character.EquivalentPhysicsJoint(named), physicsNamed);
    EXPECT_EQ(r.character.EquivalentKinematicsJoint(physicsNamed), named);
    EXPECT_EQ(r.character.EquivalentKinematicsJoint(r.physicsHips), r.hips);
    // A joint outside the character has no partner, and the answer is an invalid handle.
    EXPECT_FALSE(r.character.EquivalentPhysicsJoint(XJoint(make(L"loose", L"Joint"))).IsValid());
}

TEST_F(CharacterTest, TheConstraintChainWinsOverThePath)
{
    Rig r = rig();
    // The spine's physics constraint targets a transform placed by a
    // conversion fed by the hips.
    XPhysicsConstraint physicsConstraint(make(L"physicsConstraint", L"PhysicsConstraint", r.physicsSpine));
    XTransform target(make(L"target"));
    // This begins the chain that is followed backwards: the constraint's target matrix comes from
    // target, the translation of target comes from the conversion, and the conversion is fed by
    // the hips.
    target.WorldMatrix().ConnectOutputTo(physicsConstraint.TargetInputMatrix());
    XMatrixConversion conversion(scene().CreateObject(L"MatrixConversion"));
    r.hips.WorldMatrix().ConnectOutputTo(conversion.InputMatrix());
    // A single connected channel is enough for the chain to be followed.
    conversion.TranslationX().ConnectOutputTo(target.TranslationX());
    // By path the partner would be the kinematics spine, so getting the hips shows that the chain
    // was asked first.
    EXPECT_EQ(r.character.EquivalentKinematicsJoint(r.physicsSpine), r.hips);
}

TEST_F(CharacterTest, SimulationModeCutsOnlyTheJointsOwnConstraints)
{
    Rig r = rig();
    // The spine's physics joint follows the hips, not its own kinematics
    // joint: that input stays.
    XPhysicsJoint extra(make(L"extra", L"PhysicsJoint", r.physicsSpine));
    // A kinematics joint with the matching path exists, so extra does have a partner. Its
    // constraint merely points at another joint, and that difference is what must keep its input.
    make(L"extra", L"Joint", r.spine);
    constraint().Constrain(extra, r.hips);
    // An empty time range gives no fresh curves, so the cut inputs show.
    scene().SceneSettings().EndTime().SetFloat(0.0f);
    XSceneGraph& graph = *scene().SceneGraph();
    // The step count is taken after the rig is built, so the difference below belongs to the mode
    // switch alone: all its cuts must undo as one step.
    const int steps = graph.getUndoStackSize();
    r.character.SetSimulationMode();
    EXPECT_EQ(graph.getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph.getUndoDescription(-1), L"Set simulation mode");
    for (const XPhysicsJoint& joint : {r.physicsHips, r.physicsSpine})
        for (const XAttribute& channel : {joint.TranslationX(), joint.TranslationZ(), joint.RotationY()})
            EXPECT_FALSE(channel.InputObject().IsValid()) << joint.Name() << " " << channel.Name();
    EXPECT_TRUE(drivenByConversion(extra.TranslationX()));
    EXPECT_TRUE(drivenByConversion(extra.RotationX()));
    // Over a range, the physics joints get curves at the simulation rate.
    scene().SceneSettings().EndTime().SetFloat(1.0f);
    r.character.SetSimulationMode();
    // One second at the simulation rate gives one key more than the rate, because both ends of the
    // range are keyed: a rate of 60 would give 61.
    EXPECT_EQ(r.physicsSpine.TranslationY().Animation().KeyframeCount(),
              1 + static_cast<int>(scene().SceneSettings().SimulationRate().Float()));
}

TEST_F(CharacterTest, InteractiveModeSnapsBackAndRebuildsTheConstraints)
{
    Rig r = rig();
    r.character.SetSimulationMode();
    // Moves the physics spine well away from its kinematics joint, so the matrix comparison below
    // cannot hold unless the switch brings it back.
    r.physicsSpine.SetTranslation(5, 5, 5);
    XSceneGraph& graph = *scene().SceneGraph();
    const int steps = graph.getUndoStackSize();
    r.character.SetInteractiveMode();
    EXPECT_EQ(graph.getUndoStackSize(), steps + 1);
    EXPECT_EQ(graph.getUndoDescription(-1), L"");
    // Both pairs are checked, since the root joint and its child have different parents to be
    // placed against.
    for (const auto& [joint, kinematics] : {std::pair{r.physicsHips, r.hips}, std::pair{r.physicsSpine, r.spine}}) {
        EXPECT_TRUE(drivenByConversion(joint.TranslationX()));
        EXPECT_TRUE(drivenByConversion(joint.RotationY()));
        // The curves of simulation mode must be gone, as a channel with a curve would not be free
        // for the constraint to drive.
        EXPECT_FALSE(joint.TranslationY().IsAnimated());
        // Comparing world matrices covers the parents, the offset and the rotation together,
        // within a small tolerance for float rounding.
        EXPECT_TRUE(joint.WorldMatrix().Matrix().IsEqual(kinematics.WorldMatrix().Matrix(), 1e-5f));
    }
    // The constraint from the rig is used again with a single conversion; switching modes must not
    // pile up more of them.
    EXPECT_EQ(conversionCount(r.spineConstraint), 1);
}

TEST_F(CharacterTest, ToolsOnTheCharacterWorkOnItsRootJoint)
{
    Rig r = rig();
    const XTransform kinematics(r.character.KinematicsCharacter());
    const XTransform physics(r.character.PhysicsCharacter());
    enum Tool { Move, Rotate, Scale };
    struct Case {
        Tool tool;
        XTransform given;
        XTransform expected; // empty: an undefined transform
    };
    // For move and rotate, the character and its two halves lead to the kinematics hips, even when
    // the physics half is given. For scale they lead to an undefined transform. A joint given
    // directly is left as it is with all three tools.
    const Case cases[] = {
        {Move, r.character, r.hips},   {Move, kinematics, r.hips}, {Move, physics, r.hips},
        {Move, r.spine, r.spine},      {Rotate, r.character, r.hips}, {Rotate, r.physicsSpine, r.physicsSpine},
        {Scale, r.character, XTransform()}, {Scale, physics, XTransform()}, {Scale, r.spine, r.spine},
    };
    for (const Case& c : cases) {
        // The handlers change the handle passed to them, so each case works on a copy and the
        // table keeps its values for the messages.
        XTransform handed = c.given;
        if (c.tool == Move)
            r.character.OnBeginMove(handed);
        else if (c.tool == Rotate)
            r.character.OnBeginRotate(handed);
        else
            r.character.OnBeginScale(handed);
        EXPECT_EQ(handed.IsValid(), c.expected.IsValid()) << c.tool << " " << c.given.Name();
        // Validity is compared first, for all cases; the identity check makes sense only where a
        // transform is expected.
        if (c.expected.IsValid()) {
            EXPECT_EQ(handed, c.expected) << c.tool << " " << c.given.Name();
        }
    }
    // The scale tool switched to interactive mode: the constraints drive.
    r.character.SetSimulationMode();
    XTransform handed = r.character;
    r.character.OnBeginScale(handed);
    // The rig was put in simulation mode just before, which cuts this input, so a driven channel
    // here can only come from the scale call, even though that call hands back no transform.
    EXPECT_TRUE(drivenByConversion(r.physicsHips.TranslationX()));
}

} // namespace
} // namespace KQX::test
