// The dependency walks of sg::AttributeVisitor. They are declared with the
// visitor and implemented here, beside the scene whose records answer the
// relations they follow.
//
// A walk keeps its place in a vector of frames instead of recursing once per
// attribute it reaches: a chain of connected attributes may be far longer
// than the call stack could follow. The frames replay the recursive order
// exactly: a candidate's pre-visit runs when it is offered; when accepted,
// its own relations are walked next, then its post-visit runs, then the walk
// goes on with the next candidate of the attribute that offered it.

#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/scene/SourceComposites.h"
#include "scenegraph/visitors/AttributeVisitor.h"
#include "scenegraph/visitors/WalkedMembers.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace sg {

namespace {

using HierarchyLink = AssignedUserdata::HierarchyLink;

const std::wstring& worldMatrixName()
{
    static const std::wstring name = L"WorldMatrix";
    return name;
}
const std::wstring& parentWorldMatrixName()
{
    static const std::wstring name = L"ParentWorldMatrix";
    return name;
}
const std::wstring& redrawName()
{
    static const std::wstring name = L"Redraw";
    return name;
}
const std::wstring& redrawParentName()
{
    static const std::wstring name = L"RedrawParent";
    return name;
}

db::Attribute* memberNamed(Node* node, const std::wstring& name) { return node ? node->findAttribute(name) : nullptr; }

} // namespace

// Named, not file-local: a pausable walk keeps its frames in its own place.
namespace dependency_walk_frames {

/// Which relations a walk follows from each attribute it enters.
enum class WalkKind : std::uint8_t { Dependants, Affecting, Inputs };

/// The steps of entering one attribute, in the order they are taken.
enum class Step : std::uint8_t {
    // Dependants.
    Outputs,
    Affected,
    ChildrenParentWorldMatrix,
    ParentsRedraw,
    // Affecting.
    InputOrAffecting,
    AffectingList,
    ParentWorldMatrix,
    ChildrenRedrawParent,
    // Inputs.
    Input,
    InputWorldMatrix,
    Done,
};

/// One entry of a walk's stack.
struct Frame {
    enum class Kind : std::uint8_t {
        /// Follows the relations of `attribute`, one candidate at a time,
        /// then runs its post-visit when `postVisit` is set.
        Enter,
        /// Offers the members of the composite `attribute`, leaves to the
        /// visitor and composites entered in turn.
        Members,
    };

    Kind kind;
    Step step;
    bool postVisit;
    db::Attribute* attribute;
    /// The attribute's record, for an Enter frame of a non-null attribute.
    AssignedUserdata* record;
    /// The next entry of the relation list, member, child or parent.
    std::size_t index = 0;
    /// The node whose children or parents a hierarchy step goes through.
    Node* linked = nullptr;
};

} // namespace dependency_walk_frames

