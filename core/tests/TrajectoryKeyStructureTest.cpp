// Appending, inserting, splitting and deleting translation keys, moving
// their control points under each continuity, and the safe guards.

#include "core/tests/TrajectoryFixture.h"

#include "core/database/XSceneGraph.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace KQX::test {
namespace trajectory_key_structure_test {
// Shared by the tests below, which address keys by order index. Curve parameters count in keys:
// parameter k is the key of order k, and k + 0.5 lies inside the segment that follows it.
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
        // With last 2 and count 100, sample 50 falls on parameter 1, the second key; sample 100 is
        // the end itself.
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
    // Two points are position and output, and the input is mirrored: 0 - (1 - 0) = -1 on x. One
    // point is the position alone, and its control points stay at zero rather than on the key.
    // Three points are input, position and output, stored as given, hence "broken".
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
    // The list is by element: the old keys move from 0, 1, 2 to 1, 2, 3, and the new key stands
    // last in the array with order 0. Its input point mirrors the output: 2 * -1 + 0.5 = -1.5.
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

    // The ends are given in reverse; the range from 0 to 2 is split all the same, one new key in
    // each of its two segments.
    t.InsertInBetweenTranslationKeyframe(2, 0);
    // The old keys spread out to 0, 2 and 4, and the two new ones, at the array's end, take 1 and
    // 3.
    EXPECT_EQ(orderIndices(t), (std::vector<int>{0, 2, 4, 1, 3}));
    EXPECT_EQ(interpolation(t, 1), L"spline");
    EXPECT_EQ(continuity(t, 1), L"linearCoupled");
    // Splitting halves the output handle of key 0 but not its input handle. The two still lie on
    // one line with unequal lengths, which "linearCoupled" does not allow and "linear" does. The
    // new key, cut at the middle of its segment, has handles of equal length.
    EXPECT_EQ(continuity(t, 0), L"linear");
    const std::vector<XVector3> after = samples(t, 4.0f, 100);
    // Two segments became four, each old one cut at its middle, so a point's parameter doubles:
    // sample 25 is at 0.5 before and at 1 after, the same place on the curve.
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "sample " << i);
        expectNear(after[i], before[i], 1e-5f);
    }
}

TEST_F(TrajectoryKeyStructureTest, InBetweenOfASampledCurveInsertsMidpoints)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(2, 0, 0), XVector3(2, 4, 0)});
    edit([&] { t.IsTranslationCurveSampled().SetBoolean(true); });
    // A sampled curve gets no spline split: the new keys are "linear" and lie halfway between
    // their neighbours, and the stored control points of the old keys stay as they were.
    t.InsertInBetweenTranslationKeyframe(0, 2);
    EXPECT_EQ(orderIndices(t), (std::vector<int>{0, 2, 4, 1, 3}));
    expectNear(position(t, 1), XVector3(1, 0, 0));
    expectNear(position(t, 3), XVector3(2, 2, 0));
    EXPECT_EQ(interpolation(t, 3), L"linear");
    expectNear(outputPoint(t, 0), XVector3(0, 0, 0));

    t.InsertInBetweenTranslationKeyframe(0, 7); // a missing end: nothing
    EXPECT_EQ(orderIndices(t).size(), 5u);
}

