// The change machinery of db::Database: change blocks, the value-change,
// addition and removal paths, commit, transient reports, cancel and the
// change set of a block.

#include "database/changes/Database.h"

#include "database/attributes/ChangeGate.h"
#include "database/changes/ChangeListBuilders.h"
#include "database/changes/DeletedAttributeContainer.h"
#include "database/base/Log.h"
#include "database/changes/StateChanger.h"
#include "database/changes/UndoItem.h"

#include <algorithm>
#include <cassert>

namespace db {

namespace {

/// States in which a block's mode is not taken and nothing commits.
constexpr int kRestoringStates =
    Database::STATE_CANCELLING | Database::STATE_UNDOING | Database::STATE_REDOING;
constexpr int kNoModeStates = Database::STATE_TRANSIENT | Database::STATE_DEFAULT_MODE | kRestoringStates |
                              Database::STATE_NOTIFYING;
constexpr int kNoCommitStates = kRestoringStates | Database::STATE_NOTIFYING;

/// Empties a list kept for its room; the room a large subtree took goes too.
template <typename T>
void emptyScratch(std::vector<T>& list)
{
    constexpr std::size_t kKeptRoom = 1024;
    if (list.capacity() > kKeptRoom)
        std::vector<T>().swap(list);
    list.clear();
}

/// Lists `attr` in `list` unless `opposite` lists it: an attribute added
/// back after its removal in the same report (or removed after its
/// addition) is listed in neither.
void listUnlessUndone(std::vector<Attribute*>& list, std::vector<Attribute*>& opposite, Attribute* attr)
{
    const auto it = std::find(opposite.begin(), opposite.end(), attr);
    if (it != opposite.end())
        opposite.erase(it);
    else
        list.push_back(attr);
}

} // namespace

// Opening and closing blocks.

void Database::beginChangeBlock(ChangeMode mode)
{
    ++m_depth;
    if (hasState(kNoModeStates))
        return;
    if (mode == CHANGE_MODE_DEFAULT)
        setState(STATE_DEFAULT_MODE);
    else if (mode == CHANGE_MODE_TRANSIENT)
        beginTransient();
}

void Database::beginTransient()
{
    setState(STATE_TRANSIENT);
    m_dirtied.setListing(&m_transientChanges);
    // What a subclass lists in the transient set is a record of the block.
    noteRecordAdded();
}

void Database::endChangeBlock(const std::wstring& description)
{
    if (m_depth > 0)
        --m_depth;
    if (hasState(kNoCommitStates) || m_depth > 0)
        return;
    finalCommit(CommitLabel{&description, nullptr});
}

bool Database::holdsRecords() const
{
    return !m_mementos.empty() || !m_discardList.empty() || m_removedItems->size() != 0 ||
           !m_transientChanges.empty();
}

inline bool Database::hasPendingCommit() const
{
    // The database's own state first, then its records (read one by one
    // only while some were added since the last reset), the subclass's
    // virtual answer last.
    return m_state != 0 || (m_recordsHeld && holdsRecords()) || hasUncommittedChanges();
}

// Value changes.

void Database::skipValueHookFor(std::initializer_list<AttributeType> kinds)
{
    m_valueHookSkippedKinds = 0;
    for (const AttributeType kind : kinds) {
        assert(static_cast<unsigned>(kind) < kValueHookKindBits);
        m_valueHookSkippedKinds |= 1u << static_cast<unsigned>(kind);
    }
}

void Database::preAttributeValueChanged(Attribute* attr)
{
    if (attr->hasInternalFlag(ATTR_INTERNAL_CAPTURED | ATTR_INTERNAL_BUSY) ||
        hasState(STATE_NOTIFYING | STATE_RESETTING))
        return;
    // An evaluation pass writes computed values, which the undo rule keeps
    // out: asked first, the rule spares the walk up the old parents. State
    // a node keeps is captured inside a block, an undo or a redo, and never
    // by a pass outside them, which makes no undo step.
    const bool evaluating = isEvaluating();
    if (evaluating && changegate::keptStateWrites > 0) {
        if (m_depth == 0 && !hasState(kRestoringStates))
            return;
    } else if (evaluating && !shouldCacheForUndo(attr)) {
        return;
    }
    if (attr->isAdded())
        return;
    attr->setInternalFlags(ATTR_INTERNAL_BUSY);
    if (evaluating || shouldCacheForUndo(attr)) {
        m_mementos.emplace_back();
        noteRecordAdded();
        ++m_recordEpoch;
        Memento& memento = m_mementos.back();
        memento.attribute = attr;
        attr->createMemento(memento);
        attr->setInternalFlags(ATTR_INTERNAL_CAPTURED);
    }
    attr->clearInternalFlags(ATTR_INTERNAL_BUSY);
}

bool Database::toldWithEarlierMember(Node& node, Attribute& attr)
{
    if (attr.getParentAttribute() != m_membersWritten)
        return false;
    if (!m_memberTold) {
        m_memberTold = &attr;
        return false;
    }
    return node.coversMemberWrite(*m_memberTold, attr);
}

inline void Database::tellParentNode(Attribute* attr)
{
    Node* node = attr->getParentNode();
    if (node && node != this) {
        if (m_membersWritten && toldWithEarlierMember(*node, *attr)) [[unlikely]]
            return;
        node->postAttributeValueChanged(attr);
        node->onAttributeValueChanged(attr);
    }
}

inline void Database::listTransientWrite(Attribute* attr)
{
    // Listed before the node hears of the write: a report lists a written
    // value before what it dirtied.
    if (hasState(STATE_TRANSIENT) && !hasState(STATE_NOTIFYING | STATE_RESETTING | kRestoringStates) &&
        !attr->hasInternalFlag(ATTR_INTERNAL_BUSY)) {
        m_transientChanges.addChangedAttribute(attr);
        noteRecordAdded();
    }
}

void Database::postAttributeValueChanged(Attribute* attr)
{
    listTransientWrite(attr);
    tellParentNode(attr);
    finishValueChange(attr);
}

inline void Database::postValueChangedInEvaluation(Attribute* attr)
{
    // In a block or a report, a computed write takes the general way.
    if (m_state != 0) [[unlikely]] {
        postAttributeValueChanged(attr);
        return;
    }
    tellParentNode(attr);
    // With no state bit set and the kind's hook left out, what remains of
    // finishValueChange is its commit check, which an evaluation pass
    // passes only when something is pending.
    if (callsValueHookFor(attr)) [[unlikely]] {
        finishValueChange(attr);
        return;
    }
    assert((m_recordsHeld || !holdsRecords()) && "a record was added without noteRecordAdded()");
    if (m_depth == 0 && !attr->hasInternalFlag(ATTR_INTERNAL_BUSY) &&
        ((m_recordsHeld && holdsRecords()) || hasUncommittedChanges())) [[unlikely]]
        commitValueChange(attr);
}

// The gate's way after a write lives here rather than with the other gate
// functions: the evaluation path it takes for every computed result is then
// inlined into it, one call and frame less per write.
void changegate::postAttributeValueChanged(Database& database, Attribute* attribute)
{
    if (database.isEvaluating())
        database.postValueChangedInEvaluation(attribute);
    else
        database.postAttributeValueChanged(attribute);
}

void Database::finishValueChange(Attribute* attr)
{
    if (hasState(STATE_NOTIFYING | STATE_RESETTING))
        return;
    if (callsValueHookFor(attr))
        onAttributeValueChangedImmediate(attr);
    if (attr->hasInternalFlag(ATTR_INTERNAL_BUSY) || hasState(kRestoringStates))
        return;
    assert((m_recordsHeld || !holdsRecords()) && "a record was added without noteRecordAdded()");
    if (m_depth == 0 && !hasState(kNoCommitStates) && (!isEvaluating() || hasPendingCommit()))
        commitValueChange(attr);
}

void Database::commitValueChange(Attribute* attr)
{
    // Most of these commits store no undo item (computed values): the
    // label is written only when one is stored.
    attr->setInternalFlags(ATTR_INTERNAL_BUSY);
    finalCommit(CommitLabel{nullptr, attr});
    attr->clearInternalFlags(ATTR_INTERNAL_BUSY);
}


// Additions and removals.

void Database::processAdd(Attribute* attr)
{
    ++m_recordEpoch;
    m_discardList.remove(attr);
    // One walk registers the subtree (StateChanger's Attach) and lists its
    // additions; the hooks below hear of them once all is registered.
    AdditionLists own;
    AdditionLists& lists = m_additionLists.inUse ? own : m_additionLists;
    const struct Release {
        AdditionLists& lists;
        ~Release()
        {
            emptyScratch(lists.nodes);
            emptyScratch(lists.reparented);
            emptyScratch(lists.attributes);
            emptyScratch(lists.entered);
            lists.inUse = false;
        }
    } release{lists};
    lists.inUse = true;
    const std::vector<Node*>& nodes = lists.nodes;
    const std::vector<Node*>& reparented = lists.reparented;
    const std::vector<Attribute*>& attributes = lists.attributes;
    walkAndRegister(*attr, lists);
    // Kept before the hooks run: a change they make inside the subtree
    // forgets the listing again.
    m_additionLog.record(*attr, nodes, reparented, attributes);
    commitNewPlacements(*attr);

    ++m_depth;
    if (hasState(STATE_TRANSIENT))
        noteRecordAdded();
    for (Node* node : nodes) {
        onNodeAddedImmediate(node);
        if (hasState(STATE_TRANSIENT))
            m_transientChanges.m_addedNodes.push_back(node);
    }
    for (Attribute* added : attributes) {
        onAttributeAddedImmediate(added);
        listTransientAddition(added);
    }
    --m_depth;
}

void Database::processAddRun(std::span<Attribute* const> run)
{
    // processAdd's registration and listing for each member in turn; the
    // added attributes of all of them then go to one hook.
    std::vector<Attribute*> added;
    AdditionLists lists;
    for (Attribute* attr : run) {
        ++m_recordEpoch;
        m_discardList.remove(attr);
        walkAndRegister(*attr, lists);
        assert(lists.nodes.empty() && lists.reparented.empty() && "a run of new members holds no nodes");
        m_additionLog.record(*attr, lists.nodes, lists.reparented, lists.attributes);
        commitNewPlacements(*attr);
        added.insert(added.end(), lists.attributes.begin(), lists.attributes.end());
        lists.attributes.clear();
    }
    ++m_depth;
    if (hasState(STATE_TRANSIENT))
        noteRecordAdded();
    onAttributesAddedImmediate(added);
    for (Attribute* attr : added)
        listTransientAddition(attr);
    --m_depth;
}

void Database::walkAndRegister(Attribute& root, AdditionLists& lists)
{
    if (!m_registersInOnePass) {
        walkAdditions(root, lists.nodes, lists.reparented, lists.attributes,
                      [this](Attribute* a) { registerAttribute(a); });
        return;
    }
    // Nothing the walk asks of an attribute depends on its registration.
    std::vector<Attribute*>& entered = lists.entered;
    entered.clear();
    walkAdditions(root, lists.nodes, lists.reparented, lists.attributes,
                  [&entered](Attribute* a) { entered.push_back(a); });
    registerEntered(entered);
}

void Database::commitNewPlacements(Attribute& attr)
{
    if (!m_commitsAtRegistration)
        return;
    if (CompositeAttribute* composite = attr.asComposite())
        composite->commitNewPlacements();
}

void Database::listTransientAddition(Attribute* attr)
{
    if (hasState(STATE_TRANSIENT))
        listUnlessUndone(m_transientChanges.m_addedAttributes, m_transientChanges.m_removedAttributes, attr);
}

void Database::processRemove(Attribute* attr)
{
    ++m_recordEpoch;
    m_additionLog.clear();
    std::vector<Node*> nodes;
    std::vector<Attribute*> attributes;
    RemovalListBuilder collector(nodes, attributes);
    attr->accept(collector);

    ++m_depth;
    if (hasState(STATE_TRANSIENT))
        noteRecordAdded();
    for (Attribute* removed : attributes) {
        preAttributeRemovedImmediate(removed);
        if (hasState(STATE_TRANSIENT))
            listUnlessUndone(m_transientChanges.m_removedAttributes, m_transientChanges.m_addedAttributes, removed);
    }
    for (Node* node : nodes) {
        preNodeRemovedImmediate(node);
        if (hasState(STATE_TRANSIENT))
            m_transientChanges.m_removedNodes.push_back(node);
    }
    --m_depth;
}

void Database::parkRemoved(Attribute* attr)
{
    ++m_recordEpoch;
    m_additionLog.clear();
    noteRecordAdded();
    if (!attr->isAdded()) {
        m_removedItems->addAttributeUnmanaged(attr);
        return;
    }
    attr->setParentAttribute(nullptr);
    m_discardList.add(attr);
}

void Database::detachSubtree(Attribute* attr)
{
    ++m_recordEpoch;
    m_additionLog.clear();
    StateChanger detach(StateChanger::Detach, this);
    attr->accept(detach);
}

void Database::nodeRenamed(Node* node)
{
    ++m_recordEpoch;
    onNodeRenamedImmediate(node);
    if (hasState(STATE_TRANSIENT) && !hasState(kRestoringStates)) {
        m_transientChanges.m_renamedNodes.push_back(node);
        noteRecordAdded();
    }
}

void Database::noteReparented(Node* node)
{
    ++m_recordEpoch;
    m_additionLog.clear();
    if (hasState(STATE_TRANSIENT) && !hasState(kRestoringStates)) {
        m_transientChanges.m_reparentedNodes.push_back(node);
        noteRecordAdded();
    }
}

void Database::membersChanging(const CompositeAttribute* composite)
{
    notePathsChanged();
    if (composite)
        m_additionLog.forgetAround(*composite);
    else
        m_additionLog.clear();
}

// Commit.

std::wstring Database::CommitLabel::text() const
{
    return description ? *description : L"Change '" + changed->getName() + L"'";
}

void Database::finalCommit(const CommitLabel& label)
{
    const bool transient = hasState(STATE_TRANSIENT);
    unsigned builtAtEpoch = 0;
    ++m_depth;
    if (!transient) {
        rebuildReportedSet();
        builtAtEpoch = m_recordEpoch;
        reportChangesPrecommit(m_reportedChanges, false);
    } else if (!m_transientChanges.empty()) {
        commitTransient();
    }
    stripUnchangedAttributes();
    --m_depth;

    // Nothing changed for good and nothing dirtied waits for its report.
    if (m_mementos.empty() && m_dirtied.empty()) {
        resetState();
        postCommit();
        return;
    }
    if (!m_mementos.empty() && m_maxUndoItems != 0)
        sendToUndo(label.text());
    // The set built for the pre-commit report is what a new build would give
    // while no record it was built from changed since (no memento taken or
    // stripped, nothing added, removed, moved or renamed, no nested commit
    // or reset): it is reported as it is, marks and all.
    if (transient)
        m_reportedChanges.clear();
    else if (m_recordEpoch != builtAtEpoch)
        rebuildReportedSet();
    else
        assert(reusedSetAgrees() && "the reused pre-commit set differs from a rebuilt one");
    clearState(STATE_TRANSIENT);
    m_dirtied.setListing(nullptr);
    // A block that changed nothing for good reports only what it dirtied,
    // and nothing when none of that is listed (it was cleaned away).
    deliverReport(m_reportedChanges, false, !m_mementos.empty());
    resetState();
    postCommit();
}

void Database::rebuildReportedSet()
{
    m_reportedChanges.clear();
    buildChangeSet(m_reportedChanges);
}

#ifndef NDEBUG
bool Database::reusedSetAgrees()
{
    ChangeSet rebuilt;
    buildChangeSet(rebuilt);
    const auto within = [](const auto& part, const auto& whole) {
        return std::ranges::all_of(part, [&](const auto* entry) { return std::ranges::find(whole, entry) != whole.end(); });
    };
    const ChangeSet& reused = m_reportedChanges;
    const bool agrees = within(rebuilt.ChangedAttributes(), reused.ChangedAttributes()) &&
                        within(rebuilt.AddedNodes(), reused.AddedNodes()) &&
                        within(rebuilt.RemovedNodes(), reused.RemovedNodes()) &&
                        within(rebuilt.ReparentedNodes(), reused.ReparentedNodes()) &&
                        within(rebuilt.RenamedNodes(), reused.RenamedNodes()) &&
                        within(rebuilt.AddedAttributes(), reused.AddedAttributes()) &&
                        within(rebuilt.RemovedAttributes(), reused.RemovedAttributes());
    // The build marked what it listed with its own stamp: the reused set's
    // marks go back on.
    for (Attribute* attr : m_reportedChanges.m_changedAttributes)
        m_reportedChanges.mark(attr);
    for (Node* node : m_reportedChanges.m_changedNodes)
        m_reportedChanges.mark(node);
    return agrees;
}
#endif

void Database::sendToUndo(const std::wstring& description)
{
    std::unique_ptr<UndoItem> item;
    if (!buildUndoItem(description, ItemReach::UndoStep, item)) {
        logError(L"Serious internal error. Database::sendToUndo() failed.");
        return;
    }
    if (!item)
        return;
    clearRedoStack();
    undoStackPush(std::move(item));
    ++m_revision;
}

void Database::commitTransient()
{
    if (!hasState(STATE_TRANSIENT))
        return;
    m_reportedChanges.takeListsFrom(m_transientChanges);
    // What the hooks change before the observers hear the report is part
    // of it; what changes later goes into the block's next report.
    m_dirtied.setListing(&m_reportedChanges);
    reportChangesPrecommit(m_reportedChanges, true);
    deliverReport(m_reportedChanges, true);
}

void Database::deliverReport(ChangeSet& changes, bool transient, bool evenIfEmpty)
{
    customiseChangeSet(changes);
    m_dirtied.clear();
    m_dirtied.setListing(nullptr);
    if (evenIfEmpty || !changes.empty()) {
        setState(STATE_NOTIFYING);
        notifyObservers(changes, transient);
        clearState(STATE_NOTIFYING);
    }
    // An open transient block lists its further changes at once again.
    if (hasState(STATE_TRANSIENT))
        m_dirtied.setListing(&m_transientChanges);
    changes.releaseMarks();
}

void Database::reportChangesPrecommit(ChangeSet& changes, bool transient)
{
    customiseChangeSetPreCommit(changes);
    onDatabaseChangedPreCommit(changes, transient);
}

void Database::stripUnchangedAttributes()
{
    if (std::erase_if(m_mementos, [](Memento& memento) {
            Attribute* attr = memento.attribute;
            if (memento.kept || !attr->compareWithMemento(memento))
                return false;
            attr->clearInternalFlags(ATTR_INTERNAL_CAPTURED);
            return true;
        }) != 0)
        ++m_recordEpoch;
}

void Database::resetState()
{
    // The reported set lets go of its marks: what it listed is not changed
    // in the next block unless listed again.
    m_reportedChanges.releaseMarks();
    // Before anything is deleted: the dirtied attributes that may go leave
    // the list while they can still be asked.
    m_dirtied.keepRegistered();
    ++m_recordEpoch;
    setState(STATE_RESETTING);
    // Cleared first: whatever is added while the records are emptied sets
    // it again.
    m_recordsHeld = false;
    for (const Memento& memento : m_mementos) {
        Attribute* attr = memento.attribute;
        attr->clearInternalFlags(ATTR_INTERNAL_CAPTURED);
        // Below a changed composite, what was placed in the block takes its
        // parent as old parent; unchanged subtrees are not entered.
        if (attr->isComposite())
            attr->commitPlacement();
    }
    m_mementos.clear();
    m_additionLog.clear();
    // What a transient block collected but never reported (it was
    // cancelled) must not reach the next block, and its marks must go.
    if (!m_transientChanges.empty())
        m_transientChanges.clear();
    while (Attribute* removed = m_removedItems->back()) {
        m_removedItems->removeAttributeUnmanaged(removed);
        delete removed;
    }
    for (Attribute* attr : m_discardList.take())
        delete attr;
    m_depth = 0;
    m_state = 0;
    m_dirtied.setListing(nullptr);
}

void Database::buildChangeSet(ChangeSet& changes)
{
    m_additionLog.rewind();
    std::vector<Attribute*> moved;
    for (size_t m = 0; m < m_mementos.size(); ++m) {
        Attribute* attr = m_mementos[m].attribute;
        // A removal detaches the subtree from the database at once, so an
        // attribute still registered here is not removed: the walk up its
        // parents is needed only for the others.
        if (attr->getDatabase() != this && attr->isRemoved())
            continue;
        Node* parentNode = attr->getParentNode();
        changes.addChangedAttribute(attr);
        if (CompositeAttribute* composite = attr->asComposite()) {
            // Only members placed since the last block end can be added or
            // reparented; they come in member order.
            moved.clear();
            composite->getMovedMembers(moved);
            for (Attribute* member : moved) {
                if (member->isReparented()) {
                    if (Node* node = member->asNode())
                        changes.m_reparentedNodes.push_back(node);
                } else if (member->isAdded()) {
                    listAddedSubtree(*member, changes);
                }
            }
        } else if (attr->getDef().hasFlag(ATTRDEF_NODE_NAME) && parentNode) {
            changes.m_renamedNodes.push_back(parentNode);
        }
    }
    for (unsigned i = m_removedItems->size(); i-- > 0;) {
        RemovalListBuilder collector(changes.m_removedNodes, changes.m_removedAttributes);
        m_removedItems->getAttribute(i)->accept(collector);
    }
}

void Database::listAddedSubtree(Attribute& root, ChangeSet& changes)
{
#ifndef NDEBUG
    const std::size_t nodesBefore = changes.m_addedNodes.size();
    const std::size_t reparentedBefore = changes.m_reparentedNodes.size();
    const std::size_t attributesBefore = changes.m_addedAttributes.size();
#endif
    // The listing the subtree's registration walk kept, while it holds
    // (AdditionLog); else the walk.
    if (!m_additionLog.append(root, changes.m_addedNodes, changes.m_reparentedNodes, changes.m_addedAttributes)) {
        listAdditions(root, changes.m_addedNodes, changes.m_reparentedNodes, changes.m_addedAttributes);
        return;
    }
#ifndef NDEBUG
    std::vector<Node*> nodes;
    std::vector<Node*> reparented;
    std::vector<Attribute*> attributes;
    listAdditions(root, nodes, reparented, attributes);
    const auto appended = [](const auto& list, std::size_t from, const auto& walked) {
        return std::equal(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(), walked.begin(), walked.end());
    };
    assert(appended(changes.m_addedNodes, nodesBefore, nodes) &&
           appended(changes.m_reparentedNodes, reparentedBefore, reparented) &&
           appended(changes.m_addedAttributes, attributesBefore, attributes) && "a kept listing differs from the walk's");
#endif
}

// Cancel.

bool Database::rollBackOpenChanges(const wchar_t* buildFailure, const wchar_t* applyFailure)
{
    stripUnchangedAttributes();
    // A rollback gives back all the block changed: a member that undo
    // leaves alone, set in a block that is then cancelled (a load refused
    // after it reset its target and read such a member), would otherwise
    // keep what the block wrote.
    std::unique_ptr<UndoItem> item;
    if (!buildUndoItem(L"Cancelling", ItemReach::Rollback, item)) {
        logError(L"%s", buildFailure);
        resetState();
        return false;
    }
    // The item holds copies of the removed attributes: the originals go.
    resetState();
    setState(STATE_CANCELLING);
    bool applied = true;
    if (item && !applyUndoItem(*item)) {
        logError(L"%s", applyFailure);
        applied = false;
    }
    item.reset();
    stripUnchangedAttributes();
    return applied;
}

void Database::cancel()
{
    const bool transient = hasState(STATE_TRANSIENT);
    rollBackOpenChanges(L"Serious internal error. Database::buildUndoItem() failed in Database::cancel()",
                        L"Serious internal error. Could not apply undo description when cancelling");
    if (transient) {
        // Observers heard the block's steps; they now hear the rollback.
        rebuildReportedSet();
        deliverReport(m_reportedChanges, false);
    } else {
        // Nobody heard of the block: nobody hears what its rollback dirtied.
        m_dirtied.clear();
    }
    resetState();
}

} // namespace db
