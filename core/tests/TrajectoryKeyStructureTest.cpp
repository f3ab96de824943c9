// Appending, inserting, splitting and deleting translation keys, moving
// their control points under each continuity, and the safe guards.

#include "core/tests/TrajectoryFixture.h"

#include "core/database/XSceneGraph.h"
#include "database/attributes/EnumAttribute.h"

#include <cmath>

namespace KQX::test {
namespace {

class TrajectoryKeyStructureTest : public TrajectoryFixture {
protected:
    static std::wstring interpolation(const XTrajectory& t, int order)
    {
        return XAttribute(key(t, order).m_interpolationType).EnumerationString();
    }
    static std::wstring continuity(const XTrajectory& t, int order)
    {
        return XAttribute(key(t, order).m_continuityType).EnumerationString();
    }
    static bool finite(const XVector3& v)
    {
        return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
    }
    /// Positions at `count` + 1 evenly spaced curve parameters from 0 to `last`.
    static std::vector<XVector3> samples(const XTrajectory& t, float last, int count)
    {
        std::vector<XVector3> out;
        for (int i = 0; i <= count; ++i) {
            KQP::Vector3 p;
            EXPECT_TRUE(node(t).computePosition_parameter(last * float(i) / float(count), p));
            out.push_back(XVector3(p));
        }
        return out;
    }
};

TEST_F(TrajectoryKeyStructureTest, AppendsStoreTheirPointsInterpolationAndContinuity)
{
    XTrajectory t = makeTrajectory();
    t.AppendTranslationKeyframe(XVector3(0, 0, 0), XVector3(1, 0, 0));
    t.AppendTranslationKeyframe(XVector3(5, 0, 0));
    t.AppendTranslationKeyframe(XVector3(6, 1, 0), XVector3(7, 0, 0), XVector3(8, 1, 0));
    const struct {
        XVector3 input, position, output;
        const wchar_t* interpolation;
        const wchar_t* continuity;
    } expected[] = {
        {XVector3(-1, 0, 0), XVector3(0, 0, 0), XVector3(1, 0, 0), L"spline", L"linearCoupled"},
        {XVector3(0, 0, 0), XVector3(5, 0, 0), XVector3(0, 0, 0), L"linear", L"broken"},
        {XVector3(6, 1, 0), XVector3(7, 0, 0), XVector3(8, 1, 0), L"spline", L"broken"},
    };
    EXPECT_EQ(orderIndices(t), (std::vector<int>{0, 1, 2}));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "key " << k);
        expectNear(inputPoint(t, k), expected[k].input);
        expectNear(position(t, k), expected[k].position);
        expectNear(outputPoint(t, k), expected[k].output);
        EXPECT_EQ(interpolation(t, k), expected[k].interpolation);
        EXPECT_EQ(continuity(t, k), expected[k].continuity);
    }
}

TEST_F(TrajectoryKeyStructureTest, InsertingRenumbersTheKeysFromThatOrderOn)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0)});
    t.InsertTranslationKeyframe(0, XVector3(-1, 0, 0), XVector3(-0.5f, 0, 0));
    EXPECT_EQ(orderIndices(t), (std::vector<int>{1, 2, 3, 0}));
    expectNear(position(t, 0), XVector3(-1, 0, 0));
    expectNear(inputPoint(t, 0), XVector3(-1.5f, 0, 0));

    t.InsertTranslationKeyframe(4, XVector3(9, 0, 0)); // after the last key: nothing
    EXPECT_EQ(orderIndices(t), (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(TrajectoryKeyStructureTest, InBetweenSplitsSplineSegmentsWithoutChangingTheShape)
{
    XTrajectory t = makeTrajectory();
    t.AppendTranslationKeyframe(XVector3(0, 0, 0), XVector3(1, 1, 0));
    t.AppendTranslationKeyframe(XVector3(2, 3, 0), XVector3(3, 3, 1));
    t.AppendTranslationKeyframe(XVector3(4, 0, 0), XVector3(5, -1, 0));
    const std::vector<XVector3> before = samples(t, 2.0f, 100);

    t.InsertInBetweenTranslationKeyframe(2, 0);
    EXPECT_EQ(orderIndices(t), (std::vector<int>{0, 2, 4, 1, 3}));
    EXPECT_EQ(interpolation(t, 1), L"spline");
    EXPECT_EQ(continuity(t, 1), L"linearCoupled");
    EXPECT_EQ(continuity(t, 0), L"linear");
    const std::vector<XVector3> after = samples(t, 4.0f, 100);
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "sample " << i);
        expectNear(after[i], before[i], 1e-5f);
    }
}

