#pragma once
/// \file
/// db::Database: the root node of one object database and the keeper of its
/// change machinery.
///
/// - Every attribute below the database is registered in a runtime-ID table
///   and counted.
/// - Edits happen inside change blocks (db::ChangeBlock). Blocks nest; the
///   outermost close commits: the database builds a change set, lets its
///   subclass adjust it, drops attributes whose value came back to where it
///   was, stores one undo item, raises its revision and notifies its
///   observers, in that order, on the caller's thread.
/// - A change made while no block is open commits at once as its own step,
///   labelled "Change '<attribute name>'".
/// - A transient block (a drag, a scrub) reports its changes at each
///   commitTransient() and still ends as one undo step.
/// - A block can be cancelled, which rolls every change of the block back
///   and tells nobody (a transient block's observers hear the rollback).
///
/// Subclasses hook in through the protected virtual operations: immediate
/// hooks as nodes and attributes come and go, two change-set customisers, a
/// pre-commit and a post-commit hook.
///
/// Ownership: the database owns its nodes (through its containers), its
/// removed-items container, the attributes on its discard list and the
/// items of its undo and redo stacks. Observers are not owned.
///
/// Threading and memory, stated once here for the database and everything
/// built on it:
/// - Every database of the process, with all it holds and all that the
///   libraries above keep beside it (the scene graph's dependency records,
///   recorded walks and their structure version, the change gate's
///   evaluating database, the registry, the shared name buffers), is used
///   from one thread, the program's main thread. Nothing of it locks.
///   Change stamps alone are issued atomically.
/// - Attributes, nodes and the scene graph's records live on the object
///   heap (ObjectHeap.h), which alone may be called from any thread. A
///   removed attribute lives until the block state is reset (the end of
///   the commit, cancel, undo or redo whose report lists it): observers
///   read it while they are told, and nothing the database keeps beyond
///   that reset names it (the dirtied attributes are pruned first). When a
///   document closes, the regions its objects filled go back to the system.

#include "database/attributes/ChangeGate.h"
#include "database/changes/AdditionLog.h"
#include "database/changes/ChangeSet.h"
#include "database/changes/DatabaseObserver.h"
#include "database/changes/DirtiedAttributes.h"
#include "database/changes/DiscardList.h"
#include "database/changes/ObjectHeapBlocks.h"
#include "database/changes/PendingEdits.h"
#include "database/attributes/Memento.h"
#include "database/changes/UndoObserver.h"
#include "database/kqtl/BlockHashTable.h"
#include "database/nodes/Node.h"
#include "database/nodes/NodeDef.h"
#include "database/streams/MemoryBlock.h"
#include "platform/kqutils/ObserverManager.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace db {

namespace test {
struct UndoStackAccess;
} // namespace test

/// The definition of the database type: a node definition with no members
/// of its own, abstract, below the plain node type.
class DatabaseDef : public NodeDef {
public:
    DatabaseDef() = default;

    const DatabaseDef* asDatabase() const override { return this; }
    DatabaseDef* asDatabase() override { return this; }
    bool isDatabase() const override { return true; }
    unsigned getClassSize() const override;
    /// Null: the type is abstract; databases are made by their constructors.
    Node* makeNode(const std::wstring& name, void* memory, bool loading) override;
    int getTypeID() const override;
    const std::wstring& getNamespaceID() const override;
    const std::wstring& getClassID() const override;
    NodeDef* getSuperClass() const override;
    bool isAbstract() const override;
};

/// The argument of Database::beginChangeBlock. Only the outermost block's
/// mode counts.
enum ChangeMode {
    CHANGE_MODE_NONE = 0,      ///< sets no state bit
    CHANGE_MODE_DEFAULT = 1,   ///< an ordinary block (every block the library opens)
    CHANGE_MODE_TRANSIENT = 2, ///< changes are reported at each commitTransient()
};

class Database : public Node {
public:
    static DatabaseDef Def;
    static int TypeID;
    static const std::wstring ClassID;
    static const std::wstring NamespaceID;
    static NodeDef* const SuperDef;
    static const bool Abstract;

