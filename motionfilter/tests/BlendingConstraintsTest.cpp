/*
 * Checks that blending constraints can be sorted by frame into arrays the caller supplies, and
 * that their records survive a trip through text. Both tests run once for each scalar type in
 * RealTypes. Each set is sized before it is filled or read, since the text carries neither a count
 * nor a dimension.
 */
#include "motionfilter/XBlendingConstraints.h"

#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <sstream>

namespace KQXMotionFilter {
namespace BlendingConstraintsTest {

using testutil::vectorOf;

template <class T>
class BlendingConstraintsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(BlendingConstraintsTest, testutil::RealTypes);

TYPED_TEST(BlendingConstraintsTest, SortingWritesFrameOrderAndKeepsTheSet)
{
    using T = TypeParam;
    XBlendingConstraints<T> set;
    set.setSize(2, 3);
    const T frames[] = {T(40), T(10), T(25)};
    for (uint32_t i = 0; i < 3; ++i)
        set.setConstraint(i, int(i), T(i + 1), T(10 * i), frames[i], vectorOf<T>({T(i), -T(i)}));

    KQP::Vector<int> flags(3);
    KQP::Vector<T> ins(3), outs(3), frms(3);
    KQP::Matrix<T> targets(3, 2);
    set.sortConstraints(flags, ins, outs, frms, targets);
    // The frames 40, 10, 25 come out as 10, 25, 40, so the original indices read 1, 2, 0. Every
    // field was derived from its index, so one that did not move with its frame shows up below.
    const uint32_t expected[] = {1, 2, 0};
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t i = expected[k];
        EXPECT_EQ(frames[i], frms[k]);
        EXPECT_EQ(int(i), flags[k]);
        EXPECT_EQ(T(i + 1), ins[k]);
        EXPECT_EQ(T(10 * i), outs[k]);
        EXPECT_EQ(-T(i), targets.element(k, 1));
        EXPECT_EQ(frames[k], set.getFrms()[k]) << "the set keeps its order";
    }
}

TYPED_TEST(BlendingConstraintsTest, TextRoundTripAndEmptySet)
{
    using T = TypeParam;
    XBlendingConstraints<T> set;
    set.setSize(1, 2);
    set.setConstraint(0, 0, T(5), T(10), T(20), vectorOf<T>({T(1.5)}));
    set.setConstraint(1, 3, T(0), T(0), T(7), vectorOf<T>({T(-2)}));
    std::stringstream text;
    ASSERT_TRUE(set.write(text, "  "));
    EXPECT_EQ("  0 5 10 20 1.5\n  3 0 0 7 -2\n", text.str());

    XBlendingConstraints<T> back;
    back.setSize(1, 2);
    ASSERT_TRUE(back.read(text));
    EXPECT_EQ(3, back.getFlags()[1]);
    EXPECT_EQ(T(7), back.getFrms()[1]);
    EXPECT_EQ(T(1.5), back.getConstraints().element(0, 0));

    XBlendingConstraints<T> empty;
    empty.setSize(3, 0);
    std::stringstream none;
    EXPECT_TRUE(empty.write(none, "  "));
    // No constraints means no text, not even the indent, and reading from the exhausted stream
    // still succeeds because no record is due.
    EXPECT_EQ("", none.str());
    EXPECT_TRUE(empty.read(none));
    EXPECT_EQ(3u, empty.getDims());
}

} // namespace BlendingConstraintsTest
} // namespace KQXMotionFilter
