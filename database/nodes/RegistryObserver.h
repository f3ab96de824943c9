#pragma once
/// \file
/// db::RegistryObserver: hears when a database registers or unregisters.

#include "database/base/Forward.h"

namespace db {

class RegistryObserver {
public:
    RegistryObserver() = default;
    RegistryObserver(const RegistryObserver&) = default;
    RegistryObserver& operator=(const RegistryObserver&) = default;

    /// A database registered (also when it was listed already).
    virtual void onDatabaseRegistered(Database*) {}
    /// A database is about to leave the list.
    virtual void onDatabaseUnregistered(Database*) {}

protected:
    ~RegistryObserver() = default;
};

} // namespace db