    /// State bits (hasState, the is... queries).
    enum State {
        STATE_TRANSIENT = 1,   ///< a transient block is open
        STATE_DEFAULT_MODE = 2, ///< the outermost block was opened with CHANGE_MODE_DEFAULT
        STATE_CANCELLING = 4,
        STATE_CLEARING = 8,
        STATE_UNDOING = 16,
        STATE_REDOING = 32,
        STATE_NOTIFYING = 64, ///< observers are being called
        STATE_RESETTING = 128, ///< the block state is being reset
    };

    /// Observers of committed changes, called in the order added. Add and
    /// remove them directly (ObserverManager's modes apply during a call).
    ObserverManager<DatabaseObserver> observers;
    /// Observers of the undo and redo stacks.
    ObserverManager<UndoObserver> undoObservers;

    /// A null `def` means Database::Def; `flag` goes to the node constructor.
    /// Registers the database and its members and enters the database in
    /// the registry's list.
    Database(const std::wstring& name, DatabaseDef* def, bool flag);
    /// Database(empty name, null, false).
    Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    /// Leaves the registry's list, empties the runtime-ID table, clears the
    /// undo and redo stacks (undo observers hear every pop), destroys what a
    /// block left open still holds, then the nodes go.
    ~Database() override;

    const Database* asDatabase() const override { return this; }
    Database* asDatabase() override { return this; }
    bool isDatabase() const override { return true; }

    // Change blocks.
    /// Opens a block; the outermost block's mode decides (no mode is taken
    /// while cancelling, undoing, redoing or notifying).
    void beginChangeBlock(ChangeMode mode);
    /// Closes a block; the outermost close commits, with `description` as
    /// the undo label. A close without an open block commits too.
    void endChangeBlock(const std::wstring& description);
    /// Inside a transient block: reports the changes collected since the
    /// last call to the pre-commit hook and the observers (transient true).
    /// Mementos, depth, undo stacks and revision stay. Nothing otherwise.
    void commitTransient();
    /// Every member to its default and the top-level nodes removed, as one
    /// block, with isClearing() true meanwhile.
    virtual void clear();
    /// Rolls every change of the open block back and ends it (at any depth):
    /// an item of the block is written and applied at once, so removed
    /// attributes come back as new objects with their runtime IDs. The item
    /// takes back the changes that undo leaves alone (ATTRDEF_NO_UNDO) too:
    /// only what the subclass keeps out of the records (shouldCacheForUndo)
    /// stays. Stores no undo item, keeps the revision, calls no postCommit;
    /// tells observers only when a transient block was open.
    virtual void cancel();

    // State.
    bool isCancelling() const { return hasState(STATE_CANCELLING); }
    bool isClearing() const { return hasState(STATE_CLEARING); }
    bool isUndoing() const { return hasState(STATE_UNDOING); }
    bool isRedoing() const { return hasState(STATE_REDOING); }
    bool isCallingObservers() const { return hasState(STATE_NOTIFYING); }
    /// True when any of `bits` is set.
    bool hasState(int bits) const { return (m_state & bits) != 0; }
    /// Number of open change blocks.
    int getChangeBlockDepth() const { return m_depth; }

    /// Asks every holder of pending edits (PendingEdits.h) to write them, in
    /// the order they joined; undo and redo do it first. Nothing while a
    /// block is open or the database is cancelling, undoing, redoing or
    /// notifying: what a holder wrote then would join work not its own.
    void applyPendingEdits();

    /// While one lives, the values written are pure caches of computed
    /// results (an evaluation pass): a write outside a block commits only
    /// when the commit would carry something (mementos, removals, a
    /// transient record, open state, or what hasUncommittedChanges()
    /// reports); the empty commit a cached result would make otherwise, with
    /// its pre- and post-commit hooks, is left out. Scopes nest; the
    /// database of the innermost one is changegate::evaluatingDatabase.
    class EvaluationScope {
    public:
        explicit EvaluationScope(Database* database)
            : m_database(database), m_enclosing(changegate::evaluatingDatabase)
        {
            if (m_database) {
                ++m_database->m_evaluationDepth;
                changegate::evaluatingDatabase = m_database;
            }
        }
        ~EvaluationScope()
        {
            if (m_database) {
                --m_database->m_evaluationDepth;
                changegate::evaluatingDatabase = m_enclosing;
            }
        }
        EvaluationScope(const EvaluationScope&) = delete;
        EvaluationScope& operator=(const EvaluationScope&) = delete;

