#pragma once
/// \file
/// sg::RecordedWalk: a dependency walk written down once and replayed.
///
/// The dirty and update walks follow the same relations from the same
/// attribute again and again (every frame of an animation dirties from the
/// same clock and pulls the same outputs), and finding those relations costs
/// far more than the visits themselves. A recorded walk keeps the walk's
/// shape as it is while the graph's structure stays the same: every
/// attribute the walk enters, where its relations end, and every attribute
/// it reaches a second time. A replay offers the visitor the same attributes
/// in the same order, skipping what lies behind an attribute the visitor
/// refuses, exactly as the walk would.
///
/// The structure version counts the changes that can alter what a walk
/// follows: relation records cleared or dropped, attributes and nodes added
/// or removed, composite, pointer and array values changed (containers,
/// connections, instance links). A recording is used only at the version it
/// was made at. A walk is recorded the second time it starts from the same
/// attribute at one version, so that a graph being edited pays nothing for
/// walks it does not repeat; a walk too large to be worth keeping is not
/// recorded. A dependant walk from an attribute with at least
/// RecordAtOnceOutputs outputs (the time of an animated scene) is recorded
/// the first time: it is large for certain and repeats on every frame, and
/// recording and replaying it costs less than two fresh walks, so that
/// starting playback pays for one large walk instead of two (at 100 rigs
/// of 60 joints the first two ticks take 0.14 s instead of 0.19 s).
///
/// An affecting walk (the update walk) reaches many sources: attributes
/// with no input, nothing affecting them and no hierarchy link feeding them
/// (key arrays, settings), whose update can only clear a dirty mark and
/// which are clean nearly always. Only a dirty walk or an explicit dirtying
/// makes one dirty, and each time that happens the source epoch rises
/// (noteSourceDirtied). A recording that found all its sources clean at
/// the current epoch replays without them.
///
/// A leaf that a dirty replay refuses is dirty already, and stays dirty
/// until an update or a compute cleans it: it is parked, so that later
/// replays pass over it without reading the attribute. In a large scene
/// most of the time walk's leaves are outputs nobody reads, and reading
/// each one's flag word is a cache miss on every frame. Whatever turns an
/// attribute's dirty bit off calls clearDirtyBits, which unparks it first.
/// An attribute is parked in one recording at most; a leaf unparked once
/// is not parked again by its recording.
///
/// One thread, like every database (Database.h): the structure version and
/// the source epoch are process-wide.

#include "database/attributes/Attribute.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sg {

class AttributeVisitor;
class RecordingVisitor;

/// Which walk a recording replays.
enum class RecordedWalkKind : std::uint8_t { Dependants, Affecting };

/// What the visits of a walk need to know of an attribute beyond its own
/// flag word (RecordedWalk::factsOf): kept in each step of a recording, so
/// that a replay reads the step and the attribute's flags alone.
using StepFacts = std::uint8_t;

/// The bits of StepFacts. Each holds while the structure version does: a
/// definition's flags and an attribute's node are fixed while it exists,
/// and its relations are cached until a clear, which ends the version.
enum StepFact : StepFacts {
    /// Dependants: the definition asks for an update as soon as a dirty walk ends.
    UpdatesImmediately = 1,
    /// Dependants: AssignedUserdata::isKnownSource holds.
    KnownSource = 2,
    /// Dependants: isKnownSource is false while caches it reads are unfilled,
    /// and may turn true as they fill: the visit asks again.
    SourceUnsettled = 4,
    /// Affecting: brought up to date by assigning from its input.
    AssignsInput = 8,
    /// Affecting: brought up to date by the compute of its node, a scene node.
    Computes = 16,
    /// Dependants, in a recording only: a member of the start's database.
    InStartDatabase = 32,
};

class RecordedWalk {
public:
    RecordedWalk() = default;
    /// Unparks the leaves it parked.
    ~RecordedWalk();
    /// Parked attributes point back at their recording.
    RecordedWalk(const RecordedWalk&) = delete;
    RecordedWalk& operator=(const RecordedWalk&) = delete;

    /// The current structure version.
    static std::uint64_t structureVersion() { return s_structureVersion; }
    /// Marks every recording out of date. The source epoch rises too, so
    /// that a replay sees with one test that neither changed.
    static void noteStructureChange()
    {
        ++s_structureVersion;
        ++s_sourceEpoch;
    }
    /// Notes that an attribute that may be the source of a recording was
    /// made dirty: no recording takes its sources to be clean any more.
    static void noteSourceDirtied() { ++s_sourceEpoch; }

