// Smart editing: after a path edit the timing curve keeps each key on its
// curve point, re-timed to keep the speed ("retainFeel") or the times
// ("retainConstraints"), or is left alone ("notUsed"); the warnings when it
// cannot run; the edit and its repair as one undo step.

#include "core/tests/TrajectoryFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "scenegraph/scene/Scene.h"

namespace KQX::test {
namespace {

class TrajectorySmartEditingTest : public TrajectoryFixture {
protected:
    void SetUp() override
    {
        TrajectoryFixture::SetUp();
        build();
    }
    /// A sampled straight path of length 4, x = 0 to 4, and its timing
    /// curve: by default keys at x = 0, 1, 2 and 4 reached at times 0, 1, 2
    /// and 4.
    void build(const std::vector<float>& times = {0, 1, 2, 4}, const std::vector<float>& arcs = {0, 0.25f, 0.5f, 1})
    {
        t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0), XVector3(3, 0, 0), XVector3(4, 0, 0)});
        edit([&] {
            t.IsTranslationCurveSampled().SetBoolean(true);
            timing = XAnimation(scene().CreateNode(L"Animation"));
            for (std::size_t k = 0; k < times.size(); ++k)
                XKeyframe(timing).Create(times[k], arcs[k], XAnimation::LinearInterpolation,
                                         XAnimation::LinearContinuity);
            timing.IsCurveSampled().SetBoolean(true);
            ASSERT_EQ(scene().SceneGraph()->connect(timing.OutputValue().getAttribute(), t.InputValue().getAttribute()),
                      0);
        });
        logger.lines.clear();
    }
    void setMode(const wchar_t* mode)
    {
        edit([&] { t.SmartEditing().SetEnumeration(mode); });
    }
    std::vector<float> times() const { return values(timing.KeyframeInputValues()); }
    std::vector<float> arcs() const { return values(timing.KeyframeOutputValues()); }
    static std::vector<float> values(const XAttribute& array)
    {
        KQutils::Vector<float> out;
        array.Floats(out);
        return {out.begin(), out.end()};
    }
    static void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "key " << i;
    }
    /// Moves the keys from x = 2 on by one unit: the stretch between the
    /// timing keys at x = 1 and x = 2 doubles and the path becomes 5 long.
    void stretch() { t.EditTranslationKeyframePosition(KQutils::Vector<int>{2, 3, 4}, XVector3(1, 0, 0)); }

    XTrajectory t;
    XAnimation timing;
};

TEST_F(TrajectorySmartEditingTest, RetainFeelKeepsTheSpeedOfEveryInterval)
{
    stretch();
    expectNear(times(), {0, 1, 3, 5}, 2e-3f);
    expectNear(arcs(), {0, 0.2f, 0.6f, 1}, 1e-3f);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(TrajectorySmartEditingTest, RetainFeelKeepsDurationsItCannotMeasure)
{
    const struct {
        const char* name;
        std::vector<float> times, arcs, newTimes, newArcs;
    } cases[] = {
        // Keys 1 and 2 share their arc length: no speed, so their 0.5 stays.
        {"no distance", {0, 1, 1.5f, 3}, {0, 0.25f, 0.25f, 1}, {0, 1, 1.5f, 3.5f}, {0, 0.2f, 0.2f, 1}},
        {"single key", {2}, {0.5f}, {2}, {0.6f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.times, c.arcs);
        stretch();
        expectNear(times(), c.newTimes, 2e-3f);
        expectNear(arcs(), c.newArcs, 1e-3f);
    }
}

TEST_F(TrajectorySmartEditingTest, RetainConstraintsKeepsEveryTime)
{
    setMode(L"retainConstraints");
    stretch();
    EXPECT_EQ(times(), (std::vector<float>{0, 1, 2, 4}));
    expectNear(arcs(), {0, 0.2f, 0.6f, 1}, 1e-3f);
}

TEST_F(TrajectorySmartEditingTest, NotUsedLeavesTheTimingCurveUntouched)
{
    setMode(L"notUsed");
    const std::vector<float> timesBefore = times(), arcsBefore = arcs();
    stretch();
    EXPECT_EQ(times(), timesBefore);
    EXPECT_EQ(arcs(), arcsBefore);
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_NEAR(position(t, 4).X(), 5.0f, 1e-6f);
}

TEST_F(TrajectorySmartEditingTest, WarnsWhenTheTimingCannotBeRepairedAndStillEdits)
{
    const struct {
        const char* name;
        std::function<void()> breakIt;
        std::wstring warning;
    } cases[] = {
        {"unconnected", [this] { edit([&] { t.InputValue().DisconnectInput(); }); },
         L"Smart editing impossible as the trajectory is not connected to a timing curve."},
        {"timing not sampled", [this] { edit([&] { timing.IsCurveSampled().SetBoolean(false); }); },
         L"Smart editing is only available on sampled timing curves."},
        {"path not sampled", [this] { edit([&] { t.IsTranslationCurveSampled().SetBoolean(false); }); },
         L"Smart editing is only available on sampled trajectories."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        c.breakIt();
        logger.lines.clear();
        const std::vector<float> timesBefore = times(), arcsBefore = arcs();
        t.EditTranslationKeyframePosition(4, XVector3(0, 1, 0));
        EXPECT_EQ(logger.count(c.warning), 1);
        EXPECT_EQ(logger.lines.size(), 1u);
        EXPECT_NEAR(position(t, 4).Y(), 1.0f, 1e-6f);
        EXPECT_EQ(times(), timesBefore);
        EXPECT_EQ(arcs(), arcsBefore);
    }
}

TEST_F(TrajectorySmartEditingTest, AnEditAndItsRepairUndoAsOneStep)
{
    const std::vector<float> timesBefore = times(), arcsBefore = arcs();
    stretch();
    ASSERT_NE(times(), timesBefore);
    scene().SceneGraph()->Undo();
    EXPECT_EQ(times(), timesBefore);
    EXPECT_EQ(arcs(), arcsBefore);
    EXPECT_NEAR(position(t, 4).X(), 4.0f, 1e-6f);
}

// Fault: a path of no length, before or after the edit, has no arc-length
// map, whose answer outside it (-1) was written as every timing key's arc
// length; such a repair now changes nothing.
TEST_F(TrajectorySmartEditingTest, APathOfNoLengthLeavesTheTiming)
{
    edit([&] {
        t.DeleteTranslationKeyframe(KQutils::Vector<int>{1, 2, 3, 4});
        t.AppendTranslationKeyframe(XVector3(0, 0, 0));
    });
    ASSERT_EQ(t.MaxArcLength().Float(), 0.0f);
    const std::vector<float> timesBefore = times(), arcsBefore = arcs();
    for (const wchar_t* mode : {L"retainFeel", L"retainConstraints"}) {
        setMode(mode);
        t.EditTranslationKeyframePosition(1, XVector3(1, 0, 0));
        EXPECT_EQ(times(), timesBefore) << mode;
        EXPECT_EQ(arcs(), arcsBefore) << mode;
        t.EditTranslationKeyframePosition(1, XVector3(-1, 0, 0)); // back to no length
        EXPECT_EQ(times(), timesBefore) << mode;
        EXPECT_EQ(arcs(), arcsBefore) << mode;
    }
}

} // namespace
} // namespace KQX::test
