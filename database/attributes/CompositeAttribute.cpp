#include "database/attributes/CompositeAttribute.h"

#include "database/attributes/ChangeGate.h"
#include "database/base/Log.h"
#include "database/attributes/Memento.h"
#include "database/attributes/PreRemoveVisitor.h"
#include "database/attributes/Visitor.h"
#include "database/attributes/AttributeComparer.h"
#include "database/streams/BinaryFields.h"

#include <algorithm>
#include <utility>

namespace db {

CompositeAttribute::CompositeAttribute(CompositeAttributeDef* def, CompositeAttribute* parent, bool loading,
                                       MemberListAllocator<Attribute*> memberRoom)
    : ArrayAttribute(def, parent, loading), m_members(memberRoom)
{
}

void CompositeAttribute::releaseMemberList()
{
    m_members.clear();
    m_members.shrink_to_fit();
}

void CompositeAttribute::renumberRange(size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (m_members[i])
            m_members[i]->setCachedIndex(static_cast<int>(i));
}

void CompositeAttribute::renumberFrom(size_t from)
{
    // The shifted run, when there is one, is settled too.
    if (m_staleShift != 0)
        from = std::min(from, m_staleFrom);
    m_staleShift = 0;
    renumberRange(from, m_members.size());
}

void CompositeAttribute::shiftAfterRemovalAt(size_t index)
{
    // Members from `index` on, one place further forward now, carry their
    // position plus one more than before. Any exact ones between `index`
    // and the shifted run get their position, so that one run stays.
    if (m_staleShift == 0) {
        m_staleFrom = index;
    } else if (index < m_staleFrom) {
        renumberRange(index, m_staleFrom - 1);
        m_staleFrom -= 1;
    } else {
        renumberRange(m_staleFrom, index);
        m_staleFrom = index;
    }
    ++m_staleShift;
}

int CompositeAttribute::getAttributeIndex(Attribute* a) const
{
    if (a && a->m_cachedIndex >= 0) {
        const auto cached = static_cast<size_t>(a->m_cachedIndex);
        if (cached < m_members.size() && m_members[cached] == a)
            return a->m_cachedIndex;
        const auto shift = static_cast<size_t>(m_staleShift);
        if (cached >= shift && cached - shift >= m_staleFrom && cached - shift < m_members.size() &&
            m_members[cached - shift] == a)
            return static_cast<int>(cached - shift);
    }
    const auto it = std::find(m_members.begin(), m_members.end(), a);
    return it == m_members.end() ? -1 : static_cast<int>(it - m_members.begin());
}

int CompositeAttribute::getOldAttributeIndex(Attribute* a) const
{
    Database* database = getDatabase();
    if (!database)
        return -1;
    const Memento* memento = changegate::getMemento(*database, const_cast<CompositeAttribute*>(this));
    if (!memento)
        return -1;
    const auto it = std::find(memento->memberList.begin(), memento->memberList.end(), a);
    return it == memento->memberList.end() ? -1 : static_cast<int>(it - memento->memberList.begin());
}

int CompositeAttribute::getOldAttributeCount() const
{
    Database* database = getDatabase();
    if (!database)
        return -1;
    const Memento* memento = changegate::getMemento(*database, const_cast<CompositeAttribute*>(this));
    return memento ? static_cast<int>(memento->memberList.size()) : -1;
}

Attribute* CompositeAttribute::getNextAttribute(Attribute* a) const
{
    const int index = getAttributeIndex(a);
    if (index < 0) {
        logError(L"Could not find node in NodeContainer::getNextNode().");
        return nullptr;
    }
    return getAttribute(static_cast<unsigned>(index) + 1);
}

Attribute* CompositeAttribute::getPreviousAttribute(Attribute* a) const
{
    const int index = getAttributeIndex(a);
    if (index < 0) {
        logError(L"Could not find node in NodeContainer::getPreviousNode()");
        return nullptr;
    }
    return index == 0 ? nullptr : m_members[static_cast<size_t>(index) - 1];
}

Attribute* CompositeAttribute::findAttribute(const std::wstring& name) const
{
    const int index = getDef().asComposite()->findAttributeIndex(name.c_str());
    if (index != -1)
        return getAttribute(static_cast<unsigned>(index));
    return findLastMemberNamed(name);
}

Attribute* CompositeAttribute::findLastMemberNamed(const std::wstring& name) const
{
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it)
        if ((*it)->getName() == name)
            return *it;
    return nullptr;
}