    private:
        Database* m_database;
        /// The evaluating database when the scope opened, again when it closes.
        Database* m_enclosing;
    };
    /// True while an EvaluationScope is open.
    bool isEvaluating() const { return m_evaluationDepth > 0; }

    // Revision and checkpoint.
    /// Rises with every stored undo item and every redo, falls with every undo.
    int getRevision() const { return m_revision; }
    /// Remembers the current revision (after saving or loading).
    void setCheckpoint() { m_checkpoint = m_revision; }
    bool hasChangedSinceCheckpoint() const { return m_revision != m_checkpoint; }

    /// Rises whenever a database path may come to name another attribute
    /// than before: a member list below the database changes, or a node or
    /// dynamic attribute is renamed. While it stays, the attributes a walk
    /// along a path reached are still where that path leads.
    unsigned pathEpoch() const { return m_pathEpoch; }

    // Counts and lookup.
    /// Registered nodes, the database itself not counted.
    int getTotalNodeCount() const { return m_nodeCount - 1; }
    /// Registered attributes that are not nodes.
    int getTotalAttributeCount() const { return m_attributeCount; }
    /// The registered attribute with the runtime ID, or null.
    Attribute* lookupAttribute(int runtimeID) const;
    /// Makes room for `count` more registered attributes and nodes at
    /// once, so that a load that knows roughly how many it brings does not
    /// grow the runtime-ID table step by step as they arrive. Only a hint:
    /// registration and lookup work alike without it.
    void reserveRegistrations(std::size_t count);
    /// lookupAttribute(runtimeID) as a node, or null.
    Node* lookupNode(int runtimeID) const;

    /// Whether a subtree added in a block has the placements below it
    /// committed as it registers (CompositeAttribute::commitNewPlacements;
    /// on at first). Off, they wait for the walk at the block's end, which
    /// gives the same answers, report and undo step: the tests check the
    /// one against the other.
    void setPlacementsCommittedAtRegistration(bool on) { m_commitsAtRegistration = on; }
    /// Whether an added subtree's attributes enter the runtime-ID table in
    /// one pass after its walk (on at first), which fills the table's block
    /// for each run of neighbouring IDs at once. Off, each registers as the
    /// walk enters it, which leaves the same registrations, counts and
    /// answers: the tests check the one against the other.
    void setSubtreesRegisteredInOnePass(bool on) { m_registersInOnePass = on; }
    /// Whether the runtime-ID table of a database made from now on takes its
    /// blocks from the object heap (ObjectHeapBlocks; on at first) or from
    /// the kqtl allocator current when it is made, which registers and
    /// answers alike: the tests check the one against the other.
    static void setRuntimeIDBlocksFromObjectHeap(bool on) { s_runtimeIDBlocksFromObjectHeap = on; }
    static bool runtimeIDBlocksFromObjectHeap() { return s_runtimeIDBlocksFromObjectHeap; }

    // Mementos of the open block.
    /// The attribute's memento in the open block, or null (linear search).
    /// Valid until the next change.
    const Memento* getMemento(Attribute* attr) const;
    int getMementoCount() const { return static_cast<int>(m_mementos.size()); }
    /// The attribute's memento in the open block, if any, stays to the end
    /// of the block even when the value is back as it was: its value is a
    /// cache that later reads may change without a record (the destination
    /// of a connection made in the block), and undoing the block must put
    /// the captured value back.
    void keepCapturedValue(Attribute* attr);

