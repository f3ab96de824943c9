#pragma once
/// \file
/// VEK::ColourDBObserver: follows the colour database for its colour
/// manager. Every committed (non-transient) change copies the database's
/// gamma into the manager's cache and pushes the colours into the widgets.

#include "database/changes/DatabaseObserver.h"

namespace ColourManagerData {
class ColourDB;
} // namespace ColourManagerData

namespace VEK {

class ColourManager;

class ColourDBObserver : public db::DatabaseObserver {
public:
    /// Adds itself to the database's observers; the destructor removes it.
    ColourDBObserver(ColourManager& owner, ColourManagerData::ColourDB& database);
    ColourDBObserver(const ColourDBObserver&) = delete;
    ColourDBObserver& operator=(const ColourDBObserver&) = delete;
    ~ColourDBObserver() override;

    void attach();
    void detach();

    void onDatabaseChanged(db::Database* database, const db::ChangeSet& changes, bool transient) override;

private:
    ColourManager& m_owner;
    ColourManagerData::ColourDB& m_database;
    bool m_attached = false;
};

} // namespace VEK
