// The trajectory object: its attributes 51 to 88 by index and stored name,
// the defaults of a new trajectory, and the queries, which address keys by
// order index even where an insertion has made element and order differ.

#include "core/tests/TrajectoryFixture.h"

#include "scenegraph/attributes/QuaternionAttribute.h"

namespace KQX::test {
namespace {

using Accessor = XAttribute (XTrajectory::*)() const;

// One row of the table below: an accessor called through a member pointer, and what the attribute
// it returns must report about itself. Keeping the index and the name side by side catches an
// accessor that reads a neighbouring attribute as well as a renamed one.
struct AttributeRow {
    Accessor accessor;
    int index;
    // Need not match the accessor: TimingHandlesNum reads the attribute stored as
    // "TimingHandlesNumber".
    const wchar_t* storedName;
    bool editable;
};

// The golden table: every accessor, the index it reads and the name stored
// there, byte for byte; the read-only flag marks what the scene computes.
const AttributeRow Rows[] = {
    {&XTrajectory::InputValue, 51, L"InputValue", true},
    {&XTrajectory::InputUnits, 52, L"InputUnits", true},
    {&XTrajectory::OutputUnits, 53, L"OutputUnits", true},
    {&XTrajectory::PreInfinity, 54, L"PreInfinity", true},
    {&XTrajectory::PostInfinity, 55, L"PostInfinity", true},
    {&XTrajectory::IsTranslationCurveSampled, 56, L"IsTranslationCurveSampled", true},
    {&XTrajectory::InterpolationTangentsCoeff, 57, L"InterpolationTangentsCoeff", true},
    {&XTrajectory::TranslationKeyframesArray, 58, L"TranslationKeyframesArray", true},
    {&XTrajectory::IsRotationCurveSampled, 59, L"IsRotationCurveSampled", true},
    {&XTrajectory::RotationKeyframesArray, 60, L"RotationKeyframesArray", true},
    {&XTrajectory::MaxArcLength, 61, L"MaxArcLength", false},
    {&XTrajectory::UseSafeGuards, 62, L"UseSafeGuards", true},
    {&XTrajectory::SafeGuardsArray, 63, L"SafeGuardsArray", true},
    {&XTrajectory::TimingCurveFirstKeyTime, 64, L"TimingCurveFirstKeyTime", false},
    {&XTrajectory::TimingCurveLastKeyTime, 65, L"TimingCurveLastKeyTime", false},
    {&XTrajectory::TimingHandlesNum, 66, L"TimingHandlesNumber", true},
    {&XTrajectory::TimingEnforceMonotonic, 67, L"TimingEnforceMonotonic", true},
    {&XTrajectory::TimingPreserveTips, 68, L"TimingPreserveTips", true},
    {&XTrajectory::TimingTipsDropoffRange, 69, L"TimingTipsDropoffRange", true},
    {&XTrajectory::TimingTipsDropoffPinch, 70, L"TimingTipsDropoffPinch", true},
    {&XTrajectory::TimingTipsDropoffBubble, 71, L"TimingTipsDropoffBubble", true},
    {&XTrajectory::TimingHandlesTimesArray, 72, L"TimingHandlesTimesArray", false},
    {&XTrajectory::TimingHandlesArcLengthsArray, 73, L"TimingHandlesArcLengthsArray", false},
    {&XTrajectory::TimingHandlesPositionsArray, 74, L"TimingHandlesPositionsArray", false},
    {&XTrajectory::SmartEditing, 75, L"SmartEditing", true},
    {&XTrajectory::PaintOnCurve, 76, L"PaintOnCurve", true},
    {&XTrajectory::PaintThicknessVerticesNum, 77, L"PaintThicknessVerticesNum", true},
    {&XTrajectory::PaintCurveRadius, 78, L"PaintCurveRadius", true},
    {&XTrajectory::PaintAnimationName, 79, L"PaintAnimationName", true},
    {&XTrajectory::LocalCurveMatrix, 80, L"LocalCurveMatrix", true},
    {&XTrajectory::WorldCurveMatrix, 81, L"WorldCurveMatrix", true},
    {&XTrajectory::ShowCurrentFrame, 82, L"ShowCurrentFrame", true},
    {&XTrajectory::ShowTranslationHandles, 83, L"ShowTranslationHandles", true},
    {&XTrajectory::ShowRotationCurves, 84, L"ShowRotationCurves", true},
    {&XTrajectory::ShowRotationKeys, 85, L"ShowRotationKeys", true},
    {&XTrajectory::ShowRotationHandles, 86, L"ShowRotationHandles", true},
    {&XTrajectory::ShowTiming, 87, L"ShowTiming", true},
    {&XTrajectory::ShowSafeGuards, 88, L"ShowSafeGuards", true},
};

using TrajectoryTest = TrajectoryFixture;

TEST_F(TrajectoryTest, AccessorsNameTheStoredAttributes)
{
    const XTrajectory t = makeTrajectory();
    ASSERT_TRUE(t.IsValid());
    // Indices run from 0 to 88, so the last row of the table is also the last attribute; the table
    // starts at 51, and the ones before it are covered by this count alone.
    EXPECT_EQ(t.AttributeCount(), 89);
    for (const AttributeRow& row : Rows) {
        const XAttribute attribute = (t.*row.accessor)();
        SCOPED_TRACE(testing::Message() << "index " << row.index);
        // Ends the test on an invalid attribute, before its index, name and flag are read.
        ASSERT_TRUE(attribute.IsValid());
        EXPECT_EQ(attribute.Index(), row.index);
        EXPECT_EQ(attribute.Name(), row.storedName);
        EXPECT_EQ(attribute.IsEditable(), row.editable);
    }
}

// Checks the values of a trajectory that nothing has edited yet, including that it can be queried
// while it has no keys.
TEST_F(TrajectoryTest, NewTrajectoryHasTheClassDefaults)
{
    const XTrajectory t = makeTrajectory();
    EXPECT_EQ(t.Name(), L"trajectory");
    EXPECT_EQ(t.TranslationKeyframesArray().ArraySize(), 0);
    EXPECT_EQ(t.RotationKeyframesArray().ArraySize(), 0);
    EXPECT_TRUE(t.UseSafeGuards().Boolean());
    EXPECT_EQ(t.TimingHandlesNum().Integer(), 20);
    EXPECT_EQ(t.SmartEditing().EnumerationString(), L"retainFeel");
    EXPECT_TRUE(t.Visible().Boolean());
    const XAttribute colour = t.Colour();
    const float expected[] = {0.0f, 0.75f, 1.0f, 1.0f};
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(colour.Attribute(c).Float(), expected[c]) << "component " << c;
    EXPECT_FALSE(t.ShowCurrentFrame().Boolean());
    EXPECT_FALSE(t.ShowRotationCurves().Boolean());
    EXPECT_FALSE(t.ShowTiming().Boolean());
    EXPECT_EQ(XTrajectory::DefaultTimingName, L"trajectoryTiming");

    // Starts away from the origin, so the zeros expected below show that the call wrote its
    // result: without keys the position is the origin, not an untouched argument.
    XVector3 out(5.0f, 5.0f, 5.0f);
    t.ComputePosition(0.5f, out);
    expectNear(out, XVector3(0.0f, 0.0f, 0.0f));
}

// Three keys, then one inserted before the first: elements 0, 1, 2 carry
// orders 1, 2, 3 and element 3 carries order 0.
TEST_F(TrajectoryTest, QueriesAnswerByOrderIndex)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0)});
    // With three keys the parameters run from 0 to 2. The fraction is cut off towards zero, so 2.9
    // still gives key 2 and -0.5 gives key 0. Element and order agree here; after the insertion
    // they no longer do.
    EXPECT_EQ(t.ParameterIndex(2.9f), 2);
    EXPECT_EQ(t.ParameterIndex(-0.5f), 0);
    t.InsertTranslationKeyframe(0, XVector3(-1, 0, 0));
    ASSERT_EQ(orderIndices(t), (std::vector<int>{1, 2, 3, 0}));

    // The parameter is cut to an order, and the answer is the element that carries it: 2.9 gives
    // order 2, which is element 1, and -0.5 gives order 0, which is element 3. Orders 4 and -1 do
    // not exist, so the answer is -1.
    const struct {
        float u;
        int element;
    } parameters[] = {{2.9f, 1}, {-0.5f, 3}, {0.0f, 3}, {3.0f, 2}, {4.0f, -1}, {-1.0f, -1}};
    for (const auto& row : parameters)
        EXPECT_EQ(t.ParameterIndex(row.u), row.element) << "u " << row.u;

    XVector3 point;
    // The argument is an order, so 0 means the inserted key at x = -1. Its control point lies a
    // third of the way to the next key at 0; taken as an element, 0 would mean the key at x = 0.
    ASSERT_TRUE(t.GetOutputTangentControlPoint(0, point));
    expectNear(point, XVector3(-1.0f + 1.0f / 3.0f, 0, 0));
    ASSERT_TRUE(t.GetInputTangentControlPoint(3, point));
    expectNear(point, XVector3(2.0f - 1.0f / 3.0f, 0, 0));

    // A value no query would produce here, to show that a failing query leaves its argument alone.
    // The first key has no in tangent, the last has no out tangent, and order 4 is past the end.
    const XVector3 untouched(7, 7, 7);
    point = untouched;
    EXPECT_FALSE(t.GetInputTangentControlPoint(0, point));
    EXPECT_FALSE(t.GetOutputTangentControlPoint(3, point));
    EXPECT_FALSE(t.GetInputTangentControlPoint(4, point));
    expectNear(point, untouched);

    // The position is asked for with a fraction of the whole curve, not a key parameter: 1 gives
    // the end at x = 2, whereas the key of order 1 sits at x = 0.
    t.ComputePosition(0.0f, point);
    expectNear(point, XVector3(-1, 0, 0));
    t.ComputePosition(1.0f, point);
    expectNear(point, XVector3(2, 0, 0));
    // The key of order 2 sits at x = 1, two thirds along the curve.
    EXPECT_NEAR(t.ArcLengthMap(2.0f), 2.0f / 3.0f, 1e-4f);
    // The way back, from the fraction of the length to the parameter: the path runs from -1 to 2,
    // so 2/3 of its length of 3 is x = 1, the key of order 2.
    EXPECT_NEAR(t.InverseArcLengthMap(2.0f / 3.0f), 2.0f, 1e-3f);
}

