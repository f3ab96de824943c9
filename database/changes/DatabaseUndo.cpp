// The undo side of db::Database: writing undo items from the mementos of a
// block, and the undo and redo stacks with their limit, memory count,
// descriptions and observers.

#include "database/changes/Database.h"

#include "database/base/Log.h"
#include "database/changes/DeletedAttributeContainer.h"
#include "database/changes/UndoItem.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/streams/BinaryFields.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/changes/UndoRecordGate.h"

#include <algorithm>
#include <utility>

namespace db {

namespace {

/// The attribute lies below the top of a removed subtree, whose record
/// carries it.
bool belowRemovedTop(const Attribute& a)
{
    const CompositeAttribute* parent = a.getParentAttribute();
    return parent && !parent->getDef().hasFlag(ATTRDEF_REMOVED_ITEMS) && a.isRemoved();
}

/// The attribute entered its composite in the open block: it was in no
/// database when the block began. Inside a removed subtree the attribute has
/// no database any more, so only its old parents tell.
bool addedInBlock(const Attribute& a)
{
    if (!belowRemovedTop(a))
        return a.isAdded();
    for (const Attribute* p = &a; p; p = p->getOldParentAttribute())
        if (p->isDatabase())
            return false;
    return true;
}

/// The attribute moved to another composite in the open block. A node moved
/// into a subtree that was removed later in the block counts too: the
/// removal record brings it back inside that subtree, and the move record
/// then takes it home.
bool movedInBlock(const Attribute& a)
{
    if (!belowRemovedTop(a))
        return a.isReparented();
    return a.getOldParentAttribute() && a.getOldParentAttribute() != a.getParentAttribute();
}

/// How many removal records of the open block must be applied before the
/// composite is back in the database: 0 for one that is in it. A removed
/// composite comes back with the top of its removed subtree, which the
/// record of that top's parent at the block's start brings back, and that
/// parent may have been removed in the block too (a whole selected chain,
/// each child handed on to its grandparent and then removed itself).
int removalDepth(const Attribute& composite)
{
    int depth = 0;
    for (const Attribute* a = &composite; a && a->isRemoved(); ++depth) {
        const Attribute* top = a;
        while (top->getParentAttribute() && !top->getParentAttribute()->getDef().hasFlag(ATTRDEF_REMOVED_ITEMS))
            top = top->getParentAttribute();
        // The parents at the block's start form a tree, so the walk ends.
        a = top->getOldParentAttribute();
    }
    return depth;
}

std::wstring describe(const std::vector<std::unique_ptr<UndoItem>>& stack, int i)
{
    if (stack.empty())
        return std::wstring();
    if (i == -1)
        return stack.back()->getDescription();
    if (i < 0 || static_cast<size_t>(i) >= stack.size())
        return std::wstring();
    return stack[static_cast<size_t>(i)]->getDescription();
}

} // namespace

// Writing items.

bool Database::buildUndoItem(const std::wstring& description, ItemReach reach, std::unique_ptr<UndoItem>& item)
{
    item.reset();
    // The composites among them too: removals, moves and additions concern
    // only those, and one pass finds them.
    std::vector<const Memento*> selected;
    std::vector<const Memento*> composites;
    for (const Memento& memento : m_mementos) {
        if (reach == ItemReach::UndoStep && memento.attribute->getDef().hasFlag(ATTRDEF_NO_UNDO))
            continue;
        selected.push_back(&memento);
        if (memento.attribute->isComposite())
            composites.push_back(&memento);
    }
    if (selected.empty())
        return true;

    // The records are written to the database's scratch block and the item
    // takes a block of exactly their size (its allocated size is what the
    // undo memory usage counts): one allocation for the item, where a block
    // of its own would be made, grown and shrunk.
    m_recordScratch.clear();
    bool written;
    {
        MemoryOutputStream stream(m_recordScratch, UCS2Encoding);
        written = serialiseRemovedItems(composites, stream) && serialiseReparentedItems(composites, stream) &&
                  serialiseAddedItems(composites, stream) && serialiseChangedItems(selected, stream) &&
                  BinaryFields::writeChar(stream, UndoItem::kEndRecord);
    }
    std::unique_ptr<UndoItem> built;
    if (written)
        built = std::make_unique<UndoItem>(description, m_recordScratch);
    // A scratch block grown for a large step goes back to its first size.
    if (m_recordScratch.getAllocatedSize() > kMaxKeptRecordScratch)
        m_recordScratch.reset();
    if (!built || !built->getBlock().getBlock())
        return false;
    item = std::move(built);
    return true;
}

bool Database::serialiseRemovedItems(const std::vector<const Memento*>& composites, OutputStream& stream)
{
    // Undo applies the records in order and needs the composite of each
    // one in the database: a composite removed in the block comes after
    // the record that brings it back.
    std::vector<std::pair<int, const Memento*>> byDepth;
    for (const Memento* memento : composites)
        byDepth.emplace_back(removalDepth(*memento->attribute), memento);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, memento] : byDepth) {
        const std::vector<Attribute*>& members = memento->memberList;
        for (size_t i = 0; i < members.size(); ++i) {
            // Only the top of a removed subtree gets a record. What lies
            // below it (the members of a removed node, siblings of a child
            // that moved out of it) travels inside that record; a record of
            // its own would name a composite that is not back in the
            // database yet, or bring the member back twice.
            Attribute* entry = members[i];
            if (!entry || entry->getParentAttribute() != m_removedItems.get())
                continue;
            if (!BinaryFields::writeChar(stream, UndoItem::kRemovalRecord) ||
                !BinaryFields::writeInt(stream, memento->attribute->getRuntimeID()) || !BinaryFields::writeInt(stream, static_cast<int>(i)))
                return false;
            if (!undogate::writeRemovedAttribute(*entry, stream)) {
                logError(L"Database::buildUndoItem() failed to serialise removed attribute '%s'",
                         entry->getName().c_str());
                return false;
            }
        }
    }
    return true;
}

