#pragma once
/// \file
/// The seam between attributes and the database's change machinery.
///
/// Attributes, composites and nodes reach their database only through these
/// functions, which forward to db::Database's private entry points (change
/// blocks, mementos, change sets, registration). Each function is called
/// only for an attribute that belongs to `database`.

#include "database/base/Forward.h"

#include <span>
#include <string>

namespace db::changegate {

/// The database whose evaluation pass was opened last and still runs
/// (Database::EvaluationScope keeps it; null outside passes). Attributes
/// read it inline: a computed result written into it needs no call of
/// preAttributeValueChanged, which would do nothing for it.
extern Database* evaluatingDatabase;
/// Above zero while a node writes its result into an attribute of another
/// node (an output that names its target): within an evaluation pass such
/// a write is a computed result as well, and is never captured.
extern int computedResultWrites;

/// Marks the writes made in its scope as computed results (see above).
class ComputedResultWrite {
public:
    ComputedResultWrite() { ++computedResultWrites; }
    ~ComputedResultWrite() { --computedResultWrites; }
    ComputedResultWrite(const ComputedResultWrite&) = delete;
    ComputedResultWrite& operator=(const ComputedResultWrite&) = delete;
};

/// Above zero while a node writes what it keeps for its next evaluation
/// into an input of its own (an iterative solver's last solution, from
/// which the next solve starts). Such a write is part of the scene's state,
/// not a result that can be computed again: inside an open change block, an
/// undo or a redo it is captured even in an evaluation pass, so that undo
/// and redo give the solver back the start it had.
extern int keptStateWrites;

/// Marks the writes made in its scope as kept state (see above).
class KeptStateWrite {
public:
    KeptStateWrite() { ++keptStateWrites; }
    ~KeptStateWrite() { --keptStateWrites; }
    KeptStateWrite(const KeptStateWrite&) = delete;
    KeptStateWrite& operator=(const KeptStateWrite&) = delete;
};

/// Database::preAttributeValueChanged(attribute).
void preAttributeValueChanged(Database& database, Attribute* attribute);
/// Database::postAttributeValueChanged(attribute); while the database runs
/// an evaluation pass, its form for computed results, which takes the same
/// steps.
void postAttributeValueChanged(Database& database, Attribute* attribute);
/// Database::processAdd(attribute): registration of the subtree and
/// change recording after it was placed in a composite of the database.
void processAdd(Database& database, Attribute* attribute);
/// Database::processAddRun(run): processAdd for new members placed at once.
void processAddRun(Database& database, std::span<Attribute* const> run);
/// Database::takesAdditionRun(parent).
bool takesAdditionRun(Database& database, const CompositeAttribute& parent);
/// Database::processRemove(attribute), while the attribute is still in place.
void processRemove(Database& database, Attribute* attribute);
/// Parks a removed attribute: in the removed-items container, or (when it
/// was added in the open block) detached and put on the discard list.
void parkRemoved(Database& database, Attribute* attribute);
/// The registration walk in detach mode over a removed subtree: clears the
/// pointers to it, restores captured values, takes it out of the database.
void detachSubtree(Database& database, Attribute* attribute);
/// Database::lookupAttribute(runtimeID): the attribute registered under the
/// runtime ID, or null.
Attribute* lookupAttribute(Database& database, int runtimeID);
/// Database::getMemento(attribute): the attribute's memento in the open
/// change block, or null.
const Memento* getMemento(Database& database, Attribute* attribute);
/// Database::beginChangeBlock(mode).
void beginChangeBlock(Database& database, int mode);
/// Database::endChangeBlock(description).
void endChangeBlock(Database& database, const std::wstring& description);
/// Database::cancelChangeBlock(): rolls back the open change block.
void cancelChangeBlock(Database& database);
/// True while the database cancels, undoes or redoes (state bits 4, 16, 32).
bool isRestoring(const Database& database);
/// A node's name changed: the database's onNodeRenamedImmediate(node) and,
/// inside a transient block, the node listed as renamed.
void nodeRenamed(Database& database, Node* node);
/// A dynamic attribute's name changed: the database's
/// onAttributeRenamedImmediate(attribute) (and paths may lead elsewhere,
/// Database::pathEpoch).
void attributeRenamed(Database& database, Attribute* attribute);
/// A node of `database` has a new name, however it was stored (a write, a
/// read, a restore): paths may lead elsewhere (Database::pathEpoch).
void nodeNameStored(Database& database);
/// Database::pathEpoch().
unsigned pathEpoch(const Database& database);
/// Appends a moved node to the transient change set when a transient block is open.
void noteReparented(Database& database, Node* node);
/// A member list of `composite`, which belongs to `database`, is about to
/// change (null: member lists are replaced or deleted wholesale); see
/// Database::membersChanging.
void membersChanging(Database& database, const CompositeAttribute* composite);

} // namespace db::changegate
