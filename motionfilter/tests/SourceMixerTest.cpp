/*
 * Checks how a mixer combines several motion tracks into one by weight, and how it pulls a track
 * towards given values around given frames. The mixing tests build their input with mixerOf(),
 * whose tracks follow a formula simple enough to work out the result by hand; compute() then turns
 * the stored tracks and weights into the track that getWX() returns. Blending needs none of that
 * state: it edits the caller's track through a default-constructed mixer. The remaining tests
 * cover matching sources to a list of names and the text form.
 */
#include "motionfilter/XSourceMixer.h"

#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace KQXMotionFilter {
namespace SourceMixerTest {

using testutil::vectorOf;

// The test bodies reach these helpers through this->, because the fixture is a dependent base
// class there and an unqualified name would not be looked up in it.
template <class T>
class SourceMixerTest : public ::testing::Test {
protected:
    /// Source s of the mixer at frame r is (r + 10 s, 2 r, -s).
    static XSourceMixer<T> mixerOf(uint32_t frames, uint32_t sources)
    {
        XSourceMixer<T> mixer;
        mixer.setSize(frames, sources);
        for (uint32_t s = 0; s < sources; ++s) {
            KQP::Matrix<T> track(frames, 3);
            for (uint32_t r = 0; r < frames; ++r) {
                track.element(r, 0) = T(r + 10 * s);
                track.element(r, 1) = T(2 * r);
                // The conversion to T comes before the minus because s is unsigned: negating it
                // first would wrap, giving 4294967295 for source 1 instead of -1.
                track.element(r, 2) = -T(s);
            }
            mixer.setX(s, track);
        }
        return mixer;
    }
    /// The x column of the blend of one constraint with value (4, 0, 0)
    /// into a zero track of 21 rows.
    static std::vector<T> blendedColumn(T frame, T inDur, T outDur)
    {
        KQP::Matrix<T> track(21, 3, T(0));
        // blend() takes both durations before the frame, unlike this helper. All three arguments
        // have the same type, so a swap would still compile.
        XSourceMixer<T>().blend(track, vectorOf<T>({inDur}), vectorOf<T>({outDur}), vectorOf<T>({frame}),
                                testutil::matrixOf<T>({{T(4), T(0), T(0)}}));
        std::vector<T> column;
        for (uint32_t r = 0; r < 21; ++r)
            column.push_back(track.element(r, 0));
        return column;
    }
};
TYPED_TEST_SUITE(SourceMixerTest, testutil::RealTypes);

TYPED_TEST(SourceMixerTest, WeightsAndMix)
{
    using T = TypeParam;
    XSourceMixer<T> mixer = this->mixerOf(4, 2);
    EXPECT_FALSE(mixer.isEmpty());
    EXPECT_EQ(4u, mixer.getNumFrames());
    EXPECT_EQ(2u, mixer.getNumSources());
    // Weights are scaled to a sum of one: 1 / (1 + 3) = 0.25 and 3 / 4 = 0.75.
    mixer.setWeights(vectorOf<T>({T(1), T(3)}));
    EXPECT_EQ(T(0.25), mixer.getWeights()[0]);
    EXPECT_EQ(T(0.75), mixer.getWeights()[1]);

    mixer.setWeights(vectorOf<T>({T(2), T(2)}));
    mixer.compute();
    // With equal weights x is the mean of r and r + 10, y is the same in both sources, and z is
    // the mean of 0 and -1. These values are exact in binary, so plain equality holds.
    for (uint32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(T(r) + T(5), mixer.getWX().element(r, 0));
        EXPECT_EQ(T(2 * r), mixer.getWX().element(r, 1));
        EXPECT_EQ(T(-0.5), mixer.getWX().element(r, 2));
    }

    KQP::Matrix<T> second(4, 3);
    // The inputs survive compute(): source 1 at frame 3 still has x = 3 + 10 * 1.
    mixer.getX(1, second);
    EXPECT_EQ(T(13), second.element(3, 0));
}

TYPED_TEST(SourceMixerTest, OneSourceIsCopiedWhateverItsWeight)
{
    using T = TypeParam;
    XSourceMixer<T> mixer = this->mixerOf(3, 1);
    // read() keeps the weight as written and does not scale it to one. Multiplying by it would
    // shrink the track to a fifth, so compute() has to treat a single source as a copy.
    std::istringstream text("foot 0.2\n");
    ASSERT_TRUE(mixer.read(text));
    EXPECT_EQ("foot", mixer.getNames()[0]);
    EXPECT_EQ(T(0.2), mixer.getWeights()[0]);
    mixer.compute();
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_EQ(mixer.getX().element(r, c), mixer.getWX().element(r, c));
}

TYPED_TEST(SourceMixerTest, BlendingIntoATrack)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        T frame, inDur, outDur;
        std::vector<std::pair<uint32_t, T>> rows; // the rows that are not 0
    };
    // A row's weight falls linearly from 1 at the frame to 0 one duration away, so it receives 4 *
    // (1 - distance / duration). For frame 10.5 and an out duration of 2, row 11 is 0.5 away and
    // gets 3, row 12 is 1.5 away and gets 1. One ramp is enough to set the frame's own row, but
    // without durations, or with an out duration of 0.5, even row 10 stays 0.
    const Case cases[] = {
        {"out ramp", T(10), T(0), T(4), {{10, T(4)}, {11, T(3)}, {12, T(2)}, {13, T(1)}}},
        {"in ramp", T(10), T(4), T(0), {{7, T(1)}, {8, T(2)}, {9, T(3)}, {10, T(4)}}},
        {"both ramps", T(10), T(2), T(2), {{9, T(2)}, {10, T(4)}, {11, T(2)}}},
        {"no durations", T(10), T(0), T(0), {}},
        {"fractional frame, no durations", T(10.5), T(0), T(0), {}},
        {"fractional frame, out ramp only", T(10.5), T(0), T(2), {{11, T(3)}, {12, T(1)}}},
        {"out duration under a frame", T(10), T(0), T(0.5), {}},
        {"in ramp from before the track", T(1), T(4), T(0), {{0, T(3)}, {1, T(4)}}},
        {"out ramp past the track", T(19), T(0), T(4), {{19, T(4)}, {20, T(3)}}},
        // Frames outside the track touch only the rows inside it.
        {"beyond the last row", T(22), T(4), T(0), {{19, T(1)}, {20, T(2)}}},
        {"before the first row", T(-2), T(0), T(4), {{0, T(2)}, {1, T(1)}}},
        {"far outside", T(1e9), T(1), T(1), {}},
        {"far before", T(-1e9), T(1), T(1), {}},
    };
    for (const Case& c : cases) {
        // Comparing whole columns also catches writes to rows that a case does not list.
        std::vector<T> expected(21, T(0));
        for (const auto& [row, value] : c.rows)
            expected[row] = value;
        EXPECT_EQ(expected, this->blendedColumn(c.frame, c.inDur, c.outDur)) << c.name;
    }
}

