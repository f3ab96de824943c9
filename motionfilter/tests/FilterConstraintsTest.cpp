/*
 * Tests a set of filter constraints: sorting by frame, lookup, merging with data samples, and
 * text, and then the bit layout of the flags class. Several tests build their set with tagged(),
 * which derives every field from the constraint's index. tagsOf() recovers that index from the
 * flag and checks that the other fields still belong to it, so an ordering can be compared as a
 * plain list of indices. The merging test reads the same tags directly from the output arrays.
 */
#include "motionfilter/XFilterConstraintFlags.h"
#include "motionfilter/XFilterConstraints.h"

#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace KQXMotionFilter {
namespace FilterConstraintsTest {

using testutil::rowOf;
using testutil::vectorOf;

template <class T>
class FilterConstraintsTest : public ::testing::Test {
protected:
    /// Constraint i of the given frames carries flag 10 + i, argument 0.5 i,
    /// derivative order i, weight -(i + 1) and the value (i, 100 + i).
    static XFilterConstraints<T> tagged(const std::vector<T>& frames)
    {
        XFilterConstraints<T> set;
        set.setSize(2, static_cast<uint32_t>(frames.size()));
        for (uint32_t i = 0; i < frames.size(); ++i)
            set.setConstraint(i, 10 + int(i), T(0.5) * T(i), int(i), -T(i + 1), frames[i],
                              vectorOf<T>({T(i), T(100 + i)}));
        return set;
    }
    /// The original index of every constraint, read back from its tags.
    static std::vector<uint32_t> tagsOf(const XFilterConstraints<T>& set)
    {
        std::vector<uint32_t> tags;
        for (uint32_t k = 0; k < set.getNumConstraints(); ++k) {
            int flag, der;
            T arg, wt, frm;
            KQP::Vector<T> value(2);
            set.getConstraint(k, flag, arg, der, wt, frm, value);
            // Flag 12, for example, means index 2, so argument 1, derivative order 2, weight -3
            // and value (2, 102) must have come along.
            const auto i = static_cast<uint32_t>(flag - 10);
            EXPECT_EQ(T(0.5) * T(i), arg);
            EXPECT_EQ(int(i), der);
            EXPECT_EQ(-T(i + 1), wt);
            EXPECT_EQ(T(i), value[0]);
            EXPECT_EQ(T(100 + i), value[1]);
            tags.push_back(i);
        }
        return tags;
    }
};
TYPED_TEST_SUITE(FilterConstraintsTest, testutil::RealTypes);

TYPED_TEST(FilterConstraintsTest, SortingMovesEveryFieldWithItsFrame)
{
    using T = TypeParam;
    struct Case {
        std::vector<T> frames;
        std::vector<uint32_t> order;
    };
    // In the second case the first entry is exchanged with the last to bring frame 1 forward,
    // which leaves index 0 behind index 1 although both have frame 2. Equal frames by themselves
    // cause no exchange, as the third case requires.
    const Case cases[] = {
        {{T(3), T(1), T(2)}, {1, 2, 0}},
        {{T(2), T(2), T(1)}, {2, 1, 0}}, // the exchange sort is not stable
        {{T(1), T(1), T(1)}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        XFilterConstraints<T> set = this->tagged(c.frames);
        XFilterConstraints<T> sorted(set);
        sorted.sortConstraints();
        EXPECT_EQ(c.order, this->tagsOf(sorted));
        EXPECT_EQ(std::vector<uint32_t>({0, 1, 2}), this->tagsOf(set)) << "the copy is deep";

        // The overload with arrays writes the sorted fields out and leaves the set as it was.
        // Loading the arrays into a second set lets tagsOf() check them in the same way as the
        // sort in place.
        XFilterConstraints<T> out;
        out.setSize(2, 3);
        KQP::Vector<int> flags(3), ders(3);
        KQP::Vector<T> args(3), wts(3), frms(3);
        KQP::Matrix<T> values(3, 2);
        set.sortConstraints(flags, args, ders, wts, frms, values);
        out.setConstraints(flags, args, ders, wts, frms, values);
        EXPECT_EQ(c.order, this->tagsOf(out));
        EXPECT_EQ(std::vector<uint32_t>({0, 1, 2}), this->tagsOf(set)) << "the const sort leaves the set";
    }
}

TYPED_TEST(FilterConstraintsTest, FindingByFrameAndHardness)
{
    using T = TypeParam;
    XFilterConstraints<T> set = this->tagged({T(4), T(7), T(4), T(9)});
    EXPECT_EQ(0, set.findConstraint(T(4))) << "the first of two at one frame";
    EXPECT_EQ(1, set.findConstraint(T(7)));
    // A near miss is not a match: 7.001 must not find the constraint at 7.
    EXPECT_EQ(-1, set.findConstraint(T(7.001)));
    EXPECT_EQ(-1, set.findConstraint(T(5)));

    // Derivative orders 0, 0, 0, 1 with weights -1, 0, 2, -3.
    KQP::Vector<T> value = vectorOf<T>({T(0), T(0)});
    set.setConstraint(0, 0, T(0), 0, T(-1), T(4), value);
    set.setConstraint(1, 0, T(0), 0, T(0), T(7), value);
    set.setConstraint(2, 0, T(0), 0, T(2), T(4), value);
    set.setConstraint(3, 0, T(0), 1, T(-3), T(9), value);
    // Starts with seven entries of 99, so each query must shrink the vector to its own result,
    // down to no entries for order 2.
    KQP::Vector<int> hard(7, 99);
    // Only a negative weight makes a constraint hard, and the order must match as well. Weights 0
    // and 2 drop out here, and index 3 with weight -3 appears only when order 1 is asked for.
    set.findHardConstraints(0, hard);
    ASSERT_EQ(1u, hard.size());
    EXPECT_EQ(0, hard[0]);
    set.findHardConstraints(1, hard);
    ASSERT_EQ(1u, hard.size());
    EXPECT_EQ(3, hard[0]);
    set.findHardConstraints(2, hard);
    EXPECT_EQ(0u, hard.size());
}

TYPED_TEST(FilterConstraintsTest, MergingSamplesAndConstraints)
{
    using T = TypeParam;
    KQP::Matrix<T> data(11, 2);
    for (uint32_t s = 0; s < 11; ++s) {
        // The first column repeats the row number, so a sample can be recognised in the merged
        // output.
        data.element(s, 0) = T(s);
        data.element(s, 1) = T(-1);
    }
    struct Case {
        std::vector<T> frames;
        std::vector<int> layout; // sample s as s, constraint i as -(i + 1)
    };
    // At equal frames the constraint goes before the sample, as frame 5 shows. Frames outside the
    // samples' range are kept: for 12, -1 and 4.5 the second constraint leads, the third falls
    // between samples 4 and 5, and the first ends the list.
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{T(5)}, {0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, 10}},
        {{T(12), T(-1), T(4.5)}, {-2, 0, 1, 2, 3, 4, -3, 5, 6, 7, 8, 9, 10, -1}},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<uint32_t>(c.frames.size());
        XFilterConstraints<T> set = this->tagged(c.frames);
        // The output arrays need room for all samples and all constraints, as nothing is merged
        // into one entry even at equal frames.
        const uint32_t total = 11 + n;
        KQP::Vector<int> flags(total), ders(total);
        KQP::Vector<T> args(total), wts(total), frms(total);
        KQP::Matrix<T> values(total, 2);
        // Spreads the 11 samples over frames 0 to 10, one to a frame, and gives each of them flag
        // 7, weight 1 and derivative order 0. The constraints were tagged in the order given, so
        // the set does not have to be sorted beforehand.
        set.makeConstraints(data, T(0), T(10), 7, flags, args, ders, wts, frms, values);
        for (uint32_t k = 0; k < total; ++k) {
            const int item = c.layout[k];
            if (item >= 0) {
                EXPECT_EQ(7, flags[k]);
                EXPECT_EQ(T(1), wts[k]);
                EXPECT_EQ(0, ders[k]);
                EXPECT_EQ(T(item), frms[k]);
                EXPECT_EQ(T(item), values.element(k, 0));
            } else {
                // Undoes the layout's coding, so -3 is constraint 2. The offset of one keeps
                // constraint 0 distinct from sample 0.
                const int i = -item - 1;
                EXPECT_EQ(10 + i, flags[k]) << "output " << k;
                EXPECT_EQ(c.frames[i], frms[k]);
                EXPECT_EQ(T(100 + i), values.element(k, 1));
            }
        }
    }
}