void CompositeAttribute::memberInserted(Attribute*) {}
void CompositeAttribute::memberRemoved(Attribute*) {}
void CompositeAttribute::membersReplaced() {}

bool CompositeAttribute::insertAttribute(Attribute* a, unsigned index)
{
    if (!a) {
        logWarning(L"CompositeAttribute::insertAttribute() failed. Attribute must be non-NULL");
        return false;
    }
    const bool removed = a->isRemoved();
    if (a->getParentAttribute() == this && !removed) {
        logWarning(L"CompositeAttribute::insertAttribute() - Attribute already in this container");
        return true;
    }
    if (a->getParentAttribute() && !removed) {
        logError(L"CompositeAttribute::insertAttribute() failed. Attribute being inserted is already in another "
                 L"container");
        return false;
    }
    if (a == this || isDescendantOf(a)) {
        logError(L"CompositeAttribute::insertAttribute() failed. Attribute cannot contain itself");
        return false;
    }
    preValueChanged();
    const size_t at = std::min<size_t>(index, m_members.size());
    if (removed)
        a->getParentAttribute()->removeAttributeUnmanaged(a);
    prepareMemberChange(at);
    m_members.insert(m_members.begin() + static_cast<std::ptrdiff_t>(at), a);
    renumberFrom(at);
    a->setParentAttribute(this);
    notePlaced(a);
    memberInserted(a);
    a->nodeKeepNameUnique();
    if (Database* database = getDatabase())
        changegate::processAdd(*database, a);
    postValueChanged();
    return true;
}

bool CompositeAttribute::addAttribute(Attribute* a) { return insertAttribute(a, size()); }

void CompositeAttribute::appendNewRun(std::span<Attribute* const> run)
{
    if (run.empty())
        return;
    preValueChanged();
    const size_t at = m_members.size();
    prepareMemberChange(at);
    m_members.insert(m_members.end(), run.begin(), run.end());
    renumberFrom(at);
    for (Attribute* a : run) {
        a->setParentAttribute(this);
        notePlaced(a);
        memberInserted(a);
        a->nodeKeepNameUnique();
    }
    if (Database* database = getDatabase())
        changegate::processAddRun(*database, run);
    postValueChanged();
}

bool CompositeAttribute::removeAttribute(Attribute* a)
{
    if (!a) {
        logWarning(L"Null attribute passed to CompositeAttribute::removeAttribute()");
        return false;
    }
    if (!a->getParentAttribute()) {
        logWarning(L"CompositeAttribute::removeAttribute() - attribute does not have a parent so cannot be removed");
        return false;
    }
    if (a->getParentAttribute() != this) {
        logWarning(L"CompositeAttribute::removeAttribute() - Attribute not parented to this");
        return false;
    }
    Database* database = getDatabase();
    const bool undoing = database && changegate::isRestoring(*database);
    a->preRemove(undoing);
    const int index = getAttributeIndex(a);
    unlistMoved(a);
    forgetCommittedPlacement(a);
    if (database) {
        changegate::processRemove(*database, a);
        changegate::parkRemoved(*database, a);
        changegate::beginChangeBlock(*database, 1);
    } else {
        a->setParentAttribute(nullptr);
    }
    preValueChanged();
    // Pointers inside the subtree leave their targets' lists; pointers from
    // outside into it become null.
    releasePointersForRemoval(*a, !undoing);
    if (database)
        changegate::detachSubtree(*database, a);
    if (index >= 0) {
        memberRemoved(a);
        prepareMemberRemoval(static_cast<size_t>(index));
        m_members.erase(m_members.begin() + index);
        shiftAfterRemovalAt(static_cast<size_t>(index));
    }
    a->setCachedIndex(-1);
    postValueChanged();
    a->postRemove(undoing);
    if (database)
        changegate::endChangeBlock(*database, L"remove attribute");
    return true;
}