namespace {

using dependency_walk_frames::Frame;
using dependency_walk_frames::Step;
using dependency_walk_frames::WalkKind;

/// The stacks of the walks in progress, one per nesting level (a visit may
/// start another walk), kept for reuse so that a walk allocates nothing
/// once the stacks have grown. Evaluation runs on one thread (see
/// Evaluation.h).
class StackPool {
public:
    std::vector<Frame>& acquire()
    {
        if (m_depth == m_stacks.size())
            m_stacks.emplace_back();
        std::vector<Frame>& stack = m_stacks[m_depth++];
        stack.clear();
        return stack;
    }
    void release() { --m_depth; }

private:
    /// A deque: growing it leaves the stacks of walks in progress in place.
    std::deque<std::vector<Frame>> m_stacks;
    std::size_t m_depth = 0;
};

StackPool g_stacks;

/// True when updating `attribute` could do nothing but clear a dirty mark
/// it does not have: clean, no input, nothing affecting it, no hierarchy
/// link feeding it. Fills the record's relation caches, as its walk would,
/// so that a dirty walk reaching it later raises the source epoch.
bool isCleanSource(db::Attribute& attribute)
{
    if (isDirty(attribute))
        return false;
    const AssignedUserdata& record = AssignedUserdata::of(attribute);
    (void)record.getInput();
    (void)record.getAffecting();
    (void)record.getHierarchyLink();
    return record.isKnownSource();
}

/// The walk's fast path for a visitor that refuses every clean attribute:
/// the large composites whose leaves were all found to be clean sources at
/// the current source epoch. Such a visitor would refuse each of those
/// leaves, one by one; the walk passes over the composite instead. It
/// matters for the key arrays of animation curves: a read of a value
/// computed from a long chain of curves whose walk is too large to record
/// walks afresh through every key of every curve above it, four leaves for
/// each quaternion key. A source made dirty, and any structure change,
/// raises the source epoch (RecordedWalk.h), which empties the set.
class CleanSourceComposites {
public:
    /// True when every leaf the walk would offer below `composite` is a
    /// clean source.
    bool holds(db::CompositeAttribute& composite)
    {
        const std::uint64_t epoch = RecordedWalk::sourceEpoch();
        if (epoch != m_epoch) {
            m_known.clear();
            m_epoch = epoch;
        }
        if (m_known.contains(&composite))
            return true;
        if (!allWalkedLeaves(composite, isCleanSource))
            return false;
        m_known.insert(&composite);
        return true;
    }

private:
    std::unordered_set<const db::CompositeAttribute*> m_known;
    std::uint64_t m_epoch = 0;
};

CleanSourceComposites g_cleanSourceComposites;

/// A dependency walk with an explicit stack. Relation lists are read afresh
/// from the attribute's record at each step, never held: a visit may clear
/// and refill the record a list lives in.
class DependencyWalk {
public:
    DependencyWalk(AttributeVisitor& visitor, WalkKind kind) : DependencyWalk(visitor, kind, g_stacks.acquire(), true)
    {
    }
    /// A walk on `stack`, which holds the place a walk on it stopped at
    /// (PausableWalk).
    DependencyWalk(AttributeVisitor& visitor, WalkKind kind, std::vector<Frame>& stack)
        : DependencyWalk(visitor, kind, stack, false)
    {
    }
    ~DependencyWalk()
    {
        if (m_pooled)
            g_stacks.release();
    }
    DependencyWalk(const DependencyWalk&) = delete;
    DependencyWalk& operator=(const DependencyWalk&) = delete;

    /// Walks the relations of `start`, which is itself neither pre- nor
    /// post-visited.
    void run(db::Attribute* start)
    {
        begin(start);
        while (!m_stack.empty())
            advance();
    }

    /// The first step of run: the walk's place is then at `start`.
    void begin(db::Attribute* start) { pushEnter(start, false); }
    /// Goes on from the place on the stack until the walk ends or
    /// `deadline` passes (asked once a run of steps); true when it ended.
    bool runUntil(std::chrono::steady_clock::time_point deadline)
    {
        constexpr unsigned StepsBetweenLooks = 128;
        for (unsigned steps = 1; !m_stack.empty(); ++steps) {
            advance();
            if (steps % StepsBetweenLooks == 0 && std::chrono::steady_clock::now() >= deadline)
                return m_stack.empty();
        }
        return true;
    }

private:
    DependencyWalk(AttributeVisitor& visitor, WalkKind kind, std::vector<Frame>& stack, bool pooled)
        : m_visitor(visitor),
          m_firstStep(kind == WalkKind::Dependants  ? Step::Outputs
                      : kind == WalkKind::Affecting ? Step::InputOrAffecting
                                                    : Step::Input),
          m_stack(stack),
          m_refusesClean(visitor.refusesEveryCleanAttribute()),
          m_takesSourcesWhole(visitor.takesSourceCompositesWhole()),
          m_pooled(pooled)
    {
    }

