// Rotation keys: attaching (refused next to a key), addressing within
// 0.001, orientation edits, sliding attach points, tangents and continuity.

#include "core/tests/TrajectoryFixture.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/QuaternionAttribute.h"

#include <cmath>
#include <utility>
#include <vector>

namespace KQX::test {
namespace trajectory_rotation_key_test {
// A quarter turn in radians, used as the z component of the vector that the quarter orientation is
// built from.
constexpr float HalfPi = 1.5707964f;

// The tests start from a straight path with five translation keys at x = 0 to 4, one unit apart,
// so the attach point u lies at x = u and the valid range is 0 to 4. Edits go through the
// XTrajectory calls, while the helpers read the stored attributes of the scene node directly, so a
// check sees what an edit wrote. Some tests assign a new trajectory to t; the helpers follow it
// because they look the node up from t on every call.
class TrajectoryRotationKeyTest : public TrajectoryFixture {
protected:
    void SetUp() override
    {
        TrajectoryFixture::SetUp();
        t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0), XVector3(3, 0, 0), XVector3(4, 0, 0)});
    }
    // The element is the position in the key array, which is the order of attaching and not of
    // attach points. It must lie in 0 to keyCount() - 1; a negative value would turn into a huge
    // unsigned index.
    sg::RotationKeyframeAttribute& rotationKey(int element) const
    {
        return *node(t).getRotationKeyframes()[unsigned(element)];
    }
    float attachPoint(int element) const { return (*rotationKey(element).m_attachPoint)(); }
    XQuaternion orientation(int element) const { return XQuaternion((*rotationKey(element).m_quaternion)()); }
    XVector3 inTangent(int element) const { return XVector3((*rotationKey(element).m_inputTangent)()); }
    XVector3 outTangent(int element) const { return XVector3((*rotationKey(element).m_outputTangent)()); }
    int keyCount() const { return t.RotationKeyframesArray().ArraySize(); }

    XTrajectory t;
};

TEST_F(TrajectoryRotationKeyTest, AttachingNextToAKeyIsRefusedWithTheFormsMessage)
{
    // Shared by the two forms that take tangents; the orientation form spells the last words
    // "attachPoint" and so carries its own text.
    const std::wstring point = L"A rotation keyframe already exists at that attach point.";
    const struct {
        const char* form;
        std::function<void(XTrajectory&, float)> attach;
        std::wstring message;
    } forms[] = {
        {"orientation", [](XTrajectory& x, float a) { x.AttachRotationKeyframe(a, XQuaternion()); },
         L"A rotation keyframe already exists at that attachPoint."},
        {"tangent", [](XTrajectory& x, float a) { x.AttachRotationKeyframe(a, XQuaternion(), XVector3(1, 0, 0)); },
         point},
        {"two tangents",
         [](XTrajectory& x, float a) {
             x.AttachRotationKeyframe(a, XVector3(1, 0, 0), XQuaternion(), XVector3(0, 1, 0));
         },
         point},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        // A new trajectory for each form, so that the key counts below start from zero.
        t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0)});
        form.attach(t, 1.0f);
        // Emptied after the first attach, so the counts below cover the later calls alone.
        logger.lines.clear();
        // 1.0005 is 0.0005 from the key at 1, inside the tolerance of 0.001: no key is added and
        // one message is logged. 1.002 is 0.002 away, so it becomes a second key and the log stays
        // at one line.
        form.attach(t, 1.0005f);
        EXPECT_EQ(keyCount(), 1);
        EXPECT_EQ(logger.count(form.message), 1);
        form.attach(t, 1.002f);
        EXPECT_EQ(keyCount(), 2);
        EXPECT_EQ(logger.lines.size(), 1u);
    }
}

TEST_F(TrajectoryRotationKeyTest, AttachFormsSetInterpolationContinuityAndTangents)
{
    t.AttachRotationKeyframe(0.5f, XQuaternion(0, 0, 1, 0));
    t.AttachRotationKeyframe(1.5f, XQuaternion(), XVector3(1, 2, 3));
    t.AttachRotationKeyframe(2.5f, XVector3(1, 0, 0), XQuaternion(), XVector3(0, 1, 0));
    // The codes are the stored ones: interpolation 1 is linear and 2 spline, continuity 0 is
    // broken and 2 linearCoupled. One tangent is stored on both sides and couples them; two
    // tangents are stored as given, in before out, and stay broken.
    const struct {
        int interpolation, continuity;
        XVector3 in, out;
    } expected[] = {
        {1, 0, XVector3(0, 0, 0), XVector3(0, 0, 0)},
        {2, 2, XVector3(1, 2, 3), XVector3(1, 2, 3)},
        {2, 0, XVector3(1, 0, 0), XVector3(0, 1, 0)},
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "key " << k);
        EXPECT_EQ((*rotationKey(k).m_interpolationType)(), expected[k].interpolation);
        EXPECT_EQ((*rotationKey(k).m_continuityType)(), expected[k].continuity);
        expectNear(inTangent(k), expected[k].in);
        expectNear(outTangent(k), expected[k].out);
    }
    EXPECT_TRUE(orientation(0).IsEqual(XQuaternion(0, 0, 1, 0)));
}

