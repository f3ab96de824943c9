// Drop-off weights: the fall-off curve itself, the weights of a selection
// of keys along the curve or in space, a ball of influence, and the safe
// guards that cancel them.

#include "core/tests/TrajectoryFixture.h"

#include <cmath>

namespace KQX::test {
namespace trajectory_weights_test {
TEST(DropOffTest, WeightFallsOffOverTheRange)
{
    const struct {
        XDropOff dropOff;
        float distance;
        float weight;
    } cases[] = {
        {XDropOff(), 0.0f, 1.0f},
        {XDropOff(), 0.5f, 0.5f},
        {XDropOff(), 1.0f, 0.0f},
        {XDropOff(), 1.5f, 0.0f},
        {XDropOff(), -0.1f, 0.0f},
        {XDropOff(0.0f), 0.0f, 1.0f},
        {XDropOff(0.0f), 0.01f, 0.0f},
        {XDropOff(-1.0f), 0.0f, 0.0f},
        {XDropOff(-1.0f), -0.5f, 0.0f},
        {XDropOff(2.0f, 0, 1.0f, 1.0f), 1.0f, 1.0f - 0.125f},
        {XDropOff(1.0f, 0, 1.0f, 1.0f), 0.3f, 1.0f - 0.027f},
        {XDropOff(1.0f, 0, 2.0f, 0.0f), 0.5f, 0.125f + 0.375f * 2.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.dropOff.ComputeWeight(c.distance), c.weight, 1e-6f)
            << "range " << c.dropOff.m_range << " distance " << c.distance;

    const XDropOff d(3.0f, XDropOff::RadialDropoff);
    EXPECT_EQ(d.m_mode, 1u);
    EXPECT_EQ(d.m_innerTangent, 1.0f);
    EXPECT_EQ(d.m_outerTangent, 0.0f);
}

/// Five linear keys one unit apart on the x axis: the curve is 4 long and
/// arc length runs with the parameter.
class TrajectoryWeightsTest : public TrajectoryFixture {
protected:
    void SetUp() override
    {
        TrajectoryFixture::SetUp();
        t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0), XVector3(3, 0, 0), XVector3(4, 0, 0)});
    }
    std::vector<float> weights(const KQutils::Vector<int>& listed, const XDropOff& dropOff)
    {
        KQutils::Vector<float> out;
        t.ComputeTranslationWeights(listed, dropOff, out);
        return {out.begin(), out.end()};
    }
    XTrajectory t;
};