    /// The facts of `attribute` for a walk of `kind`, from its record and
    /// definition now (filling the record's input and affecting caches for
    /// an affecting walk, as its update would).
    static StepFacts factsOf(db::Attribute& attribute, RecordedWalkKind kind);

    /// True when the recording can replay at the current version.
    bool isCurrent() const { return m_recordedAt == s_structureVersion && m_recordedAt != 0; }
    /// Dependant walks from an attribute with this many outputs or more are
    /// recorded on their first run at a version.
    static constexpr std::size_t RecordAtOnceOutputs = 1024;
    /// Replays of recordings of more steps than this fetch the attributes
    /// they reach FetchAheadDistance steps ahead.
    static constexpr std::size_t FetchAheadFrom = 8192;

    /// True when the walk of `kind` from `start` should be recorded now: it
    /// was not found too large at this version, and it ran once before at
    /// this version or is a dependant walk from RecordAtOnceOutputs outputs
    /// or more. Notes the run otherwise.
    bool shouldRecord(db::Attribute* start, RecordedWalkKind kind);
    /// Records the walk of `kind` from `start` at the current version;
    /// false (and nothing kept) when it is too large.
    bool record(db::Attribute* start, RecordedWalkKind kind);

    /// The steps of the recording (entries, leaves, exits and revisits).
    std::size_t stepCount() const { return m_steps.size(); }
    /// The facts of the start attribute, worked out with the recording;
    /// valid while it is current.
    StepFacts startFacts() const { return m_startFacts; }

    /// Replays the recording through `visitor`: each attribute entered is
    /// offered to preVisit; when refused, what the walk found behind it is
    /// skipped, else it is walked and then post-visited. An attribute the
    /// walk reached a second time is offered again, and when accepted its
    /// relations are walked afresh. A replay that sees the structure
    /// change finishes the attributes it has entered with fresh walks, and
    /// then walks the start's relations afresh for the rest.
    /// `Visitor::refuses(attribute)` answers, without a call, for what its
    /// preVisit would certainly refuse; `accept(attribute, facts)` and
    /// `finish(attribute, facts)` are its preVisit and postVisit, called
    /// directly with the step's facts (accept may settle them anew). A
    /// visitor whose `keepsStructure` is true promises that those visits
    /// never change the structure, one whose `acceptsQuietly` is true that
    /// accept changes nothing but the attribute's own flags; the replay
    /// then does not check for what they cannot change. One that also
    /// `finishesNothing` replays a dependant walk without its exits.
    /// The sources of an affecting walk are passed over while they are
    /// known clean. True when the structure stayed the same throughout:
    /// the recording is still current.
    template <typename Visitor>
    [[gnu::always_inline]] inline bool replay(Visitor& visitor, RecordedWalkKind kind);
    /// Walks the relations of `kind` from `attribute` afresh.
    static void walkFresh(AttributeVisitor& visitor, db::Attribute* attribute, RecordedWalkKind kind);

    /// The mark of an attribute a recording has parked.
    static constexpr int ParkedMark = db::ATTR_INTERNAL_LIBRARY_WALK_MARK;
    /// Puts `attribute`, which its recording has parked, back among the
    /// leaves its replays look at (clearDirtyBits calls it).
    static void unpark(db::Attribute& attribute);

private:
    friend class RecordingVisitor;

    struct Step {
        /// Enter and Exit bracket an attribute whose walk found relations;
        /// Leaf is an attribute whose walk found none (its Enter and Exit in
        /// one step).
        /// Parked is a Leaf a dirty replay passes over (see above); other
        /// visitors see it as a Leaf.
        enum class Kind : std::uint8_t { Leaf, Parked, Enter, Exit, Revisit };
        db::Attribute* attribute;
        /// For Enter: the index after the matching Exit.
        std::uint32_t end;
        Kind kind;
        StepFacts facts = 0;
        /// False for a leaf unparked once, or parked by another recording.
        bool mayPark = true;
    };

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
    /// Parks the refused leaf `parkingSteps()[index]` of the dependant
    /// recording, unless another recording has parked its attribute.
    void park(std::uint32_t index);
    /// Unparks every leaf the recording parked (before its steps go).
    void unparkAll();
    /// Puts the parked `parkingSteps()[index]` back among the leaves, for good.
    void releaseParked(std::uint32_t index);
    friend class AssignedUserdata;