// The list form skips the search of every key per point; it must keep
// and refuse exactly the points the one-by-one form does, against keys
// already there and against points earlier in the same list.
TEST_F(TrajectoryRotationKeyTest, TheListFormAttachesWhatOneByOneAttaches)
{
    // The keys already there sit at 2 and 0. So 1.9995 is refused (0.0005 away) and 0.0011 is just
    // far enough from 0 to attach; 3.0009 falls to the earlier 3.0 of its own list. Near 4096
    // neighbouring floats are about 0.00049 apart, so 4096.0005 is one step from 4096 and 4096.002
    // is four.
    const struct {
        const char* name;
        std::vector<float> points;
    } cases[] = {
        {"a run of parameters", {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}},
        {"next to a key there", {1.9995f, 2.5f, 0.0011f}},
        {"repeated in the list", {3.0f, 0.5f, 3.0009f, 0.499f, 0.5f}},
        {"far along", {4096.0f, 4096.0005f, 4096.002f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The x component grows by 0.1 per point, so a list form that paired a point with the
        // wrong orientation after a refusal would differ in the comparison.
        std::vector<XQuaternion> orientations;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            orientations.emplace_back(XVector3(0.1f * static_cast<float>(i), 0.2f, 0.0f));
        // Index 0 holds the results of attaching one by one, index 1 those of the list form.
        std::vector<std::pair<float, XQuaternion>> keys[2];
        std::size_t errors[2];
        for (int form = 0; form < 2; ++form) {
            t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0)});
            // Attached in falling order, so the stored keys are not sorted by attach point and a
            // search that relied on sorting would miss one.
            t.AttachRotationKeyframe(2.0f, XQuaternion()).AttachRotationKeyframe(0.0f, XQuaternion());
            logger.lines.clear();
            if (form == 0)
                for (std::size_t i = 0; i < c.points.size(); ++i)
                    t.AttachRotationKeyframe(c.points[i], orientations[i]);
            else
                t.AttachRotationKeyframes(c.points, orientations);
            errors[form] = logger.lines.size();
            for (int k = 0; k < keyCount(); ++k) {
                EXPECT_EQ((*rotationKey(k).m_interpolationType)(), 1) << k;
                keys[form].emplace_back(attachPoint(k), orientation(k));
            }
        }
        EXPECT_EQ(errors[1], errors[0]);
        // Must stop the test on a mismatch, as the loop below indexes both lists with the same k.
        ASSERT_EQ(keys[1].size(), keys[0].size());
        for (std::size_t k = 0; k < keys[0].size(); ++k) {
            EXPECT_EQ(keys[1][k].first, keys[0][k].first) << k;
            EXPECT_TRUE(keys[1][k].second.IsEqual(keys[0][k].second)) << k;
        }
    }
}

TEST_F(TrajectoryRotationKeyTest, OrientationEditsReachKeysWithinTheTolerance)
{
    t.AttachRotationKeyframe(2.0f, XQuaternion());
    const XQuaternion quarter(XVector3(0, 0, HalfPi));
    // 0.0011 from the key at 2 finds no key, so the orientation stays the identity; 0.0009 in the
    // next edit is close enough.
    t.EditRotationKeyframeOrientation(2.0011f, quarter);
    EXPECT_TRUE(orientation(0).IsIdentity());
    t.EditRotationKeyframeOrientation(2.0009f, quarter);
    EXPECT_TRUE(orientation(0).IsEqual(quarter, 1e-5));

    // A drop-off of range 0 turns the listed key fully and no other.
    t.AttachRotationKeyframe(3.0f, XQuaternion());
    t.EditRotationKeyframeOrientation(std::vector<float>{3.0f}, XDropOff(0.0f), quarter);
    EXPECT_TRUE(orientation(1).IsEqual(quarter, 1e-5));
    EXPECT_TRUE(orientation(0).IsEqual(quarter, 1e-5));

    // The ball weighs 1 within its radius: only the key at 3 is inside.
    t.EditRotationKeyframeOrientationBallOfInfluence(XVector3(3, 0, 0), 0.5f, XDropOff(0.1f), quarter);
    XQuaternion half;
    // The edit multiplies onto the orientation the key has. The key at 3 already holds a quarter
    // turn, so it ends at a half turn; the key at 2 is 1 away from the centre, outside the radius
    // of 0.5 even with the 0.1 drop-off added.
    half.Multiply(quarter, quarter);
    EXPECT_TRUE(orientation(1).IsEqual(half, 1e-5));
    EXPECT_TRUE(orientation(0).IsEqual(quarter, 1e-5));
}