    // Undo and redo.
    /// False while a block is open; else whether the undo stack holds an item.
    bool canUndo() const { return m_depth == 0 && !m_undoStack.empty(); }
    /// False while a block is open; else whether the redo stack holds an item.
    bool canRedo() const { return m_depth == 0 && !m_redoStack.empty(); }
    /// Takes the newest undo step back: applies its item, stores the item of
    /// the opposite direction on the redo stack, lowers the revision and
    /// tells the observers (transient false); true. False, doing nothing,
    /// inside a block or with an empty stack. False when the item fails to
    /// apply: what it changed so far is rolled back, the failure is logged,
    /// the item stays on the stack and observers hear nothing.
    bool undo();
    /// undo() followed by clearRedoStack(), for a caller that has no use for
    /// redo: the item redo would need is never written, which spares the
    /// serialisation of everything the step took back. The database, the
    /// revision and what the observers are told are as after the pair, but
    /// redo stack observers hear no push and pop of that item. False as
    /// undo(), with both stacks left as they were.
    bool undoDroppingRedo();
    /// Applies the newest redo item again, stores the opposite item on the
    /// undo stack (with the limit), raises the revision and tells the
    /// observers; true. False as undo() (nothing done, or rolled back).
    bool redo();
    /// Description of item i counted from the oldest; -1 is the newest.
    /// Empty for an empty stack or an i at or above the count.
    std::wstring getUndoDescription(int i) const;
    std::wstring getRedoDescription(int i) const;
    int getUndoStackSize() const { return static_cast<int>(m_undoStack.size()); }
    int getRedoStackSize() const { return static_cast<int>(m_redoStack.size()); }
    /// -1 for unlimited, else the largest number of undo items kept.
    int getMaxUndoItems() const { return m_maxUndoItems; }
    /// Sets the limit (-1 or 0 and above; other values are refused with a
    /// warning) and applies it at once.
    void setMaxUndoItems(int n);
    /// Bytes held by the items of both stacks.
    int getUndoMemoryUsage() const { return m_undoMemoryUsage; }
    /// Takes every undo item off, newest first, each with onUndoStackPopped.
    void clearUndoStack();
    /// Takes every redo item off, newest first, each with onRedoStackPopped.
    void clearRedoStack();
    /// clearUndoStack() then clearRedoStack().
    void clearUndoHistory();

    // Process-wide switches.
    /// Switches the trace lines of logTrace.
    static void enableTrace(bool on);
    /// Switches the timing of every observer call (one line per call on
    /// standard output).
    static void enableObserverTiming(bool on);
    static bool isObserverTimingEnabled();

protected:
    /// False keeps the attribute's changes out of the undo item and, outside
    /// transient blocks, out of the change set. True here.
    virtual bool shouldCacheForUndo(Attribute* attr) const;
    /// Before every notification of observers. Nothing here.
    virtual void customiseChangeSet(ChangeSet& changes);
    /// At a commit, before onDatabaseChangedPreCommit. Nothing here.
    virtual void customiseChangeSetPreCommit(ChangeSet& changes);
    /// Calls every observer's onDatabaseChanged (timed when observer timing
    /// is on), applies the list's pending changes, then every observer's
    /// postDatabaseChanged.
    virtual void notifyObservers(const ChangeSet& changes, bool transient);
    /// At the end of every commit. Nothing here.
    virtual void postCommit();
    /// Around the application of an undo item by an undo or a redo, however
    /// it ends: a subclass that brings values up to date as they change may
    /// wait until every value of the item is back. Nothing here.
    virtual void beginReplay() {}
    virtual void endReplay() {}
    /// For every node that enters the database. Nothing here.
    virtual void onNodeAddedImmediate(Node* node);
    /// For every node about to leave the database. Nothing here.
    virtual void preNodeRemovedImmediate(Node* node);
    /// When a node's name changed. Nothing here.
    virtual void onNodeRenamedImmediate(Node* node);
    /// When a dynamic attribute's name changed (after its value-change
    /// path). Nothing here.
    virtual void onAttributeRenamedImmediate(Attribute* attr);
    /// For every non-node attribute that enters the database. Nothing here.
    virtual void onAttributeAddedImmediate(Attribute* attr);
    /// For the attributes a run of new members lists (processAddRun), in
    /// order: onAttributeAddedImmediate for each here. A subclass may take
    /// them at once where that does exactly what the single hooks do.
    virtual void onAttributesAddedImmediate(std::span<Attribute* const> attrs);
    /// True when new members appended to `parent` after one added by itself
    /// may enter as one run (processAddRun), all placed before any of their
    /// hooks runs: the hooks of one member can reach no other member of the
    /// run, so the outcome is that of adding them one by one. True here,
    /// where the hooks do nothing.
    virtual bool takesAdditionRun(const CompositeAttribute& parent);
    /// For every non-node attribute about to leave the database. Nothing here.
    virtual void preAttributeRemovedImmediate(Attribute* attr);
    /// After every value change outside notification, except for the kinds
    /// left out with skipValueHookFor. Nothing here.
    virtual void onAttributeValueChangedImmediate(Attribute*) {}
    /// Leaves the value changes of attributes of the given kinds out of
    /// onAttributeValueChangedImmediate (for a subclass whose hook does
    /// nothing for them): each of their writes spares the call. Replaces the
    /// kinds left out before; none at first.
    void skipValueHookFor(std::initializer_list<AttributeType> kinds);
    /// At a commit, after customiseChangeSetPreCommit. Nothing here.
    virtual void onDatabaseChangedPreCommit(const ChangeSet& changes, bool transient);
    /// The attributes a subclass dirtied since the last report, which the
    /// next report lists (DirtiedAttributes.h): the subclass adds to it and
    /// lists it from its change-set hooks; the database names the set it is
    /// listed in at once, and empties it after each report and when the
    /// block state is reset.
    DirtiedAttributes& dirtiedAttributes() { return m_dirtied; }
    const DirtiedAttributes& dirtiedAttributes() const { return m_dirtied; }
    /// True while dirtied attributes wait for their report. An evaluation
    /// pass commits a write when this is true.
    bool hasUncommittedChanges() const { return !m_dirtied.empty(); }