bool Database::serialiseReparentedItems(const std::vector<const Memento*>& mementos, OutputStream& stream)
{
    for (const Memento* memento : mementos) {
        for (Attribute* entry : memento->memberList) {
            if (!entry || !movedInBlock(*entry))
                continue;
            CompositeAttribute* oldParent = entry->getOldParentAttribute();
            if (!BinaryFields::writeChar(stream, UndoItem::kMoveRecord) || !BinaryFields::writeInt(stream, oldParent->getRuntimeID()) ||
                !BinaryFields::writeInt(stream, entry->getRuntimeID()) || !BinaryFields::writeInt(stream, oldParent->getOldAttributeIndex(entry)))
                return false;
        }
    }
    return true;
}

bool Database::serialiseAddedItems(const std::vector<const Memento*>& mementos, OutputStream& stream)
{
    std::vector<Attribute*> moved;
    for (const Memento* memento : mementos) {
        const CompositeAttribute* composite = memento->attribute->asComposite();
        // Only members placed since the last block end can be added.
        moved.clear();
        composite->getMovedMembers(moved);
        for (Attribute* member : moved) {
            if (!addedInBlock(*member))
                continue;
            if (!BinaryFields::writeChar(stream, UndoItem::kAdditionRecord) || !BinaryFields::writeInt(stream, member->getRuntimeID()))
                return false;
        }
    }
    return true;
}

bool Database::serialiseChangedItems(const std::vector<const Memento*>& mementos, OutputStream& stream)
{
    for (const Memento* memento : mementos) {
        Attribute* attr = memento->attribute;
        if (!BinaryFields::writeChar(stream, UndoItem::kChangeRecord) || !BinaryFields::writeInt(stream, attr->getRuntimeID()))
            return false;
        if (!attr->serialiseMemento(*memento, stream)) {
            logError(L"Database::buildUndoItem() failed to serialise attribute '%s' to undo history",
                     attr->getName().c_str());
            return false;
        }
    }
    return true;
}

// Applying items.

