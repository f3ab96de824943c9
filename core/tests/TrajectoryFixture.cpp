/*
 * Builds trajectories in a test scene and reads their keys back for checking. The make helpers
 * create an object and append keys; makeTimedStraightPath also builds a timing curve and connects
 * it. position, inputPoint and outputPoint go through key, which turns an order index into an
 * element of the key array, while orderIndices and keyPoints walk the array itself. The two
 * numberings differ once a key is inserted, because the new key goes to the end of the array.
 * SetUp must have registered the trajectory definition before a trajectory is created.
 */
#include "core/tests/TrajectoryFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Vector3Attribute.h"

namespace KQX::test {

void TrajectoryFixture::SetUp()
{
    SceneFixture::SetUp();
    scene().CoreModule().Register(new XTrajectoryDef);
}

void TrajectoryFixture::edit(const std::function<void()>& change)
{
    // The named block lives until the function returns, so the whole change runs inside it.
    XChangeBlock block(scene(), L"edit");
    change();
}

XTrajectory TrajectoryFixture::makeTrajectory()
{
    XTrajectory t;
    edit([&] { t = XTrajectory(scene().CreateObject(L"Trajectory")); });
    return t;
}

XTrajectory TrajectoryFixture::makeLinear(const std::vector<XVector3>& positions)
{
    XTrajectory t = makeTrajectory();
    for (const XVector3& p : positions)
        t.AppendTranslationKeyframe(p);
    return t;
}

XAnimation TrajectoryFixture::makeTimedStraightPath(XTrajectory& t, const XVector3& direction)
{
    const auto along = [&direction](float length) {
        return XVector3(direction.X() * length, direction.Y() * length, direction.Z() * length);
    };
    t = makeLinear({along(0), along(2), along(4)});
    XAnimation timing;
    edit([&] {
        t.IsTranslationCurveSampled().SetBoolean(true);
        timing = XAnimation(scene().CreateNode(L"Animation"));
        // Nineteen keys: j = 9 lies at time 3 with arc length 0.5, and j = 18 closes the curve at
        // time 6 with arc length 1.
        for (int j = 0; j <= 18; ++j)
            XKeyframe(timing).Create(j / 3.0f, j / 18.0f, XAnimation::LinearInterpolation,
                                     XAnimation::LinearContinuity);
        timing.IsCurveSampled().SetBoolean(true);
        EXPECT_EQ(scene().SceneGraph()->connect(timing.OutputValue().getAttribute(), t.InputValue().getAttribute()), 0);
        t.TimingHandlesNum().SetInteger(7);
        t.TimingCurveFirstKeyTime().SetFloat(0.0f);
        t.TimingCurveLastKeyTime().SetFloat(6.0f);
        t.TimingHandlesArcLengthsArray().SetFloat(
            KQutils::Vector<float>{0, 1 / 6.0f, 2 / 6.0f, 0.5f, 4 / 6.0f, 5 / 6.0f, 1});
    });
    return timing;
}

// With handle (1, 0, 0) a key at (2, 0, 0) gets its output point at (3, 0, 0); the append mirrors
// that to an input point at (1, 0, 0).
XTrajectory TrajectoryFixture::makeSpline(const std::vector<XVector3>& positions, const XVector3& handle)
{
    XTrajectory t = makeTrajectory();
    for (const XVector3& p : positions)
        t.AppendTranslationKeyframe(p, XVector3(p.X() + handle.X(), p.Y() + handle.Y(), p.Z() + handle.Z()));
    return t;
}

sg::TranslationKeyframeAttribute& TrajectoryFixture::key(const XTrajectory& t, int orderIndex)
{
    // Despite its name the call answers an element number, negative when no key has that order.
    const int element = node(t).isTranslationKeyframe(orderIndex);
    EXPECT_GE(element, 0) << "no key of order " << orderIndex;
    // A negative element would wrap to a huge unsigned index, so a failed lookup falls back to the
    // first element.
    return *node(t).getTranslationKeyframes()[unsigned(element < 0 ? 0 : element)];
}

XVector3 TrajectoryFixture::position(const XTrajectory& t, int orderIndex)
{
    return XVector3((*key(t, orderIndex).m_translation)());
}

XVector3 TrajectoryFixture::inputPoint(const XTrajectory& t, int orderIndex)
{
    return XVector3((*key(t, orderIndex).m_inputTangentControlPoint)());
}

XVector3 TrajectoryFixture::outputPoint(const XTrajectory& t, int orderIndex)
{
    return XVector3((*key(t, orderIndex).m_outputTangentControlPoint)());
}

std::vector<int> TrajectoryFixture::orderIndices(const XTrajectory& t)
{
    std::vector<int> out;
    sg::TranslationKeyframeArray& keys = node(t).getTranslationKeyframes();
    for (unsigned i = 0; i < keys.size(); ++i)
        out.push_back((*keys[i]->m_orderIndex)());
    return out;
}

void expectNear(const XVector3& actual, const XVector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.X(), expected.X(), tolerance);
    EXPECT_NEAR(actual.Y(), expected.Y(), tolerance);
    EXPECT_NEAR(actual.Z(), expected.Z(), tolerance);
}

// No lookup by order index is involved, so keys with repeated or missing orders are listed too.
std::vector<XVector3> keyPoints(const XTrajectory& t)
{
    std::vector<XVector3> out;
    const XAttribute keys = t.TranslationKeyframesArray();
    for (int k = 0, n = keys.ArraySize(); k < n; ++k)
        for (int member : {1, 2, 3})
            out.push_back(keys.Attribute(k).Attribute(member).Vector());
    return out;
}

void expectSamePoints(const std::vector<XVector3>& actual, const std::vector<XVector3>& expected, float tolerance)
{
    // A size mismatch leaves this function before the loop could index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(actual[i], expected[i], tolerance);
    }
}

} // namespace KQX::test
