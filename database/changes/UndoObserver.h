#pragma once
/// \file
/// db::UndoObserver: hears every push and pop of a database's undo and redo
/// stacks (Database::undoObservers), after the stack changed. Each callback
/// does nothing by default. The interface has no virtual destructor:
/// observers are never deleted through it.

#include "database/base/Forward.h"

namespace db {

class UndoObserver {
public:
    /// An item was pushed onto the undo stack.
    virtual void onUndoStackPushed(Database* db) { (void)db; }
    /// The newest undo item was taken off (undone, or the stack cleared).
    virtual void onUndoStackPopped(Database* db) { (void)db; }
    /// The oldest undo item was dropped by the undo limit.
    virtual void onUndoStackPoppedFront(Database* db) { (void)db; }
    /// An item was pushed onto the redo stack.
    virtual void onRedoStackPushed(Database* db) { (void)db; }
    /// The newest redo item was taken off (redone, or the stack cleared).
    virtual void onRedoStackPopped(Database* db) { (void)db; }

protected:
    UndoObserver() = default;
    UndoObserver(const UndoObserver&) = default;
    UndoObserver& operator=(const UndoObserver&) = default;
    ~UndoObserver() = default;
};

} // namespace db
