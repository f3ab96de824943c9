#pragma once
/// \file
/// sg::RecordedDependantWalk: the recorded walk downstream, through what an
/// attribute affects (AttributeVisitor::visitDependantAttributes).
///
/// A dependant walk from an attribute with at least RecordAtOnceOutputs
/// outputs (the time of an animated scene) is recorded the first time: it
/// is large for certain and repeats on every frame, and recording and
/// replaying it costs less than two fresh walks, so that starting playback
/// pays for one large walk instead of two (at 100 rigs of 60 joints the
/// first two ticks take 0.14 s instead of 0.19 s).
///
/// A visitor that finishes nothing and keeps the structure replays the
/// steps without the exits: it needs no post-visits, and finds the
/// attributes it has entered from the entries around a step when a revisit
/// needs them.
///
/// A leaf that a dirty replay refuses is dirty already, and stays dirty
/// until an update or a compute cleans it: it is parked, so that later
/// replays pass over it without reading the attribute. In a large scene
/// most of the time walk's leaves are outputs nobody reads, and reading
/// each one's flag word is a cache miss on every frame. Whatever turns an
/// attribute's dirty bit off calls clearEvaluationState (EvaluationState.h),
/// which unparks it first.
/// An attribute is parked in one recording at most; a leaf unparked once
/// is not parked again by its recording.

#include "scenegraph/scene/RecordedWalk.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sg {

/// Records the walk from one attribute down to everything that depends on
/// it, with each attribute's dependant facts. Invalidated when the structure
/// version rises (RecordedWalk::noteStructureChange: relations cleared,
/// attributes or nodes added, removed or renamed, composite, pointer and
/// array values changed). Replayed by the dirty walk
/// (DirtyVisitor::dirtyDependentAttributes), from the record of the
/// attribute whose value changed; it parks the leaves that walk refuses.
class RecordedDependantWalk : public RecordedWalk {
public:
    RecordedDependantWalk() = default;
    /// Unparks the leaves it parked.
    ~RecordedDependantWalk();
    /// Parked attributes point back at their recording.
    RecordedDependantWalk(const RecordedDependantWalk&) = delete;
    RecordedDependantWalk& operator=(const RecordedDependantWalk&) = delete;

    /// Walks from an attribute with this many outputs or more are recorded
    /// on their first run at a version.
    static constexpr std::size_t RecordAtOnceOutputs = 1024;

    /// The dependant facts of `attribute`, from its record (if it has one)
    /// and definition now.
    static StepFacts factsOf(db::Attribute& attribute);
    /// Walks what depends on `attribute` afresh.
    static void walkFresh(AttributeVisitor& visitor, db::Attribute* attribute);

    /// True when the walk from `start` is recorded on its first run at a
    /// version: it starts from RecordAtOnceOutputs outputs or more.
    static bool recordsFirstRun(db::Attribute& start);
    /// True when the walk from `start` should be recorded now: it was not
    /// found too large at this version, and it ran once before at this
    /// version or starts from RecordAtOnceOutputs outputs or more. Notes
    /// the run otherwise.
    bool shouldRecord(db::Attribute* start);
    /// Records the walk from `start` at the current version, each step's
    /// facts marked InStartDatabase for a member of the start's database;
    /// false (and nothing kept) when it is too large.
    bool record(db::Attribute* start);

    /// Takes the walk from `start` that `recorder` recorded from the start
    /// of the structure version `version` (SlicedDependantRecording) as its
    /// recording, on the terms of record.
    bool adopt(db::Attribute* start, RecordingVisitor& recorder, std::uint64_t version);
    /// The facts of a step of a recording from an attribute of
    /// `startDatabase`.
    static StepFacts stepFactsOf(db::Attribute& attribute, const AssignedUserdata& record,
                                 const db::Database* startDatabase);

    /// Replays the recording through `visitor` (RecordedWalk::replayList),
    /// without the exits for a visitor that `finishesNothing` and
    /// `keepsStructure`, and without the parked leaves for one that
    /// `parksRefusedLeaves`, which parks the leaves it refuses. True when
    /// the recording is still current.
    template <typename Visitor>
    [[gnu::always_inline]] inline bool replay(Visitor& visitor);

