#include "scenegraph/scene/FlatSchedule.h"

#include "database/attributes/Attribute.h"
#include "database/attributes/BoolAttribute.h"
#include "database/changes/Database.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/AttributePositionTable.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/RecordedAffectingWalk.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/scene/SourceComposites.h"
#include "scenegraph/scene/UpdateStep.h"
#include "scenegraph/visitors/AttributeVisitor.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace sg {

namespace {

/// Lists what an update walk from an attribute offers first, entering
/// nothing; a source composite is one offer, as the build walk took it.
class FirstOfferCollector : public AttributeVisitor {
public:
    bool preVisit(db::Attribute* attribute) override
    {
        offers.push_back(attribute);
        return false;
    }
    using AttributeVisitor::preVisit;
    bool takesSourceCompositesWhole() const override { return true; }
    void visitSourceComposite(db::Attribute* composite) override { offers.push_back(composite); }

    std::vector<db::Attribute*> offers;
};

/// How many entries ahead the evaluation fetches attributes, and their
/// nodes twice as far ahead: the nodes of a playback's steps lie as far
/// apart as their attributes, and each step's listing and compute wait on
/// its node's lines.
constexpr std::size_t PrefetchDistance = 8;
constexpr std::size_t NodePrefetchDistance = 2 * PrefetchDistance;
/// The span of memory one fetch brings into the cache.
constexpr std::size_t CacheLineBytes = 64;

/// The evaluation pass the forward pass keeps open over a run of steps in
/// one database, where each step opened and closed its own: nothing but
/// the pass's own tests runs between two steps, so each step writes inside
/// the same pass of its database as before. Left before a pulled step,
/// which opens its own as a read does.
class EvaluationRun {
public:
    void enter(db::Database* database)
    {
        if (m_scope && database == m_database)
            return;
        m_scope.reset();
        m_database = database;
        m_scope.emplace(database);
    }
    void leave() { m_scope.reset(); }

private:
    db::Database* m_database = nullptr;
    std::optional<db::Database::EvaluationScope> m_scope;
};

} // namespace

/// A build in progress: walks what the targets are computed from, each
/// attribute once, and lists it in post-order; notes an attribute reached
/// again while its own walk is open (a loop). One table holds each
/// attribute reached: Open while its walk is open, then its position in the
/// post-order. Then the ordered attributes are described one by one.
class FlatSchedule::PendingBuild : public AttributeVisitor {
public:
    explicit PendingBuild(std::size_t expected) : m_walk(*this, PausableWalk::Direction::Affecting)
    {
        m_reached.reserve(expected);
    }

    /// Walks from `target`, which is listed last unless listed already,
    /// until `deadline`; true once that walk has ended. The walk from one
    /// target may be large (the first target of a rig reaches the whole
    /// rig): one not ended goes on at the next call, with the same target.
    bool collectUntil(db::Attribute* target, std::chrono::steady_clock::time_point deadline)
    {
        if (!m_walking) {
            if (m_reached.find(target) != AttributePositionTable::Absent)
                return true;
            preVisit(target);
            m_walk.begin(target);
            m_walking = true;
        }
        if (!m_walk.runUntil(deadline))
            return false;
        m_walking = false;
        postVisit(target);
        return true;
    }

    bool preVisit(db::Attribute* attribute) override
    {
        const auto [held, inserted] = m_reached.insert(attribute, Open);
        if (!inserted && *held == Open)
            loops = true;
        return inserted;
    }
    using AttributeVisitor::preVisit;
    void postVisit(db::Attribute* attribute) override { list(attribute, false); }
    using AttributeVisitor::postVisit;

    /// A key array is one entry: nothing below it is walked or listed.
    bool takesSourceCompositesWhole() const override { return true; }
    void visitSourceComposite(db::Attribute* composite) override
    {
        const std::uint32_t listed = m_reached.find(composite);
        if (listed == AttributePositionTable::Absent)
            list(composite, true);
        else if (listed == Open || !takenWhole[listed])
            // Reached before as a target of its own: its entry is not the
            // one its readers' offers would name.
            loops = true;
    }

