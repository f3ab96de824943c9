#pragma once
/// \file
/// sg::RecordedWalk: what the two recorded walks share. A recorded walk is a
/// dependency walk written down once and replayed; the walk down to what an
/// attribute affects is RecordedDependantWalk, the walk up to what affects
/// it RecordedAffectingWalk.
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
/// or removed or renamed (a dynamic attribute's name decides its hierarchy
/// link), composite, pointer and array values changed (containers,
/// connections, instance links). A recording is used only at the version it
/// was made at. A walk is recorded the second time it starts from the same
/// attribute at one version, so that a graph being edited pays nothing for
/// walks it does not repeat; a walk too large to be worth keeping is not
/// recorded, nor one that would take the steps kept at the version past
/// their budget (DefaultKeptStepsBudget).
///
/// The source epoch counts the times an attribute that may be the source of
/// an affecting walk was made dirty (RecordedAffectingWalk.h); it rises
/// with the structure version too, so that a replay sees with one test that
/// neither changed.
///
/// One thread, like every database (Database.h): the structure version and
/// the source epoch are process-wide.

#include "database/attributes/Attribute.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace sg {

class AssignedUserdata;
class AttributeVisitor;
class RecordingVisitor;

/// What the visits of a walk need to know of an attribute beyond its own
/// flag word (the walks' factsOf): kept in each step of a recording, so that
/// a replay reads the step and the attribute's flags alone.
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

/// What both recorded walks share: the structure version and the source
/// epoch, the recording of a walk's steps and the replay loop over a list
/// of them. No recording itself: RecordedDependantWalk and
/// RecordedAffectingWalk are, each invalidated when the structure version
/// rises and replaying through replayList.
class RecordedWalk {
public:
    /// The current structure version.
    static std::uint64_t structureVersion() { return s_structureVersion; }
    /// The current source epoch: it rises whenever an attribute known to
    /// be a source is made dirty, and with the structure version.
    static std::uint64_t sourceEpoch() { return s_sourceEpoch; }
    /// Marks every recording out of date. The source epoch rises too.
    static void noteStructureChange()
    {
        ++s_structureVersion;
        ++s_sourceEpoch;
    }

    /// True when a change of `attribute`'s value can change what a walk
    /// follows: containers, connections' pointers, instance links, string
    /// arrays and every other non-single value but the plain value arrays
    /// (numbers, vectors, matrices, flags). A plain array is walked as one
    /// leaf whatever it holds, and no relation is read from its elements,
    /// so writing keys into an animation's arrays keeps the recordings: a
    /// run that writes a key per frame and reads the animated values would
    /// otherwise walk afresh on every read, through every key of its
    /// composite curves.
    static bool valueShapesWalks(const db::Attribute& attribute)
    {
        if (attribute.isSingleValue())
            return attribute.isPointer();
        return !attribute.isArray() || attribute.asComposite() || attribute.isPointerArray() ||
               attribute.asStringArray();
    }

    /// The most steps all recordings made at one structure version keep
    /// together (32 MB of steps, their derived lists beside them). Every
    /// attribute read in a large animated scene may record the walk up
    /// through the keys of every curve above it, four leaves per
    /// quaternion key: a crowd of 60-joint characters with 600 frames of
    /// keys each kept hundreds of megabytes of steps per character, which
    /// grew with the keys times the depth of the hierarchies. Past the
    /// budget, walks are made afresh, which pass over clean key arrays as a
    /// whole (DependencyWalks.cpp). The walks from RecordAtOnceOutputs
    /// outputs or more (RecordedDependantWalk: the time of an animated
    /// scene) are kept apart from it: they are few, each bounded, and
    /// repeat on every frame. Counted in it, the time's walk of 100 rigs
    /// spent half the budget, and the reads of each frame were walked
    /// afresh: playback with evaluation took a quarter longer.
    static constexpr std::size_t DefaultKeptStepsBudget = std::size_t(1) << 21;
    /// Sets the budget (tests: a small one); answers the one it replaces.
    static std::size_t setKeptStepsBudget(std::size_t steps) { return std::exchange(s_keptStepsBudget, steps); }
    /// The steps kept by the recordings made at the current structure
    /// version (recordings of earlier versions are out of date and are
    /// replaced as their walks run again).
    static std::size_t keptSteps() { return s_keptAtVersion == s_structureVersion ? s_keptSteps : 0; }