void CompositeAttribute::setNextAttribute(Attribute* a, Attribute* b)
{
    if (!a || a->getParentAttribute() != this || a == b)
        return;
    if (b && b->getParentAttribute() != this)
        return;
    preValueChanged();
    prepareMemberChange(0);
    m_members.erase(std::find(m_members.begin(), m_members.end(), a));
    if (b)
        m_members.insert(std::find(m_members.begin(), m_members.end(), b), a);
    else
        m_members.push_back(a);
    renumberFrom(0);
    postValueChanged();
}

void CompositeAttribute::sort(AttributeComparer& comparer)
{
    preValueChanged();
    prepareMemberChange(0);
    std::sort(m_members.begin(), m_members.end(),
              [&comparer](Attribute* x, Attribute* y) { return comparer.compare(*x, *y); });
    renumberFrom(0);
    postValueChanged();
}

void CompositeAttribute::insertAttributeUnmanaged(Attribute* a, unsigned index)
{
    if (!a || index > m_members.size())
        return;
    prepareMemberChange(index);
    m_members.insert(m_members.begin() + index, a);
    a->setParentAttribute(this);
    // Keep every cached position true; the unmanaged forms record nothing else.
    renumberFrom(index);
    notePlaced(a);
    memberInserted(a);
}

void CompositeAttribute::addAttributeUnmanaged(Attribute* a) { insertAttributeUnmanaged(a, size()); }

void CompositeAttribute::prepareMemberChange(size_t index)
{
    keepLeavesBefore(index);
    if (Database* database = getDatabase())
        changegate::membersChanging(*database, this);
}

void CompositeAttribute::prepareMemberRemoval(size_t index)
{
    // The member leaving may itself be a subtree whose listing the database
    // keeps, and may be deleted once out: every listing is forgotten.
    keepLeavesBefore(index);
    if (Database* database = getDatabase())
        changegate::membersChanging(*database, nullptr);
}

void CompositeAttribute::prepareMembersReplaced()
{
    keepLeavesBefore(0);
    if (Database* database = getDatabase())
        changegate::membersChanging(*database, nullptr);
}

void CompositeAttribute::appendBuiltMember(Attribute* a)
{
    // A compound builds every member of a node or compound of a load, and
    // placing each through insertAttributeUnmanaged cost about as much as
    // building it. While this composite is new (marked moved, as every new
    // attribute is, with no shifted run and no commit yet) and `a` was
    // built with it as parent, the general steps reduce to these: the
    // member takes the last position, is marked moved and listed, and no
    // composite above needs marking. Left out: setParentAttribute, whose
    // look-up of the parent node is answered the same when first asked (a
    // node being built does not answer as one yet), and memberInserted,
    // which in a constructor of this class reaches the base's, which does
    // nothing.
    if (!a || a->getParentAttribute() != this || !hasInternalFlag(ATTR_INTERNAL_MOVED) || m_staleShift != 0 ||
        m_builtLeavesCommitted) {
        addAttributeUnmanaged(a);
        return;
    }
    const size_t at = m_members.size();
    a->setCachedIndex(static_cast<int>(at));
    m_members.push_back(a);
    // An embedded leaf after built leaves only joins their run: it is
    // placed and committed with this composite (leadingEmbeddedLeaves), so
    // it is neither marked nor listed. A new attribute is marked moved
    // already, which endBuiltLeavesAt sets again should it leave the run.
    if (at == m_leadingLeaves && a->isEmbedded() && !a->isComposite()) {
        a->setInternalFlags(ATTR_INTERNAL_BUILT_LEAF);
        ++m_leadingLeaves;
        return;
    }
    keepLeavesBefore(at);
    a->setInternalFlags(ATTR_INTERNAL_MOVED);
    reserveMovedFrom(at);
    listMoved(a);
}

void CompositeAttribute::reserveMovedFrom(size_t at)
{
    if (m_listingDeferred)
        return;
    // Every member placed in a new composite (marked moved, not committed
    // yet) is listed, but for its built leaves: the list takes room at its
    // first entry for the members still to come as well, as many as the
    // room made in the member list tells (by the compound that builds them,
    // a load that knows its element count), instead of growing by doubling.
    if (m_movedMembers.empty() && hasInternalFlag(ATTR_INTERNAL_MOVED) && !m_builtLeavesCommitted &&
        at < m_members.capacity())
        m_movedMembers.reserve(m_members.capacity() - at);
}

