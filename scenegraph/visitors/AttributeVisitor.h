#pragma once
/// \file
/// sg::AttributeVisitor and sg::DualAttributeVisitor: walks over the members
/// below an attribute, one tree or two side by side. A pre-visit answering
/// false keeps the walk out of that member; the post-visit follows the walk
/// below it. Members whose definitions lie outside the dependency graph
/// (definition flag 512) and the elements of pointers and pointer arrays are
/// never entered.
///
/// The dependency walks follow the relations the scene records for each
/// attribute (inputs, outputs, affecting and affected attributes) and the
/// links built into the hierarchy; they are implemented with the scene,
/// which answers those relations. They keep no visited set: the visitor's
/// pre-visit refuses what it has handled already. They keep their place on
/// the heap, so a chain of any length is walked without deep recursion; a
/// visit may start another walk.

#include <chrono>
#include <memory>

namespace db {
class Attribute;
}

namespace sg {

class AttributeVisitor {
public:
    AttributeVisitor() = default;
    AttributeVisitor(const AttributeVisitor&) = default;
    AttributeVisitor& operator=(const AttributeVisitor&) = default;

    /// True: the walk goes below the attribute.
    virtual bool preVisit(const db::Attribute* attribute);
    virtual bool preVisit(db::Attribute* attribute);
    /// Nothing.
    virtual void postVisit(const db::Attribute* attribute);
    virtual void postVisit(db::Attribute* attribute);
    virtual ~AttributeVisitor() = default;

    /// Promises a replay of a recorded walk may rely on (RecordedWalk.h),
    /// none by default: a visitor whose visits never change the structure
    /// sets `keepsStructure`, one whose accepting changes nothing but the
    /// attribute's own flags sets `acceptsQuietly`, one whose finishing
    /// does nothing sets `finishesNothing`.
    static constexpr bool keepsStructure = false;
    static constexpr bool acceptsQuietly = false;
    static constexpr bool finishesNothing = false;
    /// A visitor that refuses exactly the dirty attributes, and whose
    /// refusal has no effect, lets a replay of a dependant walk park the
    /// leaves it refuses (RecordedDependantWalk.h).
    static constexpr bool parksRefusedLeaves = false;
    /// True for a visitor whose preVisit refuses every clean attribute
    /// (not dirty) and does nothing else for it: a fresh walk may then pass
    /// over a large composite whose leaves are all clean sources without
    /// offering them one by one (DependencyWalks.cpp).
    virtual bool refusesEveryCleanAttribute() const { return false; }
    /// True for a visitor that takes a large composite whose leaves nothing
    /// computes (a curve's key array, SourceComposites.h) as one input: the
    /// walk then hands it to visitSourceComposite instead of offering its
    /// leaves, and walks nothing below it.
    virtual bool takesSourceCompositesWhole() const { return false; }
    virtual void visitSourceComposite(db::Attribute* /*composite*/) {}

    /// For each member of a composite `parent`, in index order: pre-visit,
    /// and when that answers true the same walk below the member, then its
    /// post-visit. The parent itself is not visited; nothing for a leaf.
    void visitChildAttributes(db::Attribute* parent);
    /// The same through the const visits.
    void visitChildAttributes(const db::Attribute* parent);

    /// What depends on `attribute`: its outputs, the attributes it affects
    /// (with their leaves), a transform's children's parent world matrix and
    /// a renderable's parents' "Redraw".
    void visitDependantAttributes(db::Attribute* attribute);
    /// What `attribute` depends on: its input when it has one, else its
    /// affecting attributes (each with its leaves), plus the true parent's
    /// world matrix and the renderable children's "RedrawParent".
    void visitAffectingAttributes(db::Attribute* attribute);
    /// The chain of inputs that leads to `attribute`, nearest first, and
    /// from a parent world matrix on to the true parent's world matrix.
    void visitInputAttributes(db::Attribute* attribute);
};

/// Turns a walk over attribute trees into one over their leaves: composites
/// are always entered, and each leaf the client accepts gets the callback
/// (when set) and then the client's post-visit.
class LeafAttributeVisitor : public AttributeVisitor {
public:
    using Callback = void (AttributeVisitor::*)(db::Attribute*);

    LeafAttributeVisitor(AttributeVisitor& client, Callback callback) : m_client(&client), m_callback(callback) {}

    bool preVisit(db::Attribute* attribute) override;
    using AttributeVisitor::preVisit;

    /// The leaf step on `attribute` itself when it is a leaf, then on every
    /// leaf below it.
    void visitLeaves(db::Attribute* attribute);

private:
    AttributeVisitor* m_client;
    Callback m_callback;
};

/// AttributeVisitor::visitDependantAttributes or visitAffectingAttributes in
/// parts: the walk keeps its place between them, and the caller's program
/// goes on meanwhile. The place names attributes and the positions reached
/// in their relation lists, so a walk may go on only while nothing changed
/// what walks follow (the structure version, RecordedWalk.h); its owner
/// drops it otherwise.
class PausableWalk {
public:
    enum class Direction : unsigned char { Dependants, Affecting };

    PausableWalk(AttributeVisitor& visitor, Direction direction);
    ~PausableWalk();
    PausableWalk(const PausableWalk&) = delete;
    PausableWalk& operator=(const PausableWalk&) = delete;

    /// Sets the walk at the start of the walk from `start`, dropping the
    /// place of one not ended.
    void begin(db::Attribute* start);
    /// Walks on until it ends or `deadline` passes, asked once a run of
    /// steps; true when it has ended.
    bool runUntil(std::chrono::steady_clock::time_point deadline);

private:
    struct Place;

    AttributeVisitor& m_visitor;
    Direction m_direction;
    std::unique_ptr<Place> m_place;
};

class DualAttributeVisitor {
public:
    DualAttributeVisitor() = default;
    DualAttributeVisitor(const DualAttributeVisitor&) = default;
    DualAttributeVisitor& operator=(const DualAttributeVisitor&) = default;

    /// The pair step; true lets the walk go below the pair.
    virtual bool preVisit(db::Attribute* a, db::Attribute* b) = 0;
    /// Nothing.
    virtual void postVisit(db::Attribute* a, db::Attribute* b);
    virtual ~DualAttributeVisitor() = default;

    /// For both `a` and `b` composite: the members of equal index, up to the
    /// smaller member count, each pair as visitChildAttributes visits one
    /// member. Surplus members of the larger side are not visited.
    void visitChildAttributes(db::Attribute* a, db::Attribute* b);
};

} // namespace sg