    /// Notes a run of the walk at the current version made before this
    /// recording existed (AssignedUserdata::recordedWalkToRun), so that the
    /// next run there records it.
    void noteEarlierRun() { m_seenAt = s_structureVersion; }

    /// True when the recording can replay at the current version.
    bool isCurrent() const { return m_recordedAt == s_structureVersion && m_recordedAt != 0; }
    /// Replays of recordings of more steps than this fetch the attributes
    /// they reach FetchAheadDistance steps ahead.
    static constexpr std::size_t FetchAheadFrom = 8192;

    /// The steps of the recording (entries, leaves, exits and revisits).
    std::size_t stepCount() const { return m_steps.size(); }
    /// The facts of the start attribute, worked out with the recording;
    /// valid while it is current.
    StepFacts startFacts() const { return m_startFacts; }

protected:
    RecordedWalk() = default;
    ~RecordedWalk() = default;
    /// A replay in progress points into the recording, a parked attribute at it.
    RecordedWalk(const RecordedWalk&) = delete;
    RecordedWalk& operator=(const RecordedWalk&) = delete;

    friend class RecordingVisitor;
    /// Records a walk a slice at a time, with the recording flag set while
    /// a slice walks.
    friend class SlicedDependantRecording;

    struct Step {
        /// Enter and Exit bracket an attribute whose walk found relations;
        /// Leaf is an attribute whose walk found none (its Enter and Exit in
        /// one step).
        /// Parked is a Leaf a dirty replay passes over
        /// (RecordedDependantWalk.h); other visitors see it as a Leaf.
        enum class Kind : std::uint8_t { Leaf, Parked, Enter, Exit, Revisit };
        db::Attribute* attribute;
        /// For Enter: the index after the matching Exit. For a Leaf or an
        /// Exit of an affecting recording that assigns its input: where
        /// the recording keeps that input (RecordedAffectingWalk::inputOf).
        std::uint32_t end;
        Kind kind;
        StepFacts facts = 0;
        /// False for a leaf unparked once, or parked by another recording.
        bool mayPark = true;
    };
    static constexpr std::uint32_t NotEnclosed = ~std::uint32_t{0};

    /// The list of steps a replay goes over: the recording's own, or one
    /// made from it (or from one made from it) with steps left out.
    struct StepList {
        std::vector<Step>* steps;
        /// For a list without exits: for each step, the index of the
        /// innermost Enter around it (NotEnclosed for none). The replay
        /// then finds the attributes it has entered from these entries
        /// instead of keeping count through the exits.
        const std::uint32_t* enclosing = nullptr;
        bool withoutExits = false;
        /// For a list made by leaving steps out of another: the index of
        /// each step in that other list; null for the recording's own.
        const std::uint32_t* madeFrom = nullptr;
        /// True for the list without the sources (made from the
        /// recording's own): a replay goes on in the recording's own list
        /// when a source is made dirty while it runs.
        bool withoutSources = false;
    };

    /// How the walk from the start has run at the current version.
    enum class RunAtVersion : std::uint8_t { TooLarge, Before, First };
    /// Answers how it ran, noting this run when it is the first.
    RunAtVersion noteRun();