TEST_F(TrajectoryTest, QuaternionOfAKeyIsReadNormalisedAndWrittenWhole)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0)});
    t.AttachRotationKeyframe(0.5f, XQuaternion());
    const XAttribute element = t.RotationKeyframesArray().Attribute(0);
    // Writes a quaternion of length 2 straight into the stored attribute, child 2 of the key, so
    // that the read below has something to normalise: (0, 0, 0, 2) becomes (0, 0, 0, 1).
    edit([&] { static_cast<sg::QuaternionAttribute*>(element.Attribute(2).getAttribute())->setValue(0, 0, 0, 2); });
    // Differs from the expected result, so the check fails if the read leaves its argument
    // unchanged.
    XQuaternion q(1, 0, 0, 0);
    t.QuaternionFromAttribute(element, 2, q);
    EXPECT_TRUE(q.IsEqual(XQuaternion(0, 0, 0, 1))) << q.X() << " " << q.W();

    // The new value has y = 1 and w = 0. Reading w back as 0 shows that the old 2 was overwritten
    // too, not just the components that are not zero.
    t.SetQuaternionFromAttribute(element, 2, XQuaternion(0, 1, 0, 0));
    const XAttribute stored = element.Attribute(2);
    EXPECT_FLOAT_EQ(stored.Attribute(1).Float(), 1.0f);
    EXPECT_FLOAT_EQ(stored.Attribute(3).Float(), 0.0f);
}

} // namespace
} // namespace KQX::test
