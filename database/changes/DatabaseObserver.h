#pragma once
/// \file
/// db::DatabaseObserver: hears every committed change of a database it was
/// added to (Database::observers). Observers are called in the order in
/// which they were added; all onDatabaseChanged calls of a commit come
/// before all postDatabaseChanged calls. An observer may add or remove
/// observers, itself included, from inside either callback.

#include "database/base/Forward.h"

namespace db {

class DatabaseObserver {
public:
    DatabaseObserver() = default;
    DatabaseObserver(const DatabaseObserver&) = default;
    DatabaseObserver& operator=(const DatabaseObserver&) = default;
    virtual ~DatabaseObserver() = default;

    /// A block committed (or, with `transient`, a transient block reported
    /// its changes so far). `changes` and the removed attributes it lists
    /// are valid during the call only. Does nothing by default.
    virtual void onDatabaseChanged(Database* db, const ChangeSet& changes, bool transient)
    {
        (void)db;
        (void)changes;
        (void)transient;
    }
    /// After every observer heard onDatabaseChanged for the same commit.
    /// Does nothing by default.
    virtual void postDatabaseChanged(Database* db, bool transient)
    {
        (void)db;
        (void)transient;
    }
};

} // namespace db