bool Database::applyUndoItem(UndoItem& item)
{
    ReferenceResolver resolver;
    MemoryInputStream stream(item.getBlock());
    for (;;) {
        char marker = 0;
        if (!BinaryFields::readChar(stream, marker))
            return false;
        switch (marker) {
        case UndoItem::kEndRecord:
            resolver.resolveRuntimeIDReferences(*this);
            return true;
        case UndoItem::kAdditionRecord: {
            int id = 0;
            if (!BinaryFields::readInt(stream, id))
                return false;
            Attribute* added = lookupAttribute(id);
            if (!added) {
                logError(L"Database::applyUndoItem(): Failed to find added attribute with ID '%d'", id);
                return false;
            }
            added->remove();
            break;
        }
        case UndoItem::kRemovalRecord:
            if (!applyRemovalRecord(stream, resolver))
                return false;
            break;
        case UndoItem::kMoveRecord: {
            int oldParentID = 0;
            int nodeID = 0;
            int oldIndex = 0;
            if (!BinaryFields::readInt(stream, oldParentID) || !BinaryFields::readInt(stream, nodeID) || !BinaryFields::readInt(stream, oldIndex))
                return false;
            Attribute* oldParent = lookupAttribute(oldParentID);
            NodeContainer* container = oldParent ? oldParent->asNodeContainer() : nullptr;
            if (!container) {
                logError(L"Database::applyUndoItem(): Failed to find old parent when reparenting");
                return false;
            }
            Node* node = lookupNode(nodeID);
            if (!node) {
                logError(L"Database::applyUndoItem(): Failed to find attribute to reparent");
                return false;
            }
            node->reparent(container, oldIndex);
            break;
        }
        case UndoItem::kChangeRecord: {
            int id = 0;
            if (!BinaryFields::readInt(stream, id))
                return false;
            Attribute* changed = lookupAttribute(id);
            if (!changed) {
                logError(L"Database::applyUndoItem(): Failed to find changed attribute");
                return false;
            }
            preAttributeValueChanged(changed);
            if (!changed->deserialiseMemento(stream, resolver)) {
                logError(L"Database::applyUndoItem(): Failed to deserialise changed attribute");
                return false;
            }
            // A pointer gets its value, and its notification, when the
            // references are resolved at the end of the item.
            if (!changed->isPointer())
                postAttributeValueChanged(changed);
            break;
        }
        default:
            break;
        }
    }
}

bool Database::applyRemovalRecord(InputStream& stream, ReferenceResolver& resolver)
{
    int compositeID = 0;
    int index = 0;
    if (!BinaryFields::readInt(stream, compositeID) || !BinaryFields::readInt(stream, index))
        return false;
    Attribute* holder = lookupAttribute(compositeID);
    CompositeAttribute* composite = holder ? holder->asComposite() : nullptr;
    if (!composite) {
        logError(L"Database::applyUndoItem(): Failed to find composite with ID '%d' of removed attribute",
                 compositeID);
        return false;
    }
    const unsigned at = index < 0 ? composite->size() : static_cast<unsigned>(index);
    if (AttributeArray* array = composite->asAttributeArray()) {
        Attribute* element = array->getDef().asAttributeArray()->getElementDef().makeAttribute(nullptr, nullptr, true);
        // The stream position after a failed read is unknown: the item
        // cannot go on.
        if (!element || !undogate::readRemovedElement(*element, stream, resolver, *this)) {
            logError(L"Failed to read attribute array element");
            delete element;
            return false;
        }
        if (!composite->insertAttribute(element, at)) {
            logError(L"Database::applyUndoItem(): Failed to insert removed element at index %d", index);
            delete element;
            return false;
        }
        return true;
    }
    if (composite->isNode()) {
        if (undogate::readRemovedMember(*composite, stream, resolver, *this))
            return true;
        logError(L"Failed to read attribute array element");
        return false;
    }
    Node* node = undogate::readRemovedNode(stream, resolver, *this);
    if (!node) {
        logError(L"Database::applyUndoItem(): Failed to deserialise removed attribute");
        return false;
    }
    if (!composite->insertAttribute(node, at)) {
        delete node;
        return false;
    }
    return true;
}

bool Database::undo() { return replayNewestItem(true); }

bool Database::redo() { return replayNewestItem(false); }

bool Database::undoDroppingRedo()
{
    if (!replayNewestItem(true, false))
        return false;
    clearRedoStack();
    return true;
}

