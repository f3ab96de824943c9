// Moving, scaling, rotating and bending translation keys: each key moves
// with both control points, list and weighted selections, frames, the safe
// guards of the weighted forms, and bends that walk the keys in curve order.

#include "core/tests/TrajectoryFixture.h"

#include <cmath>

namespace KQX::test {
namespace {

constexpr float HalfPi = 1.5707964f;

class TrajectoryEditTest : public TrajectoryFixture {
protected:
    /// Five spline keys on the x axis, output points 0.25 further on.
    XTrajectory makeRow() { return makeSpline(row(), XVector3(0.25f, 0, 0)); }
    static std::vector<XVector3> row()
    {
        return {XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0), XVector3(3, 0, 0), XVector3(4, 0, 0)};
    }
    /// The three points of every key in curve order.
    static std::vector<XVector3> points(const XTrajectory& t)
    {
        std::vector<XVector3> out;
        for (int k = 0; k < t.TranslationKeyframesArray().ArraySize(); ++k)
            for (const XVector3& p : {inputPoint(t, k), position(t, k), outputPoint(t, k)})
                out.push_back(p);
        return out;
    }
    static void expectSame(const std::vector<XVector3>& a, const std::vector<XVector3>& b, float tolerance = 1e-5f)
    {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            expectNear(a[i], b[i], tolerance);
        }
    }
};

TEST_F(TrajectoryEditTest, MovesCarryBothControlPoints)
{
    XTrajectory t = makeRow();
    t.EditTranslationKeyframePosition(1, XVector3(1, 0, 0));
    expectNear(position(t, 1), XVector3(2, 0, 0));
    expectNear(inputPoint(t, 1), XVector3(1.75f, 0, 0));
    expectNear(outputPoint(t, 1), XVector3(2.25f, 0, 0));

    t.EditTranslationKeyframePosition(KQutils::Vector<int>{3, 3, 9}, XVector3(0, 1, 0));
    expectNear(position(t, 3), XVector3(3, 2, 0));
    expectNear(outputPoint(t, 3), XVector3(3.25f, 2, 0));

    t.EditTranslationKeyframePosition_interactive({0, 0, 0, 0, 0.5f}, XVector3(0, 0, 2));
    expectNear(position(t, 4), XVector3(4, 0, 1));
    expectNear(position(t, 0), XVector3(0, 0, 0));
}