    /// The attribute's position in the post-order, or Absent when it is
    /// not listed.
    std::uint32_t positionOf(const db::Attribute* attribute) const
    {
        const std::uint32_t at = m_reached.find(attribute);
        return at == Open ? AttributePositionTable::Absent : at;
    }

    std::vector<db::Attribute*> postOrder;
    /// Per entry of the post-order: a source composite taken whole.
    std::vector<std::uint8_t> takenWhole;
    bool loops = false;
    /// The structure version the build stands at.
    std::uint64_t version = 0;
    /// The next target to walk from, and the next ordered attribute to
    /// describe once every target is walked.
    std::size_t nextTarget = 0;
    std::uint32_t nextEntry = 0;
    bool collected = false;
    /// Once every entry is described: which are targets, and the next
    /// entry whose offers without the sources to list.
    std::vector<std::uint8_t> isTarget;
    std::uint32_t nextFedEntry = 0;

private:
    static constexpr std::uint32_t Open = AttributePositionTable::Absent - 1;

    void list(db::Attribute* attribute, bool whole)
    {
        *m_reached.insert(attribute, Open).first = static_cast<std::uint32_t>(postOrder.size());
        postOrder.push_back(attribute);
        takenWhole.push_back(whole ? 1 : 0);
    }

    AttributePositionTable m_reached;
    PausableWalk m_walk;
    bool m_walking = false;
};

FlatSchedule::FlatSchedule(TargetList targets) : m_listTargets(std::move(targets)) {}

FlatSchedule::~FlatSchedule() = default;

void FlatSchedule::rebuildIfStale()
{
    if (!isCurrent()) {
        if (!m_pending || m_pending->version != RecordedWalk::structureVersion())
            startBuild();
        continueBuild(nullptr);
    }
    if (!m_held)
        holdStates();
}

bool FlatSchedule::buildUntil(std::chrono::steady_clock::time_point deadline)
{
    if (isCurrent())
        return true;
    if (!m_pending || m_pending->version != RecordedWalk::structureVersion())
        startBuild();
    return continueBuild(&deadline);
}

void FlatSchedule::handBackStates()
{
    m_states.release();
    m_held = false;
}

void FlatSchedule::startBuild()
{
    // Handed back before anything is walked: the words are the truth
    // until the new order holds its attributes.
    handBackStates();
    m_built = false;
    m_targets = m_listTargets();
    // The last order's size foretells this one's: the table is sized once.
    m_pending = std::make_unique<PendingBuild>(m_order.size());
    m_pending->version = RecordedWalk::structureVersion();
}

bool FlatSchedule::continueBuild(const std::chrono::steady_clock::time_point* deadline)
{
    PendingBuild& build = *m_pending;
    const auto pastDeadline = [deadline] { return deadline && std::chrono::steady_clock::now() >= *deadline; };
    // Finding relations fills records but changes no structure; the version
    // as the slice leaves it is the one the next slice goes on from.
    const auto pause = [&build] {
        build.version = RecordedWalk::structureVersion();
        return false;
    };
    const auto until = deadline ? *deadline : std::chrono::steady_clock::time_point::max();
    while (build.nextTarget < m_targets.size()) {
        if (!build.collectUntil(m_targets[build.nextTarget], until))
            return pause();
        ++build.nextTarget;
        if (pastDeadline())
            return pause();
    }
    if (!build.collected) {
        build.collected = true;
        m_order = std::move(build.postOrder);
        m_loops = build.loops;
        m_targetAt.clear();
        for (const db::Attribute* target : m_targets) {
            m_targetAt.push_back(build.positionOf(target));
            // A composite read as a target is brought up to date as the
            // composite it is, not leaf by leaf: the reads do that.
            if (build.takenWhole[m_targetAt.back()])
                m_loops = true;
        }
        m_facts.clear();
        m_inputs.clear();
        m_nodes.clear();
        m_isSource.clear();
        m_sources.clear();
        m_sourcesCleanAt = 0;
        m_firstOffer.clear();
        m_offers.clear();
        m_firstFedOffer.clear();
        m_fedOffers.clear();
        m_passAt.clear();
        m_facts.reserve(m_order.size());
        m_firstOffer.reserve(m_order.size() + 1);
    }
    // The clock is asked once a run of entries: each is a few lookups and
    // a walk to the first offers, a few microseconds at a large scene.
    constexpr std::uint32_t EntriesBetweenLooks = 32;
    while (build.nextEntry < m_order.size()) {
        describeEntry(build.nextEntry++, build);
        if (build.nextEntry % EntriesBetweenLooks == 0 && pastDeadline())
            return pause();
    }
    // The lists without the sources, made from the described entries.
    if (build.isTarget.empty()) {
        m_firstOffer.push_back(static_cast<std::uint32_t>(m_offers.size()));
        build.isTarget.assign(m_order.size(), 0);
        for (const std::uint32_t at : m_targetAt)
            build.isTarget[at] = 1;
        m_firstFedOffer.reserve(m_order.size() + 1);
    }
    constexpr std::uint32_t FedEntriesBetweenLooks = 4096;
    while (build.nextFedEntry < m_order.size()) {
        listFedOffers(build.nextFedEntry++, build);
        if (build.nextFedEntry % FedEntriesBetweenLooks == 0 && pastDeadline())
            return pause();
    }
    finishBuild();
    m_builtAt = RecordedWalk::structureVersion();
    m_built = true;
    m_pending.reset();
    return true;
}