    /// The replay, with the attributes fetched ahead or not. Inlined where
    /// it is used: most recordings are small, and the call would cost a
    /// good part of their replay.
    template <bool FetchAhead, typename Visitor>
    [[gnu::always_inline]] inline bool replaySteps(Visitor& visitor, RecordedWalkKind kind);
    /// replaySteps fetching ahead, kept out of line.
    template <typename Visitor>
    [[gnu::noinline]] bool replayFetchingAhead(Visitor& visitor, RecordedWalkKind kind);

    /// Fills m_sources, m_withoutSources and m_fullIndex from m_steps.
    void setAsideSources();
    /// Fills m_withoutExits and m_enclosing from m_steps, when it has exits.
    void leaveOutExits();
    /// Sets m_sourcesCleanAt to the current epoch when no source is dirty.
    void noteSourcesIfClean();

    /// The entered attributes whose post-visits are due, innermost last, of
    /// every replay in progress (a visit may start another): each replay
    /// claims room for as many as its recording nests above the entries in
    /// use, and keeps its own count, so that entering and leaving an
    /// attribute is one store and one decrement.
    class OpenAttributes {
    public:
        /// Claims `count` entries above those in use; answers the first.
        std::size_t claim(std::size_t count)
        {
            const std::size_t first = m_used;
            if (m_capacity - first < count)
                grow(first + count);
            m_used = first + count;
            return first;
        }
        /// Gives back the entries from `first` up.
        void release(std::size_t first) { m_used = first; }
        db::Attribute*& operator[](std::size_t index) { return m_entries[index]; }

    private:
        /// Makes room for `capacity` entries at least, keeping those in use.
        void grow(std::size_t capacity);

        std::unique_ptr<db::Attribute*[]> m_entries;
        std::size_t m_capacity = 0;
        std::size_t m_used = 0;
    };

    static constexpr std::ptrdiff_t FetchAheadDistance = 16;

    static std::uint64_t s_structureVersion;
    static std::uint64_t s_sourceEpoch;
    static OpenAttributes s_open;

    std::vector<Step> m_steps;
    /// For an affecting walk: the sources that are visited alone (Leaf and
    /// Revisit steps), and the steps without them, each with the index of
    /// its step in m_steps; all empty when there is no such source.
    std::vector<db::Attribute*> m_sources;
    std::vector<Step> m_withoutSources;
    std::vector<std::uint32_t> m_fullIndex;
    /// For a dependant walk: the steps without the exits (an Enter's `end`
    /// is the index after what the walk found behind it), and for each of
    /// them the index of the innermost Enter around it (NotEnclosed for
    /// none). Empty when there is no exit.
    std::vector<Step> m_withoutExits;
    std::vector<std::uint32_t> m_enclosing;
    /// While leaves are parked: parkingSteps() without them, for each the
    /// index of its step there and of the innermost Enter around it (in
    /// m_unparked); made again before a replay when m_unparkedStale.
    std::vector<Step> m_unparked;
    std::vector<std::uint32_t> m_unparkedIndex;
    std::vector<std::uint32_t> m_unparkedEnclosing;
    bool m_unparkedStale = true;
    static constexpr std::uint32_t NotEnclosed = ~std::uint32_t{0};
    /// The source epoch at which every source was found clean; 0 for none.
    std::uint64_t m_sourcesCleanAt = 0;
    StepFacts m_startFacts = 0;
    /// The most attributes the recording has entered at once, leaves counted.
    /// The attribute the walk starts from.
    db::Attribute* m_start = nullptr;
    std::uint32_t m_depth = 0;
    /// The leaves parked now.
    std::uint32_t m_parked = 0;
    std::uint64_t m_recordedAt = 0;
    std::uint64_t m_seenAt = 0;
    std::uint64_t m_tooLargeAt = 0;
};

/// Walks the relations of `kind` from `start` through `visitor`: by replay
/// when `walk` holds a current recording or records one now, else afresh.
/// True when it replayed and the recording is still current.
template <typename Visitor>
[[gnu::always_inline]] inline bool walkRecorded(Visitor& visitor, db::Attribute* start, RecordedWalkKind kind,
                                                RecordedWalk& walk);

