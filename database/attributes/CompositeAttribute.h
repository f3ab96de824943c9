#pragma once
/// \file
/// db::CompositeAttribute: the base of every attribute with an ordered list
/// of members (compounds, attribute arrays, node containers, nodes and the
/// database root). It places and removes members in agreement with the
/// database, finds members by name, and compares, copies, resets and visits
/// member by member. The member list itself owns nothing: compounds own
/// their members, containers own their children, and a bare composite owns
/// nothing (deleteChildren() is for subclasses that do).

#include "database/attributes/ArrayAttribute.h"
#include "database/attributes/CompositeAttributeDef.h"
#include "database/attributes/MemberListAllocator.h"

#include <algorithm>
#include <span>
#include <vector>

namespace db {

class CompositeAttribute : public ArrayAttribute {
public:
    /// Member i, or null when i is not below the count.
    Attribute* operator[](unsigned i) const { return getAttribute(i); }
    Attribute* getAttribute(unsigned i) const { return i < m_members.size() ? m_members[i] : nullptr; }
    unsigned size() const override { return static_cast<unsigned>(m_members.size()); }
    unsigned getAttributeCount() const { return size(); }
    bool empty() const override { return m_members.empty(); }
    /// The first member, or null.
    Attribute* front() const { return m_members.empty() ? nullptr : m_members.front(); }
    /// The last member, or null.
    Attribute* back() const { return m_members.empty() ? nullptr : m_members.back(); }
    /// Position of the first entry equal to `a`; -1 when absent.
    int getAttributeIndex(Attribute* a) const;
    /// Position of `a` in this composite's memento of the open change block;
    /// -1 without a database, memento or entry.
    int getOldAttributeIndex(Attribute* a) const;
    /// Member count of that memento; -1 without a database or memento.
    int getOldAttributeCount() const;
    /// The member after `a`; null at the end or (with an error) when `a` is
    /// not a member.
    Attribute* getNextAttribute(Attribute* a) const;
    /// The member before `a`; null at the start or (with an error) when `a`
    /// is not a member.
    Attribute* getPreviousAttribute(Attribute* a) const;
    /// The member named `name`: the definition's member by index, else the
    /// last member with exactly that name; null when none.
    Attribute* findAttribute(const std::wstring& name) const;
    /// Makes room for `count` members (a compound building its members, a
    /// load that knows how many elements an array record holds).
    void reserveMembers(unsigned count);
    /// Places `a` at `index` (clamped to the member count). False with a
    /// message for null or an attribute of another composite; true without
    /// change (and a warning) when `a` already is a member.
    bool insertAttribute(Attribute* a, unsigned index);
    /// insertAttribute(a, size()).
    bool addAttribute(Attribute* a);
    /// Takes member `a` out (into the removed-items container inside a
    /// database, else detached; the caller then owns it). False with a
    /// warning for null, parentless or foreign attributes.
    bool removeAttribute(Attribute* a);
    /// Moves member `a` directly before member `b` (to the end for null).
    /// Nothing happens when `a` is not a member, or `b` is `a` or not a member.
    void setNextAttribute(Attribute* a, Attribute* b);
    /// Sorts the members with `comparer` (unstable).
    void sort(AttributeComparer& comparer);
    /// Inserts without change recording (nothing when `index` is above the
    /// count) and makes this composite the parent.
    void insertAttributeUnmanaged(Attribute* a, unsigned index);
    void addAttributeUnmanaged(Attribute* a);
    /// Removes the first entry equal to `a` and clears its parent.
    void removeAttributeUnmanaged(Attribute* a);
    /// Appends the members placed since the last block-end walk (a superset
    /// of those added or moved in the open block), in member order.
    void getMovedMembers(std::vector<Attribute*>& out) const;
    /// Appends the members placed since the last call, in the order they
    /// were placed (after the moved list was emptied or rebuilt: every
    /// member on it). A watcher of the composite finds what moved in at each
    /// change without scanning every member.
    void takeNewlyMoved(std::vector<Attribute*>& out);
    /// How many members at the front of the list are leaves (no composite)
    /// embedded in this composite since it built them, with no member put
    /// in, taken out or moved among them since: walks that want anything
    /// but such leaves (the listing of additions) pass over them without
    /// reading them. 0 when the composite does not know.
    ///
    /// These built leaves keep no placement of their own: they were placed
    /// with the composite and are committed with it, so the composite's
    /// mark answers for all of them (ATTR_INTERNAL_BUILT_LEAF), and the block-end walk
    /// neither lists nor visits them. A leaf that leaves the run (a change
    /// of the member list at or before it) takes its placement with it.
    unsigned leadingEmbeddedLeaves() const { return m_leadingLeaves; }

