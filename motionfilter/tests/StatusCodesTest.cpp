/*
 * Pins the numbers and message texts of the motion filter's status types, so that a reordered
 * enumerator or a reworded message fails here. The first table compares texts, the second compares
 * enumerators with plain integers. Numbers are meaningful only together with their type, since the
 * same value stands for different outcomes in different stages.
 */
#include "motionfilter/XMotionFilterStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace KQXMotionFilter {
namespace StatusCodesTest {

TEST(StatusCodesTest, EveryCodeHasItsMessage)
{
    using Path = XXPathExtractorStatus;
    using Orient = XXOrientationExtractorStatus;
    using Timing = XXTimingExtractorStatus;
    using Spatial = XXSpatialSmootherStatus;
    using Temporal = XXTemporalSmootherStatus;
    // Holding the message as std::string makes the comparison one of content; two C string
    // pointers would be compared by address. The type and code fields serve only to label a
    // failure, so a wrong number in this table goes unnoticed.
    struct Case {
        const char* type;
        int code;
        std::string message;
        std::string expected;
    };
    // One code can have several texts: path code 2 has its general message and two constants for
    // particular causes. Texts ending in "code = ", "frame = " or "i = " are prefixes to which a
    // number is appended, as in "frame = 6", so their trailing space is part of the contract.
    // Spatial code 2 is covered by its two search constants, one for each bound. The temporal
    // codes have empty texts even for a failed fit, so an empty message does not imply success.
    const Case cases[] = {
        {"path", 0, Path::message(Path::eSuccess), ""},
        {"path", 1, Path::message(Path::eSmoothingFailed), "Failed to smooth path joint data: code = "},
        {"path", 2, Path::message(Path::eCurveFailed), "Failed to compute pathCurve: Singular system"},
        {"path", 2, Path::kZeroLengthPath, "Zero length root path detected"},
        {"path", 2, Path::kSegmentFailed, "Failed to compute curve"},
        {"path", 3, Path::message(Path::eInvalidArcSpan), "Failed to compute pathCurve: Invalid arcSpan"},
        {"path", 4, Path::message(Path::eBadKnotInterval), "Failed to compute pathCurve: Bad knot interval"},
        {"path", 4, Path::kSegmentBadKnotInterval, "Failed to compute curve: Bad knot interval"},
        {"path", 5, Path::message(Path::eTooFewFrames), "Bad number of frame samples"},
        {"orientation", 0, Orient::message(Orient::eSuccess), ""},
        {"orientation", 1, Orient::message(Orient::eSmoothingFailed), "Failed to smooth orientation data: code = "},
        {"orientation", 2, Orient::message(Orient::eCurveFailed), "Failed to compute orientCurve: Singular system"},
        {"orientation", 3, Orient::message(Orient::eInvalidWindowSpan), "Failed to compute orientCurve: Invalid wndSpan"},
        {"orientation", 4, Orient::message(Orient::eBadKnotInterval),
         "Failed to compute orientCurve: Bad knot interval"},
        {"orientation", 5, Orient::message(Orient::eTooFewFrames), "Bad number of frame samples"},
        {"timing", 0, Timing::message(Timing::eSuccess), ""},
        {"timing", 1, Timing::message(Timing::eSmoothingFailed), "Failed to smooth timing data: code = "},
        {"timing", 2, Timing::message(Timing::eCurveFailed), "Failed to compute timingCurve: Singular system"},
        {"timing", 2, Timing::kSegmentFailed, "Failed to compute curve"},
        {"timing", 3, Timing::message(Timing::eInvalidWindowSpan), "Failed to compute timingCurve: Invalid wndSpan"},
        {"timing", 4, Timing::message(Timing::eBadKnotInterval), "Failed to compute timingCurve: Bad knot interval"},
        {"timing", 4, Timing::kSegmentBadKnotInterval, "Failed to compute curve: Bad knot interval"},
        {"timing", 5, Timing::message(Timing::eTooFewFrames), "Bad number of timing data frame samples"},
        {"spatial", 0, Spatial::message(Spatial::eSuccess), ""},
        {"spatial", 1, Spatial::message(Spatial::eFitFailed), "XSpatialSmoother::filter() : solver.fail() : frame = "},
        {"spatial", 2, Spatial::kLeftSearchFailed, "XSpatialSmoother::filter() : !findLeft(i, left) : i = "},
        {"spatial", 2, Spatial::kRightSearchFailed, "XSpatialSmoother::filter() : !findRight(i, right) : i = "},
        {"spatial", 3, Spatial::message(Spatial::eNotFiltered), ""},
        {"temporal", 0, Temporal::message(Temporal::eSuccess), ""},
        {"temporal", 1, Temporal::message(Temporal::eFitFailed), ""},
        {"temporal", 2, Temporal::message(Temporal::eNotFiltered), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.message) << c.type << " code " << c.code;

    // Enumerators of different types convert implicitly to int here, which lets one table hold
    // them all; scoped enums would not compile in it.
    struct Code {
        int value;
        int expected;
    };
    // Too few frames is 5 in all three extractors, the same number as eNoData in the overall
    // status. eNotFiltered differs between the smoothers: 3 for the spatial one, whose code 2 is a
    // failed window search, but 2 for the temporal one. Code that handles both must therefore
    // compare by name, not by number.
    const Code codes[] = {
        {XMotionFilterStatus::eSuccess, 0},
        {XMotionFilterStatus::ePathExtractionFailed, 1},
        {XMotionFilterStatus::eOrientationExtractionFailed, 2},
        {XMotionFilterStatus::eTimingExtractionFailed, 3},
        {XMotionFilterStatus::eTrajectoryGenerationFailed, 4},
        {XMotionFilterStatus::eNoData, 5},
        {Path::eTooFewFrames, 5},
        {Orient::eTooFewFrames, 5},
        {Timing::eTooFewFrames, 5},
        {Spatial::eWindowSearchFailed, 2},
        {Spatial::eNotFiltered, 3},
        {Temporal::eNotFiltered, 2},
    };
    for (const Code& c : codes)
        EXPECT_EQ(c.expected, c.value);
}

} // namespace StatusCodesTest
} // namespace KQXMotionFilter
