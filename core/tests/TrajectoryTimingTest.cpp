// Timing edits: the key weights interpolated between handle weights, the
// preserved tips, the interactive slide and scale with the monotonicity
// rule, and the inputs that must write nothing.

#include "core/tests/TrajectoryFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/database/XSceneGraph.h"
#include "scenegraph/scene/Scene.h"

#include <cmath>
#include <functional>

namespace KQX::test {
namespace trajectory_timing_test {

class TrajectoryTimingTest : public TrajectoryFixture {
protected:
    /// A sampled straight path of length 4, seven timing handles one time
    /// unit apart over times 0 to 6 at arc lengths h / 6, and a timing curve
    /// with a key every third of a time unit at arc length t / 6.
    void SetUp() override
    {
        TrajectoryFixture::SetUp();
        timing = makeTimedStraightPath(t, XVector3(1, 0, 0));
        start = outputs();
        logger.lines.clear();
    }
    std::vector<float> outputs() const
    {
        KQutils::Vector<float> out;
        timing.KeyframeOutputValues().Floats(out);
        return {out.begin(), out.end()};
    }
    KQutils::Vector<float> startOutputs() const { return KQutils::Vector<float>(start.begin(), start.end()); }
    /// Each key's output minus its output before the edit.
    std::vector<float> moved() const
    {
        std::vector<float> out = outputs();
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] -= start[k];
        return out;
    }
    static KQutils::Vector<float> onlyHandle(int h, float w = 1.0f)
    {
        KQutils::Vector<float> weights(7, 0.0f);
        weights[std::size_t(h)] = w;
        return weights;
    }

