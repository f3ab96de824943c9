/*
 * Hands the change gate's free functions on to the Database passed in, so that callers can work
 * through the gate's header. Most are plain forwards; value changes are filtered first, and an
 * attribute rename takes two steps. The variables below are shared by the whole process and have
 * no locking of their own.
 */
#include "database/attributes/ChangeGate.h"

#include "database/attributes/Attribute.h"
#include "database/changes/Database.h"

namespace db::changegate {

Database* evaluatingDatabase = nullptr;
// Used as a count: while it is above zero, preAttributeValueChanged treats every write in an
// evaluating database as a computed result.
int computedResultWrites = 0;
int keptStateWrites = 0;

// Neither the mark nor the count is enough alone. With computedResultWrites at 1 but the database
// not evaluating, the change is still passed on.
void preAttributeValueChanged(Database& database, Attribute* attribute)
{
    // A computed result written in an evaluation pass is never captured:
    // the gate has nothing to do (UpdateFlags.h).
    if ((attribute->carriesComputingMark() || computedResultWrites > 0) && database.isEvaluating())
        return;
    database.preAttributeValueChanged(attribute);
}

// postAttributeValueChanged is defined beside the evaluation path it takes
// (DatabaseChanges.cpp).

void processAdd(Database& database, Attribute* attribute) { database.processAdd(attribute); }
void processAddRun(Database& database, std::span<Attribute* const> run) { database.processAddRun(run); }
bool takesAdditionRun(Database& database, const CompositeAttribute& parent)
{
    return database.takesAdditionRun(parent);
}
void processRemove(Database& database, Attribute* attribute) { database.processRemove(attribute); }
void parkRemoved(Database& database, Attribute* attribute) { database.parkRemoved(attribute); }
void detachSubtree(Database& database, Attribute* attribute) { database.detachSubtree(attribute); }

Attribute* lookupAttribute(Database& database, int runtimeID) { return database.lookupAttribute(runtimeID); }

const Memento* getMemento(Database& database, Attribute* attribute) { return database.getMemento(attribute); }

// The mode arrives as a plain int and is cast unchecked, so it must be a ChangeMode value.
void beginChangeBlock(Database& database, int mode) { database.beginChangeBlock(static_cast<ChangeMode>(mode)); }

void endChangeBlock(Database& database, const std::wstring& description) { database.endChangeBlock(description); }

void cancelChangeBlock(Database& database) { database.cancel(); }

bool isRestoring(const Database& database)
{
    return database.hasState(Database::STATE_CANCELLING | Database::STATE_UNDOING | Database::STATE_REDOING);
}

void nodeRenamed(Database& database, Node* node) { database.nodeRenamed(node); }
void attributeRenamed(Database& database, Attribute* attribute)
{
    // The path change is noted first, so whatever the rename handler does comes after it.
    database.notePathsChanged();
    database.onAttributeRenamedImmediate(attribute);
}
// Notes the path change without reporting a rename, unlike nodeRenamed.
void nodeNameStored(Database& database) { database.notePathsChanged(); }
unsigned pathEpoch(const Database& database) { return database.pathEpoch(); }
void noteReparented(Database& database, Node* node) { database.noteReparented(node); }
void membersChanging(Database& database, const CompositeAttribute* composite) { database.membersChanging(composite); }

} // namespace db::changegate
