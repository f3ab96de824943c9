#pragma once
/// \file
/// The checks of the fuzz targets of files that the framework reads into a
/// database of their own (layouts, colour schemes). An input is loaded into
/// a database as new, the way the program reads the file. A refused input
/// must leave the database as it was. An input that loads must save in the
/// XML form, and that save must load into a second database as new and
/// save to the same text. Anything else is a finding.
///
/// The two databases are made once and reset after each input by undoing
/// what it did and clearing the undo history; a reset database must save as
/// new again (else that is the finding), so no input leaves anything behind
/// for the next. While a checker lives, the database's log keeps only the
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
    /// `load` reads into `target` and `reloaded`, two new databases of the
    /// file's kind.
    DatabaseFileChecker(std::unique_ptr<db::Database> target, std::unique_ptr<db::Database> reloaded,
                        DatabaseLoad load);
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
    /// Undoes every step of a database an input loaded into and clears its
    /// history; the finding when that fails or leaves it other than new, or
    /// empty.
    std::string reset(db::Database& database);
    std::string describe(const std::string& finding) const;

    QuietLogger m_logger;
    KQutils::BasicLogger* m_previousLogger;
    std::wstring m_previousProductID;
    std::wstring m_previousProductVersion;
    std::unique_ptr<db::Database> m_target;
    std::unique_ptr<db::Database> m_reloaded;
    DatabaseLoad m_load;
    std::string m_new;
};

} // namespace VEK::fuzz