    /// Writes "DB trace: " and the formatted text (the library's log formats,
    /// cut after 4095 characters)
    /// to the library's logger at debug level, when tracing is on.
    void logTrace(const wchar_t* format, ...);

private:
    friend class StateChanger;
    friend class MembersWrittenTogether;
    /// Tests reach the stored items to damage their bytes.
    friend struct test::UndoStackAccess;
    friend void changegate::preAttributeValueChanged(Database&, Attribute*);
    friend void changegate::postAttributeValueChanged(Database&, Attribute*);
    friend void changegate::processAdd(Database&, Attribute*);
    friend void changegate::processAddRun(Database&, std::span<Attribute* const>);
    friend bool changegate::takesAdditionRun(Database&, const CompositeAttribute&);
    friend void changegate::processRemove(Database&, Attribute*);
    friend void changegate::parkRemoved(Database&, Attribute*);
    friend void changegate::detachSubtree(Database&, Attribute*);
    friend void changegate::nodeRenamed(Database&, Node*);
    friend void changegate::attributeRenamed(Database&, Attribute*);
    friend void changegate::noteReparented(Database&, Node*);
    friend void changegate::membersChanging(Database&, const CompositeAttribute*);
    friend void changegate::nodeNameStored(Database&);

    /// Runtime IDs are handed out in sequence and a subtree registers in the
    /// order its attributes were made, so the table (whose buckets nobody
    /// sees) keeps each run of 32 neighbouring IDs in one bucket: one block
    /// then serves a run, and registering or looking up a subtree touches
    /// few blocks instead of one per attribute.
    struct RuntimeIDPlacement {
        static unsigned bucketOf(std::int32_t key, unsigned bucketCount)
        {
            return (static_cast<std::uint32_t>(key) >> 5) & (bucketCount - 1);
        }
    };
    using RuntimeIDTable = kqtl::BlockHashTable<Attribute*, RuntimeIDPlacement>;

    void setState(int bits) { m_state |= bits; }
    /// False for the kinds left out with skipValueHookFor.
    bool callsValueHookFor(const Attribute* attr) const
    {
        const auto kind = static_cast<unsigned>(attr->getAttributeType());
        return kind >= kValueHookKindBits || (m_valueHookSkippedKinds & (1u << kind)) == 0;
    }
    void clearState(int bits) { m_state &= ~bits; }

