#pragma once
/// \file
/// The checks of the fuzz targets of files that the framework reads into a
/// database of their own (layouts, colour schemes). An input is loaded into
/// a database as new, the way the program reads the file. A refused input
/// must leave the database as it was. An input that loads must save in the
/// XML form, and that save must load into a second database as new and
/// save to the same text. Anything else is a finding.
///
/// The two databases are kept from input to input while files are refused
/// without a change (most inputs), and made again after any input that
/// loaded or left an undo step, so that no input depends on another. While a checker lives, the database's log keeps only the
/// last error line, for the findings, and the product identity is
/// "Kalvora" 2.1.0 (the files a program writes carry one).

#include "platform/kqutils/BasicLogger.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace db {
class Database;
class InputStream;
} // namespace db

namespace VEK::fuzz {

/// Reads the stream into the database as the program reads the file; false
/// when the file is refused.
using DatabaseLoad = std::function<bool(db::InputStream& in, db::Database& into)>;

/// The database saved in the XML form; empty when the save fails.
std::string saveXML(db::Database& database);

class DatabaseFileChecker {
public:
    /// A new database of the file's kind.
    using DatabaseMaker = std::function<std::unique_ptr<db::Database>()>;
    /// `load` reads into the databases `make` makes.
    DatabaseFileChecker(DatabaseMaker make, DatabaseLoad load);
    ~DatabaseFileChecker();
    DatabaseFileChecker(const DatabaseFileChecker&) = delete;
    DatabaseFileChecker& operator=(const DatabaseFileChecker&) = delete;

    /// The finding of `bytes`, or empty.
    std::string check(std::string_view bytes);
    /// check() that aborts with the finding on standard error: the body of
    /// the fuzz targets.
    void fuzz(const std::uint8_t* data, std::size_t size);

private:
    class QuietLogger : public KQutils::BasicLogger {
    public:
        void log(Level level, const wchar_t* text) override;
        std::wstring lastError;
    };

    bool load(db::Database& database, std::string_view bytes);
    std::string checkLoaded();
    /// Makes both databases (again), new and with no undo history.
    void renewDatabases();
    std::string describe(const std::string& finding) const;

    QuietLogger m_logger;
    KQutils::BasicLogger* m_previousLogger;
    std::wstring m_previousProductID;
    std::wstring m_previousProductVersion;
    DatabaseMaker m_make;
    DatabaseLoad m_load;
    std::unique_ptr<db::Database> m_target;
    std::unique_ptr<db::Database> m_reloaded;
    std::string m_new;
};

} // namespace VEK::fuzz