    /// The mark of an attribute a recording has parked.
    static constexpr int ParkedMark = db::ATTR_INTERNAL_LIBRARY_WALK_MARK;
    /// Puts `attribute`, which its recording has parked, back among the
    /// leaves its replays look at (clearEvaluationState calls it).
    static void unpark(db::Attribute& attribute);

private:
    friend class RecordedWalk;
    friend class AssignedUserdata;

    /// The steps in which leaves are parked: those a dirty replay goes over
    /// while none is parked.
    std::vector<Step>& parkingSteps() { return m_withoutExits.empty() ? m_steps : m_withoutExits; }
    /// Fills m_unparked, m_unparkedIndex and m_unparkedEnclosing from
    /// parkingSteps().
    void leaveOutParked();
    /// True when every parked attribute is one `Visitor` refuses (checked
    /// by debug builds before a replay).
    template <typename Visitor>
    bool parkedAreRefused();
    /// Parks the refused leaf `parkingSteps()[index]`, unless another
    /// recording has parked its attribute.
    void park(std::uint32_t index);
    /// Unparks every leaf the recording parked (before its steps go).
    void unparkAll();
    /// Puts the parked `parkingSteps()[index]` back among the leaves, for good.
    void releaseParked(std::uint32_t index);

    /// Unparks every leaf and drops the steps and the lists made from them,
    /// before a new recording.
    void forgetSteps();
    /// Fills m_withoutExits and m_enclosing from m_steps, when it has exits.
    void leaveOutExits();

    /// The steps without the exits (an Enter's `end` is the index after
    /// what the walk found behind it), and for each of them the index of
    /// the innermost Enter around it (NotEnclosed for none). Empty when
    /// there is no exit.
    std::vector<Step> m_withoutExits;
    std::vector<std::uint32_t> m_enclosing;
    /// While leaves are parked: parkingSteps() without them, for each the
    /// index of its step there and of the innermost Enter around it (in
    /// m_unparked); made again before a replay when m_unparkedStale.
    std::vector<Step> m_unparked;
    std::vector<std::uint32_t> m_unparkedIndex;
    std::vector<std::uint32_t> m_unparkedEnclosing;
    bool m_unparkedStale = true;
    /// The leaves parked now.
    std::uint32_t m_parked = 0;
};

template <typename Visitor>
bool RecordedDependantWalk::replay(Visitor& visitor)
{
    StepList list{.steps = &m_steps};
    // Exits only bring the count of entered attributes down for a visitor
    // that finishes nothing; the replay without them finds the entered
    // attributes it needs from the enclosing entries.
    if (Visitor::finishesNothing && Visitor::keepsStructure && !m_withoutExits.empty())
        list = {.steps = &m_withoutExits, .enclosing = m_enclosing.data(), .withoutExits = true};
    // A visitor that parks goes over the steps without the parked leaves
    // once there are any (made again when the parked leaves changed); they
    // leave out the exits too.
    if constexpr (Visitor::parksRefusedLeaves) {
        static_assert(Visitor::finishesNothing && Visitor::keepsStructure, "a visitor that parks finishes nothing");
        assert(parkedAreRefused<Visitor>() && "a parked attribute was cleaned without clearEvaluationState");
        if (m_parked > 0) {
            if (m_unparkedStale)
                leaveOutParked();
            list = {.steps = &m_unparked,
                    .enclosing = m_unparkedEnclosing.data(),
                    .withoutExits = true,
                    .madeFrom = m_unparkedIndex.data()};
        }
    }
    return replayList(*this, visitor, list);
}

template <typename Visitor>
bool RecordedDependantWalk::parkedAreRefused()
{
    for (const Step& step : parkingSteps())
        if (step.kind == Step::Kind::Parked && !Visitor::refuses(step.attribute))
            return false;
    return true;
}

} // namespace sg