    // Entry points of the attributes (through the change gate).
    void preAttributeValueChanged(Attribute* attr);
    /// The database's answer to the node hook: the value-change path.
    void postAttributeValueChanged(Attribute* attr) override;
    /// The value-change path of a write made while an evaluation pass runs
    /// (the gate's choice): the same steps as postAttributeValueChanged,
    /// with the state, hook and record tests that hold for almost every
    /// computed result taken at once.
    void postValueChangedInEvaluation(Attribute* attr);
    /// The parent node's hooks (postAttributeValueChanged, then
    /// onAttributeValueChanged), for an attribute below another node;
    /// inside a MembersWrittenTogether scope, not for a member the node
    /// counts as told with the scope's first.
    void tellParentNode(Attribute* attr);
    /// True when `attr` is a member of the scope's holder after the first
    /// one told, and `node` answers that the first one's hooks cover it.
    bool toldWithEarlierMember(Node& node, Attribute& attr);
    /// The value-change path after the parent node's hooks.
    void finishValueChange(Attribute* attr);
    /// Commits the open changes with the attribute as the label's subject,
    /// marked meanwhile so that the commit does not enter again through it.
    void commitValueChange(Attribute* attr);
    void processAdd(Attribute* attr);
    /// processAdd for each new member of a run placed at once, the
    /// attribute hooks hearing of the run's additions together
    /// (onAttributesAddedImmediate). The members hold no nodes.
    void processAddRun(std::span<Attribute* const> run);
    /// After the registration walk of `attr`, added in the open block:
    /// the placements below it are committed at once
    /// (CompositeAttribute::commitNewPlacements), unless switched off.
    void commitNewPlacements(Attribute& attr);
    /// In a transient block: `attr` joins the report's added attributes.
    void listTransientAddition(Attribute* attr);
    void processRemove(Attribute* attr);
    /// Puts a removed attribute into the removed-items container, or, when
    /// it was added in the open block, detaches it onto the discard list.
    void parkRemoved(Attribute* attr);
    /// The detach walk over a removed subtree.
    void detachSubtree(Attribute* attr);
    void nodeRenamed(Node* node);
    void noteReparented(Node* node);
    /// A member list below the database changes (null: lists are replaced
    /// or deleted wholesale): the listings of added subtrees that may no
    /// longer hold are forgotten (AdditionLog).
    void membersChanging(const CompositeAttribute* composite);
    void notePathsChanged() { ++m_pathEpoch; }

    // Registration (the walks of StateChanger).
    void registerAttribute(Attribute* attr);
    void unregisterAttribute(Attribute* attr);
    struct AdditionLists;
    /// registerAttribute for each of `entered`, in that order, with the
    /// table filled in one pass.
    void registerEntered(std::span<Attribute* const> entered);
    /// The registration walk of an added subtree (walkAdditions), in one
    /// pass or attribute by attribute (setSubtreesRegisteredInOnePass).
    void walkAndRegister(Attribute& root, AdditionLists& lists);

    // Commit.
    /// The undo label of a commit: a block's description, or, for a change
    /// made outside any block, "Change '<attribute name>'", written only
    /// when an undo item is stored.
    struct CommitLabel {
        const std::wstring* description;
        const Attribute* changed;
        std::wstring text() const;
    };
    void finalCommit(const CommitLabel& label);
    /// Empties m_reportedChanges (its marks go) and builds it from the
    /// block's records.
    void rebuildReportedSet();
#ifndef NDEBUG
    /// True when a set built afresh from the block's records lists nothing
    /// that m_reportedChanges, built for the pre-commit report and reused,
    /// does not (the set's marks are put back afterwards).
    bool reusedSetAgrees();
#endif
    /// True when a commit now would carry something: mementos, open state,
    /// a transient record, removed or discarded attributes, or the
    /// subclass's uncommitted changes.
    bool hasPendingCommit() const;
    /// True when the block holds mementos, a transient record, or removed
    /// or discarded attributes.
    bool holdsRecords() const;
    /// Notes that a record a commit carries was added (m_recordsHeld).
    void noteRecordAdded() { m_recordsHeld = true; }
    void sendToUndo(const std::wstring& description);
    void stripUnchangedAttributes();
    void resetState();
    void buildChangeSet(ChangeSet& changes);
    /// Appends the additions of `root`, a subtree added in the open block,
    /// to `changes`: the listing its registration kept, or a walk.
    void listAddedSubtree(Attribute& root, ChangeSet& changes);
    /// The one way a set reaches the observers, for a commit, a transient
    /// commit, a cancel, an undo and a redo: the subclass completes it
    /// (customiseChangeSet), the dirtied attributes, listed now, leave
    /// their list, and the set is delivered (notifyObservers, the database
    /// marked as notifying) frozen: no set lists anything at once meanwhile,
    /// so its answers stay as they are; an empty set is delivered only
    /// `evenIfEmpty`. Its marks go afterwards.
    void deliverReport(ChangeSet& changes, bool transient, bool evenIfEmpty = true);
    /// Lists a written attribute in the transient set while a transient
    /// block is open and the write is one of the block's own.
    void listTransientWrite(Attribute* attr);
    /// Sets STATE_TRANSIENT for a transient block that opens.
    void beginTransient();
    void reportChangesPrecommit(ChangeSet& changes, bool transient);
    /// The post loop of notifyObservers.
    void observerPostCommit(bool transient);

