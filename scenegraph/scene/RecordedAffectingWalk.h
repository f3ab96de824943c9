#pragma once
/// \file
/// sg::RecordedAffectingWalk: the recorded walk upstream, through what
/// affects an attribute (AttributeVisitor::visitAffectingAttributes).
///
/// An affecting walk reaches many sources: attributes with no input,
/// nothing affecting them and no hierarchy link feeding them (key arrays,
/// settings), whose update can only clear a dirty mark and which are clean
/// nearly always. Only a dirty walk or an explicit dirtying makes one
/// dirty, and each time that happens the source epoch rises
/// (noteSourceDirtied). A recording that found all its sources clean at
/// the current epoch replays the steps without them, and goes on in its
/// full list from where it is when a source is made dirty while it runs.

#include "scenegraph/scene/RecordedWalk.h"

#include <cstdint>
#include <vector>

namespace sg {

/// Records the walk from one attribute up to everything it is computed
/// from, with each attribute's affecting facts and the sources set aside.
/// Invalidated when the structure version rises
/// (RecordedWalk::noteStructureChange: relations cleared, attributes or
/// nodes added, removed or renamed, composite, pointer and array values
/// changed); its list without the sources serves only while the source
/// epoch stays where its sources were found clean. Replayed by the update
/// walk (UpdateVisitor::updateDirtyValue), from the record of the dirty
/// attribute being read.
class RecordedAffectingWalk : public RecordedWalk {
public:
    RecordedAffectingWalk() = default;
    ~RecordedAffectingWalk() = default;
    RecordedAffectingWalk(const RecordedAffectingWalk&) = delete;
    RecordedAffectingWalk& operator=(const RecordedAffectingWalk&) = delete;

    /// Notes that an attribute that may be the source of a recording was
    /// made dirty: no recording takes its sources to be clean any more.
    static void noteSourceDirtied() { ++s_sourceEpoch; }

    /// The affecting facts of `attribute`, from its record and definition
    /// now (filling the record's input and affecting caches, as its update
    /// would).
    static StepFacts factsOf(db::Attribute& attribute);
    /// Walks what affects `attribute` afresh.
    static void walkFresh(AttributeVisitor& visitor, db::Attribute* attribute);

    /// False: an affecting walk is recorded on its second run at a version.
    static bool recordsFirstRun(db::Attribute&) { return false; }
    /// True when the walk from `start` should be recorded now: it was not
    /// found too large at this version and it ran once before at this
    /// version. Notes the run otherwise.
    bool shouldRecord(db::Attribute* start);
    /// Records the walk from `start` at the current version; false (and
    /// nothing kept) when it is too large.
    bool record(db::Attribute* start);

    /// The cached input of the attribute of `step`, a Leaf or an Exit of
    /// this recording, when its facts say it assigns one; else null. Kept
    /// beside the steps: a replay that finishes the attribute then reads no
    /// record (the cached input holds while the structure version does).
    db::Attribute* inputOf(const Step& step) const
    {
        return step.facts & AssignsInput ? m_inputs[step.end] : nullptr;
    }
    /// The cached input of the start when it assigns one (its startFacts),
    /// else null; valid while the recording is current.
    db::Attribute* startInput() const { return m_startInput; }

    /// Replays the recording through `visitor` (RecordedWalk::replayList),
    /// passing over the sources while they are known clean. True when the
    /// recording is still current.
    template <typename Visitor>
    [[gnu::always_inline]] inline bool replay(Visitor& visitor);

private:
    /// Fills m_inputs and m_startInput from the steps' records, and points
    /// each step that assigns its input at its entry.
    void keepInputs();
    /// Fills m_sources, m_withoutSources and m_fullIndex from m_steps.
    void setAsideSources();
    /// Sets m_sourcesCleanAt to the current epoch when no source is dirty.
    void noteSourcesIfClean();

    /// The sources that are visited alone (Leaf and Revisit steps), and the
    /// steps without them, each with the index of its step in m_steps; all
    /// empty when there is no such source.
    std::vector<db::Attribute*> m_sources;
    std::vector<Step> m_withoutSources;
    std::vector<std::uint32_t> m_fullIndex;
    /// The source epoch at which every source was found clean; 0 for none.
    std::uint64_t m_sourcesCleanAt = 0;
    /// The cached inputs of the steps that assign one (inputOf), and of the
    /// start.
    std::vector<db::Attribute*> m_inputs;
    db::Attribute* m_startInput = nullptr;
};

template <typename Visitor>
bool RecordedAffectingWalk::replay(Visitor& visitor)
{
    static_assert(!Visitor::parksRefusedLeaves, "only a dirty replay parks leaves");
    const bool withoutSources = m_sourcesCleanAt == s_sourceEpoch;
    const StepList list =
        withoutSources ? StepList{.steps = &m_withoutSources, .madeFrom = m_fullIndex.data(), .withoutSources = true}
                       : StepList{.steps = &m_steps};
    if (!replayList(*this, visitor, list))
        return false;
    if (!withoutSources && !m_sources.empty())
        noteSourcesIfClean();
    return true;
}

} // namespace sg
