#pragma once
/// \file
/// sg::FlatSchedule: the reads of a frame (every world matrix a redraw
/// asks for, every animated channel) brought up to date in one pass over a
/// dependency-ordered array instead of one replayed update walk per read.
///
/// The order is the post-order of the update walks from the targets, each
/// attribute once: everything an attribute is computed from comes before
/// it. Kept in dense arrays with, for each attribute, how it is brought up
/// to date and the positions of the attributes its update walk offers
/// first. Rebuilt when the structure version
/// (RecordedWalk::structureVersion) is no longer the one it was built at.
///
/// Evaluation brings up to date exactly what reading the targets would:
/// - A backward pass finds what the update walks would enter: a dirty
///   target not updating, and every dirty, not updating attribute offered
///   by one entered.
/// - A forward pass brings those up to date, upstream first. One whose
///   first offers the walk would all refuse (clean or updating) is finished
///   as the walk would finish it with nothing to walk
///   (UpdateVisitor::finishWithoutWalk); any other is pulled
///   (UpdateVisitor::updateDirtyValue), the read's own way.
/// Sources (attributes nothing feeds, AssignedUserdata::isKnownSource) are
/// passed over while the source epoch stays where all of them were found
/// clean, as the replayed walks pass over them (RecordedAffectingWalk.h).
/// A large composite whose leaves are all sources (a curve's key array,
/// SourceComposites.h) is one entry, a source that offers nothing, however
/// many keys it holds: the passes ask its leaves whether one is dirty only
/// when the source epoch moved, and bring the dirty ones up to date at its
/// position, as the walks entering them would.
/// So each attribute is assigned or computed once, as by the reads, only
/// upstream first in one order for all targets rather than target by
/// target. A graph whose update walks loop gets no flat order: its targets
/// are pulled one by one, as reads would. A structure change made while it
/// evaluates (a compute adding or removing members) ends the pass: what
/// stays dirty is pulled when read, as always.
///
/// The dirty and updating bits of the scheduled attributes are kept in a
/// byte per position (ScheduledStates.h) while the order stands, so that
/// both passes test one dense array instead of each attribute's flag word;
/// they are written back into the words when the order is rebuilt or the
/// schedule ends. An order that loops holds none, and sources stay with
/// their words: the passes skip them by the source epoch, and the computes
/// that read them test their state on every evaluation.
///
/// The schedule marks nothing dirty and lists nothing: the dirty walk and
/// the change reports stay the pull path's, and its writes are the ones the
/// reads make. It keeps no values, so nothing it keeps can be stale after
/// an undo, a cancelled block or a structure change. The targets are asked
/// of the owner at every rebuild (an undo or a cancel may bring members back
/// as new objects, and raises the structure version when it does); one
/// thread, like every database (Database.h).
///
/// The order may be built ahead of its first use in slices (buildUntil),
/// between which the owner's program goes on: each slice goes on from where
/// the last stopped while the structure version stays where that one left
/// it, and starts afresh when it moved. A slice finds the relations and
/// fills the records as the whole build would, and changes nothing else:
/// the states are taken at the first use (evaluate, order, pullsEverything)
/// and may be handed back between uses (handBackStates), the order kept.

#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/scene/ScheduledStates.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace db {
class Attribute;
class BoolAttribute;
}

namespace sg {

class Node;

class FlatSchedule {
public:
    /// Lists the attributes to bring up to date, as they are now.
    using TargetList = std::function<std::vector<db::Attribute*>()>;

    explicit FlatSchedule(TargetList targets);
    ~FlatSchedule();
    FlatSchedule(const FlatSchedule&) = delete;
    FlatSchedule& operator=(const FlatSchedule&) = delete;

    /// Builds the order ahead of its use until `deadline`, going on with
    /// the build the last call left when the structure version is still
    /// where it was; true once the order stands at the current version. A
    /// slice takes at least a run of steps of the walk from a target, or a
    /// run of the ordered attributes, past the deadline at most that.
    bool buildUntil(std::chrono::steady_clock::time_point deadline);
    /// True when the order stands at the current structure version.
    bool isBuilt() const { return isCurrent(); }
    /// Writes the states it holds back into their attributes' words and
    /// hands them back, keeping the order: between uses (playbacks) the
    /// words are the truth; the next use takes them again.
    void handBackStates();

    /// Brings every dirty target up to date, and what it is computed from,
    /// rebuilding the order first when the structure changed.
    void evaluate();

    /// The scheduled attributes, upstream first (rebuilt when out of date).
    const std::vector<db::Attribute*>& order();
    /// True when the update walks from the targets loop, so that every
    /// target is pulled (rebuilt when out of date).
    bool pullsEverything();
    /// What the last evaluate did: attributes finished without a walk, and
    /// attributes pulled.
    struct Counts {
        std::size_t finished = 0;
        std::size_t pulled = 0;
    };
    Counts lastCounts() const { return m_counts; }

private:
    class PendingBuild;