    // Undo items (UndoItem.h, DatabaseUndo.cpp).
    /// What an item written from the mementos of the open block takes back.
    enum class ItemReach {
        UndoStep, ///< an undo or redo step: changes of definitions with ATTRDEF_NO_UNDO stay out
        Rollback, ///< a cancel: every change the block made
    };
    /// Writes one item from the mementos of the open block that `reach`
    /// takes in: removal, move, addition and change records, then the end
    /// marker. True with `item` null when nothing it takes in changed; false
    /// (logged) when a record cannot be written.
    bool buildUndoItem(const std::wstring& description, ItemReach reach, std::unique_ptr<UndoItem>& item);
    /// The records of the removals, moves and additions that the mementos
    /// of composites tell.
    bool serialiseRemovedItems(const std::vector<const Memento*>& mementos, OutputStream& stream);
    bool serialiseReparentedItems(const std::vector<const Memento*>& mementos, OutputStream& stream);
    bool serialiseAddedItems(const std::vector<const Memento*>& mementos, OutputStream& stream);
    bool serialiseChangedItems(const std::vector<const Memento*>& mementos, OutputStream& stream);
    /// Replays an item's records through the tracked operations (so that
    /// mementos for the opposite item are left behind), then resolves the
    /// pointers it read. False (logged) at the first record that fails.
    bool applyUndoItem(UndoItem& item);
    /// A removal record after its marker: the removed attribute is read back
    /// (with its runtime IDs) and put into its composite at its old index.
    /// False (logged) when the item cannot go on.
    bool applyRemovalRecord(InputStream& stream, ReferenceResolver& resolver);
    /// The shared steps of undo (`undoing`) and redo: apply the newest item
    /// of the stack, write the opposite item onto the other stack, drop the
    /// applied one, move the revision and tell the observers. A failed item
    /// is rolled back and kept; answers false then. Without `keepOpposite`
    /// the opposite item is not written (undoDroppingRedo()).
    bool replayNewestItem(bool undoing, bool keepOpposite = true);
    /// Takes back every tracked change since the block state was last reset:
    /// writes an item from all the mementos (ItemReach::Rollback) and
    /// applies it at once (state
    /// STATE_CANCELLING). Logs `buildFailure` or `applyFailure` and answers
    /// false when that fails. Leaves the rollback's mementos for the caller's
    /// resetState().
    bool rollBackOpenChanges(const wchar_t* buildFailure, const wchar_t* applyFailure);
    /// Appends to the undo stack, tells the undo observers, applies the limit.
    void undoStackPush(std::unique_ptr<UndoItem> item);
    /// Deletes the newest undo item; onUndoStackPopped.
    void undoStackPop();
    /// Deletes the oldest undo item; onUndoStackPoppedFront.
    void undoStackPopFront();
    /// Appends to the redo stack (no limit); onRedoStackPushed.
    void redoStackPush(std::unique_ptr<UndoItem> item);
    /// Deletes the newest redo item; onRedoStackPopped.
    void redoStackPop();
    /// Drops the oldest undo items while there are more than the limit.
    void applyUndoLimit();