void CompositeAttribute::endBuiltLeavesAt(size_t index)
{
    // The leaves leaving the run take the placement their composite's mark
    // gave them: as placed at the composite's building until it commits,
    // then with it as old parent.
    for (size_t i = index; i < m_leadingLeaves && i < m_members.size(); ++i) {
        Attribute* leaf = m_members[i];
        leaf->clearInternalFlags(ATTR_INTERNAL_BUILT_LEAF);
        if (m_builtLeavesCommitted) {
            leaf->m_oldParent = this;
            leaf->clearInternalFlags(ATTR_INTERNAL_MOVED);
        } else {
            leaf->m_oldParent = nullptr;
            leaf->setInternalFlags(ATTR_INTERNAL_MOVED);
            listMoved(leaf);
        }
    }
    m_leadingLeaves = static_cast<unsigned>(index);
}

void CompositeAttribute::removeAttributeUnmanaged(Attribute* a)
{
    const int index = getAttributeIndex(a);
    if (index < 0)
        return;
    unlistMoved(a);
    forgetCommittedPlacement(a);
    memberRemoved(a);
    prepareMemberRemoval(static_cast<size_t>(index));
    m_members.erase(m_members.begin() + index);
    shiftAfterRemovalAt(static_cast<size_t>(index));
    a->setCachedIndex(-1);
    a->setParentAttribute(nullptr);
}

void CompositeAttribute::notePlaced(Attribute* a)
{
    a->setInternalFlags(ATTR_INTERNAL_MOVED);
    if (a->m_cachedIndex >= 0)
        reserveMovedFrom(static_cast<size_t>(a->m_cachedIndex));
    listMoved(a);
    for (CompositeAttribute* c = this; !c->hasInternalFlag(ATTR_INTERNAL_MOVED);) {
        c->setInternalFlags(ATTR_INTERNAL_MOVED);
        CompositeAttribute* parent = c->getParentAttribute();
        if (!parent)
            break;
        parent->listMoved(c);
        c = parent;
    }
}

void CompositeAttribute::listMoved(Attribute* a)
{
    if (m_listingDeferred) {
        if (!getDatabase())
            return;
        listDeferredMembers();
    }
    if (a->hasInternalFlag(ATTR_INTERNAL_LISTED_MOVED))
        return;
    a->setInternalFlags(ATTR_INTERNAL_LISTED_MOVED);
    m_movedMembers.push_back(a);
}

void CompositeAttribute::unlistMoved(Attribute* a)
{
    // A built leaf leaves its run first, with its placement: the list
    // then holds it when the composite had not committed.
    if (a->hasInternalFlag(ATTR_INTERNAL_BUILT_LEAF) && a->getParentAttribute() == this)
        endBuiltLeavesAt(static_cast<size_t>(a->m_cachedIndex));
    if (!a->hasInternalFlag(ATTR_INTERNAL_LISTED_MOVED))
        return;
    // Searched from the back: members leave most often in the reverse order
    // of their placing (the removed items at the end of a block).
    // The order of placing stays: takeNewlyMoved hands out what lies past
    // the entries it has handed out.
    const auto it = std::find(m_movedMembers.rbegin(), m_movedMembers.rend(), a);
    if (it == m_movedMembers.rend())
        return;
    const auto index = static_cast<std::size_t>(m_movedMembers.rend() - it) - 1;
    m_movedMembers.erase(m_movedMembers.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < m_movedTaken)
        --m_movedTaken;
    a->clearInternalFlags(ATTR_INTERNAL_LISTED_MOVED);
}

void CompositeAttribute::listDeferredMembers()
{
    // Every member the list would hold is marked moved, and was placed
    // after the built leaves: they are listed in member order.
    m_listingDeferred = false;
    for (std::size_t i = m_leadingLeaves; i < m_members.size(); ++i)
        if (Attribute* a = m_members[i]; a && a->hasInternalFlag(ATTR_INTERNAL_MOVED))
            listMoved(a);
}

