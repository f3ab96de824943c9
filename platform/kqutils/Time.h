#pragma once
/// \file
/// KQutils::Time: the named video and film frame rates, in frames per
/// second, one definition for the whole program. They are exact doubles
/// meant to be compared exactly (a rate equal to NTSC is the NTSC rate).

namespace KQutils::Time {

/// NTSC video: 30000 / 1001 (about 29.97) frames per second.
inline constexpr double NTSC = 30000.0 / 1001.0;
/// PAL video.
inline constexpr double PAL = 25.0;
/// Film.
inline constexpr double FILM = 24.0;

} // namespace KQutils::Time