TEST_F(TrajectoryRotationKeyTest, AttachPointsSlideWithinTheCurve)
{
    // 0.5 - 1 = -0.5 is held at 0 and 3.5 + 2 = 5.5 at 4, the parameter of the last translation
    // key; 1.25 + 0.5 = 1.75 lies inside and is kept.
    const struct {
        float from, offset, to;
    } cases[] = {{0.5f, -1.0f, 0.0f}, {3.5f, 2.0f, 4.0f}, {1.25f, 0.5f, 1.75f}};
    for (const auto& c : cases) {
        t.AttachRotationKeyframe(c.from, XQuaternion());
        t.EditRotationKeyframeAttachPoint(c.from, c.offset);
        // A newly attached key is the last element, wherever its attach point lies.
        EXPECT_FLOAT_EQ(attachPoint(keyCount() - 1), c.to) << "from " << c.from;
    }
    t.EditRotationKeyframeAttachPoint(std::vector<float>{1.75f}, XDropOff(0.0f), -0.25f);
    EXPECT_FLOAT_EQ(attachPoint(2), 1.5f);
}

// Fault: the list form looked each point up after the earlier keys had
// moved, so a key moved onto a later listed point was found there and moved
// again, and the key already at that point stayed.
TEST_F(TrajectoryRotationKeyTest, ListedAttachPointsMoveEachKeyOnce)
{
    t.AttachRotationKeyframe(1.0f, XQuaternion());
    t.AttachRotationKeyframe(2.0f, XQuaternion());
    t.EditRotationKeyframeAttachPoint(std::vector<float>{1.0f, 2.0f}, 1.0f);
    // Key 0 goes from 1 to 2 and key 1 from 2 to 3. Looking up 2.0 after the first move could find
    // key 0 there and leave the keys at 3 and 2.
    EXPECT_FLOAT_EQ(attachPoint(0), 2.0f);
    EXPECT_FLOAT_EQ(attachPoint(1), 3.0f);
}