TEST_F(TrajectoryWeightsTest, ListedKeysSpreadAlongTheCurveOrInSpace)
{
    const struct {
        const char* name;
        KQutils::Vector<int> listed;
        XDropOff dropOff;
        std::vector<float> expected;
    } cases[] = {
        {"curve", {2}, XDropOff(2.0f, 0), {0, 0.5f, 1, 0.5f, 0}},
        {"radial", {2}, XDropOff(2.0f, 1), {0, 0.5f, 1, 0.5f, 0}},
        {"overlapping keep the larger", {1, 2}, XDropOff(2.0f, 0), {0.5f, 1, 1, 0.5f, 0}},
        {"range 0 weighs the listed keys only", {3}, XDropOff(0.0f, 0), {0, 0, 0, 1, 0}},
        {"unknown mode", {2}, XDropOff(2.0f, 2), {0, 0, 0, 0, 0}},
        {"missing key", {9, -1}, XDropOff(2.0f, 0), {0, 0, 0, 0, 0}},
        {"empty list", {}, XDropOff(2.0f, 0), {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<float> w = weights(c.listed, c.dropOff);
        ASSERT_EQ(w.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], c.expected[i], 1e-4f) << c.name << ", element " << i;
    }
}

TEST_F(TrajectoryWeightsTest, WeightsFollowElementsAfterAnInsertion)
{
    // The new key (element 5) sits between x 1 and 2 with order index 2.
    t.InsertTranslationKeyframe(2, XVector3(1.5f, 0, 0));
    const std::vector<float> w = weights({2}, XDropOff(0.0f, 0));
    EXPECT_EQ(w, (std::vector<float>{0, 0, 0, 0, 0, 1}));
}

TEST_F(TrajectoryWeightsTest, SafeGuardsFreezeKeysOnTheirHardSphere)
{
    // Key 2 lies on the hard sphere; key 3 in the guard's fade-in zone.
    t.AddSafeGuard(XVector3(2, 1, 0), 1.0f, XDropOff(1.0f));
    const float fade = 1.0f - XDropOff(1.0f).ComputeWeight(std::sqrt(2.0f) - 1.0f);
    std::vector<float> w = weights({2}, XDropOff(2.0f, 0));
    EXPECT_EQ(w[2], 0.0f);
    EXPECT_NEAR(w[3], 0.5f * fade, 1e-4f);
    EXPECT_NEAR(w[0], 0.0f, 1e-6f);

    t.UseSafeGuards(false);
    w = weights({2}, XDropOff(2.0f, 0));
    EXPECT_NEAR(w[2], 1.0f, 1e-6f);
    EXPECT_NEAR(w[3], 0.5f, 1e-4f);
}

TEST_F(TrajectoryWeightsTest, WeightsFollowTheSafeGuardsAsTheyAreEdited)
{
    t.AddSafeGuard(XVector3(2, 1, 0), 1.0f, XDropOff(1.0f));
    // Moved over key 1: key 2 is free again, key 1 frozen.
    t.EditSafeGuard(0, XVector3(1, 1, 0), 1.0f, XDropOff(1.0f));
    std::vector<float> w = weights({2}, XDropOff(2.0f, 0));
    EXPECT_NEAR(w[2], 1.0f - XDropOff(1.0f).ComputeWeight(std::sqrt(2.0f) - 1.0f), 1e-4f);
    EXPECT_EQ(w[1], 0.0f);
    // A larger hard radius freezes both.
    t.EditSafeGuard(0, XVector3(1, 1, 0), 2.0f, XDropOff(1.0f));
    w = weights({2}, XDropOff(2.0f, 0));
    EXPECT_EQ(w[1], 0.0f);
    EXPECT_EQ(w[2], 0.0f);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_NEAR(w[3], 0.5f * (1.0f - XDropOff(1.0f).ComputeWeight(std::sqrt(5.0f) - 2.0f)), 1e-4f);
    // Deleted, it weighs nothing any more.
    t.DeleteSafeGuard(0);
    w = weights({2}, XDropOff(2.0f, 0));
    EXPECT_NEAR(w[1], 0.5f, 1e-4f);
    EXPECT_NEAR(w[2], 1.0f, 1e-6f);
}

TEST_F(TrajectoryWeightsTest, TimingHandlesWeighAlongTheCurveWithTheTipsPreserved)
{
    // Five handles at a quarter of the curve (one unit) apart.
    edit([&] { t.TimingHandlesArcLengthsArray().SetFloat(KQutils::Vector<float>{0, 0.25f, 0.5f, 0.75f, 1}); });
    const struct {
        const char* name;
        int n;
        KQutils::Vector<int> selected;
        XDropOff dropOff;
        std::vector<float> expected;
    } cases[] = {
        {"curve", 5, {2}, XDropOff(2.0f, 0), {0, 0.5f, 1, 0.5f, 0}},
        {"a tip stays", 5, {0}, XDropOff(2.0f, 0), {0, 0.5f, 0, 0, 0}},
        {"unknown mode", 5, {2}, XDropOff(2.0f, 2), {0, 0, 0, 0, 0}},
        {"handles outside", 5, {-1, 5}, XDropOff(2.0f, 0), {0, 0, 0, 0, 0}},
        // A count beyond the sampled handles: the extra handles take no part.
        {"more handles than arc lengths", 7, {2}, XDropOff(2.0f, 0), {0, 0.5f, 1, 0.5f, 0, 0, 0}},
        {"negative count", -2, {0}, XDropOff(2.0f, 0), {}},
    };
    for (const auto& c : cases) {
        KQutils::Vector<float> w;
        t.ComputeTimeWeights(c.n, c.selected, c.dropOff, w);
        ASSERT_EQ(w.size(), c.expected.size()) << c.name;
        for (std::size_t h = 0; h < w.size(); ++h)
            EXPECT_NEAR(w[h], c.expected[h], 1e-4f) << c.name << ", handle " << h;
    }
}

} // namespace trajectory_weights_test
} // namespace KQX::test
