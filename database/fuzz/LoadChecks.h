#pragma once
/// \file
/// The checks that the fuzz targets and the corpus replay test run an input
/// through. An input is loaded into the scene of a FuzzDatabase as it is
/// new; a refused load must leave the database as it was. When the load
/// succeeds:
/// - the scene is saved in the XML and in the binary form, and each save
///   must load into the scene of another database as new with the same
///   members, nodes and names (those marked as referenced are never saved);
///   the reloaded scene's save must then reload unchanged (when it is the
///   save that was reloaded, that reload has shown it). The first reload
///   may change values that the definitions do not allow, as the formats
///   say: an XML read clamps values into their ranges where a binary read
///   keeps them, and an enumeration entry outside the choices reads back
///   as the first choice;
/// - undo must succeed and give back the database as it was before the
///   load, and redo must succeed and give back the database as loaded.
/// "As it was" compares the database saved whole in the binary form, which
/// keeps every value bit for bit. Anything else is a finding.
///
/// So that no input depends on another, the checker makes the input's
/// database again after a load. The round trips load inside a change block
/// of their databases that is cancelled once the input is checked: each
/// must then be as it was made (its snapshot, taken then; a finding
/// otherwise). A refused load keeps the input's database: every refused input is compared
/// with the snapshot of a new database, taken once, so a cancelled block
/// must give back all it changed, whatever came before it. A load refused
/// before it opened its block (most inputs of the XML and binary loaders)
/// must also leave the database's state that no save shows as it was
/// (runtime IDs and whether the database finds each attribute under its ID,
/// flags, counts, undo stacks, revision; anything else is a finding). That
/// state is taken before a load that may be refused before its block (not
/// an undo record's, whose block opens first), once after the database was
/// made or a block was cancelled: a cancel brings removed attributes back
/// as new objects, whose placement marks may differ.

#include "database/fuzz/FuzzTypes.h"
#include "database/fuzz/RecyclingBlockAllocator.h"
#include "platform/kqutils/BasicLogger.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace db::fuzz {

/// The loads an input can drive.
enum class LoadKind {
    XML,        ///< a document for LoaderXML
    Binary,     ///< a stream for LoaderBinary
    OldFormat,  ///< a document for an old-format loader whose hooks write into the scene
    UndoRecord, ///< a selector byte, then a removal record of an undo item (see checkUndoRecordLoad)
};

/// What one input did.
struct Outcome {
    /// The load succeeded (else it was refused).
    bool loaded = false;
    /// Empty, or what went wrong, with the last error the library logged.
    std::string finding;
};

/// Registers the fuzz node types and installs a logger that keeps only the
/// last error line and the product identity "Kalvora" 2.1.0, for its
/// lifetime (the previous logger and identity come back afterwards). One
/// checker at a time per process.
class LoadChecker {
public:
    LoadChecker();
    ~LoadChecker();
    LoadChecker(const LoadChecker&) = delete;
    LoadChecker& operator=(const LoadChecker&) = delete;

    /// Loads `bytes` the way `kind` names and runs the checks above.
    Outcome check(LoadKind kind, std::string_view bytes);
    /// Loads the database's own XML and binary saves once (aborts when they
    /// do not load cleanly), so that what the library makes once per
    /// process is made.
    void warmUp();

private:
    /// Keeps the last error line.
    class QuietLogger : public KQutils::BasicLogger {
    public:
        void log(Level level, const wchar_t* text) override;
        /// Only error lines: the library formats no other.
        bool accepts(Level level) const override { return level == ERR; }
        std::wstring lastError;
    };

    bool load(LoadKind kind, FuzzDatabase& database, std::string_view bytes);
    bool loadUndoRecord(FuzzDatabase& database, std::string_view bytes);
    /// The finding of the XML or binary round trip of the loaded scene, whose
    /// shape (appendShape in LoadChecks.cpp) is `loadedShape`, or empty.
    std::string checkRoundTrip(LoadKind form, const std::string& loadedShape);
    /// The finding of undo and redo after the load, or empty.
    std::string checkUndoRedo();

    /// A database the round trips load into. Its first load for an input
    /// opens a change block, which cancelRoundTrips() cancels: a cancelled
    /// block gives back what it changed (a refused load's must), so the
    /// database is not made again after every loaded input, and no reload
    /// builds a change set and an undo item that nobody reads.
    struct RoundTripDatabase {
        std::unique_ptr<FuzzDatabase> database;
        /// The snapshot of the database as made.
        std::string made;
        /// The block is open: a round trip loaded into the database.
        bool open = false;
        /// To be made again: a finding left the database as it was.
        bool stale = true;
    };
    /// The database of `trip`, its block opened for the input's round trips.
    FuzzDatabase& openForRoundTrip(RoundTripDatabase& trip);
    /// Cancels the round trips' blocks; the finding when a database is not
    /// as it was made after that, or empty.
    std::string cancelRoundTrips();
    /// Makes the input's database (again), new and with no undo history, and
    /// the round trips' databases that are stale.
    void renewDatabases();
    /// Whether a load of `kind` may be refused before it opens its change
    /// block (then the database's hidden state must be as it was made).
    static bool mayRefuseBeforeBlock(LoadKind kind, std::string_view bytes);
    /// `finding` with the last error the library logged.
    std::string describe(const std::string& finding);

    QuietLogger m_logger;
    KQutils::BasicLogger* m_previousLogger;
    std::wstring m_previousProductID;
    std::wstring m_previousProductVersion;
    FuzzTypes m_types;
    FuzzDatabaseDef m_databaseDef;
    /// Where the runtime-ID tables of the databases take their blocks
    /// (made before the databases and gone after them).
    RecyclingBlockAllocator m_tableBlocks;
    /// The database the inputs load into, and the two of the round trips:
    /// the save of the loaded scene goes into the first, the save of a
    /// reload that changed something into the second.
    std::unique_ptr<FuzzDatabase> m_database;
    RoundTripDatabase m_reloaded;
    RoundTripDatabase m_again;
    /// The snapshot of a new database.
    std::string m_before;
    /// The saves of a round trip (the loaded scene's, the reloaded scene's
    /// and that of the reload of the latter) and the snapshot after a load:
    /// buffers that every input writes anew, kept so that their room is reused.
    /// So are the shapes of the loaded scene and of its reload.
    std::string m_loadedShape;
    std::string m_reloadedShape;
    std::string m_saved;
    std::string m_resaved;
    std::string m_againSaved;
    std::string m_after;
    /// What no save shows of the input's database, taken before the first
    /// load that may be refused before its block since the database was
    /// made or a block was cancelled.
    std::string m_hiddenState;
    bool m_hiddenStateTaken = false;
};

/// Makes the process-wide checker and warms it up: the fuzz targets'
/// LLVMFuzzerInitialize.
void initializeFuzzing();
/// Runs `data` through the process-wide checker and aborts with the finding
/// on standard error when there is one: the body of the fuzz targets.
void fuzzOneInput(LoadKind kind, const std::uint8_t* data, std::size_t size);

} // namespace db::fuzz