void FlatSchedule::describeEntry(std::uint32_t at, const PendingBuild& build)
{
    db::Attribute* attribute = m_order[at];
    if (build.takenWhole[at]) {
        // Nothing feeds its leaves: a source that offers nothing, whose
        // leaves the passes ask of one by one (wholeRefuses, wholeDirty).
        m_facts.push_back({});
        m_inputs.push_back(nullptr);
        m_nodes.push_back({});
        m_isSource.push_back(WholeComposite);
        m_sources.push_back(at);
        m_firstOffer.push_back(static_cast<std::uint32_t>(m_offers.size()));
        return;
    }
    m_facts.push_back(RecordedAffectingWalk::factsOf(*attribute));
    m_inputs.push_back(m_facts.back() & AssignsInput ? AssignedUserdata::of(*attribute).cachedInput() : nullptr);
    const Node* node = sceneNodeCast(attribute->getParentNode());
    if (node)
        m_nodes.push_back({node, &node->allowComputeAttribute(), node->fieldsEachEvaluationReads()});
    else
        m_nodes.push_back({});
    const bool source = isKnownSource(*attribute);
    m_isSource.push_back(source ? 1 : 0);
    if (source)
        m_sources.push_back(at);
    m_firstOffer.push_back(static_cast<std::uint32_t>(m_offers.size()));
    FirstOfferCollector first;
    first.visitAffectingAttributes(attribute);
    // Every offer was walked from the attribute, so it is listed; a
    // relation that answered otherwise the second time leaves the
    // schedule to the reads.
    for (const db::Attribute* offer : first.offers) {
        const std::uint32_t listed = build.positionOf(offer);
        if (listed == AttributePositionTable::Absent)
            m_loops = true;
        else
            m_offers.push_back(listed);
    }
}

void FlatSchedule::listFedOffers(std::uint32_t at, const PendingBuild& build)
{
    m_firstFedOffer.push_back(static_cast<std::uint32_t>(m_fedOffers.size()));
    for (std::uint32_t k = m_firstOffer[at]; k < m_firstOffer[at + 1]; ++k)
        if (!m_isSource[m_offers[k]])
            m_fedOffers.push_back(m_offers[k]);
    if (!m_isSource[at] || build.isTarget[at])
        m_passAt.push_back(at);
}

void FlatSchedule::finishBuild()
{
    m_firstFedOffer.push_back(static_cast<std::uint32_t>(m_fedOffers.size()));
    m_entered.assign(m_order.size(), 0);
}

void FlatSchedule::holdStates()
{
    m_held = true;
    if (m_loops)
        return;
    // Sources stay with their words: the passes skip them while the
    // source epoch says they are clean, and the computes that read them
    // test them on every evaluation (a curve its nine key arrays), where
    // the word is one line and the byte one more.
    std::vector<db::Attribute*> held = m_order;
    for (const std::uint32_t source : m_sources)
        held[source] = nullptr;
    m_states.hold(held);
}