TEST_F(TrajectoryEditTest, ScalesByTheWeightedFactorsInTheFrame)
{
    const struct {
        const char* name;
        XVector3 frameOrigin;
        XVector3 scale;
        float weight;
        XVector3 position;
        XVector3 output;
    } cases[] = {
        {"half of a doubling", XVector3(0, 0, 0), XVector3(2, 2, 2), 0.5f, XVector3(3, 0, 0), XVector3(3.375f, 0, 0)},
        {"full, about a moved frame", XVector3(1, 0, 0), XVector3(3, 1, 1), 1.0f, XVector3(4, 0, 0),
         XVector3(4.75f, 0, 0)},
        {"unit scale", XVector3(0, 0, 0), XVector3(1, 1, 1), 0.7f, XVector3(2, 0, 0), XVector3(2.25f, 0, 0)},
        {"weight 0", XVector3(0, 0, 0), XVector3(5, 5, 5), 0.0f, XVector3(2, 0, 0), XVector3(2.25f, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XTrajectory t = makeRow();
        XMatrix frame;
        frame.SetTranslation(c.frameOrigin);
        t.ScaleTranslationKeyframePosition_interactive({0, 0, c.weight, 0, 0}, frame, c.scale);
        expectNear(position(t, 2), c.position);
        expectNear(outputPoint(t, 2), c.output);
    }
}

TEST_F(TrajectoryEditTest, RotatesAboutTheFrameByTheWeightedAngles)
{
    XTrajectory t = makeRow();
    const XMatrix identity;
    t.RotateTranslationKeyframePosition_interactive({0, 0, 0, 0, 0}, identity, XVector3(0, 0, HalfPi));
    expectNear(position(t, 1), XVector3(1, 0, 0));

    t.RotateTranslationKeyframePosition(1, identity, XVector3(0, 0, HalfPi));
    expectNear(position(t, 1), XVector3(0, 1, 0));
    expectNear(outputPoint(t, 1), XVector3(0, 1.25f, 0));

    XMatrix frame;
    frame.SetTranslation(XVector3(4, 0, 0));
    t.RotateTranslationKeyframePosition_interactive({0, 0, 0, 0.5f, 0}, frame, XVector3(0, 0, 2 * HalfPi));
    expectNear(position(t, 3), XVector3(4, -1, 0));
}

TEST_F(TrajectoryEditTest, KeysInsideAHardSafeGuardStayUnderWeightedEdits)
{
    const std::vector<std::function<void(XTrajectory&)>> edits = {
        [](XTrajectory& t) { t.EditTranslationKeyframePosition({1}, XDropOff(3.0f), XVector3(0, 1, 0)); },
        [](XTrajectory& t) {
            t.EditTranslationKeyframePositionBallOfInfluence(XVector3(2, 0, 0), 2.5f, XDropOff(1.0f),
                                                             XVector3(0, 1, 0));
        },
        [](XTrajectory& t) {
            t.ScaleTranslationKeyframePositionBallOfInfluence(XVector3(2, 0, 0), 2.5f, XDropOff(1.0f), XMatrix(),
                                                              XVector3(1, 1, 3));
        },
        [](XTrajectory& t) {
            t.RotateTranslationKeyframePosition({1}, XDropOff(3.0f), XMatrix(), XVector3(0, 0, HalfPi));
        },
    };
    for (std::size_t e = 0; e < edits.size(); ++e) {
        SCOPED_TRACE(testing::Message() << "edit " << e);
        XTrajectory t = makeSpline({XVector3(0, 0, 1), XVector3(1, 0, 1), XVector3(2, 0, 1), XVector3(3, 0, 1)},
                                   XVector3(0.25f, 0, 0));
        t.AddSafeGuard(XVector3(2, 0, 1), 0.5f, XDropOff(0.1f));
        edits[e](t);
        expectNear(position(t, 2), XVector3(2, 0, 1));
        EXPECT_FALSE(position(t, 1).IsEqual(XVector3(1, 0, 1)));
    }
}

TEST_F(TrajectoryEditTest, BendTurnsTheCurveBeyondEachWeightedKey)
{
    XTrajectory t = makeRow();
    t.BendTranslationKeyframePosition_interactive({0, 0, 1, 0, 0}, XVector3(0, 0, HalfPi), true);
    // Keys 2 to 4 turn about key 1.
    expectNear(position(t, 0), XVector3(0, 0, 0));
    expectNear(position(t, 1), XVector3(1, 0, 0));
    expectNear(position(t, 2), XVector3(1, 1, 0));
    expectNear(position(t, 4), XVector3(1, 3, 0));
    expectNear(outputPoint(t, 4), XVector3(1, 3.25f, 0));

    t.BendTranslationKeyframePosition_interactive({0, 1, 0, 0, 0}, XVector3(0, 0, HalfPi), false);
    // Keys 0 and 1 turn about key 2, now at (1, 1, 0).
    expectNear(position(t, 1), XVector3(2, 1, 0));
    expectNear(position(t, 0), XVector3(2, 0, 0));
}

// Fault: a bend walked the elements in storage order, so after an insertion
// (which appends its key at the end of the array) it turned the wrong keys.
TEST_F(TrajectoryEditTest, BendWalksKeysInCurveOrderAfterAnInsertion)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(3, 0, 0)});
    t.InsertTranslationKeyframe(2, XVector3(2, 0, 0)); // element 3, order 2
    // Hinge at the inserted key: orders 2 and 3 turn about order 1. Walked in
    // storage order, element 3 would be the last key and turn about element 2.
    t.BendTranslationKeyframePosition_interactive({0, 0, 0, 1}, XVector3(0, 0, HalfPi), true);
    expectNear(position(t, 0), XVector3(0, 0, 0));
    expectNear(position(t, 1), XVector3(1, 0, 0));
    expectNear(position(t, 2), XVector3(1, 1, 0));
    expectNear(position(t, 3), XVector3(1, 2, 0));
}

// The bend composes its hinges into one motion per key; it must agree with
// the hinges applied one at a time through the rotate edit, each about the
// neighbour's position as the earlier hinges left it.
TEST_F(TrajectoryEditTest, BendAgreesWithHingesAppliedOneByOne)
{
    const std::vector<float> weights = {0.3f, 0, 1.0f, 0.5f, 0.8f};
    const XVector3 angles(0.2f, -0.4f, 0.7f);
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        XTrajectory bent = makeRow();
        XTrajectory hinged = makeRow();
        bent.BendTranslationKeyframePosition_interactive(KQutils::Vector<float>(weights.begin(), weights.end()), angles,
                                                         forward);
        const int n = 5;
        for (int k = forward ? 1 : n - 2; k >= 0 && k < n; k += forward ? 1 : -1) {
            if (weights[std::size_t(k)] == 0.0f)
                continue;
            XMatrix pivot;
            pivot.SetTranslation(position(hinged, forward ? k - 1 : k + 1));
            KQutils::Vector<int> turned;
            for (int j = k; j >= 0 && j < n; j += forward ? 1 : -1)
                turned.push_back(j);
            KQutils::Vector<float> w(std::size_t(n), 0.0f);
            for (int j : turned)
                w[std::size_t(j)] = weights[std::size_t(k)];
            // Every turned key rotates by the hinge's own weight.
            hinged.RotateTranslationKeyframePosition_interactive(w, pivot, angles);
        }
        expectSame(points(bent), points(hinged), 1e-4f);
    }
}

} // namespace
} // namespace KQX::test
