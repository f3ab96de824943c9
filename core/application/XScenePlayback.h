#pragma once
/// \file
/// The scene modes and the playback clock of a scene document (the members
/// themselves are XScene's, implemented in XScenePlayback.cpp).
///
/// Playback follows the wall clock from the moment it started: every main
/// loop tick sets the scene time to the play start time plus the elapsed
/// time, brought into the playback range by whole ranges, and commits it as
/// a transient change of the change block that stays open while playing. So
/// playback neither drifts nor depends on the tick rate. After each tick's
/// commit, what the redraw will read (XFrameReads.h) is brought up to date
/// in one flat schedule the scene keeps while it plays. The clock is the
/// system's millisecond clock as an unsigned 32-bit count that wraps; the
/// elapsed time is an unsigned difference, correct across one wrap. Tests
/// give a scene a clock of their own.

#include <cstdint>
#include <functional>

namespace KQX {

/// The mode a scene is in; stored as a 32-bit integer and not saved.
enum XSceneMode : std::int32_t {
    InteractiveMode = 0,    ///< editing; the default
    PlayingForwardMode = 1, ///< playing forward in real time
    PlayingReverseMode = 2, ///< playing backward in real time
    SimulationMode = 3,     ///< a physics simulation drives the scene
    ReadOnlyMode = 4,       ///< nothing may be edited
};

/// A millisecond clock: unsigned 32 bits that wrap around.
using PlaybackClock = std::function<std::uint32_t()>;

/// The system's millisecond clock (the monotonic clock, cut to 32 bits).
std::uint32_t MultimediaTime();

} // namespace KQX