// The replay is defined here so that the visitors' steps, defined with the
// visitors, are inlined into its loop where it is instantiated.

template <typename Visitor>
bool RecordedWalk::replay(Visitor& visitor, RecordedWalkKind kind)
{
    // A recording larger than the caches reaches attributes scattered over
    // far more memory than they hold: their flag words are fetched ahead.
    // A smaller one is replayed without fetching.
    if (m_steps.size() > FetchAheadFrom) [[unlikely]]
        return replayFetchingAhead(visitor, kind);
    return replaySteps<false>(visitor, kind);
}

template <typename Visitor>
bool RecordedWalk::replayFetchingAhead(Visitor& visitor, RecordedWalkKind kind)
{
    return replaySteps<true>(visitor, kind);
}

template <bool FetchAhead, typename Visitor>
bool RecordedWalk::replaySteps(Visitor& visitor, RecordedWalkKind kind)
{
    const std::uint64_t version = m_recordedAt;
    // Read now: the recording may be gone when the structure changes.
    db::Attribute* const start = m_start;
    // The source epoch last looked at.
    std::uint64_t sourceEpoch = s_sourceEpoch;
    OpenAttributes& open = s_open;
    // The depth counts leaves: an accepted one joins the entered
    // attributes when the structure changes under it.
    const std::size_t base = open.claim(m_depth);
    std::size_t top = base;
    const bool startedWithoutSources = m_sourcesCleanAt == sourceEpoch;
    bool withoutSources = startedWithoutSources;
    // Exits only bring the count of entered attributes down for a visitor
    // that finishes nothing; the replay without them finds the entered
    // attributes it needs from the enclosing entries. (Only a dependant
    // walk has a list without exits, only an affecting one without sources.)
    bool withoutExits =
        Visitor::finishesNothing && Visitor::keepsStructure && !withoutSources && !m_withoutExits.empty();
    // A visitor that parks goes over the steps without the parked leaves
    // once there are any (made again when the parked leaves changed); they
    // leave out the exits too.
    bool unparkedOnly = false;
    if constexpr (Visitor::parksRefusedLeaves) {
        static_assert(Visitor::finishesNothing && Visitor::keepsStructure, "a visitor that parks finishes nothing");
        assert(parkedAreRefused<Visitor>() && "a parked attribute was cleaned without clearDirtyBits");
        if (m_parked > 0) {
            if (m_unparkedStale)
                leaveOutParked();
            unparkedOnly = withoutExits = true;
        }
    }
    const std::uint32_t* const enclosing = unparkedOnly ? m_unparkedEnclosing.data() : m_enclosing.data();
    // Read only while the version holds: a visit that changes the
    // structure may re-record or free this recording.
    std::vector<Step>& list = withoutSources ? m_withoutSources
                              : unparkedOnly ? m_unparked
                              : withoutExits ? m_withoutExits
                                             : m_steps;
    Step* steps = list.data();
    Step* step = steps;
    Step* last = steps + list.size();
    // True when the visits just made may have changed the structure.
    const auto mayHaveChanged = [version] {
        assert((!Visitor::keepsStructure || s_structureVersion == version) && "a visitor changed the structure");
        return !Visitor::keepsStructure && s_structureVersion != version;
    };
    // After the visits of the step `done` (`skipped` when they refused an
    // Enter): false when the structure changed. When a source was made
    // dirty meanwhile, the replay goes on in the full recording. An
    // unchanged source epoch answers for both (a structure change raises
    // it too); a visitor that keeps the structure has only the sources to
    // look at.
    const auto settle = [&](const Step* done, bool skipped) {
        if (Visitor::keepsStructure ? !withoutSources : s_sourceEpoch == sourceEpoch) [[likely]]
            return true;
        if (mayHaveChanged())
            return false;
        if (withoutSources && s_sourceEpoch != sourceEpoch) {
            const std::uint32_t full = m_fullIndex[static_cast<std::size_t>(done - steps)];
            steps = m_steps.data();
            step = steps + (skipped ? m_steps[full].end : full + 1);
            last = steps + m_steps.size();
            withoutSources = false;
        }
        sourceEpoch = s_sourceEpoch;
        return true;
    };
    bool intact = s_structureVersion == version;
    // One step, inlined in both loops below.
    const auto replayStep = [&]() __attribute__((always_inline)) {
        Step* const done = step++;
        db::Attribute* const attribute = done->attribute;
        // Most steps are leaves, and most of those are refused.
        if (done->kind <= Step::Kind::Parked) [[likely]] {
            if (Visitor::refuses(attribute)) [[likely]] {
                if constexpr (Visitor::parksRefusedLeaves) {
                    if (done->mayPark) {
                        const auto index = static_cast<std::uint32_t>(done - steps);
                        park(unparkedOnly ? m_unparkedIndex[index] : index);
                    }
                }
                return;
            }
            if (visitor.accept(attribute, done->facts)) {
                // Finished by a fresh walk below, as an entered attribute is.
                if (!Visitor::acceptsQuietly && mayHaveChanged()) {
                    open[top++] = attribute;
                    intact = false;
                    return;
                }
                visitor.finish(attribute, done->facts);
            }
            intact = settle(done, false);
            return;
        }
        // Then entries, which outnumber exits (a refused one skips its exit).
        if (done->kind == Step::Kind::Enter) {
            if (Visitor::refuses(attribute)) {
                step = steps + done->end;
            } else if (visitor.accept(attribute, done->facts)) {
                if (!withoutExits)
                    open[top++] = attribute;
                if constexpr (!Visitor::acceptsQuietly)
                    intact = settle(done, false);
            } else {
                step = steps + done->end;
                if constexpr (!Visitor::acceptsQuietly)
                    intact = settle(done, true);
            }
        } else if (done->kind == Step::Kind::Exit) {
            --top;
            visitor.finish(attribute, done->facts);
            intact = settle(done, false);
        } else if (!Visitor::refuses(attribute)) {
            // A revisit. A fresh walk is no visit of the visitor's own: it
            // may change the structure whatever the visitor promises.
            if (visitor.accept(attribute, done->facts)) {
                if (withoutExits) {
                    // The entries around it are the attributes entered
                    // now: each was accepted, or the replay would have
                    // skipped what lies behind it.
                    top = base;
                    for (std::uint32_t enter = enclosing[static_cast<std::size_t>(done - steps)];
                         enter != NotEnclosed; enter = enclosing[enter])
                        open[top++] = steps[enter].attribute;
                    if (top - base > 1)
                        std::reverse(&open[base], &open[base] + (top - base));
                }
                walkFresh(visitor, attribute, kind);
                visitor.postVisit(attribute);
                if (s_structureVersion != version) {
                    intact = false;
                    return;
                }
            }
            intact = settle(done, false);
        }
    };
    if constexpr (FetchAhead) {
        // Fetched ahead while the steps reach that far: the loop's own test
        // answers for the fetch, and the last steps are replayed without.
        while (intact && last - step > FetchAheadDistance) {
            __builtin_prefetch(step[FetchAheadDistance].attribute, 1);
            replayStep();
        }
    }
    while (intact && step != last)
        replayStep();
    if (intact) {
        open.release(base);
        if (!startedWithoutSources && !m_sources.empty())
            noteSourcesIfClean();
        return true;
    }
    // The structure changed under the replay: what it entered is finished
    // by fresh walks, innermost first, and then the start's relations are
    // walked afresh for what the replay had not reached; the done parts are
    // refused again.
    while (top > base) {
        db::Attribute* attribute = open[--top];
        walkFresh(visitor, attribute, kind);
        visitor.postVisit(attribute);
    }
    open.release(base);
    walkFresh(visitor, start, kind);
    return false;
}

/// Turns `bits`, which include the dirty bit, off on `attribute`; unparks
/// it first when a recording has parked it.
inline void clearDirtyBits(db::Attribute& attribute, int bits)
{
    if (attribute.hasInternalFlag(RecordedWalk::ParkedMark)) [[unlikely]]
        RecordedWalk::unpark(attribute);
    attribute.turnOff(bits);
}

template <typename Visitor>
bool RecordedWalk::parkedAreRefused()
{
    for (const Step& step : parkingSteps())
        if (step.kind == Step::Kind::Parked && !Visitor::refuses(step.attribute))
            return false;
    return true;
}

template <typename Visitor>
bool walkRecorded(Visitor& visitor, db::Attribute* start, RecordedWalkKind kind, RecordedWalk& walk)
{
    if (walk.isCurrent() || (walk.shouldRecord(start, kind) && walk.record(start, kind)))
        return walk.replay(visitor, kind);
    RecordedWalk::walkFresh(visitor, start, kind);
    return false;
}

} // namespace sg