    /// Called by the database as it registers this composite, added in the
    /// open block as a new subtree: the placements below it are committed
    /// now, while the subtree is in the cache, rather than by the walk at
    /// the block's end, which then finds nothing to do below it. What
    /// those placements answer in the block stays as it was: the members
    /// are below this composite, which keeps its own placement (no old
    /// parent) until the block ends, so each is still added, none is
    /// reparented (isAdded, isReparented). A member moved in from elsewhere
    /// keeps its placement to the block's end, and a member that leaves the
    /// subtree in the block takes its committed placement back. Nothing
    /// for a composite that is not new in the block.
    void commitNewPlacements();

    bool compare(Attribute& other) override;
    void assign(Attribute& other) override;
    bool isDefaultValue() override;
    void setToDefaultValue() override;
    const CompositeAttribute* asComposite() const override { return this; }
    CompositeAttribute* asComposite() override { return this; }
    bool isComposite() const override { return true; }
    bool compareAttributeTypes(Attribute& other) override;
    bool accept(Visitor& visitor) override;
    /// Does nothing for a bare composite.
    void clearArray() override {}
    bool removeAt(unsigned index) override;
    /// Does nothing for a bare composite.
    void resize(unsigned) override {}
    /// Writes nothing and answers false.
    bool writeStartArrayXML(XMLWriter&, SaverXML&, Attribute&) override { return false; }

protected:
    /// The member list's type: its allocator may serve it from room the
    /// composite provides (MemberListAllocator.h).
    using MemberList = std::vector<Attribute*, MemberListAllocator<Attribute*>>;

    /// `memberRoom` serves the member list's first room (a compound's member
    /// block holds room for its members); by default it comes from the heap.
    CompositeAttribute(CompositeAttributeDef* def, CompositeAttribute* parent, bool loading,
                       MemberListAllocator<Attribute*> memberRoom = {});
    ~CompositeAttribute() override = default;

    void createMemento(Memento& memento) override;
    bool compareWithMemento(const Memento& memento) override;
    void assignFromMemento(const Memento& memento) override;
    bool serialiseMemento(const Memento& memento, OutputStream& stream) override;
    bool deserialiseMemento(InputStream& stream, ReferenceResolver& resolver) override;

    /// Deletes every member and empties the list (for owning subclasses).
    void deleteChildren();

    /// What a subclass that keeps an index of its members hears (node
    /// containers index their nodes by name); nothing here. `a` has just
    /// entered the member list.
    virtual void memberInserted(Attribute* a);
    /// `a` is about to leave the member list.
    virtual void memberRemoved(Attribute* a);
    /// The member list was replaced as a whole.
    virtual void membersReplaced();
    /// The last member named exactly `name`, or null: findAttribute's search
    /// after the definition's members. Scans from the back here.
    virtual Attribute* findLastMemberNamed(const std::wstring& name) const;
    /// The member list, for subclasses that walk it.
    const MemberList& members() const { return m_members; }
    /// Empties the member list and gives back its storage (a compound, before
    /// it frees the room its list may be in).
    void releaseMemberList();
    /// Appends `run`, attributes made new that belong to no composite, as
    /// insertAttribute appends each in turn, with one value-change note
    /// and one renumbering for all, and the database's registration of the
    /// run as a whole (Database::processAddRun); their hooks run once all
    /// are placed. For a database that takes the run (takesAdditionRun).
    void appendNewRun(std::span<Attribute* const> run);
    /// addAttributeUnmanaged for a compound's constructor, placing a member
    /// it has just built with itself as parent: the same list, positions,
    /// placement and moved list, without the steps that change nothing
    /// there (see the definition); an embedded leaf that follows only built
    /// leaves joins their run (leadingEmbeddedLeaves). Any other case takes
    /// addAttributeUnmanaged.
    void appendBuiltMember(Attribute* a);
    /// Whether a leaf built now with this composite as parent would join
    /// the run of built leaves: appendBuiltMember's conditions for it, but
    /// for the member's own (checked by the caller of appendBuiltLeaf).
    bool takesBuiltLeaves() const
    {
        return hasInternalFlag(ATTR_INTERNAL_MOVED) && m_staleShift == 0 && !m_builtLeavesCommitted &&
               m_leadingLeaves == m_members.size();
    }
    /// appendBuiltMember's steps for an embedded leaf `a` just built with
    /// this composite as parent while takesBuiltLeaves() holds: it joins
    /// the run of built leaves.
    void appendBuiltLeaf(Attribute* a)
    {
        a->setCachedIndex(static_cast<int>(m_members.size()));
        m_members.push_back(a);
        a->setInternalFlags(ATTR_INTERNAL_BUILT_LEAF);
        ++m_leadingLeaves;
    }

private:
    friend class Attribute;

