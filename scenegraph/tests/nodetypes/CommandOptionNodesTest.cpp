/*
 * Checks the nodes that hold the options of editor commands. Golden tables list each type's own
 * members with their defaults and ranges, and one call compares them with the registered
 * definitions. Tests on live nodes then follow values through the attributes: fresh nodes read
 * their defaults, values set out of range are clamped, and Mirror options read through their
 * connections. Members are reached through option<Index>(), whose return type depends on the
 * index.
 */
#include "scenegraph/attributes/Colour.h"
#include "scenegraph/nodetypes/CommandOptionNodes.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace sg {
namespace command_option_nodes_test {

using test::boolRow;
using test::enumRow;
using test::floatRow;
using test::GoldenRow;
using test::kLargestFloat;
using test::kLargestInt;
using test::kSmallestInt;

// Carried as a flag by each Mirror row below. What it means for reading is shown in
// MirrorOptionsReadThroughTheirInputs.
constexpr int kByReference = 8;

// Settled at compile time: declval is never evaluated, so no node is built. If an index were
// mapped to another attribute class, the file would stop compiling instead of failing at run time.
static_assert(std::is_same_v<decltype(std::declval<GenerateTrajectoryNode&>()
                                          .option<GenerateTrajectoryNode::Colour>()),
                             ColourAttribute*>);
static_assert(std::is_same_v<decltype(std::declval<MirrorNode&>().option<MirrorNode::LeftString>()),
                             db::StringAttribute*>);

// Without a minimum the row spans the whole int range, so only options that really have a lower
// bound need to name one. The default is held as a double, like the other numeric rows, and a
// double represents each 32-bit int exactly.
GoldenRow intRow(unsigned index, const wchar_t* name, int defaultValue, double minimum = kSmallestInt, int units = 0)
{
    return {index, name, db::AT_INT, double(defaultValue), minimum, kLargestInt, units};
}
// A string has no numeric default or range, so those fields stay 0 and the default text goes in
// the last field, after an empty list of enum names.
GoldenRow stringRow(unsigned index, const wchar_t* name, const wchar_t* text, int flags = 0)
{
    return {index, name, db::AT_STRING, 0, 0, 0, 0, flags, {}, text};
}

TEST(CommandOptionNodes, GoldenTables)
{
    // The position of a name in its list is the value an enum option stores, so the order matters:
    // with linearUnits a default of 2 means Metres.
    const std::vector<std::wstring> axes = {L"XAxis", L"YAxis", L"ZAxis"};
    const std::vector<std::wstring> linearUnits = {L"Millimetres", L"Centimetres", L"Metres",
                                                   L"Inches",      L"Feet",        L"Yards"};
    const std::vector<std::wstring> angularUnits = {L"Degrees", L"Radians"};
    const std::vector<std::wstring> mirrorAxes = {L"MirrorX", L"MirrorY", L"MirrorZ"};

    // Option tables start at index 8 because the command base already takes 0 to 7, as the count
    // of 8 on a Copy node confirms further down.
    const GoldenRow alignAxis[] = {
        enumRow(8, L"Axis", 0, axes),
        enumRow(9, L"Direction", 0, {L"AverageChild", L"FirstChild"}),
    };
    const GoldenRow alignJointLimit[] = {
        enumRow(8, L"JointLimitAxis", 0, axes),
        enumRow(9, L"AlignmentDirection", 0, {L"AlongBone", L"ChildMidPoint"}, 1),
    };
    const GoldenRow bakeAnimation[] = {
        floatRow(8, L"SamplingFactor", 1),
        stringRow(9, L"AnimationCurveName", L"BakeAnimationCurve"),
    };
    const GoldenRow bakeSimulation[] = {
        enumRow(8, L"SourceObjects", 0, {L"AllCharacters", L"SelectedCharacters", L"SelectedObjects"}),
        enumRow(9, L"TargetObjects", 0, {L"TrajectoryHandles", L"AnimatedHandles", L"KinematicsJoints"}),
        enumRow(10, L"UpdateMode", 0, {L"CreateNew", L"ResetExisting", L"PreserveExisting"}),
        boolRow(11, L"CopyTranslation", true),
        boolRow(12, L"CopyRotation", true),
        {13, L"SamplingFactor", db::AT_FLOAT, 1, 0, kLargestFloat},
    };
    const GoldenRow exportFile[] = {
        enumRow(8, L"LinearUnits", 2, linearUnits),
        enumRow(9, L"AngularUnits", 0, angularUnits),
        boolRow(10, L"ExportSelected", false),
    };
    const GoldenRow importFile[] = {
        enumRow(8, L"ImportMode", 0, {L"Create", L"Merge"}),
        enumRow(9, L"LinearUnits", 2, linearUnits),
        enumRow(10, L"AngularUnits", 0, angularUnits),
        boolRow(11, L"Characterize", false),
        boolRow(12, L"ResetTimeline", true),
    };
    // The first row names no minimum and so accepts negative numbers; the clamp test relies on
    // that when it sets -5 and reads -5 back.
    const GoldenRow fitTrajectory[] = {
        intRow(8, L"PreprocessingNewSegmentsNum", 100),
        {9, L"ErrorTolerance", db::AT_FLOAT, 0.01f, 0, kLargestFloat},
        intRow(10, L"MaxRefinementIterationsNum", 3, 1),
        intRow(11, L"MaxSamplesNumberToFit", 20, 1),
        intRow(12, L"RefinementsStepsNum", 2, 0),
    };
    const GoldenRow generateTrajectory[] = {
        enumRow(8, L"ParentFrame", 0, {L"World", L"Character", L"Local"}),
        {9, L"SamplingFactor", db::AT_FLOAT, 1, 0, kLargestFloat},
        boolRow(10, L"Visible", true),
        {11, L"Colour", db::AT_COMPOUND, 1},
    };
    const GoldenRow sampleAdaptively[] = {
        {8, L"ErrorTolerance", db::AT_FLOAT, 0.01f, 0, kLargestFloat, 2},
        intRow(9, L"MinSegmentsNum", 10, 1),
        intRow(10, L"TestSamplesNum", 3, 0),
        intRow(11, L"RefinementIterationsNum", 3, 0),
    };
    // The minimum of 2 is what turns a set value of 1 into 2 in the clamp test.
    const GoldenRow sampleUniformly[] = {
        intRow(8, L"SegmentsNum", 20, 2),
    };
    const GoldenRow freezeTransform[] = {
        boolRow(8, L"FreezeTranslation", true),
        boolRow(9, L"FreezeRotation", true),
    };
    // All seven Mirror options are flagged as read by reference; the connection test tries this on
    // a string and on a bool.
    const GoldenRow mirror[] = {
        stringRow(8, L"LeftString", L"Left", kByReference),
        stringRow(9, L"RightString", L"Right", kByReference),
        boolRow(10, L"DeleteExisting", true, kByReference),
        enumRow(11, L"WorldMirrorAxis", 0, mirrorAxes, 0, kByReference),
        enumRow(12, L"LocalMirrorAxis", 0, mirrorAxes, 0, kByReference),
        enumRow(13, L"ReparentMode", 0, {L"Automatic", L"UseCurrentParent", L"UseSelectedParent"}, 0, kByReference),
        enumRow(14, L"JointLimitMode", 0, {L"None", L"FlipLocalX", L"FlipLocalY", L"FlipLocalZ"}, 0, kByReference),
    };
    // CommandBase derives straight from Node and the others from CommandBase. An empty row list
    // means that the type adds no members of its own, as with Copy and Paste.
    const test::GoldenType types[] = {
        {CommandBaseNode::Def, L"CommandBase", &Node::Def, {}},
        {AlignAxisNode::Def, L"AlignAxis", &CommandBaseNode::Def, alignAxis},
        {AlignJointLimitNode::Def, L"AlignJointLimit", &CommandBaseNode::Def, alignJointLimit},
        {BakeAnimationNode::Def, L"BakeAnimation", &CommandBaseNode::Def, bakeAnimation},
        {BakeSimulationNode::Def, L"BakeSimulation", &CommandBaseNode::Def, bakeSimulation},
        {CopyNode::Def, L"Copy", &CommandBaseNode::Def, {}},
        {ExportFileNode::Def, L"ExportFile", &CommandBaseNode::Def, exportFile},
        {FitTrajectoryNode::Def, L"FitTrajectory", &CommandBaseNode::Def, fitTrajectory},
        {FreezeTransformNode::Def, L"FreezeTransform", &CommandBaseNode::Def, freezeTransform},
        {GenerateTrajectoryNode::Def, L"GenerateTrajectory", &CommandBaseNode::Def, generateTrajectory},
        {ImportFileNode::Def, L"ImportFile", &CommandBaseNode::Def, importFile},
        {MirrorNode::Def, L"Mirror", &CommandBaseNode::Def, mirror},
        {PasteNode::Def, L"Paste", &CommandBaseNode::Def, {}},
        {SampleTrajectoryAdaptivelyNode::Def, L"SampleTrajectoryAdaptively", &CommandBaseNode::Def,
         sampleAdaptively},
        {SampleTrajectoryUniformlyNode::Def, L"SampleTrajectoryUniformly", &CommandBaseNode::Def, sampleUniformly},
    };
    test::expectGoldenTypes(types);
}

using CommandOptions = test::OptionNodeFixture;

TEST_F(CommandOptions, FreshNodesReadTheirDefaults)
{
    auto* exportFile = make<ExportFileNode>(L"ExportFile");
    auto* copy = make<CopyNode>(L"Copy");
    auto* generate = make<GenerateTrajectoryNode>(L"GenerateTrajectory");
    // The three nodes are checked together before use, since each is dereferenced below and a null
    // would crash the run instead of failing the test.
    ASSERT_TRUE(exportFile && copy && generate);

    // The call operator reads the attribute's value: 2 is Metres and 0 is Degrees in the lists
    // above.
    EXPECT_EQ((*exportFile->option<ExportFileNode::LinearUnits>())(), 2);
    EXPECT_EQ((*exportFile->option<ExportFileNode::AngularUnits>())(), 0);

    EXPECT_EQ(copy->getAttributeCount(), 8u);
    EXPECT_TRUE(copy->isOfType(CommandBaseNode::Def));
    // Copy and Paste have the same members, so only the type tells them apart.
    EXPECT_FALSE(copy->isOfType(PasteNode::Def));

    Colour colour; // all 0 until read
    EXPECT_EQ(colour.red + colour.green + colour.blue + colour.opacity, 0.0f);
    // Fills the four components in place. They were just shown to add up to 0, so the ones
    // expected below can only come from this call.
    generate->option<GenerateTrajectoryNode::Colour>()->getColour(colour.red, colour.green, colour.blue,
                                                                   colour.opacity);
    EXPECT_EQ(colour.red, 1.0f);
    EXPECT_EQ(colour.green, 1.0f);
    EXPECT_EQ(colour.blue, 1.0f);
    EXPECT_EQ(colour.opacity, 1.0f);
}

// A value set outside an option's range is stored clamped into it.
TEST_F(CommandOptions, SetValuesAreClampedIntoTheRange)
{
    auto* uniform = make<SampleTrajectoryUniformlyNode>(L"SampleTrajectoryUniformly");
    auto* fit = make<FitTrajectoryNode>(L"FitTrajectory");
    auto* bake = make<BakeSimulationNode>(L"BakeSimulation");
    auto* adaptive = make<SampleTrajectoryAdaptivelyNode>(L"SampleTrajectoryAdaptively");
    ASSERT_TRUE(uniform && fit && bake && adaptive);

    // Each case gives a description, an accessor that sets a value and reads it back, the value
    // set and the value expected. For example, 0 iterations become 1 and -0.5 becomes 0, while
    // 0.25 lies inside its range and comes back unchanged.
    const test::ClampCase cases[] = {
        {"uniform segments below 2", test::setAndRead(uniform->option<SampleTrajectoryUniformlyNode::SegmentsNum>()), 1, 2},
        {"fit tolerance below 0", test::setAndRead(fit->option<FitTrajectoryNode::ErrorTolerance>()), -1, 0},
        {"fit iterations below 1", test::setAndRead(fit->option<FitTrajectoryNode::MaxRefinementIterationsNum>()), 0, 1},
        {"fit segments unbounded", test::setAndRead(fit->option<FitTrajectoryNode::PreprocessingNewSegmentsNum>()), -5, -5},
        {"bake sampling below 0", test::setAndRead(bake->option<BakeSimulationNode::SamplingFactor>()), -0.5, 0},
        {"bake sampling inside", test::setAndRead(bake->option<BakeSimulationNode::SamplingFactor>()), 0.25, 0.25},
        {"adaptive minimum segments", test::setAndRead(adaptive->option<SampleTrajectoryAdaptivelyNode::MinSegmentsNum>()),
         -3, 1},
    };
    test::expectClamped(cases);
}

// Mirror options are read by reference: unconnected they read their own
// value; connected, they read their source, and through a source read by
// reference on to that one's source.
TEST_F(CommandOptions, MirrorOptionsReadThroughTheirInputs)
{
    auto* a = make<MirrorNode>(L"Mirror");
    auto* b = make<MirrorNode>(L"Mirror");
    auto* c = make<MirrorNode>(L"Mirror");
    ASSERT_TRUE(a && b && c);
    // Unconnected, the option reads its own default; this is also the stored value that must
    // survive the connections made below.
    db::StringAttribute* left = a->option<MirrorNode::LeftString>();
    EXPECT_EQ((*left)(), L"Left");

    ASSERT_EQ(scene.connect(b->option<MirrorNode::LeftString>(), left), ConnectionSuccess);
    // Builds the chain c.RightString to b.LeftString to a.LeftString, with the source given first
    // in each connect call. The two ends need not be the same member, only hold the same kind of
    // value.
    ASSERT_EQ(scene.connect(c->option<MirrorNode::RightString>(), b->option<MirrorNode::LeftString>()),
              ConnectionSuccess);
    // Set only at the far end of the chain, after both connections exist. Reading a goes on to b
    // and from there to c, so both give "Links".
    c->option<MirrorNode::RightString>()->setValue(L"Links");
    EXPECT_EQ((*left)(), L"Links");
    EXPECT_EQ((*b->option<MirrorNode::LeftString>())(), L"Links");
    // Reading through a connection copies nothing: a keeps its own "Left" underneath while its
    // value comes from c.
    EXPECT_EQ(left->getStoredValue(), L"Left");

    ASSERT_EQ(scene.connect(c->option<MirrorNode::DeleteExisting>(), a->option<MirrorNode::DeleteExisting>()),
              ConnectionSuccess);
    // The option defaults to true, so a false read from a can only have come from c, over a single
    // connection this time.
    c->option<MirrorNode::DeleteExisting>()->setValue(false);
    EXPECT_FALSE((*a->option<MirrorNode::DeleteExisting>())());
}

} // namespace command_option_nodes_test
} // namespace sg