TYPED_TEST(SourceMixerTest, LaterConstraintsBlendOverEarlierOnes)
{
    using T = TypeParam;
    KQP::Matrix<T> track(8, 3, T(0));
    XSourceMixer<T>().blend(track, vectorOf<T>({T(0), T(0)}), vectorOf<T>({T(2), T(2)}), vectorOf<T>({T(2), T(3)}),
                            testutil::matrixOf<T>({{T(4), T(0), T(0)}, {T(8), T(0), T(0)}}));
    // The first sets rows 2, 3 to 4, 2; the second row 3 to 8 and row 4 to
    // the mean of 8 and what was there.
    EXPECT_EQ(T(4), track.element(2, 0));
    // Weight 1 replaces the 2 left by the first constraint; adding would give 10.
    EXPECT_EQ(T(8), track.element(3, 0));
    EXPECT_EQ(T(4), track.element(4, 0));
}

TYPED_TEST(SourceMixerTest, FindingNames)
{
    XSourceMixer<TypeParam> mixer = this->mixerOf(2, 2);
    mixer.getNames() = {"leftFoot", "rightFoot"};
    // The odd size and value make either a resize or a write by a failed search visible.
    KQP::Vector<int> indices(1, 42);
    EXPECT_FALSE(mixer.findNamesIn({}, indices));
    EXPECT_EQ(1u, indices.size());
    EXPECT_EQ(42, indices[0]) << "left unchanged";

    // Entry i is the position of source i's name in the given list, so the order follows the
    // sources: leftFoot is at 2, rightFoot at 1. Success also resizes the vector to the number of
    // sources.
    EXPECT_TRUE(mixer.findNamesIn({"hips", "rightFoot", "leftFoot"}, indices));
    ASSERT_EQ(2u, indices.size());
    EXPECT_EQ(2, indices[0]);
    EXPECT_EQ(1, indices[1]);

    EXPECT_FALSE(mixer.findNamesIn({"hips", "RightFoot", "leftFoot"}, indices)) << "names match exactly";
    EXPECT_EQ(2, indices[0]);
    // A list shorter than the set of sources can still succeed: its one name is found, although
    // leftFoot is absent from it.
    EXPECT_TRUE(mixer.findNamesIn({"rightFoot"}, indices)) << "one of one";

    XSourceMixer<TypeParam> unnamed;
    EXPECT_FALSE(unnamed.findNamesIn({"hips"}, indices));
}

TYPED_TEST(SourceMixerTest, TextRoundTrip)
{
    using T = TypeParam;
    XSourceMixer<T> mixer = this->mixerOf(2, 2);
    mixer.getNames() = {"leftFoot", "rightFoot"};
    mixer.setWeights(vectorOf<T>({T(1), T(1)}));
    std::stringstream text;
    ASSERT_TRUE(mixer.write(text, "    "));
    EXPECT_EQ("    leftFoot 0.5\n    rightFoot 0.5\n", text.str());
    XSourceMixer<T> back;
    // The text carries no source count, so the reading mixer must be sized first.
    back.setSize(2, 2);
    ASSERT_TRUE(back.read(text));
    EXPECT_EQ(mixer.getNames(), back.getNames());
    EXPECT_EQ(T(0.5), back.getWeights()[1]);

    // The second source has a name but no weight, which fails the read.
    std::istringstream cut("leftFoot 0.5\nrightFoot");
    EXPECT_FALSE(back.read(cut));
}

} // namespace SourceMixerTest
} // namespace KQXMotionFilter