TYPED_TEST(FilterConstraintsTest, SamplesAloneRunFromStartToEnd)
{
    using T = TypeParam;
    XFilterConstraints<T> none;
    KQP::Matrix<T> data = testutil::matrixOf<T>({{T(1)}, {T(2)}, {T(3)}});
    KQP::Vector<int> flags(3), ders(3);
    KQP::Vector<T> args(3), wts(3), frms(3);
    KQP::Matrix<T> values(3, 1);
    // The set was never sized and adds nothing, so three outputs are enough. Three samples from 10
    // to 20 are (20 - 10) / 2 = 5 frames apart.
    none.makeConstraints(data, T(10), T(20), 2, flags, args, ders, wts, frms, values);
    EXPECT_EQ(T(10), frms[0]);
    EXPECT_EQ(T(15), frms[1]);
    EXPECT_EQ(T(20), frms[2]);
    EXPECT_EQ(T(3), values.element(2, 0));
}

TYPED_TEST(FilterConstraintsTest, TextRoundTrip)
{
    using T = TypeParam;
    XFilterConstraints<T> set = this->tagged({T(2.5), T(-1)});
    std::stringstream text;
    ASSERT_TRUE(set.write(text, "    "));
    // A record holds flag, argument, derivative order, weight, frame and then the values. Records
    // keep the set's order, so frame 2.5 stays ahead of -1.
    EXPECT_EQ("    10 0 0 -1 2.5 0 100\n    11 0.5 1 -2 -1 1 101\n", text.str());
    XFilterConstraints<T> back;
    back.setSize(2, 2);
    ASSERT_TRUE(back.read(text));
    EXPECT_EQ(std::vector<uint32_t>({0, 1}), this->tagsOf(back));
    EXPECT_EQ(T(-1), back.getFrms()[1]);

    // The text stops before the second value of the first record.
    std::istringstream cut("10 0 0 -1 2.5 0");
    EXPECT_FALSE(back.read(cut)) << "a record short of its values";
}