    /// Refreshes the cached index of every member from `from` on (and of
    /// the shifted run, see below).
    void renumberFrom(size_t from);
    /// Refreshes the cached index of the members at [from, to).
    void renumberRange(size_t from, size_t to);
    /// The member at `index` has just been erased from the list.
    void shiftAfterRemovalAt(size_t index);

    // The moved members: every member marked ATTR_INTERNAL_MOVED is listed,
    // so that the block-end walk and the change set visit the members placed
    // in a block, not all members. A placement marks the composites above
    // too, up to one already marked.
    /// `a` has just entered the member list.
    void notePlaced(Attribute* a);
    /// Room in the moved list of a new composite for the members placed
    /// from position `at` on (see the definition).
    void reserveMovedFrom(size_t at);
    /// Lists `a` unless it is listed.
    void listMoved(Attribute* a);
    /// `a` leaves the member list: it leaves the moved list too.
    void unlistMoved(Attribute* a);
    /// The member list was replaced: lists its marked members afresh.
    void relistMoved();
    /// The block-end walk below this composite (Attribute::commitPlacement).
    void commitMovedMembers();
    /// The walk of commitNewPlacements below this composite: commits the
    /// placement of every listed member made new in the open block, with
    /// everything below it, and keeps listed the members moved in from
    /// elsewhere (and so the composites above them, which stay marked).
    /// Answers whether none is left listed.
    bool commitNewMembers();
    /// commitNewMembers' step for member `a`: true when it committed.
    static bool commitNewMember(Attribute& a);
    /// Ends the deferred listing (m_listingDeferred): the members it stands
    /// for are listed.
    void listDeferredMembers();
    /// `a` leaves the member list: when it and this composite are new in
    /// the open block, the placement its registration committed is taken
    /// back (no old parent, marked moved), as it was before that commit.
    void forgetCommittedPlacement(Attribute* a);
    /// The cache lines commitMovedMembers will wait on, asked for ahead of
    /// the member it commits: a member's first lines 4 stages ahead, its
    /// moved list's fields 3 stages ahead, the list's entries 2 ahead, and
    /// the first members listed there 1 ahead. Prefetches only: whatever
    /// they bring, the walk reads the same.
    class CommitPrefetch {
    public:
        explicit CommitPrefetch(const std::vector<Attribute*>& list) : m_list(list) {}
        /// Every stage for the first members, before the walk.
        void start() const;
        /// The walk is at member `i`: each stage for the member it reaches.
        void advance(std::size_t i) const;

    private:
        static constexpr std::size_t kStage = 2;
        static constexpr std::size_t kEntriesAhead = 6;
        void member(std::size_t i) const;
        void movedList(std::size_t i) const;
        void movedEntries(std::size_t i) const;
        void entryMembers(std::size_t i) const;
        const std::vector<Attribute*>& m_list;
    };
    /// The member list changes at `index`: the leading leaves end before it,
    /// and those from `index` on take their placement (old parent, moved
    /// mark and listing) from this composite's mark.
    void keepLeavesBefore(size_t index)
    {
        if (index < m_leadingLeaves)
            endBuiltLeavesAt(index);
    }
    void endBuiltLeavesAt(size_t index);
    /// Every change of the member list of a composite in a database goes
    /// through one of these first: keepLeavesBefore, and the database hears
    /// of the change (its kept listings of added subtrees may no longer
    /// hold, Database::membersChanging). A member taken out at `index` or a
    /// list replaced wholesale (a restored memento) forgets every listing.
    void prepareMemberChange(size_t index);
    void prepareMemberRemoval(size_t index);
    void prepareMembersReplaced();

    MemberList m_members;
    /// In the order of placing; the first m_movedTaken entries were handed
    /// out by takeNewlyMoved.
    std::vector<Attribute*> m_movedMembers;
    std::size_t m_movedTaken = 0;
    /// From its building until the list is first needed, and while outside
    /// any database, a composite lists nothing: every member it has placed
    /// since its building is marked moved, and stands listed in member
    /// order from the built leaves on. A load builds whole subtrees before
    /// they enter a database, which then commits them as they register
    /// (commitNewPlacements), so that most composites never make the list.
    bool m_listingDeferred = true;

    // Cached positions: a member before m_staleFrom (or any member while
    // m_staleShift is 0) carries its position; one from m_staleFrom on
    // carries its position plus m_staleShift. Removals at the front of that
    // run, as undo makes them when it takes added members out in order,
    // then cost no renumbering of every later member.
    size_t m_staleFrom = 0;
    int m_staleShift = 0;
    unsigned m_leadingLeaves = 0;
    /// The placement of the leading leaves: false from their building to
    /// the block-end walk (or registration walk) that commits this
    /// composite, then true (they have this composite as old parent).
    bool m_builtLeavesCommitted = false;
};

} // namespace db
