/*
 * Tests how an extractor base writes and reads its two constraint blocks, what setSize resets, and
 * how frames turn into curve parameters and curve values. The text tests share one small
 * extractor, and a reader is sized like the writer's sets beforehand because the number of records
 * is not in the text. Refused texts are checked by their exact message on standard error. The
 * curve tests install a map from frames to parameters, swap in a curve, and evaluate it through
 * that map or straight at its knots.
 */
#include "motionfilter/XExtractorBase.h"

#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace KQXMotionFilter {
namespace ExtractorBaseTest {

using testutil::CapturedStderr;
using testutil::vectorOf;

// The angle set in example() is 0.785398163; the stream's six significant digits shorten it to
// 0.785398, so a value read back can only be compared with a tolerance.
const char* const kExample = "CONSTRAINTS\n"
                             "{\n"
                             "  1 0 0 -1 50 0.785398\n"
                             "}\n"
                             "\n"
                             "BLEND_CONSTRAINTS\n"
                             "{\n"
                             "  0 5 10 20 1.5\n"
                             "}\n";

template <class T>
class ExtractorBaseTest : public ::testing::Test {
protected:
    /// A one-dimensional extractor sized for one constraint of each kind.
    static XExtractorBase<T> sizedForExample()
    {
        XExtractorBase<T> extractor(1);
        extractor.setSize(100, 1, 1);
        return extractor;
    }
    // Fills one record of each kind so that writing gives kExample. The arguments after the index
    // stand in the same order as the numbers in the text.
    static XExtractorBase<T> example()
    {
        XExtractorBase<T> extractor = sizedForExample();
        extractor.getConstraints().setConstraint(0, 1, T(0), 0, T(-1), T(50), vectorOf<T>({T(0.785398163)}));
        extractor.getBlendConstraints().setConstraint(0, 0, T(5), T(10), T(20), vectorOf<T>({T(1.5)}));
        return extractor;
    }
};
TYPED_TEST_SUITE(ExtractorBaseTest, testutil::RealTypes);

TYPED_TEST(ExtractorBaseTest, ExampleIsWrittenByteForByteAndReadsBack)
{
    using T = TypeParam;
    std::stringstream text;
    // The fixture is a dependent base class in a typed test, so its members are found only through
    // this->.
    ASSERT_TRUE(this->example().write(text, ""));
    EXPECT_EQ(kExample, text.str());

    XExtractorBase<T> back = this->sizedForExample();
    ASSERT_TRUE(back.read(text));
    EXPECT_EQ(T(50), back.getConstraints().getFrms()[0]);
    EXPECT_EQ(T(-1), back.getConstraints().getWts()[0]);
    EXPECT_NEAR(0.785398, back.getConstraints().getConstraints().element(0, 0), 1e-6);
    EXPECT_EQ(T(10), back.getBlendConstraints().getOutDur()[0]);
    EXPECT_EQ(T(1.5), back.getBlendConstraints().getConstraints().element(0, 0));

    std::stringstream indented;
    ASSERT_TRUE(this->example().write(indented, "\t"));
    // The prefix goes before keys and braces alike, and records get two further spaces after it.
    EXPECT_EQ(0u, indented.str().find("\tCONSTRAINTS\n\t{\n\t  1 0 0"));
}

TYPED_TEST(ExtractorBaseTest, ReadingTable)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::string error;
    };
    // Any white space separates tokens, but keys must match in case. A number that runs up to the
    // end of the text is refused as a bad record; with a newline after it the record is accepted,
    // and the failure moves on to the brace, reported with an empty token. The extra record fails
    // at its first number, 1, because the set is sized for one record and a closing brace is due
    // there.
    const Case cases[] = {
        {"tabs, blank lines, split key and value",
         "\n\tCONSTRAINTS {\n1\n0 0\t-1 50\n\n 0.785398 }\n\nBLEND_CONSTRAINTS\n\n{ 0 5 10 20\n1.5 }\n", true, ""},
        {"key in lower case", "constraints\n{\n", false,
         "XExtractorBase.read(): Bad token - expecting CONSTRAINTS found constraints\n"},
        {"missing brace", "CONSTRAINTS\n  1 0 0 -1 50 0.785398\n", false,
         "XExtractorBase.read(): Bad token - expecting { found 1\n"},
        {"record cut short", "CONSTRAINTS\n{\n  1 0 0 -1 }\n", false,
         "XExtractorBase.read(): Failed to read constraints\n"},
        {"last value ends the text",
         "CONSTRAINTS\n{\n  1 0 0 -1 50 0.785398\n}\n\nBLEND_CONSTRAINTS\n{\n  0 5 10 20 1.5", false,
         "XExtractorBase.read(): Failed to read blending constraints\n"},
        {"closing brace missing at the end",
         "CONSTRAINTS\n{\n  1 0 0 -1 50 0.785398\n}\n\nBLEND_CONSTRAINTS\n{\n  0 5 10 20 1.5\n", false,
         "XExtractorBase.read(): Bad token - expecting } found \n"},
        {"an extra record", std::string(kExample).insert(std::string(kExample).find('}'), "  1 0 0 -1 60 1\n"), false,
         "XExtractorBase.read(): Bad token - expecting } found 1\n"},
    };
    for (const Case& c : cases) {
        // A new extractor for each case keeps values left by an earlier read from satisfying a
        // later check.
        XExtractorBase<TypeParam> extractor = this->sizedForExample();
        std::istringstream in(c.text);
        // The capture has to start before the read, which is when the message is written. An
        // accepted text must leave it empty.
        CapturedStderr err;
        EXPECT_EQ(c.ok, extractor.read(in)) << c.name;
        EXPECT_EQ(c.error, err.text()) << c.name;
        if (c.ok) {
            // This is the last number in the text, so finding 1.5 here shows that all the fields
            // before it were taken in step.
            EXPECT_EQ(TypeParam(1.5), extractor.getBlendConstraints().getConstraints().element(0, 0)) << c.name;
        }
    }
}