/// A trajectory whose keys carry the given order indices, saved to a scene
/// file and opened again, as a hand-edited or damaged file brings them.
class KeyOrderFromFileTest : public TrajectoryKeyStructureTest {
protected:
    // Appending numbers the keys properly, so the wanted orders are written over them afterwards,
    // element by element. The scene is then saved, cleared and loaded, which makes the handle
    // created here useless; the trajectory is looked up again by its path. An empty list gives a
    // trajectory without keys.
    XTrajectory loadWithOrder(const std::vector<int>& orders, bool sampled)
    {
        XTrajectory t = makeTrajectory();
        for (std::size_t k = 0; k < orders.size(); ++k)
            t.AppendTranslationKeyframe(XVector3(float(k), float(k % 2), 0), XVector3(float(k) + 0.5f, 1, 0));
        // Each load in a test has a name of its own, path1, path2 and so on, so the lookup at the
        // end cannot find a trajectory of an earlier load.
        const std::wstring name = L"path" + std::to_wstring(++m_loaded);
        edit([&] {
            t.SetName(name);
            t.IsTranslationCurveSampled().SetBoolean(sampled);
            for (std::size_t k = 0; k < orders.size(); ++k)
                node(t).getTranslationKeyframes()[unsigned(k)]->m_orderIndex->setValue(orders[k]);
        });
        const std::wstring file = folder() + L"keys.xml";
        {
            db::FileOutputStream stream(file, static_cast<db::FileOpenMode>(0),
                                        static_cast<db::OutputStreamEncoding>(1));
            db::SaverXML saver(stream, 0);
            EXPECT_TRUE(saver.save(scene().SceneGraph()));
            // The file must be closed before the same path is opened for reading, or the loader
            // could meet unwritten data.
            EXPECT_TRUE(stream.close());
        }
        {
            XChangeBlock block(scene(), L"load");
            scene().SceneGraph()->Clear();
            db::FileInputStream stream(file, static_cast<db::FileOpenMode>(0));
            db::LoaderXML loader(stream, 0, nullptr);
            EXPECT_TRUE(loader.load(scene().SceneGraph()));
        }
        scene().Open();
        return XTrajectory(scene().Object(L"|" + XScene::OriginName + L"|" + name));
    }

private:
    int m_loaded = 0;
};

TEST_F(KeyOrderFromFileTest, InBetweenRefusesKeysNumberedWithGapsOrRepeats)
{
    const struct {
        std::vector<int> orders;
        int a, b;
    } cases[] = {
        {{0, 1, 5}, 1, 5}, // a gap: the last key's place is 2, not 5
        {{0, 4, 9}, 0, 9},
        {{0, 0, 1}, 0, 1}, // a repeat: one key has no place
        {{-3, 0, 1}, -3, 1},
    };
    // Sampled curves insert midpoints and the others split spline segments, so the refusal has to
    // hold for both.
    for (bool sampled : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "sampled " << sampled << ", split " << c.a << " to " << c.b);
            XTrajectory t = loadWithOrder(c.orders, sampled);
            ASSERT_TRUE(t.IsValid());
            // Points are compared by element, since an order index shared by two keys does not
            // single one out. An equal count also shows that no key was added.
            const std::vector<XVector3> before = keyPoints(t);
            t.InsertInBetweenTranslationKeyframe(c.a, c.b);
            EXPECT_EQ(orderIndices(t), c.orders);
            expectSamePoints(keyPoints(t), before);
        }
    }
}

// Random order indices (gaps, repeats, negatives) from a file, then every
// key edit with random arguments: nothing may read outside the key array
// (the sanitizers watch), and a split or a delete of keys numbered without
// gaps leaves them numbered without gaps.
TEST_F(KeyOrderFromFileTest, KeyEditsOnRandomOrderIndicesStayInsideTheKeys)
{
    // The fixed seed repeats the same rounds on each run with a given standard library, so a round
    // named in a failure can be run again.
    std::mt19937 random(66);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 60; ++round) {
        std::vector<int> orders(static_cast<std::size_t>(pick(0, 6)));
        for (int& order : orders)
            order = pick(-2, 8);
        // The random orders are replaced by 0, 1, 2 and so on; the shuffle keeps element and order
        // index from coinciding.
        if (round % 4 == 0) { // every fourth round numbered without gaps, shuffled
            std::iota(orders.begin(), orders.end(), 0);
            std::shuffle(orders.begin(), orders.end(), random);
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Three and four have no common factor, so the 15 rounds without gaps include both sampled
        // and unsampled curves: 0, 12, 24, 36 and 48 are sampled.
        XTrajectory t = loadWithOrder(orders, round % 3 == 0);
        ASSERT_TRUE(t.IsValid());
        for (int step = 0; step < 6; ++step) {
            // Arguments reach one past the highest order a file can bring here, 8, so calls naming
            // no key at all are part of the mix.
            const int a = pick(-2, 9);
            const int b = pick(-2, 9);
            switch (pick(0, 5)) {
            case 0: t.InsertInBetweenTranslationKeyframe(a, b); break;
            case 1: t.InsertTranslationKeyframe(a, XVector3(1, 2, 3), XVector3(2, 2, 3)); break;
            case 2: t.DeleteTranslationKeyframe(KQutils::Vector<int>{a, b}); break;
            case 3: t.EditTranslationKeyframeOutputTangent(a, XVector3(0, 1, 0)); break;
            case 4: t.EditTranslationKeyframeContinuityType(KQutils::Vector<int>{a, b}, L"linear"); break;
            default: t.EditTranslationKeyframePosition(KQutils::Vector<int>{a}, XVector3(0, 0, 1)); break;
            }
        }
        std::vector<int> after = orderIndices(t);
        XVector3 p;
        // The answer is ignored, as the trajectory may have no keys left; what counts is that the
        // evaluation stays inside the array.
        for (float s : {0.0f, 0.5f, 1.0f})
            t.ComputePosition(s, p);
        // The array is in no particular order, so it is sorted first; without gaps or repeats, the
        // k-th smallest index is then k itself.
        std::sort(after.begin(), after.end());
        if (round % 4 == 0) {
            for (std::size_t k = 0; k < after.size(); ++k)
                EXPECT_EQ(after[k], int(k));
        }
    }
}