const std::vector<db::Attribute*>& FlatSchedule::order()
{
    rebuildIfStale();
    return m_order;
}

bool FlatSchedule::pullsEverything()
{
    rebuildIfStale();
    return m_loops;
}

bool FlatSchedule::sourcesClean()
{
    const std::uint64_t epoch = RecordedWalk::sourceEpoch();
    if (m_sourcesCleanAt == epoch)
        return true;
    for (const std::uint32_t source : m_sources)
        if (dirtyAt(source))
            return false;
    m_sourcesCleanAt = epoch;
    return true;
}

namespace {

db::CompositeAttribute& compositeOf(db::Attribute* whole) { return *whole->asComposite(); }

/// The walks refuse every leaf of a source composite.
bool wholeRefuses(db::Attribute* whole)
{
    return allWalkedLeaves(compositeOf(whole), [](db::Attribute& leaf) { return UpdateVisitor::refuses(&leaf); });
}

bool wholeDirty(db::Attribute* whole)
{
    return !allWalkedLeaves(compositeOf(whole), [](db::Attribute& leaf) { return !isDirty(leaf); });
}

} // namespace

bool FlatSchedule::refusesUnheld(std::uint32_t position) const
{
    return m_isSource[position] == WholeComposite ? wholeRefuses(m_order[position])
                                                  : UpdateVisitor::refuses(m_order[position]);
}

void FlatSchedule::finishLeaves(std::uint32_t position)
{
    // As the walks would enter them: each leaf not refused, in their order;
    // a source offers nothing, so each is finished without a walk.
    // A finish that changed the structure ends it, as it ends the pass.
    const std::uint64_t version = RecordedWalk::structureVersion();
    allWalkedLeaves(compositeOf(m_order[position]), [this, version](db::Attribute& leaf) {
        if (!UpdateVisitor::refuses(&leaf)) {
            db::Database::EvaluationScope pass(leaf.getDatabase());
            UpdateVisitor::finishWithoutWalk(leaf, RecordedAffectingWalk::factsOf(leaf), nullptr);
            ++m_counts.finished;
        }
        return RecordedWalk::structureVersion() == version;
    });
}

// Inlined into the passes: most of their steps are this one byte test.
[[gnu::always_inline]] inline bool FlatSchedule::refusesAt(std::uint32_t position) const
{
    if (!m_states.holds(position)) [[unlikely]]
        return refusesUnheld(position);
    const std::uint8_t state = m_states.stateAt(position);
    return !(state & ScheduledStates::Dirty) || (state & ScheduledStates::Updating);
}

bool FlatSchedule::dirtyAt(std::uint32_t position) const
{
    if (m_states.holds(position))
        return (m_states.stateAt(position) & ScheduledStates::Dirty) != 0;
    return m_isSource[position] == WholeComposite ? wholeDirty(m_order[position]) : isDirty(*m_order[position]);
}

bool FlatSchedule::findEntered()
{
    const bool skipSources = sourcesClean();
    for (const std::uint32_t at : m_targetAt)
        if (!refusesAt(at))
            m_entered[at] = 1;
    // Marks what the entered attribute at `i` offers, from `offers` listed
    // by position from `first`.
    const auto enterOffers = [this](std::uint32_t i, const std::vector<std::uint32_t>& first,
                                    const std::vector<std::uint32_t>& offers) {
        for (std::uint32_t k = first[i]; k < first[i + 1]; ++k) {
            const std::uint32_t offer = offers[k];
            if (!m_entered[offer] && !refusesAt(offer))
                m_entered[offer] = 1;
        }
    };
    // Downstream first: whatever enters an attribute comes after it.
    if (skipSources) {
        // Every source is refused: the same marks from the positions and
        // offers without them.
        for (std::size_t n = m_passAt.size(); n-- > 0;)
            if (m_entered[m_passAt[n]])
                enterOffers(m_passAt[n], m_firstFedOffer, m_fedOffers);
        return true;
    }
    for (std::size_t i = m_order.size(); i-- > 0;)
        if (m_entered[i])
            enterOffers(static_cast<std::uint32_t>(i), m_firstOffer, m_offers);
    return false;
}

