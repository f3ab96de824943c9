// A flat schedule built ahead a slice at a time against one built at once:
// the same order and the same evaluation, a structure change between slices
// taken into the build, and no attribute held before the first use or after
// the states are handed back.

#include "scenegraph/tests/support/SceneTestSupport.h"

#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/FlatSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace sg {
namespace flat_schedule_slices_test {

using test::ProbeNode;

/// A root probe feeding Fans probes, each feeding one more; the outputs of
/// the last ones are the targets. Enough attributes that the build takes a
/// slice per target and several for the ordered attributes.
class FlatScheduleInSlices : public ::testing::Test {
protected:
    static constexpr int Fans = 150;

    void SetUp() override
    {
        scene.getRootNodes().add(root);
        for (int i = 0; i < Fans; ++i)
            addBranch(i);
    }

    void addBranch(int i)
    {
        auto* middle = new ProbeNode(L"M" + std::to_wstring(i));
        auto* last = new ProbeNode(L"L" + std::to_wstring(i));
        scene.getRootNodes().add(middle);
        scene.getRootNodes().add(last);
        ASSERT_EQ(scene.connect(root->output(), middle->input()), ConnectionSuccess);
        ASSERT_EQ(scene.connect(middle->output(), last->input()), ConnectionSuccess);
        ends.push_back(last);
    }

    FlatSchedule::TargetList targets()
    {
        return [this] {
            std::vector<db::Attribute*> outputs;
            for (ProbeNode* end : ends)
                outputs.push_back(&end->output());
            return outputs;
        };
    }

    /// Slices with a deadline passed already, each the least a slice
    /// takes, until the build ends; answers how many did not end it.
    static int buildInSlices(FlatSchedule& schedule)
    {
        int slices = 0;
        while (!schedule.buildUntil(std::chrono::steady_clock::time_point{}))
            ++slices;
        return slices;
    }

    static int heldCount(const std::vector<db::Attribute*>& order)
    {
        int held = 0;
        for (const db::Attribute* attribute : order)
            held += attribute->hasFlag(AttributeScheduled) ? 1 : 0;
        return held;
    }

    test::SceneLogger logger;
    Scene scene{L"Fans"};
    ProbeNode* root = new ProbeNode(L"Root");
    std::vector<ProbeNode*> ends;
};

TEST_F(FlatScheduleInSlices, ABuildInSlicesOrdersAndEvaluatesAsABuildAtOnce)
{
    std::vector<db::Attribute*> expected;
    {
        FlatSchedule atOnce(targets());
        expected = atOnce.order();
        EXPECT_FALSE(atOnce.pullsEverything());
    }
    ASSERT_GT(expected.size(), 2 * 256u) << "the ordered attributes take more than one slice";

    FlatSchedule sliced(targets());
    EXPECT_GT(buildInSlices(sliced), Fans) << "a slice per target, and more for the ordered attributes";
    EXPECT_TRUE(sliced.buildUntil(std::chrono::steady_clock::time_point{})) << "built: nothing left to do";
    EXPECT_EQ(heldCount(expected), 0) << "built ahead, it holds nothing before its first use";
    EXPECT_EQ(sliced.order(), expected);
    EXPECT_FALSE(sliced.pullsEverything());

    for (const int value : {3, -2}) {
        SCOPED_TRACE(value);
        root->input().setValue(value);
        sliced.evaluate();
        EXPECT_EQ(sliced.lastCounts().pulled, 0u);
        EXPECT_GT(sliced.lastCounts().finished, std::size_t(2 * Fans));
        EXPECT_GT(heldCount(expected), 0);
        for (ProbeNode* end : ends) {
            EXPECT_FALSE(isDirty(end->output()));
            EXPECT_EQ(end->output()(), 8 * value);
        }
        // Between uses the words are the truth, and the order stays.
        sliced.handBackStates();
        EXPECT_EQ(heldCount(expected), 0);
        EXPECT_TRUE(sliced.buildUntil(std::chrono::steady_clock::time_point{}));
    }
}

TEST_F(FlatScheduleInSlices, AStructureChangeBetweenSlicesIsTakenIntoTheBuild)
{
    FlatSchedule sliced(targets());
    for (int i = 0; i < Fans / 2; ++i)
        ASSERT_FALSE(sliced.buildUntil(std::chrono::steady_clock::time_point{}));
    // Between slices: a branch added (a target the listing so far lacks)
    // and a walked branch cut off from the root.
    addBranch(Fans);
    ProbeNode* cut = ends.front();
    ASSERT_TRUE(scene.disconnectInput(&cut->input()));
    buildInSlices(sliced);

    const std::vector<db::Attribute*> order = sliced.order();
    const auto contains = [&order](const db::Attribute& attribute) {
        return std::find(order.begin(), order.end(), &attribute) != order.end();
    };
    EXPECT_TRUE(contains(ends.back()->output()));
    root->input().setValue(5);
    sliced.evaluate();
    EXPECT_EQ(ends.back()->output()(), 40);
    EXPECT_EQ(cut->output()(), 0);
    EXPECT_FALSE(isDirty(ends.back()->output()));
    // The sliced order is the order built at once.
    sliced.handBackStates();
    FlatSchedule atOnce(targets());
    EXPECT_EQ(atOnce.order(), order);
}

// The walk from one target too large for a slice goes on across slices,
// and a structure change in the middle of it (the chain cut where it has
// walked) is taken into the build: the order is the order built at once.
TEST_F(FlatScheduleInSlices, AWalkFromOneTargetGoesOnAcrossSlicesAndFollowsAChangeInTheMiddleOfIt)
{
    constexpr int ChainLength = 1200;
    std::vector<ProbeNode*> chain{root};
    for (int i = 0; i < ChainLength; ++i) {
        chain.push_back(new ProbeNode(L"C" + std::to_wstring(i)));
        scene.getRootNodes().add(chain.back());
        ASSERT_EQ(scene.connect(chain[chain.size() - 2]->output(), chain.back()->input()), ConnectionSuccess);
    }
    // Walked first: its walk reaches the root through the whole chain.
    ends.insert(ends.begin(), chain.back());
    const auto orderBuiltAtOnce = [this] {
        FlatSchedule atOnce(targets());
        return atOnce.order();
    };

    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut between slices" : "left whole");
        FlatSchedule sliced(targets());
        ASSERT_FALSE(sliced.buildUntil(std::chrono::steady_clock::time_point{}));
        // Cut where the walk has passed already: only a build that starts
        // again leaves the chain below the cut out.
        if (cut) {
            ASSERT_TRUE(scene.disconnectInput(&chain[ChainLength - 5]->input()));
        }
        EXPECT_GT(buildInSlices(sliced), Fans + 2) << "the chain's walk took slices of its own";
        const std::vector<db::Attribute*> order = sliced.order();
        sliced.handBackStates();
        EXPECT_EQ(order, orderBuiltAtOnce());
        const bool belowCut = std::find(order.begin(), order.end(), &chain[1]->output()) != order.end();
        EXPECT_EQ(belowCut, !cut);
    }
}

} // namespace flat_schedule_slices_test
} // namespace sg