    /// The facts of the attribute in a step, with its record; the third
    /// argument is the start's database.
    using StepFactsOf = StepFacts (*)(db::Attribute&, const AssignedUserdata&, const db::Database*);
    /// The facts of the start, which has no step.
    using StartFactsOf = StepFacts (*)(db::Attribute&);
    /// A fresh walk in the recording's direction.
    using FreshWalk = void (*)(AttributeVisitor&, db::Attribute*);
    /// True while a recording is made: the set of entered attributes and
    /// the step buffers are one, so a recording started by the relation
    /// queries of another (none is known to) walks afresh, and leaves the
    /// recording it would replace as it is.
    static bool isRecording() { return s_recording; }
    /// Records the walk from `start` at the current version, with the facts
    /// `factsOf` gives and the facts of the start `factsOfStart`; false (and
    /// nothing kept) when it is too large, the structure changed meanwhile
    /// or another recording is being made. An `unbudgeted` recording is
    /// kept whatever the budget holds, and not counted in it.
    bool recordSteps(db::Attribute* start, FreshWalk walkFresh, StepFactsOf factsOf, StartFactsOf factsOfStart,
                     bool unbudgeted = false);
    /// The end of recordSteps: keeps the steps `recorder` wrote for the walk
    /// from `start` begun at `version`, on the same terms.
    bool keepRecorded(db::Attribute* start, RecordingVisitor& recorder, std::uint64_t version,
                      StartFactsOf factsOfStart, bool unbudgeted);

    /// Replays `list` through `visitor`, with the fresh walks of `Walk`:
    /// each attribute entered is offered to preVisit; when refused, what
    /// the walk found behind it is skipped, else it is walked and then
    /// post-visited. An attribute the walk reached a second time is offered
    /// again, and when accepted its relations are walked afresh. A replay
    /// that sees the structure change finishes the attributes it has
    /// entered with fresh walks, and then walks the start's relations
    /// afresh for the rest.
    /// `Visitor::refuses(attribute)` answers, without a call, for what its
    /// preVisit would certainly refuse; `accept(attribute, facts)` and
    /// `finish(attribute, facts)` are its preVisit and postVisit, called
    /// directly with the step's facts (accept may settle them anew); a
    /// visitor that `finishesFromInputs` is finished with
    /// `finishFromInput(attribute, facts, walk.inputOf(step))` instead, the
    /// input the recording keeps beside its steps. A
    /// visitor whose `keepsStructure` is true promises that those visits
    /// never change the structure, one whose `acceptsQuietly` is true that
    /// accept changes nothing but the attribute's own flags; the replay
    /// then does not check for what they cannot change. A visitor that
    /// `parksRefusedLeaves` has `Walk::park` called with each refused leaf
    /// that may be parked. True when the structure stayed the same
    /// throughout: the recording is still current.
    template <typename Walk, typename Visitor>
    [[gnu::always_inline]] inline bool replayList(Walk& walk, Visitor& visitor, StepList list);

    std::vector<Step> m_steps;
    /// The attribute the walk starts from.
    db::Attribute* m_start = nullptr;

    static std::uint64_t s_sourceEpoch;

private:
    /// Finishes the attribute of `step`: by the input `walk` keeps beside
    /// its steps for a visitor that takes it, else by the visitor alone.
    template <typename Walk, typename Visitor>
    [[gnu::always_inline]] static void finishStep(Walk& walk, Visitor& visitor, const Step& step)
    {
        if constexpr (requires { Visitor::finishesFromInputs; })
            visitor.finishFromInput(step.attribute, step.facts, walk.inputOf(step));
        else
            visitor.finish(step.attribute, step.facts);
    }

    /// The replay, with the attributes fetched ahead or not. Inlined where
    /// it is used: most recordings are small, and the call would cost a
    /// good part of their replay.
    template <bool FetchAhead, typename Walk, typename Visitor>
    [[gnu::always_inline]] inline bool replaySteps(Walk& walk, Visitor& visitor, StepList list);
    /// replaySteps fetching ahead, kept out of line.
    template <typename Walk, typename Visitor>
    [[gnu::noinline]] bool replayFetchingAhead(Walk& walk, Visitor& visitor, StepList list);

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

    /// Counts `steps` into the steps kept at `version`; false, counting
    /// nothing, when they would exceed the budget; an `unbudgeted`
    /// recording is kept without being counted.
    static bool keepWithinBudget(std::size_t steps, std::uint64_t version, bool unbudgeted);

    static std::uint64_t s_structureVersion;
    static std::size_t s_keptSteps;
    static std::size_t s_keptStepsBudget;
    static std::uint64_t s_keptAtVersion;
    static OpenAttributes s_open;
    static bool s_recording;