TYPED_TEST(ExtractorBaseTest, EmptySetsWriteTheLayoutAndReadBack)
{
    XExtractorBase<TypeParam> extractor(3);
    extractor.setSize(10, 0, 0);
    std::stringstream text;
    ASSERT_TRUE(extractor.write(text, ""));
    EXPECT_EQ("CONSTRAINTS\n{\n}\n\nBLEND_CONSTRAINTS\n{\n}\n", text.str());
    XExtractorBase<TypeParam> back(3);
    // The frame count differs from the writer's 10 on purpose: it is not part of the text, so it
    // must not matter to the reader.
    back.setSize(4, 0, 0);
    EXPECT_TRUE(back.read(text));
}

TYPED_TEST(ExtractorBaseTest, SetSizeResetsCurveRangeAndSets)
{
    using T = TypeParam;
    XExtractorBase<T> extractor = this->example();
    // Moves the start away from 0 so that the reset can be seen. With 100 frames the range becomes
    // 0 to 99, the last frame's index.
    extractor.setStartFrame(T(5));
    extractor.setSize(100, 0, 0);
    EXPECT_EQ(T(0), extractor.getStartFrame());
    EXPECT_EQ(T(99), extractor.getEndFrame());
    EXPECT_EQ(100u, extractor.getNumFrames());
    EXPECT_EQ(0u, extractor.getNumConstraints());
    EXPECT_EQ(1u, extractor.getConstraints().getDims());
    EXPECT_EQ(0u, extractor.getNumBlendConstraints());
    EXPECT_EQ(1u, extractor.getBlendConstraints().getDims());
    // Order 4 is a cubic. The dimension comes from the constructor, as setSize is given none.
    EXPECT_EQ(4u, extractor.getCurve().getOrder());
    EXPECT_EQ(1u, extractor.getCurve().getDims());
    EXPECT_EQ(0u, extractor.getCurve().getKnots().size());
    EXPECT_EQ(0u, extractor.getNumCurveBreaks());
}