bool Database::replayNewestItem(bool undoing, bool keepOpposite)
{
    // Typing held by a page becomes the newest step first, so that it is
    // what an undo takes back.
    applyPendingEdits();
    std::vector<std::unique_ptr<UndoItem>>& stack = undoing ? m_undoStack : m_redoStack;
    if (m_depth > 0 || stack.empty())
        return false;
    UndoItem& item = *stack.back();
    setState(undoing ? STATE_UNDOING : STATE_REDOING);

    bool applied = false;
    {
        struct Replay {
            Database& database;
            explicit Replay(Database& d) : database(d) { database.beginReplay(); }
            ~Replay() { database.endReplay(); }
            Replay(const Replay&) = delete;
            Replay& operator=(const Replay&) = delete;
        } replay(*this);
        applied = applyUndoItem(item);
    }
    if (!applied) {
        logError(undoing ? L"Serious internal error. Could not apply undo description when undoing"
                         : L"Serious internal error. Could not apply undo description when redoing");
        // What the item changed before it failed is taken back from the
        // mementos that its application left, as a cancelled block is; the
        // item stays on its stack and the revision and observers are left
        // alone.
        rollBackOpenChanges(
            L"Serious internal error. Database::buildUndoItem() failed while rolling back a failed item",
            L"Serious internal error. Could not apply undo description when rolling back a failed item");
        resetState();
        return false;
    }
    stripUnchangedAttributes();

    std::unique_ptr<UndoItem> opposite;
    if (keepOpposite && !buildUndoItem(item.getDescription(), ItemReach::UndoStep, opposite))
        logError(undoing ? L"Serious internal error. Database::sendToUndo() failed in Database::undo()."
                         : L"Serious internal error. Database::buildUndoItem() failed in Database::redo().");
    else if (opposite && undoing)
        redoStackPush(std::move(opposite));
    else if (opposite)
        undoStackPush(std::move(opposite));

    if (undoing) {
        undoStackPop();
        --m_revision;
    } else {
        redoStackPop();
        ++m_revision;
    }

    rebuildReportedSet();
    deliverReport(m_reportedChanges, false);
    resetState();
    return true;
}

// The stacks.

std::wstring Database::getUndoDescription(int i) const { return describe(m_undoStack, i); }
std::wstring Database::getRedoDescription(int i) const { return describe(m_redoStack, i); }

void Database::setMaxUndoItems(int n)
{
    if (n < -1) {
        logWarning(L"Database::setMaxUndoItems() ignored the limit %d: use -1 (unlimited) or a count", n);
        return;
    }
    m_maxUndoItems = n;
    applyUndoLimit();
}

void Database::undoStackPush(std::unique_ptr<UndoItem> item)
{
    m_undoMemoryUsage += item->getSize();
    m_undoStack.push_back(std::move(item));
    undoObservers.notify(&UndoObserver::onUndoStackPushed, this);
    applyUndoLimit();
}

void Database::applyUndoLimit()
{
    if (m_maxUndoItems == -1)
        return;
    while (m_undoStack.size() > static_cast<size_t>(m_maxUndoItems))
        undoStackPopFront();
}

void Database::undoStackPopFront()
{
    m_undoMemoryUsage -= m_undoStack.front()->getSize();
    m_undoStack.erase(m_undoStack.begin());
    undoObservers.notify(&UndoObserver::onUndoStackPoppedFront, this);
}

void Database::undoStackPop()
{
    m_undoMemoryUsage -= m_undoStack.back()->getSize();
    m_undoStack.pop_back();
    undoObservers.notify(&UndoObserver::onUndoStackPopped, this);
}

void Database::redoStackPush(std::unique_ptr<UndoItem> item)
{
    m_undoMemoryUsage += item->getSize();
    m_redoStack.push_back(std::move(item));
    undoObservers.notify(&UndoObserver::onRedoStackPushed, this);
}

void Database::redoStackPop()
{
    m_undoMemoryUsage -= m_redoStack.back()->getSize();
    m_redoStack.pop_back();
    undoObservers.notify(&UndoObserver::onRedoStackPopped, this);
}

void Database::clearUndoStack()
{
    while (!m_undoStack.empty())
        undoStackPop();
}

void Database::clearRedoStack()
{
    while (!m_redoStack.empty())
        redoStackPop();
}

void Database::clearUndoHistory()
{
    clearUndoStack();
    clearRedoStack();
}

} // namespace db