    StepFacts m_startFacts = 0;
    /// The most attributes the recording has entered at once, leaves counted.
    std::uint32_t m_depth = 0;
    std::uint64_t m_recordedAt = 0;
    std::uint64_t m_seenAt = 0;
    std::uint64_t m_tooLargeAt = 0;
};

/// Walks the relations of `Walk`'s direction from `start` through
/// `visitor`: by replay when `walk` holds a current recording or records one
/// now, else afresh. True when it replayed and the recording is still
/// current.
template <typename Visitor, typename Walk>
[[gnu::always_inline]] inline bool walkRecorded(Visitor& visitor, db::Attribute* start, Walk& walk)
{
    if (walk.isCurrent() || (walk.shouldRecord(start) && walk.record(start)))
        return walk.replay(visitor);
    Walk::walkFresh(visitor, start);
    return false;
}

/// walkRecorded with the recording `walk` when there is one; afresh when
/// null (AssignedUserdata::recordedWalkToRun).
template <typename Visitor, typename Walk>
[[gnu::always_inline]] inline bool walkRecorded(Visitor& visitor, db::Attribute* start, Walk* walk)
{
    if (walk)
        return walkRecorded(visitor, start, *walk);
    Walk::walkFresh(visitor, start);
    return false;
}

// The replay is defined here so that the visitors' steps, defined with the
// visitors, are inlined into its loop where it is instantiated.

template <typename Walk, typename Visitor>
bool RecordedWalk::replayList(Walk& walk, Visitor& visitor, StepList list)
{
    // A recording larger than the caches reaches attributes scattered over
    // far more memory than they hold: their flag words are fetched ahead.
    // A smaller one is replayed without fetching.
    if (m_steps.size() > FetchAheadFrom) [[unlikely]]
        return replayFetchingAhead(walk, visitor, list);
    return replaySteps<false>(walk, visitor, list);
}

template <typename Walk, typename Visitor>
bool RecordedWalk::replayFetchingAhead(Walk& walk, Visitor& visitor, StepList list)
{
    return replaySteps<true>(walk, visitor, list);
}

template <bool FetchAhead, typename Walk, typename Visitor>
bool RecordedWalk::replaySteps(Walk& walk, Visitor& visitor, StepList list)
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
    bool withoutSources = list.withoutSources;
    const bool withoutExits = list.withoutExits;
    const std::uint32_t* const enclosing = list.enclosing;
    const std::uint32_t* madeFrom = list.madeFrom;
    // Read only while the version holds: a visit that changes the
    // structure may re-record or free this recording.
    Step* steps = list.steps->data();
    Step* step = steps;
    Step* last = steps + list.steps->size();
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
    // Inlined, as replayStep is: out of line, the captured loop state
    // (the step, the last step, the top) lives on the stack for the call,
    // and every step reloads it from there.
    const auto settle = [&](const Step* done, bool skipped) __attribute__((always_inline)) {
        if (Visitor::keepsStructure ? !withoutSources : s_sourceEpoch == sourceEpoch) [[likely]]
            return true;
        if (mayHaveChanged())
            return false;
        if (withoutSources && s_sourceEpoch != sourceEpoch) {
            const std::uint32_t full = madeFrom[static_cast<std::size_t>(done - steps)];
            steps = m_steps.data();
            step = steps + (skipped ? m_steps[full].end : full + 1);
            last = steps + m_steps.size();
            madeFrom = nullptr;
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
                        walk.park(madeFrom ? madeFrom[index] : index);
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
                finishStep(walk, visitor, *done);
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
            finishStep(walk, visitor, *done);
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
                Walk::walkFresh(visitor, attribute);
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
        return true;
    }
    // The structure changed under the replay: what it entered is finished
    // by fresh walks, innermost first, and then the start's relations are
    // walked afresh for what the replay had not reached; the done parts are
    // refused again.
    while (top > base) {
        db::Attribute* attribute = open[--top];
        Walk::walkFresh(visitor, attribute);
        visitor.postVisit(attribute);
    }
    open.release(base);
    Walk::walkFresh(visitor, start);
    return false;
}

} // namespace sg