// Inlined into the forward pass, which asks it of every attribute it brings
// up to date.
[[gnu::always_inline]] inline bool FlatSchedule::offersNothing(std::uint32_t position) const
{
    // While every source is known clean each is refused, so only the fed
    // offers are asked; a source made dirty since the backward pass is seen
    // here, and the attribute is then pulled.
    const bool sourcesKnownClean = m_sourcesCleanAt == RecordedWalk::sourceEpoch();
    const std::vector<std::uint32_t>& first = sourcesKnownClean ? m_firstFedOffer : m_firstOffer;
    const std::vector<std::uint32_t>& offers = sourcesKnownClean ? m_fedOffers : m_offers;
    for (std::uint32_t k = first[position]; k < first[position + 1]; ++k)
        if (!refusesAt(offers[k]))
            return false;
    return true;
}

template <typename PositionAt>
void FlatSchedule::bringUpToDate(std::size_t count, PositionAt positionAt)
{
    const std::uint64_t version = m_builtAt;
    EvaluationRun run;
    for (std::size_t n = 0; n < count; ++n) {
        // The attributes are spread over the heap; the order says which
        // come next, so they are fetched ahead of their step, their nodes
        // further ahead. The nodes were noted at the build, and live while
        // the structure version stands: a step that changed it ends the pass
        // before anything more is fetched.
        if (n + NodePrefetchDistance < count) {
            const std::uint32_t ahead = positionAt(n + NodePrefetchDistance);
            if (m_entered[ahead] && m_nodes[ahead].node) {
                const StepNode& node = m_nodes[ahead];
                node.node->fetchForStep();
                node.allowCompute->fetchForEvaluation();
                __builtin_prefetch(&node.allowCompute->getStoredValue());
                for (std::size_t at = 0; at < node.fields.size(); at += CacheLineBytes)
                    __builtin_prefetch(node.fields.data() + at);
            }
        }
        if (n + PrefetchDistance < count) {
            const std::uint32_t ahead = positionAt(n + PrefetchDistance);
            if (m_entered[ahead]) {
                m_order[ahead]->fetchForEvaluation();
                if (db::Attribute* input = m_inputs[ahead])
                    __builtin_prefetch(input);
            }
        }
        const std::uint32_t i = positionAt(n);
        if (!m_entered[i])
            continue;
        m_entered[i] = 0;
        if (refusesAt(i))
            continue;
        db::Attribute& attribute = *m_order[i];
        if (m_isSource[i] == WholeComposite) [[unlikely]] {
            run.leave();
            finishLeaves(i);
        } else if (offersNothing(i)) {
            run.enter(attribute.getDatabase());
            UpdateVisitor::finishWithoutWalk(attribute, m_facts[i], m_inputs[i]);
            ++m_counts.finished;
        } else {
            run.leave();
            UpdateVisitor::updateDirtyValue(attribute);
            ++m_counts.pulled;
        }
        // A step that changed the structure may have removed what the rest
        // of the order names; the flags are left clear for the rebuild.
        if (RecordedWalk::structureVersion() != version) [[unlikely]] {
            std::fill(m_entered.begin(), m_entered.end(), std::uint8_t{0});
            return;
        }
    }
}

void FlatSchedule::evaluate()
{
    m_counts = {};
    rebuildIfStale();
    // A scene being cleared brings nothing up to date (Node::nodeUpdateValue).
    for (const db::Attribute* target : m_targets) {
        const db::Database* database = target->getDatabase();
        if (database && (database->isClearing() || database->hasFlag(SceneClearing)))
            return;
    }
    if (m_loops) {
        for (db::Attribute* target : m_targets)
            if (!UpdateVisitor::refuses(target)) {
                UpdateVisitor::updateDirtyValue(*target);
                ++m_counts.pulled;
            }
        return;
    }
    // With every source refused none was entered: the pass goes over the
    // other positions only.
    if (findEntered())
        bringUpToDate(m_passAt.size(), [this](std::size_t n) { return m_passAt[n]; });
    else
        bringUpToDate(m_order.size(), [](std::size_t n) { return static_cast<std::uint32_t>(n); });
}

} // namespace sg
