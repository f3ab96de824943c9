/*
 * Decides whether a dependency walk is worth keeping as a recording, and makes that recording.
 * noteRun tells a first run at the current structure version from a repeated one; recordSteps then
 * sends a fresh walk through a RecordingVisitor, and keepRecorded accepts or drops the result. The
 * versions, budget count, open-entry stack and recording flag are static, so all recordings share
 * them without locking.
 */
#include "scenegraph/scene/RecordedWalk.h"

#include "database/attributes/Attribute.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/RecordingVisitor.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <algorithm>
#include <utility>

namespace sg {

// Starts at 1 because 0 in a recording's version fields means none.
std::uint64_t RecordedWalk::s_structureVersion = 1;
std::uint64_t RecordedWalk::s_sourceEpoch = 1;
std::size_t RecordedWalk::s_keptSteps = 0;
std::size_t RecordedWalk::s_keptStepsBudget = RecordedWalk::DefaultKeptStepsBudget;
std::uint64_t RecordedWalk::s_keptAtVersion = 0;
RecordedWalk::OpenAttributes RecordedWalk::s_open;
bool RecordedWalk::s_recording = false;

void RecordedWalk::OpenAttributes::grow(std::size_t capacity)
{
    // At least doubles: with capacity 8 and 6 in use, a claim of 5 asks for 11 and gets 16.
    // Entries keep their indices but move in memory.
    capacity = std::max(2 * m_capacity, capacity);
    auto entries = std::make_unique_for_overwrite<db::Attribute*[]>(capacity);
    std::copy(m_entries.get(), m_entries.get() + m_used, entries.get());
    m_entries = std::move(entries);
    m_capacity = capacity;
}

namespace {

/// Holds `flag` set for its lifetime.
class RecordingFlagScope {
public:
    explicit RecordingFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RecordingFlagScope() { m_flag = false; }
    RecordingFlagScope(const RecordingFlagScope&) = delete;
    RecordingFlagScope& operator=(const RecordingFlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

bool RecordedWalk::keepWithinBudget(std::size_t steps, std::uint64_t version, bool unbudgeted)
{
    if (s_keptAtVersion != version) {
        s_keptAtVersion = version;
        s_keptSteps = 0;
    }
    if (unbudgeted)
        return true;
    // The first test keeps the unsigned subtraction from wrapping when the budget was lowered
    // below the count. With budget 100 and 90 kept, 10 more steps fit and 11 do not.
    if (s_keptSteps > s_keptStepsBudget || steps > s_keptStepsBudget - s_keptSteps)
        return false;
    s_keptSteps += steps;
    return true;
}

RecordedWalk::RunAtVersion RecordedWalk::noteRun()
{
    const std::uint64_t now = s_structureVersion;
    if (m_tooLargeAt == now)
        return RunAtVersion::TooLarge;
    if (m_seenAt == now)
        return RunAtVersion::Before;
    m_seenAt = now;
    return RunAtVersion::First;
}

bool RecordedWalk::recordSteps(db::Attribute* start, FreshWalk walkFresh, StepFactsOf factsOf,
                               StartFactsOf factsOfStart, bool unbudgeted)
{
    if (s_recording)
        return false;
    const RecordingFlagScope scope(s_recording);
    m_steps.clear();
    // The old steps are gone, so isCurrent must be false while the walk runs.
    m_recordedAt = 0;
    const std::uint64_t version = s_structureVersion;
    RecordingVisitor recorder(factsOf, start->getDatabase());
    walkFresh(recorder, start);
    return keepRecorded(start, recorder, version, factsOfStart, unbudgeted);
}

bool RecordedWalk::keepRecorded(db::Attribute* start, RecordingVisitor& recorder, std::uint64_t version,
                                StartFactsOf factsOfStart, bool unbudgeted)
{
    m_recordedAt = 0;
    const bool complete = !recorder.overflowed();
    if (complete)
        m_startFacts = factsOfStart(*start);
    // Finding relations and facts may fill records but changes no
    // structure; a walk that did change it is not kept. Nor is one that
    // would take the steps kept at this version past the budget: it is
    // walked afresh at this version, as a walk too large is.
    const bool withinBudget = complete && keepWithinBudget(recorder.steps().size(), version, unbudgeted);
    if (!complete || version != s_structureVersion || !withinBudget) {
        m_steps.shrink_to_fit();
        // A walk dropped only because the structure changed gets 0, so it may be recorded later.
        m_tooLargeAt = recorder.overflowed() || (complete && !withinBudget) ? version : 0;
        return false;
    }
    recorder.keepSteps(m_steps);
    // A replay claims this many open entries up front and pushes without checking bounds.
    m_depth = static_cast<std::uint32_t>(recorder.depth());
    m_start = start;
    m_recordedAt = version;
    return true;
}

} // namespace sg
