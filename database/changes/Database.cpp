/*
 * Brings a database up and down, keeps its runtime-ID table and counts in step, delivers finished
 * change sets to observers and wraps change blocks in a scope. The constructor makes the table
 * before the registration walk that fills it, and the destructor drops the table before the undo
 * items and removed attributes go, so a lookup in between answers null. Notification runs in two
 * rounds over the observer list, with the additions and removals made during the first applied
 * before the second. Most hooks here are empty defaults for subclasses to override.
 */
#include "database/changes/Database.h"

#include "database/changes/DeletedAttributeContainer.h"
#include "database/base/Log.h"
#include "database/nodes/Registry.h"
#include "database/changes/StateChanger.h"
#include "database/base/StringFormat.h"
#include "database/changes/UndoItem.h"
#include "numerics/Timer.h"
#include "platform/kqutils/BasicLogger.h"

#include <cstdarg>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <utility>

namespace db {

namespace {

// Has to stay a power of two, because RuntimeIDPlacement masks with bucketCount - 1. With 64
// buckets, IDs 64 to 95 all go to bucket 2 (64 >> 5 = 2), and so does ID 2112 (2112 >> 5 = 66, 66
// & 63 = 2).
constexpr unsigned kRuntimeIDBuckets = 64;
constexpr unsigned kRuntimeIDFreeBlocks = 512;
// The runtime-ID table doubles its buckets beyond 16 attributes per bucket,
// so lookups stay short in large databases.
constexpr unsigned kRuntimeIDGrowthLoad = 16;
constexpr size_t kMaxTraceCharacters = 4095;

/// The class name of the observer's dynamic type without namespaces, for
/// the timing line.
std::string observerClassName(const DatabaseObserver& observer)
{
    // Given no buffer, __cxa_demangle allocates the result with malloc, so it is released with
    // free. On failure it returns null: the mangled name is used instead, and free(nullptr) does
    // nothing.
    const char* mangled = typeid(observer).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Cut the qualification before the last "::" that is not inside template
    // arguments.
    int nesting = 0;
    size_t start = 0;
    // For "db::Foo<ns::Bar>" the "::" at index 2 sets start to 4, the one inside the angle
    // brackets is passed over at nesting 1, and the result is "Foo<ns::Bar>". A name without "::"
    // keeps start 0 and comes back whole.
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<')
            ++nesting;
        else if (c == '>')
            --nesting;
        else if (nesting == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
            start = i + 2;
    }
    return name.substr(start);
}

} // namespace

bool Database::s_traceEnabled = false;
bool Database::s_observerTiming = false;
bool Database::s_runtimeIDBlocksFromObjectHeap = true;

Database::Database(const std::wstring& name, DatabaseDef* def, bool flag)
    : Node(name, def ? def : &Database::Def, flag)
{
    if (s_runtimeIDBlocksFromObjectHeap) {
        m_runtimeIDBlocks = std::make_unique<ObjectHeapBlocks>(sizeof(RuntimeIDTable::Block));
        m_runtimeIDs = std::make_unique<RuntimeIDTable>(m_runtimeIDBlocks.get(), kRuntimeIDBuckets,
                                                        kRuntimeIDFreeBlocks, kRuntimeIDGrowthLoad);
    } else {
        m_runtimeIDs = std::make_unique<RuntimeIDTable>(kRuntimeIDBuckets, kRuntimeIDFreeBlocks, kRuntimeIDGrowthLoad);
    }
    // The table and this container exist before the walk below, which registers the database
    // itself and its members. Virtual calls made on this object during the walk end in this
    // class's versions, since a subclass is not constructed yet.
    m_removedItems = std::make_unique<DeletedAttributeContainer>(this);
    StateChanger registration(StateChanger::Attach | StateChanger::CommitParents, this);
    accept(registration);
    Registry::getInstance().registerDatabase(this);
}

Database::Database() : Database(std::wstring(), nullptr, false) {}

Database::~Database()
{
    // A holder may outlive the database, so its back pointer is cleared before anything is torn
    // down.
    for (PendingEdits* holder : m_pendingEdits)
        holder->m_database = nullptr;
    Registry::getInstance().unregisterDatabase(this);
    m_runtimeIDs->clear();
    m_runtimeIDs.reset();
    clearUndoStack();
    clearRedoStack();
    m_removedItems.reset();
    // Only a database destroyed inside an open block still holds attributes
    // added and removed in that block; they are its own.
    for (Attribute* attr : m_discardList.take())
        delete attr;
}

Attribute* Database::lookupAttribute(int runtimeID) const
{
    // The destructor drops the table before it clears the undo stacks, whose observers are told of
    // every pop; a lookup made from there ends here.
    if (!m_runtimeIDs)
        return nullptr;
    const std::optional<Attribute*> found = m_runtimeIDs->find(runtimeID);
    return found ? *found : nullptr;
}

Node* Database::lookupNode(int runtimeID) const
{
    Attribute* attr = lookupAttribute(runtimeID);
    return attr ? attr->asNode() : nullptr;
}

const Memento* Database::getMemento(Attribute* attr) const
{
    for (const Memento& memento : m_mementos)
        if (memento.attribute == attr)
            return &memento;
    return nullptr;
}

void Database::keepCapturedValue(Attribute* attr)
{
    // Spares the search for an attribute without the captured mark and for a block that has taken
    // no mementos.
    if (!attr->hasInternalFlag(ATTR_INTERNAL_CAPTURED) || m_mementos.empty())
        return;
    // Asked right after the write that captured it, the memento is the
    // newest: found without a search.
    if (m_mementos.back().attribute == attr) {
        m_mementos.back().kept = true;
        return;
    }
    for (Memento& memento : m_mementos)
        if (memento.attribute == attr)
            memento.kept = true;
}

// The counts rise even when the table has no room, which matches unregisterAttribute: it lowers
// them without asking whether the ID was stored. The database counts itself as a node, hence the
// minus one in getTotalNodeCount().
void Database::registerAttribute(Attribute* attr)
{
    attr->setDatabaseField(this);
    if (!m_runtimeIDs->insert(attr->getRuntimeID(), attr))
        logError(L"Database could not register attribute '%s': out of memory", attr->getName().c_str());
    if (attr->isNode())
        ++m_nodeCount;
    else
        ++m_attributeCount;
}

void Database::registerEntered(std::span<Attribute* const> entered)
{
    for (Attribute* attr : entered) {
        attr->setDatabaseField(this);
        // A leaf built in place in its compound is no node, and most of a
        // subtree is such leaves: they need not be asked.
        if (!attr->hasInternalFlag(ATTR_INTERNAL_BUILT_LEAF) && attr->isNode())
            ++m_nodeCount;
        else
            ++m_attributeCount;
    }
    // The result is how many entries were stored from the front, so the loop below resumes at that
    // index: with 10 entered and 7 stored, it tries 7, 8 and 9.
    const std::size_t stored = m_runtimeIDs->insertRun(entered.size(), [entered](std::size_t i) {
        return std::pair<std::int32_t, Attribute*>(entered[i]->getRuntimeID(), entered[i]);
    });
    // Out of memory: the rest are tried one by one, each failure told.
    for (std::size_t i = stored; i < entered.size(); ++i)
        if (!m_runtimeIDs->insert(entered[i]->getRuntimeID(), entered[i]))
            logError(L"Database could not register attribute '%s': out of memory", entered[i]->getName().c_str());
}

void Database::reserveRegistrations(std::size_t count)
{
    // The table takes a total, not an increment: with 1000 registered and a count of 500 it is
    // asked for 1500.
    m_runtimeIDs->reserve(m_runtimeIDs->size() + count);
}

// Reads the ID and kind from the attribute, so it must run before the attribute is destroyed.
void Database::unregisterAttribute(Attribute* attr)
{
    attr->setDatabaseField(nullptr);
    m_runtimeIDs->remove(attr->getRuntimeID());
    if (attr->isNode())
        --m_nodeCount;
    else
        --m_attributeCount;
}

void Database::clear()
{
    setState(STATE_CLEARING);
    Node::setToDefaultValue();
    clearState(STATE_CLEARING);
    // What the removals dirtied is no change of a node that stays.
    m_dirtied.clear();
}

bool Database::shouldCacheForUndo(Attribute*) const { return true; }
void Database::customiseChangeSet(ChangeSet&) {}
void Database::customiseChangeSetPreCommit(ChangeSet&) {}
void Database::postCommit() {}
void Database::onNodeAddedImmediate(Node*) {}
void Database::preNodeRemovedImmediate(Node*) {}
void Database::onNodeRenamedImmediate(Node*) {}
void Database::onAttributeRenamedImmediate(Attribute*) {}
void Database::onAttributeAddedImmediate(Attribute*) {}
void Database::onAttributesAddedImmediate(std::span<Attribute* const> attrs)
{
    for (Attribute* attr : attrs)
        onAttributeAddedImmediate(attr);
}
bool Database::takesAdditionRun(const CompositeAttribute&) { return true; }
void Database::preAttributeRemovedImmediate(Attribute*) {}
void Database::onDatabaseChangedPreCommit(const ChangeSet&, bool) {}

// The size is read again on each pass and a place may hold null, since observers can come and go
// while they are called.
void Database::notifyObservers(const ChangeSet& changes, bool transient)
{
    observers.beginNotifying();
    for (size_t i = 0; i < observers.size(); ++i) {
        KQP::Timer timer(s_observerTiming);
        if (DatabaseObserver* observer = observers.at(i))
            observer->onDatabaseChanged(this, changes, transient);
        if (s_observerTiming) {
            // Asked for again rather than kept from before the call: the observer may have removed
            // itself, and its type could then no longer be read.
            DatabaseObserver* observer = observers.at(i);
            const std::string label = observer ? observerClassName(*observer) : std::string("Removed observer");
            timer.stopAndPrint(label.c_str());
        }
    }
    observers.applyPendingChanges();
    observerPostCommit(transient);
}

void Database::observerPostCommit(bool transient)
{
    for (size_t i = 0; i < observers.size(); ++i)
        if (DatabaseObserver* observer = observers.at(i))
            observer->postDatabaseChanged(this, transient);
}

void Database::enableTrace(bool on) { s_traceEnabled = on; }
void Database::enableObserverTiming(bool on) { s_observerTiming = on; }
bool Database::isObserverTimingEnabled() { return s_observerTiming; }

void Database::logTrace(const wchar_t* format, ...)
{
    // Leaves before any formatting, so a trace call costs little while tracing is off.
    KQutils::BasicLogger* logger = getLogger();
    if (!s_traceEnabled || !logger)
        return;
    va_list args;
    va_start(args, format);
    std::wstring text = formatStringV(format, args);
    va_end(args);
    // The limit applies to the text alone; with the 10 characters of the prefix a line reaches at
    // most 4105.
    if (text.size() > kMaxTraceCharacters)
        text.resize(kMaxTraceCharacters);
    const std::wstring line = L"DB trace: " + text;
    logger->log(KQutils::BasicLogger::Debug, line.c_str());
}

// With a null database the scope does nothing at either end.
ChangeBlock::ChangeBlock(Database* db, const std::wstring& description) : m_database(db), m_description(description)
{
    if (m_database)
        m_database->beginChangeBlock(CHANGE_MODE_DEFAULT);
}

ChangeBlock::~ChangeBlock()
{
    if (m_database)
        m_database->endChangeBlock(m_description);
}

void ChangeBlock::cancel()
{
    if (m_database)
        m_database->cancel();
    // Keeps the destructor from calling endChangeBlock, which would commit even with no block
    // open. A second cancel() does nothing for the same reason.
    m_database = nullptr;
}

} // namespace db
