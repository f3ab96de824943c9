#pragma once
// The walk that the motion filter's benchmarks run on.

#include "numerics/dense/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace KQXMotionFilter::bench {

/// The heading of the walk at time t (seconds): a slow turn back and forth.
inline double walkingHeading(double t) { return 0.3 * std::sin(0.05 * t); }

/// A walk at 1.4 m/s sampled at 30 frames per second: forward along z, the
/// root swaying sideways once per stride by side, with a slow turn. With
/// side = +1 or -1 the track is that of a foot 0.1 to the left or right,
/// lifted in its own half of the stride.
inline KQP::Matrix<double> walkingTrack(uint32_t frames, double side = 0.0)
{
    KQP::Matrix<double> track(frames, 3);
    double x = 0.0;
    double z = 0.0;
    for (uint32_t r = 0; r < frames; ++r) {
        const double t = r / 30.0;
        const double heading = walkingHeading(t);
        const double step = 1.4 / 30.0 * (1.0 + 0.15 * std::sin(4.0 * M_PI * t));
        x += step * std::sin(heading);
        z += step * std::cos(heading);
        const double sway = 0.04 * std::sin(2.0 * M_PI * t) + 0.1 * side;
        track.element(r, 0) = x + sway * std::cos(heading);
        track.element(r, 1) = side == 0.0 ? 0.0 : 0.05 * std::max(0.0, side * std::sin(2.0 * M_PI * t));
        track.element(r, 2) = z - sway * std::sin(heading);
    }
    return track;
}

} // namespace KQXMotionFilter::bench