TEST_F(TrajectoryKeyStructureTest, DeletingRenumbersInCurveOrder)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0), XVector3(3, 0, 0)});
    // The second 2 deletes nothing more and 8 names no key. Orders 1 and 3 survive and close up to
    // 0 and 1, keeping their sequence along the curve.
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
    // Each case starts with the input one unit and the output two units from the key, on opposite
    // sides. "broken" leaves the output alone, and "linearCoupled" makes it the exact mirror of
    // the new input, dropping its old length.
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
        // The attribute is written directly because EditTranslationKeyframeContinuityType would
        // realign the handles, and the tangent edit would no longer start from the points above.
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
    // The old input has no length to relate the output's to, so only the input moves and the
    // output keeps its place.
    t.EditTranslationKeyframeInputTangent(0, XVector3(0, 1, 1));
    expectNear(inputPoint(t, 0), XVector3(0, 1, 1));
    expectNear(outputPoint(t, 0), XVector3(2, 1, 1));

    // The indices -3 and 99 name nothing on a trajectory with a single key. The check asks only
    // for finite numbers, not for particular positions.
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
    // Output minus input is zero here and gives no direction, so the x axis stands in; both
    // handles keep their length of 2.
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
    // Member 0 is the position, so field f sits at member f + 1: first the guard's own number,
    // then the three numbers of the drop-off. The drop-off's type is not checked.
    const float fields[] = {0.5f, 2.0f, 0.25f, 0.75f};
    for (int f = 0; f < 4; ++f)
        EXPECT_FLOAT_EQ(guard.Attribute(f + 1).Float(), fields[f]) << "field " << f + 1;

    t.EditSafeGuard(0, XVector3(0, 0, 0), 1.0f, XDropOff());
    EXPECT_FLOAT_EQ(t.SafeGuardsArray().Attribute(0).Attribute(1).Float(), 1.0f);

    // An index past the guards records nothing: undo then takes back the edit before.
    t.EditSafeGuard(1, XVector3(9, 9, 9), 9.0f, XDropOff());
    // Had the refused edit recorded a step, this undo would take back that one and the value would
    // still read 1.0 instead of 0.5.
    scene().SceneGraph()->Undo();
    EXPECT_FLOAT_EQ(t.SafeGuardsArray().Attribute(0).Attribute(1).Float(), 0.5f);

    // The undo removed only the edit, so the guard added at the start is still there to delete.
    t.DeleteSafeGuard(0);
    EXPECT_EQ(t.SafeGuardsArray().ArraySize(), 0);
    t.UseSafeGuards(false);
    EXPECT_FALSE(t.UseSafeGuards().Boolean());
}

} // namespace trajectory_key_structure_test
} // namespace KQX::test
