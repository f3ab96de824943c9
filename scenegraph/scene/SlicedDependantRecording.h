#pragma once
/// \file
/// sg::SlicedDependantRecording: the recording of the walk down from one
/// attribute (RecordedDependantWalk) made ahead of its use, a slice at a
/// time, while the owner's program goes on between the slices.
///
/// The walk from a scene's time reaches every animated attribute and what
/// it feeds (100 rigs of 60 joints: over a million steps); recorded by the
/// first time write of playback, it was the most of the pause on pressing
/// Play. Made here while the user edits, it is whole before Play, and that
/// write replays it.
///
/// A slice goes on from where the last one stopped while the start and the
/// structure version (RecordedWalk::structureVersion) are the ones the
/// recording began at; otherwise it begins afresh, so that a structure
/// change between two slices, or made by one, is taken into the recording.
/// The steps are written into buffers of its own, so that the recordings
/// made between slices (the walks of the user's edits) leave them alone;
/// the recording becomes the start's own only once it is whole, and
/// nothing else is changed before: finding relations fills records, as any
/// walk does. One thread, like every database.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace db {
class Attribute;
}

namespace sg {

class SlicedDependantRecording {
public:
    SlicedDependantRecording();
    ~SlicedDependantRecording();
    SlicedDependantRecording(const SlicedDependantRecording&) = delete;
    SlicedDependantRecording& operator=(const SlicedDependantRecording&) = delete;

    /// Records the walk down from `start` until `deadline`, going on with
    /// the recording the last call left when it can, and once whole makes
    /// it the recording of `start`'s dependant walk. True when there is
    /// nothing left to do at the current structure version: the walk is
    /// recorded, or found too large to keep. A slice takes at least a run
    /// of steps, and past the deadline at most one more run, or the
    /// handing over of a whole recording.
    bool recordUntil(db::Attribute& start, std::chrono::steady_clock::time_point deadline);

private:
    struct Pending;

    std::unique_ptr<Pending> m_pending;
    /// The start and the structure version of the last recording handed
    /// over, kept or not.
    const db::Attribute* m_doneStart = nullptr;
    std::uint64_t m_doneAt = 0;
    /// The steps of the last recording kept: the next one, after a change
    /// of the structure, is sized for as many.
    std::size_t m_lastSteps = 0;
};

} // namespace sg