TEST(FilterConstraintFlagsTest, BitsAndReplaceMode)
{
    // Sets the three single-bit flags. The mode sits above them, from bit 3: 5 * 8 = 0x28, and
    // with 0x7 that makes 0x2F.
    XFilterConstraintFlags flags(0x7);
    flags.setReplaceSegmentMode(5);
    EXPECT_EQ(0x2Fu, flags.getFlags());
    EXPECT_EQ(5u, flags.getReplaceSegmentMode());
    EXPECT_TRUE(flags.getCoordFrameFlag());
    EXPECT_TRUE(flags.getBeginLabelFlag());
    EXPECT_TRUE(flags.getEndLabelFlag());

    // The old mode must be cleared before the new one goes in: 2 * 8 + 7 = 0x17, whereas combining
    // the bits of 5 and 2 would leave mode 7.
    flags.setReplaceSegmentMode(2);
    EXPECT_EQ(0x17u, flags.getFlags());
    flags.setBeginLabelFlag(false);
    flags.setCoordFrameFlag(false);
    // What remains is mode 2 (0x10) and the end label's bit (0x4), so clearing two flags touches
    // neither.
    EXPECT_EQ(0x14u, flags.getFlags());
    EXPECT_FALSE(flags.getBeginLabelFlag());
    EXPECT_EQ(2u, flags.getReplaceSegmentMode());
    EXPECT_EQ(0u, XFilterConstraintFlags().getFlags());
}

} // namespace FilterConstraintsTest
} // namespace KQXMotionFilter