void CompositeAttribute::relistMoved()
{
    m_listingDeferred = false;
    for (Attribute* a : m_movedMembers)
        a->clearInternalFlags(ATTR_INTERNAL_LISTED_MOVED);
    m_movedMembers.clear();
    m_movedTaken = 0;
    // The built leaves are listed by their run, not one by one.
    for (std::size_t i = m_leadingLeaves; i < m_members.size(); ++i)
        if (Attribute* a = m_members[i]; a && a->hasInternalFlag(ATTR_INTERNAL_MOVED))
            listMoved(a);
}

void CompositeAttribute::commitMovedMembers()
{
    // The built leaves are committed by the mark alone. Each listed member
    // walks its own list only, so this list stays as it is until it is
    // emptied here. Its memory goes too: most composites place members
    // only while they are built.
    // At the end of a large load the members lie far from the cache, and
    // each member's commit waits on a chain of lines: the member, then, for
    // a composite, the line of its moved list and the list's entries, then
    // their members. The lines of the members ahead are asked for in
    // stages, each from what the stage before brought in (see
    // CommitPrefetch), so that a member's chain is in the cache by the time
    // it is committed rather than fetched one wait after another.
    m_builtLeavesCommitted = true;
    if (m_listingDeferred)
        listDeferredMembers();
    const std::size_t moved = m_movedMembers.size();
    CommitPrefetch ahead(m_movedMembers);
    ahead.start();
    for (std::size_t i = 0; i < moved; ++i) {
        ahead.advance(i);
        Attribute* a = m_movedMembers[i];
        a->clearInternalFlags(ATTR_INTERNAL_LISTED_MOVED);
        a->commitPlacement();
    }
    std::vector<Attribute*>().swap(m_movedMembers);
    m_movedTaken = 0;
}

void CompositeAttribute::commitNewPlacements()
{
    if (getOldParentAttribute() == nullptr && hasInternalFlag(ATTR_INTERNAL_MOVED))
        commitNewMembers();
}

bool CompositeAttribute::commitNewMember(Attribute& a)
{
    // A member with no old parent is new as well, and everything below it
    // is either new or moved in: it commits as the block end would commit
    // it, unless something below stays listed. One with an old parent came
    // from elsewhere and is left to the block end.
    if (a.m_oldParent)
        return false;
    if (CompositeAttribute* composite = a.asComposite(); composite && !composite->commitNewMembers())
        return false;
    a.m_oldParent = a.m_parent;
    a.clearInternalFlags(ATTR_INTERNAL_MOVED | ATTR_INTERNAL_LISTED_MOVED);
    return true;
}

bool CompositeAttribute::commitNewMembers()
{
    // What is left listed keeps this composite marked and listed too.
    m_builtLeavesCommitted = true;
    if (m_listingDeferred) {
        m_listingDeferred = false;
        for (std::size_t i = m_leadingLeaves; i < m_members.size(); ++i)
            if (Attribute* a = m_members[i]; a && a->hasInternalFlag(ATTR_INTERNAL_MOVED) && !commitNewMember(*a))
                listMoved(a);
        return m_movedMembers.empty();
    }
    std::size_t kept = 0;
    std::size_t keptTaken = 0;
    for (std::size_t i = 0; i < m_movedMembers.size(); ++i) {
        Attribute* a = m_movedMembers[i];
        if (commitNewMember(*a))
            continue;
        if (i < m_movedTaken)
            ++keptTaken;
        m_movedMembers[kept++] = a;
    }
    m_movedMembers.resize(kept);
    m_movedTaken = keptTaken;
    if (kept == 0)
        std::vector<Attribute*>().swap(m_movedMembers);
    return kept == 0;
}

void CompositeAttribute::forgetCommittedPlacement(Attribute* a)
{
    if (a->m_oldParent != this)
        return;
    // The old parents of a composite new in the block lead to no database.
    for (const Attribute* p = this; p; p = p->getOldParentAttribute())
        if (p->isDatabase())
            return;
    a->m_oldParent = nullptr;
    a->setInternalFlags(ATTR_INTERNAL_MOVED);
}

void CompositeAttribute::CommitPrefetch::member(std::size_t i) const
{
    m_list[i]->prefetchPlacement();
}