TEST_F(TrajectoryKeyStructureTest, InBetweenOfASampledCurveInsertsMidpoints)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(2, 0, 0), XVector3(2, 4, 0)});
    edit([&] { t.IsTranslationCurveSampled().SetBoolean(true); });
    t.InsertInBetweenTranslationKeyframe(0, 2);
    EXPECT_EQ(orderIndices(t), (std::vector<int>{0, 2, 4, 1, 3}));
    expectNear(position(t, 1), XVector3(1, 0, 0));
    expectNear(position(t, 3), XVector3(2, 2, 0));
    EXPECT_EQ(interpolation(t, 3), L"linear");
    expectNear(outputPoint(t, 0), XVector3(0, 0, 0));

    t.InsertInBetweenTranslationKeyframe(0, 7); // a missing end: nothing
    EXPECT_EQ(orderIndices(t).size(), 5u);
}

TEST_F(TrajectoryKeyStructureTest, DeletingRenumbersInCurveOrder)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0), XVector3(3, 0, 0)});
    t.DeleteTranslationKeyframe(KQutils::Vector<int>{0, 2, 2, 8});
    EXPECT_EQ(orderIndices(t), (std::vector<int>{0, 1}));
    expectNear(position(t, 0), XVector3(1, 0, 0));
    expectNear(position(t, 1), XVector3(3, 0, 0));
    t.DeleteTranslationKeyframe(0);
    EXPECT_EQ(orderIndices(t), (std::vector<int>{0}));
    expectNear(position(t, 0), XVector3(3, 0, 0));
}