    /// The composite of the innermost MembersWrittenTogether scope (null
    /// outside one), and the first of its members whose node was told.
    const CompositeAttribute* m_membersWritten = nullptr;
    Attribute* m_memberTold = nullptr;

    friend class PendingEdits;
    /// The holders of pending edits, in the order they joined (not owned).
    std::vector<PendingEdits*> m_pendingEdits;
    int m_state = 0;
    /// One bit per kind (bit AttributeType) left out of
    /// onAttributeValueChangedImmediate.
    std::uint32_t m_valueHookSkippedKinds = 0;
    static constexpr unsigned kValueHookKindBits = 32;
    std::unique_ptr<DeletedAttributeContainer> m_removedItems;
    DiscardList m_discardList;
    ChangeSet m_reportedChanges;
    /// Rises whenever a record a change set is built from changes: a
    /// memento taken or stripped, an addition, removal, move or rename, a
    /// reset of the block state. A commit whose count did not move since
    /// its pre-commit report reports the set it built for that report.
    unsigned m_recordEpoch = 0;
    ChangeSet m_transientChanges;
    DirtiedAttributes m_dirtied{*this};
    std::vector<Memento> m_mementos;
    /// Set whenever a memento, a transient record, or a removed or discarded
    /// attribute is added; cleared only when the block state is reset, which
    /// empties all of them. While it is clear those records are surely
    /// empty, so the commit check of every computed write reads this one
    /// flag instead of each of them.
    bool m_recordsHeld = false;
    std::vector<std::unique_ptr<UndoItem>> m_undoStack;
    std::vector<std::unique_ptr<UndoItem>> m_redoStack;
    int m_maxUndoItems = -1;
    int m_undoMemoryUsage = 0;
    /// Where buildUndoItem writes a step's records before the item copies
    /// them; nothing in it outlives the call. Kept up to
    /// kMaxKeptRecordScratch bytes.
    MemoryBlock m_recordScratch;
    static constexpr std::uint32_t kMaxKeptRecordScratch = 64 * 1024;
    int m_revision = 0;
    int m_checkpoint = 0;
    int m_depth = 0;
    int m_evaluationDepth = 0;
    int m_nodeCount = 0;
    int m_attributeCount = 0;
    /// The runtime-ID table's blocks, when they come from the object heap;
    /// declared before the table, which gives its blocks back first.
    std::unique_ptr<ObjectHeapBlocks> m_runtimeIDBlocks;
    std::unique_ptr<RuntimeIDTable> m_runtimeIDs;
    /// What the registration walk of each subtree added in the open block
    /// listed, for buildChangeSet.
    AdditionLog m_additionLog;
    /// The lists processAdd's walk fills, kept so that their capacity serves
    /// every subtree added (a load adds one per node); a processAdd that a
    /// hook enters while they are in use lists into lists of its own.
    struct AdditionLists {
        std::vector<Node*> nodes;
        std::vector<Node*> reparented;
        std::vector<Attribute*> attributes;
        /// Every attribute the walk entered, for registerEntered.
        std::vector<Attribute*> entered;
        bool inUse = false;
    };
    AdditionLists m_additionLists;
    /// See setPlacementsCommittedAtRegistration.
    bool m_commitsAtRegistration = true;
    /// See setSubtreesRegisteredInOnePass.
    bool m_registersInOnePass = true;
    unsigned m_pathEpoch = 0;

    static bool s_traceEnabled;
    static bool s_observerTiming;
    static bool s_runtimeIDBlocksFromObjectHeap;
};

/// A scope that opens a change block on construction and closes it with its
/// description on destruction, unless cancelled.
class ChangeBlock {
public:
    /// Keeps both; opens a CHANGE_MODE_DEFAULT block when `db` is not null.
    ChangeBlock(Database* db, const std::wstring& description);
    /// One block, ended once: a copy would end it twice.
    ChangeBlock(const ChangeBlock&) = delete;
    ChangeBlock& operator=(const ChangeBlock&) = delete;
    /// endChangeBlock(description) unless cancelled or without a database.
    ~ChangeBlock();

    /// Cancels the database's open block; the destructor then does nothing.
    void cancel();

private:
    Database* m_database;
    std::wstring m_description;
};

} // namespace db