void CompositeAttribute::CommitPrefetch::movedList(std::size_t i) const
{
    // The member's first lines were asked for a stage ago: its kind and its
    // moved list's fields are read from them.
    if (const CompositeAttribute* c = m_list[i]->asComposite())
        __builtin_prefetch(&c->m_movedMembers, 1);
}

void CompositeAttribute::CommitPrefetch::movedEntries(std::size_t i) const
{
    if (const CompositeAttribute* c = m_list[i]->asComposite())
        if (!c->m_movedMembers.empty())
            __builtin_prefetch(c->m_movedMembers.data());
}

void CompositeAttribute::CommitPrefetch::entryMembers(std::size_t i) const
{
    // The few first members of a member's list, which its own walk starts
    // with (most lists are that short).
    if (const CompositeAttribute* c = m_list[i]->asComposite()) {
        const std::size_t count = std::min<std::size_t>(c->m_movedMembers.size(), kEntriesAhead);
        for (std::size_t k = 0; k < count; ++k)
            c->m_movedMembers[k]->prefetchPlacement();
    }
}

void CompositeAttribute::CommitPrefetch::start() const
{
    // A list shorter than the distance (a node's few members after its
    // leaves) takes each stage for all its members at once: the waits of
    // one stage then overlap.
    const std::size_t size = m_list.size();
    for (std::size_t i = 0; i < std::min(size, 4 * kStage); ++i)
        member(i);
    for (std::size_t i = 0; i < std::min(size, 3 * kStage); ++i)
        movedList(i);
    for (std::size_t i = 0; i < std::min(size, 2 * kStage); ++i)
        movedEntries(i);
    for (std::size_t i = 0; i < std::min(size, kStage); ++i)
        entryMembers(i);
}

void CompositeAttribute::CommitPrefetch::advance(std::size_t i) const
{
    const std::size_t size = m_list.size();
    if (i + 4 * kStage < size)
        member(i + 4 * kStage);
    if (i + 3 * kStage < size)
        movedList(i + 3 * kStage);
    if (i + 2 * kStage < size)
        movedEntries(i + 2 * kStage);
    if (i + kStage < size)
        entryMembers(i + kStage);
}

void CompositeAttribute::reserveMembers(unsigned count)
{
    m_members.reserve(count);
}

void CompositeAttribute::getMovedMembers(std::vector<Attribute*>& out) const
{
    // The built leaves come first in member order, and every listed member
    // lies after them.
    if (!m_builtLeavesCommitted)
        out.insert(out.end(), m_members.begin(), m_members.begin() + static_cast<std::ptrdiff_t>(m_leadingLeaves));
    if (m_listingDeferred) {
        for (std::size_t i = m_leadingLeaves; i < m_members.size(); ++i)
            if (Attribute* a = m_members[i]; a && a->hasInternalFlag(ATTR_INTERNAL_MOVED))
                out.push_back(a);
        return;
    }
    std::vector<std::pair<int, Attribute*>> placed;
    placed.reserve(m_movedMembers.size());
    for (Attribute* a : m_movedMembers) {
        const int index = getAttributeIndex(a);
        if (index >= 0)
            placed.emplace_back(index, a);
    }
    // Members placed in a row (a load, a compound's building) are listed in
    // member order already: the check costs one pass, where the sort of a
    // container of ten thousand new nodes cost a thirtieth of its load.
    if (!std::is_sorted(placed.begin(), placed.end()))
        std::sort(placed.begin(), placed.end());
    placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
    for (const auto& entry : placed)
        out.push_back(entry.second);
}

void CompositeAttribute::takeNewlyMoved(std::vector<Attribute*>& out)
{
    if (m_listingDeferred)
        listDeferredMembers();
    out.insert(out.end(), m_movedMembers.begin() + static_cast<std::ptrdiff_t>(m_movedTaken), m_movedMembers.end());
    m_movedTaken = m_movedMembers.size();
}

void CompositeAttribute::deleteChildren()
{
    keepLeavesBefore(0);
    // Copied out: the list may be given new members while these are
    // deleted, and keeps its storage for them.
    const std::vector<Attribute*> members(m_members.begin(), m_members.end());
    m_members.clear();
    m_staleShift = 0;
    m_movedMembers.clear();
    m_movedTaken = 0;
    membersReplaced();
    for (Attribute* a : members)
        delete a;
}

