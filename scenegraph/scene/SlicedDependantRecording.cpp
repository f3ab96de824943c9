#include "scenegraph/scene/SlicedDependantRecording.h"

#include "database/attributes/Attribute.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/RecordedDependantWalk.h"
#include "scenegraph/scene/RecordingVisitor.h"
#include "scenegraph/visitors/AttributeVisitor.h"

namespace sg {

/// A recording in progress: its buffers, the visitor writing into them and
/// the walk's place.
struct SlicedDependantRecording::Pending {
    /// Sized for `expectedSteps`: growing the buffers took a slice's time
    /// at a large scene's time.
    Pending(db::Attribute& from, std::size_t expectedSteps)
        : start(&from),
          version(RecordedWalk::structureVersion()),
          recorder(&RecordedDependantWalk::stepFactsOf, from.getDatabase(), buffers),
          walk(recorder, PausableWalk::Direction::Dependants)
    {
        buffers.steps.reserve(expectedSteps);
        buffers.entered.reserve(expectedSteps);
        walk.begin(&from);
    }

    db::Attribute* const start;
    /// The structure version the recording began at.
    const std::uint64_t version;
    RecordingVisitor::Buffers buffers;
    RecordingVisitor recorder;
    PausableWalk walk;
};

SlicedDependantRecording::SlicedDependantRecording() = default;

SlicedDependantRecording::~SlicedDependantRecording() = default;

bool SlicedDependantRecording::recordUntil(db::Attribute& start, std::chrono::steady_clock::time_point deadline)
{
    const std::uint64_t version = RecordedWalk::structureVersion();
    if (m_doneStart == &start && m_doneAt == version)
        return true;
    RecordedDependantWalk& recorded = AssignedUserdata::of(start).getRecordedWalk<RecordedDependantWalk>();
    if (recorded.isCurrent()) {
        m_pending.reset();
        return true;
    }
    // Recordings do not nest (RecordedWalk::isRecording).
    if (RecordedWalk::s_recording)
        return false;
    if (!m_pending || m_pending->start != &start || m_pending->version != version)
        m_pending = std::make_unique<Pending>(start, m_lastSteps);
    RecordedWalk::s_recording = true;
    const bool walked = m_pending->walk.runUntil(deadline);
    RecordedWalk::s_recording = false;
    // A slice that changed the structure leaves a recording that the next
    // one begins again.
    if (!walked || RecordedWalk::structureVersion() != version)
        return false;
    if (recorded.adopt(&start, m_pending->recorder, version))
        m_lastSteps = recorded.stepCount();
    m_pending.reset();
    m_doneStart = &start;
    m_doneAt = version;
    return true;
}

} // namespace sg
