#include "motionfilter/XMotionFilterStatus.h"

namespace KQXMotionFilter {

const char* XXPathExtractorStatus::message(eType code)
{
    switch (code) {
    case eSmoothingFailed:
        return "Failed to smooth path joint data: code = ";
    case eCurveFailed:
        return "Failed to compute pathCurve: Singular system";
    case eInvalidArcSpan:
        return "Failed to compute pathCurve: Invalid arcSpan";
    case eBadKnotInterval:
        return "Failed to compute pathCurve: Bad knot interval";
    case eTooFewFrames:
        return "Bad number of frame samples";
    case eSuccess:
        break;
    }
    return "";
}

const char* XXOrientationExtractorStatus::message(eType code)
{
    switch (code) {
    case eSmoothingFailed:
        return "Failed to smooth orientation data: code = ";
    case eCurveFailed:
        return "Failed to compute orientCurve: Singular system";
    case eInvalidWindowSpan:
        return "Failed to compute orientCurve: Invalid wndSpan";
    case eBadKnotInterval:
        return "Failed to compute orientCurve: Bad knot interval";
    case eTooFewFrames:
        return "Bad number of frame samples";
    case eSuccess:
        break;
    }
    return "";
}

const char* XXTimingExtractorStatus::message(eType code)
{
    switch (code) {
    case eSmoothingFailed:
        return "Failed to smooth timing data: code = ";
    case eCurveFailed:
        return "Failed to compute timingCurve: Singular system";
    case eInvalidWindowSpan:
        return "Failed to compute timingCurve: Invalid wndSpan";
    case eBadKnotInterval:
        return "Failed to compute timingCurve: Bad knot interval";
    case eTooFewFrames:
        return "Bad number of timing data frame samples";
    case eSuccess:
        break;
    }
    return "";
}

const char* XXSpatialSmootherStatus::message(eType code)
{
    switch (code) {
    case eFitFailed:
        return "XSpatialSmoother::filter() : solver.fail() : frame = ";
    case eSuccess:
    case eWindowSearchFailed:
    case eNotFiltered:
        break;
    }
    return "";
}

const char* XXTemporalSmootherStatus::message(eType) { return ""; }

} // namespace KQXMotionFilter