TEST_F(TrajectoryRotationKeyTest, ContinuityChangesTieTheTangents)
{
    // The tangents (1, 0, 0) and (0, 2, 0) average to (0.5, 1, 0). "linearCoupled" stores that
    // average on both sides; "linear" takes its direction, (0.447, 0.894, 0), and keeps the
    // lengths 1 and 2. "broken" and an unknown name leave both as they were.
    const struct {
        const wchar_t* type;
        XVector3 in, out;
    } cases[] = {
        {L"linear", XVector3(0.4472136f, 0.8944272f, 0), XVector3(0.8944272f, 1.7888544f, 0)},
        {L"linearCoupled", XVector3(0.5f, 1, 0), XVector3(0.5f, 1, 0)},
        {L"broken", XVector3(1, 0, 0), XVector3(0, 2, 0)},
        {L"sideways", XVector3(1, 0, 0), XVector3(0, 2, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type);
        // Clears the key of the previous case, since attaching at 1 would otherwise be refused; in
        // the first case there is none to delete.
        t.DeleteRotationKeyframe(1.0f);
        t.AttachRotationKeyframe(1.0f, XVector3(1, 0, 0), XQuaternion(), XVector3(0, 2, 0));
        t.EditRotationKeyframeContinuityType(1.0f, c.type);
        expectNear(inTangent(0), c.in);
        expectNear(outTangent(0), c.out);
    }
}

TEST_F(TrajectoryRotationKeyTest, TangentEditsKeepTheContinuity)
{
    t.AttachRotationKeyframe(1.0f, XVector3(1, 0, 0), XQuaternion(), XVector3(2, 0, 0));
    t.EditRotationKeyframeContinuityType(1.0f, L"linear");
    // "linear" keeps the ratio of the lengths: out was twice as long as in, so an in tangent of
    // length 3 along y gives an out tangent of length 6 along y.
    t.EditRotationKeyframeInTangent(1.0f, XVector3(0, 3, 0));
    expectNear(inTangent(0), XVector3(0, 3, 0));
    expectNear(outTangent(0), XVector3(0, 6, 0));

    t.EditRotationKeyframeContinuityType(1.0f, L"linearCoupled");
    t.EditRotationKeyframeOutTangent(1.0f, XVector3(1, 1, 1));
    expectNear(inTangent(0), XVector3(1, 1, 1));
}

// Fault: under "linear" continuity an in tangent of no length gave the out
// tangent a ratio of 0/0, and opposite tangents gave a direction of no
// length; both wrote NaN. The other tangent (both, for the continuity
// change) now stays as it was.
TEST_F(TrajectoryRotationKeyTest, DegenerateTangentsWriteNoNaN)
{
    t.AttachRotationKeyframe(1.0f, XVector3(0, 0, 0), XQuaternion(), XVector3(0, 2, 0));
    t.EditRotationKeyframeContinuityType(1.0f, L"linear");
    // The old in tangent has length 0, so there is no ratio to carry over and the out tangent is
    // left alone.
    t.EditRotationKeyframeInTangent(1.0f, XVector3(1, 0, 0));
    expectNear(inTangent(0), XVector3(1, 0, 0));
    expectNear(outTangent(0), XVector3(0, 2, 0));

    t.AttachRotationKeyframe(2.0f, XVector3(1, 0, 0), XQuaternion(), XVector3(-1, 0, 0));
    // (1, 0, 0) and (-1, 0, 0) add up to zero, which gives no common direction. The tangents stay,
    // yet the continuity type is still stored as 1.
    t.EditRotationKeyframeContinuityType(2.0f, L"linear");
    expectNear(inTangent(1), XVector3(1, 0, 0));
    expectNear(outTangent(1), XVector3(-1, 0, 0));
    EXPECT_EQ((*rotationKey(1).m_continuityType)(), 1);
}

TEST_F(TrajectoryRotationKeyTest, TheInterpolationTypeChangesAloneAndTheContinuityTypeAlone)
{
    t.AttachRotationKeyframe(1.0f, XVector3(0, 0, 0), XQuaternion(), XVector3(0, 2, 0));
    const int newContinuity = (*rotationKey(0).m_continuityType)();
    // The cases run on one key and build on each other: the unknown interpolation name in the last
    // row expects the 2 left by the "spline" row before it, while its continuity still changes to
    // 1.
    const struct {
        const wchar_t* interpolation;
        const wchar_t* continuity; ///< set first; null: a new key's
        int interpolationAfter;
        int continuityAfter;
    } cases[] = {
        {L"spline", nullptr, 2, newContinuity},  {L"linear", L"linear", 1, 1},
        {L"constant", L"broken", 0, 0},          {L"spline", L"linearCoupled", 2, 2},
        {L"no such type", L"linear", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interpolationAfter << " " << c.continuityAfter);
        if (c.continuity)
            t.EditRotationKeyframeContinuityType(1.0f, c.continuity);
        t.EditRotationKeyframeInterpolationType(1.0f, c.interpolation);
        EXPECT_EQ((*rotationKey(0).m_interpolationType)(), c.interpolationAfter);
        EXPECT_EQ((*rotationKey(0).m_continuityType)(), c.continuityAfter);
    }
    t.EditRotationKeyframeContinuityType(1.0f, L"broken");
    EXPECT_EQ((*rotationKey(0).m_interpolationType)(), 2) << "and the continuity leaves the interpolation";
}

TEST_F(TrajectoryRotationKeyTest, DeletingLooksEachPointUpAgain)
{
    for (float a : {0.5f, 1.0f, 1.5f})
        t.AttachRotationKeyframe(a, XQuaternion());
    // Deleting 1.0 shifts the elements behind it, so an index found beforehand could name another
    // key. No key lies at 7.0, and that point is passed over.
    t.DeleteRotationKeyframe(std::vector<float>{1.0f, 0.5f, 7.0f});
    ASSERT_EQ(keyCount(), 1);
    EXPECT_FLOAT_EQ(attachPoint(0), 1.5f);
    t.EditRotationKeyframeInterpolationType(1.5f, L"spline");
    EXPECT_EQ((*rotationKey(0).m_interpolationType)(), 2);
}

} // namespace trajectory_rotation_key_test
} // namespace KQX::test