    /// One round: the top frame takes its next candidates.
    void advance()
    {
        if (m_stack.back().kind == Frame::Kind::Enter)
            advanceEnter(m_stack.size() - 1);
        else
            advanceMembers(m_stack.size() - 1);
    }

    void pushEnter(db::Attribute* attribute, bool postVisit)
    {
        AssignedUserdata* record = attribute ? &AssignedUserdata::of(*attribute) : nullptr;
        m_stack.push_back({Frame::Kind::Enter, m_firstStep, postVisit, attribute, record});
    }

    /// The visitor's pre-visit; when it accepts, the attribute's relations
    /// are walked next and its post-visit follows them. True when accepted.
    bool offer(db::Attribute* candidate)
    {
        // The record comes in while the pre-visit runs: an accepted
        // attribute's relations are read from it next. In a walk through
        // more attributes than the caches hold each step waits on the
        // lines of the one before; this overlaps two of those waits.
        AssignedUserdata::fetchAhead(*candidate);
        if (!m_visitor.preVisit(candidate))
            return false;
        pushEnter(candidate, true);
        return true;
    }

    /// The leaf visitor's view of `attribute`: offered itself when it is a
    /// leaf, then every leaf below it. True when that left a frame to walk
    /// next; false when the visitor refused all there was to offer now.
    bool offerLeaves(db::Attribute* attribute)
    {
        if (!attribute)
            return false;
        // Below the offer, so that the members follow the leaf's own walk.
        if (attribute->asComposite()) {
            m_stack.push_back({Frame::Kind::Members, Step::Done, false, attribute, nullptr});
            if (!attribute->isComposite())
                offer(attribute);
            return true;
        }
        return !attribute->isComposite() && offer(attribute);
    }

    /// Offers the members of the top frame's composite until one leaves a
    /// frame to walk; pops the frame after the last.
    void advanceMembers(std::size_t top)
    {
        db::Attribute* parent = m_stack[top].attribute;
        db::CompositeAttribute* composite = parent->asComposite();
        if (!composite || holdsPointers(*parent)) {
            m_stack.pop_back();
            return;
        }
        if (m_stack[top].index == 0 && m_takesSourcesWhole && isSourceComposite(*composite)) {
            m_stack.pop_back();
            m_visitor.visitSourceComposite(parent);
            return;
        }
        if (m_stack[top].index == 0 && m_refusesClean && composite->size() >= SourceCompositeMinimumMembers &&
            g_cleanSourceComposites.holds(*composite)) {
            m_stack.pop_back();
            return;
        }
        // The size is read afresh after every visit, which may change it.
        for (;;) {
            const std::size_t i = m_stack[top].index;
            if (i >= composite->size()) {
                m_stack.pop_back();
                return;
            }
            ++m_stack[top].index;
            db::Attribute* member = composite->getAttribute(static_cast<unsigned>(i));
            if (member && !outsideGraph(*member) && offerLeaves(member))
                return;
        }
    }