    XTrajectory t;
    XAnimation timing;
    std::vector<float> start;
};

TEST_F(TrajectoryTimingTest, OneHandleWithRangeZeroGivesCatmullRomKeyWeights)
{
    t.SlideTimingOnTrajectory(7, {3}, XDropOff(0.0f), 1.0f);
    EXPECT_EQ(t.TimingHandlesNum().Integer(), 7);
    // Keys every third of a handle spacing: 1 on the handle, 1/3 and 7/9
    // beside it, dipping to -2/27 a third of the way from h - 1 and h + 1
    // outwards, 0 beyond h - 2 and h + 2.
    const float expected[19] = {0, 0, 0, 0, -1 / 27.0f, -2 / 27.0f, 0,        1 / 3.0f, 7 / 9.0f, 1,
                                7 / 9.0f, 1 / 3.0f, 0, -2 / 27.0f, -1 / 27.0f, 0, 0, 0, 0};
    const std::vector<float> m = moved();
    ASSERT_EQ(m.size(), 19u);
    for (std::size_t k = 0; k < 19; ++k)
        EXPECT_NEAR(m[k], expected[k], 1e-5f) << "key " << k;
}

TEST_F(TrajectoryTimingTest, ASlideMovesTheWayItsAmountPoints)
{
    for (const float amount : {0.05f, -0.05f}) {
        SCOPED_TRACE(amount);
        edit([&] { timing.KeyframeOutputValues().SetFloat(startOutputs()); });
        t.SlideTimingOnTrajectory(7, {3}, XDropOff(0.0f), amount);
        const std::vector<float> m = moved();
        EXPECT_NEAR(m[9], amount, 1e-6f) << "the handle's key";
        EXPECT_NEAR(m[8], amount * 7 / 9.0f, 1e-6f) << "its neighbour, the same way";
        EXPECT_NEAR(m[5], -amount * 2 / 27.0f, 1e-6f) << "the dip, the other way";
    }
}

TEST_F(TrajectoryTimingTest, PreservedTipsWeighZero)
{
    const struct {
        const char* name;
        bool preserve;
        float firstKeyMoves;
    } cases[] = {{"tips preserved", true, 0.0f}, {"tips free", false, 0.1f}};
    for (const auto& c : cases) {
        edit([&] {
            t.TimingPreserveTips().SetBoolean(c.preserve);
            timing.KeyframeOutputValues().SetFloat(startOutputs());
        });
        t.SlideTimingOnTrajectory(7, {0}, XDropOff(0.0f), 0.1f);
        EXPECT_NEAR(moved()[0], c.firstKeyMoves, 1e-6f) << c.name;
    }
}

TEST_F(TrajectoryTimingTest, InteractiveSlideIsAbsoluteFromTheDragStart)
{
    // A slide of 0.2 overtakes the key at arc length 2/3: allowed here.
    edit([&] { t.TimingEnforceMonotonic().SetBoolean(false); });
    t.SlideTimingOnTrajectory_interactive(startOutputs(), onlyHandle(3), 0.1f);
    t.SlideTimingOnTrajectory_interactive(startOutputs(), onlyHandle(3), 0.2f);
    const std::vector<float> twice = outputs();
    edit([&] { timing.KeyframeOutputValues().SetFloat(startOutputs()); });
    t.SlideTimingOnTrajectory_interactive(startOutputs(), onlyHandle(3), 0.2f);
    EXPECT_EQ(outputs(), twice);
    EXPECT_NEAR(moved()[9], 0.2f, 1e-6f);
}

TEST_F(TrajectoryTimingTest, InteractiveScalesCompound)
{
    // Every handle weighs 1: every key scales about the pivot.
    const KQutils::Vector<float> all(7, 1.0f);
    t.ScaleTimingOnTrajectory_interactive({}, all, 0.5f, 0.1f);
    t.ScaleTimingOnTrajectory_interactive({}, all, 0.5f, 0.1f);
    const std::vector<float> out = outputs();
    for (std::size_t k = 0; k < out.size(); ++k)
        EXPECT_NEAR(out[k], 0.5f + (start[k] - 0.5f) * 1.21f, 1e-5f) << "key " << k;
}

TEST_F(TrajectoryTimingTest, NonMonotonicSlideWritesNothingUnlessAllowed)
{
    // Key 9 (handle 3) pushed past key 12 (arc length 2/3).
    t.SlideTimingOnTrajectory_interactive(startOutputs(), onlyHandle(3), 0.5f);
    EXPECT_EQ(outputs(), start);

    edit([&] { t.TimingEnforceMonotonic().SetBoolean(false); });
    t.SlideTimingOnTrajectory_interactive(startOutputs(), onlyHandle(3), 0.5f);
    EXPECT_NEAR(outputs()[9], 1.0f, 1e-6f);
    EXPECT_NEAR(outputs()[12], start[12], 1e-6f);
}

// Regression: fewer than two handles or a span of no time divided by zero
// and wrote NaN into every output.
TEST_F(TrajectoryTimingTest, DegenerateHandlesWriteNothing)
{
    const struct {
        const char* name;
        std::function<void()> setUp;
        KQutils::Vector<float> weights;
    } cases[] = {
        {"one handle", [&] { t.TimingHandlesNum().SetInteger(1); }, onlyHandle(0)},
        {"no span", [&] { t.TimingCurveLastKeyTime().SetFloat(0.0f); }, onlyHandle(3)},
        {"fewer weights than handles", [] {}, KQutils::Vector<float>(3, 1.0f)},
    };
    for (const auto& c : cases) {
        edit([&] { t.TimingEnforceMonotonic().SetBoolean(false); });
        edit(c.setUp);
        t.SlideTimingOnTrajectory_interactive(startOutputs(), c.weights, 0.1f);
        t.ScaleTimingOnTrajectory_interactive({}, c.weights, 0.5f, 0.1f);
        EXPECT_EQ(outputs(), start) << c.name;
    }
    t.SlideTimingOnTrajectory(1, {0}, XDropOff(0.0f), 0.1f);
    t.SlideTimingOnTrajectory_interactive(startOutputs(), onlyHandle(3), std::nanf(""));
    t.SlideTimingOnTrajectory_interactive(KQutils::Vector<float>(3, 0.0f), onlyHandle(3), 0.1f);
    EXPECT_EQ(outputs(), start);
}

TEST_F(TrajectoryTimingTest, UnsampledTimingCurveWarnsAfterSettingTheHandleCount)
{
    edit([&] { timing.IsCurveSampled().SetBoolean(false); });
    t.SlideTimingOnTrajectory(9, {3}, XDropOff(1.0f), 0.1f);
    EXPECT_EQ(logger.count(L"The time curve needs to be sampled for this function to work."), 1);
    EXPECT_EQ(t.TimingHandlesNum().Integer(), 9);
    t.SlideTimingOnTrajectory_interactive(startOutputs(), onlyHandle(3), 0.1f);
    EXPECT_EQ(logger.count(L"The time curve needs to be sampled for this function to work."), 2);
    EXPECT_EQ(outputs(), start);
}

/// Exposes the handle weights around a point.
struct WeighingTrajectory : XTrajectory {
    explicit WeighingTrajectory(const XTrajectory& t) : XTrajectory(t) {}
    using XTrajectory::computeDropoffWeights_time;
};

TEST_F(TrajectoryTimingTest, HandlesWeighByDistanceToAPoint)
{
    // Handle times 0 to 1 put the handles' points apart along the path.
    edit([&] { t.TimingCurveLastKeyTime().SetFloat(1.0f); });
    const KQutils::Vector<XVector3> positions = t.TimingHandlesPositionsArray().Vectors();
    ASSERT_EQ(positions.size(), 7u);
    const struct {
        const char* name;
        int centreHandle;
        std::vector<float> expected;
    } cases[] = {
        {"inner handle", 3, {0, 0, 0, 1, 0, 0, 0}},
        // The first handle sits at arc length 0: the preserved tip cancels it.
        {"tip", 0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        KQutils::Vector<float> w(7, 0.5f);
        WeighingTrajectory(t).computeDropoffWeights_time(positions[std::size_t(c.centreHandle)], 0.0f, XDropOff(0.0f),
                                                         w);
        for (std::size_t h = 0; h < 7; ++h)
            EXPECT_NEAR(w[h], c.expected[h], 1e-6f) << c.name << ", handle " << h;
    }
}

} // namespace trajectory_timing_test
} // namespace KQX::test
