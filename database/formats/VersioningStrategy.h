#pragma once
/// \file
/// db::VersioningStrategy: the application's hook for upgrading data loaded
/// from a document of an older product version.

namespace db {

class VersioningStrategy {
public:
    VersioningStrategy() = default;
    VersioningStrategy(const VersioningStrategy&) = delete;
    VersioningStrategy& operator=(const VersioningStrategy&) = delete;
    virtual ~VersioningStrategy() = default;

    /// Receives the four parts of the product version stored in the loaded
    /// document; answers true when the freshly loaded data was brought up to
    /// date, false to fail the load.
    virtual bool upgrade(int major, int minor, int patch, int build) = 0;
};

} // namespace db