    /// Builds the order when it is stale, and takes the states.
    void rebuildIfStale();
    /// True when the order was built at the current structure version.
    bool isCurrent() const { return m_built && m_builtAt == RecordedWalk::structureVersion(); }
    /// Starts a build: hands the states back and lists the targets.
    void startBuild();
    /// Goes on with the build in progress until `deadline` (to the end
    /// without one); true when it ended.
    bool continueBuild(const std::chrono::steady_clock::time_point* deadline);
    /// The positions, offers and facts of the ordered attribute at `at`.
    void describeEntry(std::uint32_t at, const PendingBuild& build);
    /// The offers of the entry at `at` that are no source, and its place in
    /// m_passAt, once every entry is described.
    void listFedOffers(std::uint32_t at, const PendingBuild& build);
    /// The ends of the arrays, once every entry has its fed offers.
    void finishBuild();
    /// Takes the states of the ordered attributes (none when the order loops).
    void holdStates();
    /// Marks in m_entered what the update walks from the targets would
    /// enter; true when every source was known clean, so that none is
    /// entered and the passes may go over m_passAt and m_fedOffers.
    bool findEntered();
    /// The forward pass over the positions `count` and `positionAt` give,
    /// upstream first.
    template <typename PositionAt>
    void bringUpToDate(std::size_t count, PositionAt positionAt);
    /// True when the walk from the attribute at `position` would find
    /// nothing to enter: every offer refused.
    bool offersNothing(std::uint32_t position) const;
    /// True when every source is known clean now; checks them when the
    /// source epoch moved since they were last found clean.
    bool sourcesClean();
    /// UpdateVisitor::refuses for the attribute at `position`, from its byte
    /// when the schedule holds it.
    bool refusesAt(std::uint32_t position) const;
    /// isDirty for the attribute at `position`, the same way.
    bool dirtyAt(std::uint32_t position) const;
    /// refusesAt for an attribute the schedule does not hold.
    bool refusesUnheld(std::uint32_t position) const;
    /// Brings the dirty leaves of the source composite at `position` up to
    /// date, as the walks entering them would.
    void finishLeaves(std::uint32_t position);

    TargetList m_listTargets;
    std::vector<db::Attribute*> m_targets;
    bool m_built = false;
    std::uint64_t m_builtAt = 0;
    bool m_loops = false;
    /// The scheduled attributes upstream first, and for each how the update
    /// walk finishes it.
    std::vector<db::Attribute*> m_order;
    std::vector<StepFacts> m_facts;
    /// The cached input of each entry that assigns one (null for the others),
    /// beside the order so that a step reads no record.
    std::vector<db::Attribute*> m_inputs;
    /// The scene node above each entry (it hears of the entry's write,
    /// lists it and, for a computed entry, computes it) and its
    /// "AllowCompute", both null for an entry of no scene node: noted at
    /// the build so that the forward pass fetches them ahead without
    /// reading the attribute or the node.
    struct StepNode {
        const Node* node = nullptr;
        const db::BoolAttribute* allowCompute = nullptr;
        /// The node type's own fields an evaluation reads.
        std::span<const std::byte> fields;
    };
    std::vector<StepNode> m_nodes;
    /// The positions of the targets in m_order.
    std::vector<std::uint32_t> m_targetAt;
    /// For entry i, the positions of the attributes its update walk offers
    /// first are m_offers[m_firstOffer[i]] up to m_offers[m_firstOffer[i + 1]].
    std::vector<std::uint32_t> m_firstOffer;
    std::vector<std::uint32_t> m_offers;
    /// The same without the offers that are sources (m_firstFedOffer has
    /// one entry more than m_order), and the positions that are no source
    /// or a target, ascending: while every source is known clean the walks
    /// refuse each source, so the passes need not meet one, and a dirty
    /// source target is still finished (three in five positions of an
    /// animated rig are sources: settings, biases, unfed inputs).
    std::vector<std::uint32_t> m_firstFedOffer;
    std::vector<std::uint32_t> m_fedOffers;
    std::vector<std::uint32_t> m_passAt;
    /// Per entry, for the pass in progress: entered by the walks.
    std::vector<std::uint8_t> m_entered;
    /// Per entry: a known source, or a source composite taken whole; and
    /// the positions of the sources.
    static constexpr std::uint8_t WholeComposite = 2;
    std::vector<std::uint8_t> m_isSource;
    std::vector<std::uint32_t> m_sources;
    /// The source epoch at which every source was found clean; 0 for none.
    std::uint64_t m_sourcesCleanAt = 0;
    Counts m_counts;
    /// The build in progress (buildUntil), or null.
    std::unique_ptr<PendingBuild> m_pending;
    /// True while m_states holds the order's attributes.
    bool m_held = false;
    /// The evaluation state of the entries, by position; declared last, so
    /// that it hands the attributes back first.
    ScheduledStates m_states;
};

} // namespace sg