TEST_F(TrajectoryKeyStructureTest, ControlPointsFollowEachOtherByContinuity)
{
    const struct {
        const wchar_t* continuity;
        XVector3 newInput;
        XVector3 output;
    } cases[] = {
        {L"broken", XVector3(0, 1, 0), XVector3(2, 0, 0)},
        {L"linearCoupled", XVector3(0, 1, 0), XVector3(0, -1, 0)},
        // The output keeps twice the input's length, opposite the new input.
        {L"linear", XVector3(0, 3, 0), XVector3(0, -6, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.continuity);
        XTrajectory t = makeTrajectory();
        t.AppendTranslationKeyframe(XVector3(-1, 0, 0), XVector3(0, 0, 0), XVector3(2, 0, 0));
        edit([&] { XAttribute(key(t, 0).m_continuityType).SetEnumeration(c.continuity); });
        t.EditTranslationKeyframeInputTangent(0, c.newInput);
        expectNear(inputPoint(t, 0), c.newInput);
        expectNear(outputPoint(t, 0), c.output);
    }
}

// Fault: under "linear" continuity an input point sitting on its key gave
// the other point a length ratio of 0/0 and wrote NaN into it.
TEST_F(TrajectoryKeyStructureTest, LinearContinuityWithAHandleOnTheKeyLeavesTheOtherPoint)
{
    XTrajectory t = makeTrajectory();
    t.AppendTranslationKeyframe(XVector3(1, 1, 1), XVector3(1, 1, 1), XVector3(2, 1, 1));
    edit([&] { XAttribute(key(t, 0).m_continuityType).SetEnumeration(L"linear"); });
    t.EditTranslationKeyframeInputTangent(0, XVector3(0, 1, 1));
    expectNear(inputPoint(t, 0), XVector3(0, 1, 1));
    expectNear(outputPoint(t, 0), XVector3(2, 1, 1));

    t.EditTranslationKeyframeTangentsPoints_interactive({1, 0, -3, 99}, XVector3(0, 0, 1));
    EXPECT_TRUE(finite(inputPoint(t, 0)));
    EXPECT_TRUE(finite(outputPoint(t, 0)));
}

TEST_F(TrajectoryKeyStructureTest, ContinuityChangesAlignTheHandles)
{
    // Key at the origin, input (0, 1, 0), output (3, 0, 0): the common
    // direction is (3, -1, 0) / sqrt(10).
    const struct {
        const wchar_t* type;
        XVector3 input, output;
    } cases[] = {
        {L"broken", XVector3(0, 1, 0), XVector3(3, 0, 0)},
        {L"linear", XVector3(-0.9486833f, 0.3162278f, 0), XVector3(2.8460499f, -0.9486833f, 0)},
        {L"linearCoupled", XVector3(-1.8973666f, 0.6324556f, 0), XVector3(1.8973666f, -0.6324556f, 0)},
        {L"sideways", XVector3(0, 1, 0), XVector3(3, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type);
        XTrajectory t = makeTrajectory();
        t.AppendTranslationKeyframe(XVector3(0, 1, 0), XVector3(0, 0, 0), XVector3(3, 0, 0));
        t.EditTranslationKeyframeContinuityType(0, c.type);
        expectNear(inputPoint(t, 0), c.input);
        expectNear(outputPoint(t, 0), c.output);
        EXPECT_EQ(continuity(t, 0), std::wstring(c.type) == L"sideways" ? L"broken" : c.type);
    }

    // Handles that coincide line up on the x axis.
    XTrajectory t = makeTrajectory();
    t.AppendTranslationKeyframe(XVector3(0, 2, 0), XVector3(0, 0, 0), XVector3(0, 2, 0));
    t.EditTranslationKeyframeContinuityType(0, L"linear");
    expectNear(inputPoint(t, 0), XVector3(-2, 0, 0));
    expectNear(outputPoint(t, 0), XVector3(2, 0, 0));
    EXPECT_EQ(continuity(t, 0), L"linear");
}

TEST_F(TrajectoryKeyStructureTest, SafeGuardsAreAddedEditedAndRemoved)
{
    XTrajectory t = makeTrajectory();
    t.AddSafeGuard(XVector3(1, 2, 3), 0.5f, XDropOff(2.0f, XDropOff::RadialDropoff, 0.25f, 0.75f));
    const XAttribute guard = t.SafeGuardsArray().Attribute(0);
    expectNear(guard.Attribute(0).Vector(), XVector3(1, 2, 3));
    const float fields[] = {0.5f, 2.0f, 0.25f, 0.75f};
    for (int f = 0; f < 4; ++f)
        EXPECT_FLOAT_EQ(guard.Attribute(f + 1).Float(), fields[f]) << "field " << f + 1;

    t.EditSafeGuard(0, XVector3(0, 0, 0), 1.0f, XDropOff());
    EXPECT_FLOAT_EQ(t.SafeGuardsArray().Attribute(0).Attribute(1).Float(), 1.0f);

    // An index past the guards records nothing: undo then takes back the edit before.
    t.EditSafeGuard(1, XVector3(9, 9, 9), 9.0f, XDropOff());
    scene().SceneGraph()->Undo();
    EXPECT_FLOAT_EQ(t.SafeGuardsArray().Attribute(0).Attribute(1).Float(), 0.5f);

    t.DeleteSafeGuard(0);
    EXPECT_EQ(t.SafeGuardsArray().ArraySize(), 0);
    t.UseSafeGuards(false);
    EXPECT_FALSE(t.UseSafeGuards().Boolean());
}

} // namespace
} // namespace KQX::test