bool CompositeAttribute::compare(Attribute& other)
{
    CompositeAttribute* that = other.asComposite();
    if (!that) {
        logError(L"CompositeAttribute::compare() failed. Other attribute not a composite");
        return false;
    }
    if (size() != that->size())
        return false;
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!m_members[i]->compare(*that->m_members[i]))
            return false;
    return true;
}

bool CompositeAttribute::compareAttributeTypes(Attribute& other)
{
    CompositeAttribute* that = other.asComposite();
    if (!that || size() != that->size())
        return false;
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!m_members[i]->compareAttributeTypes(*that->m_members[i]))
            return false;
    return true;
}

void CompositeAttribute::assign(Attribute& other)
{
    CompositeAttribute* that = other.asComposite();
    if (!that) {
        logError(L"CompositeAttribute::assign() failed. Other attribute not a composite");
        return;
    }
    if (that == this)
        return;
    Database* database = getDatabase();
    if (database)
        changegate::beginChangeBlock(*database, 1);
    // Members beyond the other composite's count keep their values.
    const size_t count = std::min(m_members.size(), that->m_members.size());
    for (size_t i = 0; i < count; ++i)
        m_members[i]->assign(*that->m_members[i]);
    if (database)
        changegate::endChangeBlock(*database, L"assign");
}

bool CompositeAttribute::isDefaultValue()
{
    for (Attribute* a : m_members)
        if (!a->isDefaultValue())
            return false;
    return true;
}

void CompositeAttribute::setToDefaultValue()
{
    Database* database = getDatabase();
    if (database)
        changegate::beginChangeBlock(*database, 1);
    for (size_t i = 0; i < m_members.size(); ++i)
        m_members[i]->setToDefaultValue();
    if (database)
        changegate::endChangeBlock(*database, L"set to default");
}

bool CompositeAttribute::accept(Visitor& visitor)
{
    if (visitor.attributeEnter(this) && !visitor.shouldSkipChildren()) {
        const size_t count = m_members.size();
        for (size_t i = 0; i < count && i < m_members.size(); ++i)
            if (!m_members[i]->accept(visitor))
                break;
    }
    visitor.skipChildren(false);
    return visitor.attributeExit(this);
}

bool CompositeAttribute::removeAt(unsigned index)
{
    return removeAttribute(index < m_members.size() ? m_members[index] : nullptr);
}

void CompositeAttribute::createMemento(Memento& memento)
{
    memento.memberList.assign(m_members.begin(), m_members.end());
}

bool CompositeAttribute::compareWithMemento(const Memento& memento)
{
    return std::ranges::equal(memento.memberList, m_members);
}

void CompositeAttribute::assignFromMemento(const Memento& memento)
{
    prepareMembersReplaced();
    m_members.assign(memento.memberList.begin(), memento.memberList.end());
    relistMoved();
    membersReplaced();
    renumberFrom(0);
}

bool CompositeAttribute::serialiseMemento(const Memento& memento, OutputStream& stream)
{
    if (!BinaryFields::writeCount(stream, static_cast<std::int32_t>(memento.memberList.size())))
        return false;
    for (Attribute* a : memento.memberList)
        if (!BinaryFields::writeInt(stream, a ? a->getRuntimeID() : -1))
            return false;
    return true;
}

bool CompositeAttribute::deserialiseMemento(InputStream& stream, ReferenceResolver&)
{
    std::int32_t count = 0;
    if (!BinaryFields::readCount(stream, count))
        return false;
    std::vector<Attribute*> list;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!BinaryFields::readInt(stream, id))
            return false;
        Attribute* a = nullptr;
        if (id != -1) {
            Database* database = getDatabase();
            a = database ? changegate::lookupAttribute(*database, id) : nullptr;
            if (!a) {
                logError(L"CompositeAttribute::deserialiseMemento() failed");
                return false;
            }
        }
        list.push_back(a);
    }
    prepareMembersReplaced();
    m_members.assign(list.begin(), list.end());
    relistMoved();
    membersReplaced();
    renumberFrom(0);
    return true;
}

} // namespace db
