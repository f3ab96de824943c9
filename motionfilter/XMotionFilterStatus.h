#pragma once
/// \file
/// The status types of the motion filter's stages. Each stage returns its
/// outcome as a code of its own type and keeps it; 0 is success and every
/// other code a failure. A type is an empty class that scopes its
/// enumeration, with message() giving the one line the stage writes to
/// standard error for a code (empty for success and for codes without a
/// message). Where the stage appends a value (a smoother's code, a frame
/// index), message() is the text before it. Lines that a stage writes only in
/// a particular case of a code are named constants of the type.

namespace KQXMotionFilter {

/// The pipeline's result; its stages' messages are their own.
class XMotionFilterStatus {
public:
    enum eType {
        eSuccess = 0,
        ePathExtractionFailed = 1,
        eOrientationExtractionFailed = 2,
        eTimingExtractionFailed = 3,
        eTrajectoryGenerationFailed = 4,
        eNoData = 5,
    };
};

class XXPathExtractorStatus {
public:
    enum eType {
        eSuccess = 0,
        eSmoothingFailed = 1,
        eCurveFailed = 2,
        eInvalidArcSpan = 3,
        eBadKnotInterval = 4,
        eTooFewFrames = 5,
    };
    /// The line of a failed fit of the whole path (the smoother's code follows
    /// for eSmoothingFailed).
    static const char* message(eType code);
    /// eCurveFailed when the path has no length.
    static constexpr const char* kZeroLengthPath = "Zero length root path detected";
    /// eCurveFailed and eBadKnotInterval for a replaced segment.
    static constexpr const char* kSegmentFailed = "Failed to compute curve";
    static constexpr const char* kSegmentBadKnotInterval = "Failed to compute curve: Bad knot interval";
};

class XXOrientationExtractorStatus {
public:
    enum eType {
        eSuccess = 0,
        eSmoothingFailed = 1,
        eCurveFailed = 2,
        eInvalidWindowSpan = 3,
        eBadKnotInterval = 4,
        eTooFewFrames = 5,
    };
    /// The line of a failure (the smoother's code follows for eSmoothingFailed).
    static const char* message(eType code);
};

class XXTimingExtractorStatus {
public:
    enum eType {
        eSuccess = 0,
        eSmoothingFailed = 1,
        eCurveFailed = 2,
        eInvalidWindowSpan = 3,
        eBadKnotInterval = 4,
        eTooFewFrames = 5,
    };
    /// The line of a failed fit of the whole timing curve (the smoother's code
    /// follows for eSmoothingFailed).
    static const char* message(eType code);
    /// eCurveFailed and eBadKnotInterval for a replaced segment.
    static constexpr const char* kSegmentFailed = XXPathExtractorStatus::kSegmentFailed;
    static constexpr const char* kSegmentBadKnotInterval = XXPathExtractorStatus::kSegmentBadKnotInterval;
};

class XXSpatialSmootherStatus {
public:
    enum eType {
        eSuccess = 0,
        eFitFailed = 1,
        eWindowSearchFailed = 2,
        eNotFiltered = 3,
    };
    /// The line of a failed fit; the frame index follows. The window search
    /// has a line per side (kLeftSearchFailed, kRightSearchFailed), so
    /// message() is empty for eWindowSearchFailed.
    static const char* message(eType code);
    /// Followed by the frame index, ", left = " and the left bound.
    static constexpr const char* kLeftSearchFailed = "XSpatialSmoother::filter() : !findLeft(i, left) : i = ";
    /// Followed by the frame index, ", right = " and the right bound.
    static constexpr const char* kRightSearchFailed = "XSpatialSmoother::filter() : !findRight(i, right) : i = ";
};

class XXTemporalSmootherStatus {
public:
    enum eType {
        eSuccess = 0,
        eFitFailed = 1,
        eNotFiltered = 2,
    };
    /// No code of the temporal smoother writes a line: always empty.
    static const char* message(eType code);
};

} // namespace KQXMotionFilter
