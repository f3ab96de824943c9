// The undo side of db::Database: writing undo items from the mementos of a
// block, and the undo and redo stacks with their limit, memory count,
// descriptions and observers.

#include "database/Database.h"

#include "database/Library.h"
#include "database/UndoItem.h"
#include "database/attributes/BinaryValues.h"
#include "database/io/MemoryOutputStream.h"

namespace db {

namespace {

// Turns the mementos of a change block into one undo item and manages the undo and redo stacks.
// buildUndoItem filters the mementos and passes them through the serialise methods, which write
// marked records into the item's memory block; the first failed write abandons the item. Both
// stacks keep their newest item at the back and share one memory count, so each push adds the
// item's size and each pop subtracts it before the item is destroyed. Observers are notified after
// the stack has changed. The item limit applies to the undo stack alone.
bool writeMarker(OutputStream& stream, char marker)
{
    if (stream.write(&marker, 1))
        return true;
    logError(L"Failed to write char '%c'", static_cast<wchar_t>(marker));
    return false;
}

bool writeInt(OutputStream& stream, int value)
{
    if (binary::writeInt32(stream, value))
        return true;
    logError(L"Failed to write int '%d'", value);
    return false;
}

std::wstring describe(const std::vector<std::unique_ptr<UndoItem>>& stack, int i)
{
    // Tested first because back() on an empty vector is undefined.
    if (stack.empty())
        return std::wstring();
    // -1 means the newest item, while other indices count from the oldest. With three items, -1
    // and 2 give the same description, 0 gives the oldest, and 3 gives an empty string.
    if (i == -1)
        return stack.back()->getDescription();
    if (i < 0 || static_cast<size_t>(i) >= stack.size())
        return std::wstring();
    return stack[static_cast<size_t>(i)]->getDescription();
}

} // namespace

// Writing items.

bool Database::buildUndoItem(const std::wstring& description, std::unique_ptr<UndoItem>& item)
{
    // Cleared at once so that a caller's old item cannot be mistaken for a result. On failure the
    // method returns false and item stays null.
    item.reset();
    std::vector<const Memento*> selected;
    for (const Memento& memento : m_mementos)
        if (!memento.attribute->getDef().hasFlag(ATTRDEF_NO_UNDO))
            selected.push_back(&memento);
    // Having nothing to record is a success with a null item, so callers must test item as well as
    // the return value.
    if (selected.empty())
        return true;

    auto built = std::make_unique<UndoItem>(description);
    {
        // The stream lives in its own scope, so it is gone before the block it writes to is
        // trimmed. The || chain fixes the record order, with the end marker last, and stops at the
        // first failure.
        MemoryOutputStream stream(built->getBlock(), UCS2Encoding);
        if (!serialiseRemovedItems(selected, stream) || !serialiseReparentedItems(selected, stream) ||
            !serialiseAddedItems(selected, stream) || !serialiseChangedItems(selected, stream) ||
            !writeMarker(stream, UndoItem::kEndRecord))
            return false;
    }
    built->getBlock().minimiseAllocatedSpace();
    item = std::move(built);
    return true;
}

bool Database::serialiseRemovedItems(const std::vector<const Memento*>& mementos, OutputStream&)
{
    for (const Memento* memento : mementos) {
        if (!memento->attribute->isComposite())
            continue;
        for (Attribute* entry : memento->memberList) {
            if (!entry || !entry->isRemoved())
                continue;
            // A removal record carries the attribute's whole binary record,
            // which needs the binary saver of the file formats.
            logError(L"Database::buildUndoItem() failed to serialise removed attribute '%s'",
                     entry->getName().c_str());
            return false;
        }
    }
    return true;
}

bool Database::serialiseReparentedItems(const std::vector<const Memento*>& mementos, OutputStream& stream)
{
    for (const Memento* memento : mementos) {
        if (!memento->attribute->isComposite())
            continue;
        // Goes through the member list saved in the memento, not the current members, because a
        // moved entry is now under another parent.
        for (Attribute* entry : memento->memberList) {
            if (!entry || !entry->isReparented())
                continue;
            CompositeAttribute* oldParent = entry->getOldParentAttribute();
            // A move record is the marker, the old parent's ID, the entry's ID and the entry's
            // index under the old parent, in that order.
            if (!writeMarker(stream, UndoItem::kMoveRecord) || !writeInt(stream, oldParent->getRuntimeID()) ||
                !writeInt(stream, entry->getRuntimeID()) || !writeInt(stream, oldParent->getOldAttributeIndex(entry)))
                return false;
        }
    }
    return true;
}

bool Database::serialiseAddedItems(const std::vector<const Memento*>& mementos, OutputStream& stream)
{
    for (const Memento* memento : mementos) {
        const CompositeAttribute* composite = memento->attribute->asComposite();
        if (!composite)
            continue;
        // Additions are looked for among the current members, since an attribute added during the
        // block is not in the list saved before it. Only the ID is written.
        for (unsigned i = 0; i < composite->size(); ++i) {
            Attribute* member = composite->getAttribute(i);
            if (!member->isAdded())
                continue;
            if (!writeMarker(stream, UndoItem::kAdditionRecord) || !writeInt(stream, member->getRuntimeID()))
                return false;
        }
    }
    return true;
}

bool Database::serialiseChangedItems(const std::vector<const Memento*>& mementos, OutputStream& stream)
{
    for (const Memento* memento : mementos) {
        Attribute* attr = memento->attribute;
        // Every selected memento gets a change record, composites included: marker, ID, then the
        // data that serialiseMemento writes from the saved state.
        if (!writeMarker(stream, UndoItem::kChangeRecord) || !writeInt(stream, attr->getRuntimeID()))
            return false;
        if (!attr->serialiseMemento(*memento, stream)) {
            logError(L"Database::buildUndoItem() failed to serialise attribute '%s' to undo history",
                     attr->getName().c_str());
            return false;
        }
    }
    return true;
}

// The stacks.

std::wstring Database::getUndoDescription(int i) const { return describe(m_undoStack, i); }
std::wstring Database::getRedoDescription(int i) const { return describe(m_redoStack, i); }

void Database::setMaxUndoItems(int n)
{
    // A refused value leaves the earlier limit in force. Zero is accepted and keeps no undo items.
    if (n < -1) {
        logWarning(L"Database::setMaxUndoItems() ignored the limit %d: use -1 (unlimited) or a count", n);
        return;
    }
    m_maxUndoItems = n;
    applyUndoLimit();
}

void Database::undoStackPush(std::unique_ptr<UndoItem> item)
{
    // The size must be read before the move, which leaves item null.
    m_undoMemoryUsage += item->getSize();
    m_undoStack.push_back(std::move(item));
    undoObservers.notify(&UndoObserver::onUndoStackPushed, this);
    // Runs after the push notification, so observers see the new item arrive before old ones
    // leave. With a limit of 2 and two items stored, a push makes three and the oldest is then
    // dropped; with a limit of 0 the new item itself goes.
    applyUndoLimit();
}

void Database::applyUndoLimit()
{
    // Unlimited has to return before the cast below, which is meant for counts of zero or more.
    if (m_maxUndoItems == -1)
        return;
    while (m_undoStack.size() > static_cast<size_t>(m_maxUndoItems))
        undoStackPopFront();
}

// Needs a non-empty stack. applyUndoLimit ensures this, since it calls only while the size is
// above a limit of at least 0.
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
    // Redo items count towards the same memory total as undo items.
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
    // Pops one item at a time, newest first, instead of clearing the vector, so the memory count
    // stays right and observers hear of each removal.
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