TYPED_TEST(ExtractorBaseTest, FramesToCurveParameters)
{
    using T = TypeParam;
    XExtractorBase<T> uniform(1);
    uniform.setSize(11, 0, 0);
    KQP::Vector<T> map(11);
    map.setLinearRange(T(0), T(1));
    uniform.setCurveMap(map);
    XExtractorBase<T> uneven(1);
    uneven.setSize(4, 0, 0);
    uneven.setCurveMap(vectorOf<T>({T(0), T(0.1), T(0.5), T(1)}));

    struct Case {
        const XExtractorBase<T>* extractor;
        T frame;
        T parameter;
    };
    // Frame 2.5 lies halfway between the uniform map's 0.2 and 0.3. On the uneven map frame 1.5
    // lies halfway between 0.1 and 0.5, which gives 0.3. The frames of size 1e9 must not be used
    // as an index into the eleven entries.
    const Case cases[] = {
        {&uniform, T(2.5), T(0.25)}, {&uniform, T(0), T(0)},       {&uniform, T(10), T(1)},
        {&uniform, T(-0.5), T(-0.05)}, {&uniform, T(10.5), T(1)},  {&uneven, T(1.5), T(0.3)},
        // Beyond one frame step the map is not left: the first interval
        // extends, the last value holds.
        {&uniform, T(-3), T(-0.3)},  {&uniform, T(1e9), T(1)},     {&uniform, T(-1e9), T(-1e8)},
    };
    KQP::Vector<T> frames(9);
    for (uint32_t k = 0; k < 9; ++k) {
        const Case& c = cases[k];
        // The relative part of the tolerance serves the parameter -1e8, where neighbouring 32-bit
        // floats are 8 apart; the absolute part serves parameters at or near 0.
        EXPECT_NEAR(c.parameter, c.extractor->curveFrameToParam(c.frame), std::abs(c.parameter) * 1e-6 + 1e-6)
            << "frame " << c.frame;
        frames[k] = c.frame;
    }
    // This overload replaces each frame in the vector by its parameter. All nine now go through
    // the uniform map, so entry 5, listed above for the uneven one, would become 0.15 and is not
    // compared.
    uniform.curveFrameToParam(frames);
    EXPECT_NEAR(T(0.25), frames[0], 1e-6);
    EXPECT_NEAR(T(-0.05), frames[3], 1e-6);
    EXPECT_EQ(T(1), frames[7]);
}

TYPED_TEST(ExtractorBaseTest, CurveEvaluatedAtFramesAndKnots)
{
    using T = TypeParam;
    // A straight cubic from 0 to 3 over the parameters 0 .. 1 on frames 0 .. 4.
    XExtractorBase<T> extractor(1);
    extractor.setSize(5, 0, 0);
    KQP::Vector<T> map(5);
    map.setLinearRange(T(0), T(1));
    extractor.setCurveMap(map);
    KQP::BSplineCurve<T> line(4, 1, 4);
    line.setUniformKnots(T(0), T(1));
    line.setLinearControlPoints(vectorOf<T>({T(0)}), vectorOf<T>({T(3)}));
    extractor.getCurve().swap(line);

    KQP::Matrix<T> atFrames(5, 1), slopes(5, 1), atKnots(2, 1), knotSlopes(2, 1), atGiven(2, 1);
    extractor.curvePositionAtFrames(atFrames);
    extractor.curveDirectionAtFrames(slopes);
    extractor.curvePositionAtKnots(atKnots);
    extractor.curveDirectionAtKnots(knotSlopes);
    extractor.curvePositionAtFrames(vectorOf<T>({T(2), T(3.5)}), atGiven);
    // Frame f has parameter f / 4 and the line is 3 times the parameter, hence 0.75 f. The slope
    // is 3 and not 0.75 because the derivative is taken by the curve parameter, not by the frame.
    for (uint32_t f = 0; f < 5; ++f) {
        EXPECT_NEAR(T(0.75) * T(f), atFrames.element(f, 0), 1e-5);
        EXPECT_NEAR(T(3), slopes.element(f, 0), 1e-4);
    }
    EXPECT_NEAR(T(0), atKnots.element(0, 0), 1e-6);
    EXPECT_NEAR(T(3), atKnots.element(1, 0), 1e-5);
    EXPECT_NEAR(T(3), knotSlopes.element(1, 0), 1e-4);
    // Given frames need not be whole: frame 2 maps to 0.5 and so to 1.5, frame 3.5 maps to 0.875
    // and so to 2.625.
    EXPECT_NEAR(T(1.5), atGiven.element(0, 0), 1e-5);
    EXPECT_NEAR(T(2.625), atGiven.element(1, 0), 1e-5);

    XExtractorBase<T> copy(1);
    copy.setSize(5, 0, 0);
    KQP::BSplineCurve<T> sized(4, 1, 4);
    // Gives the target a curve of the same shape but without the line's control points, so the
    // value after the assignment must come from the source. At frame 3 that is 3 * 0.75 = 2.25.
    copy.getCurve().swap(sized);
    copy = extractor;
    copy.curvePositionAtFrames(atFrames);
    EXPECT_NEAR(T(2.25), atFrames.element(3, 0), 1e-5) << "assignment copies the curve's values";
}

} // namespace ExtractorBaseTest
} // namespace KQXMotionFilter