    /// Takes the candidates of the frame's current step and the steps after
    /// it until one leaves a frame to walk next; after the last step, pops
    /// the frame and runs its post-visit. The candidates the visitor refuses
    /// are passed here, without a round of the run loop each.
    void advanceEnter(std::size_t top)
    {
        // Valid while nothing is pushed: a visit that starts a walk of its
        // own does it on another stack.
        Frame& frame = m_stack[top];
        switch (frame.step) {
        case Step::Outputs:
            if (frame.index == 0)
                frame.record->fetchDependantListsAhead();
            for (;;) {
                const std::vector<db::Attribute*>& outputs = frame.record->getOutputs();
                if (frame.index >= outputs.size())
                    break;
                db::Attribute* output = outputs[frame.index++];
                // The next output comes in while this one's walk runs.
                if (frame.index < outputs.size())
                    __builtin_prefetch(outputs[frame.index]);
                // Composite outputs are passed over.
                if (output && !output->isComposite() && offer(output))
                    return;
            }
            nextStep(frame, Step::Affected);
            [[fallthrough]];
        case Step::Affected:
            for (;;) {
                const std::vector<db::Attribute*>& affected = frame.record->getAffected();
                if (frame.index >= affected.size())
                    break;
                db::Attribute* next = affected[frame.index++];
                if (frame.index < affected.size())
                    __builtin_prefetch(affected[frame.index]);
                if (offerLeaves(next))
                    return;
            }
            enterDependantLinks(frame);
            if (frame.step == Step::ParentsRedraw)
                return advanceParentsRedraw(frame);
            if (frame.step == Step::ChildrenParentWorldMatrix)
                return advanceChildren(frame, parentWorldMatrixName(), &Node::asParentable);
            return finish();
        case Step::ChildrenParentWorldMatrix:
            return advanceChildren(frame, parentWorldMatrixName(), &Node::asParentable);
        case Step::ParentsRedraw:
            return advanceParentsRedraw(frame);
        case Step::InputOrAffecting: {
            // An attribute fed by a connection depends on that alone.
            db::Attribute* input = frame.record->getInput();
            if (!input)
                return nextStep(frame, Step::AffectingList);
            enterAffectingLinks(frame);
            offerLeaves(input);
            return;
        }
        case Step::AffectingList: {
            const std::vector<db::Attribute*>& affecting = frame.record->getAffecting();
            if (frame.index >= affecting.size()) {
                enterAffectingLinks(frame);
                return frame.step == Step::Done ? finish() : void();
            }
            offerLeaves(affecting[frame.index++]);
            return;
        }
        case Step::ParentWorldMatrix: {
            db::Attribute* world = trueParentWorldMatrix(frame);
            nextStep(frame, Step::Done);
            offerLeaves(world);
            return;
        }
        case Step::ChildrenRedrawParent:
            return advanceChildren(frame, redrawParentName(), &Node::asRenderable);
        case Step::Input: {
            db::Attribute* input = frame.record ? frame.record->getInput() : nullptr;
            nextStep(frame, frame.record ? Step::InputWorldMatrix : Step::Done);
            if (input)
                offer(input);
            return;
        }
        case Step::InputWorldMatrix: {
            nextStep(frame, Step::Done);
            // A refused world matrix is not walked: the visitor has seen it,
            // and walking it again could go round a loop for ever.
            if (db::Attribute* world = trueParentWorldMatrix(frame))
                offer(world);
            return;
        }
        case Step::Done:
            return finish();
        }
    }

    /// The member `name` of each child of the frame's linked node that
    /// answers `kind` (a hierarchy step), then the frame's end.
    template <typename Kind>
    void advanceChildren(Frame& frame, const std::wstring& name, Kind* (Node::*kind)())
    {
        Node* node = frame.linked;
        while (static_cast<int>(frame.index) < node->getChildCount()) {
            Node* child = node->getChild(static_cast<int>(frame.index++));
            if (child && (child->*kind)() && offerLeaves(memberNamed(child, name)))
                return;
        }
        finish();
    }

    /// The "Redraw" of each renderable parent of the frame's linked node,
    /// then the frame's end.
    void advanceParentsRedraw(Frame& frame)
    {
        Node* node = frame.linked;
        while (static_cast<int>(frame.index) < node->getParentCount()) {
            Node* parent = node->getParent(static_cast<int>(frame.index++));
            if (parent && parent->asRenderable() && offerLeaves(memberNamed(parent, redrawName())))
                return;
        }
        finish();
    }

    /// Pops the top frame, an Enter frame whose steps are all taken, and
    /// runs its post-visit.
    void finish()
    {
        db::Attribute* attribute = m_stack.back().attribute;
        const bool postVisit = m_stack.back().postVisit;
        m_stack.pop_back();
        if (postVisit)
            m_visitor.postVisit(attribute);
    }

    static void nextStep(Frame& frame, Step step)
    {
        frame.step = step;
        frame.index = 0;
    }

    /// A transform's world matrix feeds the parent world matrix of each
    /// parentable child, true and instance children alike; a renderable's
    /// "RedrawParent" feeds the "Redraw" of each renderable parent.
    static void enterDependantLinks(Frame& frame)
    {
        const HierarchyLink link = frame.record->getHierarchyLink();
        frame.linked = link == HierarchyLink::None ? nullptr : frame.record->getLinkedNode();
        nextStep(frame, link == HierarchyLink::WorldMatrix    ? Step::ChildrenParentWorldMatrix
                        : link == HierarchyLink::RedrawParent ? Step::ParentsRedraw
                                                              : Step::Done);
    }

    /// A parentable node's parent world matrix depends on its true parent's
    /// world matrix; a renderable's "Redraw" on each renderable child's
    /// "RedrawParent".
    static void enterAffectingLinks(Frame& frame)
    {
        const HierarchyLink link = frame.record->getHierarchyLink();
        frame.linked = link == HierarchyLink::None ? nullptr : frame.record->getLinkedNode();
        nextStep(frame, link == HierarchyLink::ParentWorldMatrix ? Step::ParentWorldMatrix
                        : link == HierarchyLink::Redraw          ? Step::ChildrenRedrawParent
                                                                 : Step::Done);
    }

    /// For the parent world matrix of a parentable node whose true parent is
    /// a transform: that parent's world matrix (the true parent only).
    static db::Attribute* trueParentWorldMatrix(const Frame& frame)
    {
        if (frame.record->getHierarchyLink() != HierarchyLink::ParentWorldMatrix)
            return nullptr;
        Node* node = frame.record->getLinkedNode();
        if (!node || node->getParentCount() < 1)
            return nullptr;
        Node* parent = node->getParent(0);
        return parent && parent->asTransform() ? memberNamed(parent, worldMatrixName()) : nullptr;
    }

    AttributeVisitor& m_visitor;
    /// The first step of every attribute entered, by the kind of walk.
    Step m_firstStep;
    std::vector<Frame>& m_stack;
    /// The visitor refuses every clean attribute (CleanSourceComposites).
    bool m_refusesClean;
    /// The visitor takes a source composite as one input.
    bool m_takesSourcesWhole;
    /// The stack is the pool's, given back at the end.
    bool m_pooled;
};

} // namespace

struct PausableWalk::Place {
    std::vector<Frame> stack;
};

namespace {

WalkKind kindOf(PausableWalk::Direction direction)
{
    return direction == PausableWalk::Direction::Dependants ? WalkKind::Dependants : WalkKind::Affecting;
}

} // namespace

PausableWalk::PausableWalk(AttributeVisitor& visitor, Direction direction)
    : m_visitor(visitor), m_direction(direction), m_place(std::make_unique<Place>())
{
}

PausableWalk::~PausableWalk() = default;

void PausableWalk::begin(db::Attribute* start)
{
    m_place->stack.clear();
    DependencyWalk(m_visitor, kindOf(m_direction), m_place->stack).begin(start);
}

bool PausableWalk::runUntil(std::chrono::steady_clock::time_point deadline)
{
    return DependencyWalk(m_visitor, kindOf(m_direction), m_place->stack).runUntil(deadline);
}

void AttributeVisitor::visitDependantAttributes(db::Attribute* attribute)
{
    DependencyWalk(*this, WalkKind::Dependants).run(attribute);
}

void AttributeVisitor::visitAffectingAttributes(db::Attribute* attribute)
{
    DependencyWalk(*this, WalkKind::Affecting).run(attribute);
}

void AttributeVisitor::visitInputAttributes(db::Attribute* attribute)
{
    DependencyWalk(*this, WalkKind::Inputs).run(attribute);
}

} // namespace sg
