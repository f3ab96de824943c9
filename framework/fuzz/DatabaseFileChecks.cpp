/*
 * Checks one input at a time by loading it into a database, saving that as XML, loading the save
 * into a second database and comparing the two texts. fuzz calls check, which loads the target and
 * either compares it with the text of a new database or passes it on to checkLoaded. A finding
 * travels back as a string, empty when there is none, and only fuzz turns it into an abort. The
 * logger and product identity are process-wide settings, taken over in the constructor and given
 * back in the destructor.
 */
#include "framework/fuzz/DatabaseFileChecks.h"

#include "database/base/Log.h"
#include "database/base/ProductIdentity.h"
#include "database/changes/Database.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/streams/TextEncoding.h"

#include <cstdio>
#include <cstdlib>

namespace VEK::fuzz {

std::string saveXML(db::Database& database)
{
    db::MemoryBlock block;
    db::MemoryOutputStream out(block, db::UTF8Encoding);
    db::SaverXML saver(out, 0);
    if (!saver.save(database))
        return std::string();
    return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
}

// A later error overwrites an earlier one; other levels and null texts are dropped.
void DatabaseFileChecker::QuietLogger::log(Level level, const wchar_t* text)
{
    if (level == ERR && text)
        lastError = text;
}

// m_logger is declared first, so it exists before setLogger receives its address. The identity is
// set before the first save, so that m_new and all later saves are written under the same one.
DatabaseFileChecker::DatabaseFileChecker(DatabaseMaker make, DatabaseLoad load)
    : m_previousLogger(db::setLogger(&m_logger)), m_previousProductID(db::getProductID()),
      m_previousProductVersion(db::getProductVersion()), m_make(std::move(make)), m_load(std::move(load))
{
    db::setProductIdentity(L"Kalvora", L"2.1.0");
    renewDatabases();
    m_new = saveXML(*m_target);
}

// Clearing the history makes both stacks start at zero, so check can take a non-empty one as a
// trace of the input.
void DatabaseFileChecker::renewDatabases()
{
    for (std::unique_ptr<db::Database>* database : {&m_target, &m_reloaded}) {
        database->reset();
        *database = m_make();
        (*database)->clearUndoHistory();
    }
}

// The logger is handed back while m_logger still exists; members are destroyed only after this
// body, the databases among them.
DatabaseFileChecker::~DatabaseFileChecker()
{
    db::setProductIdentity(m_previousProductID, m_previousProductVersion);
    db::setLogger(m_previousLogger);
}

// An empty input skips the write but still goes through the loader, as an empty stream.
bool DatabaseFileChecker::load(db::Database& database, std::string_view bytes)
{
    db::MemoryBlock block;
    db::MemoryOutputStream fill(block, db::UTF8Encoding);
    if (!bytes.empty())
        fill.write(bytes.data(), static_cast<unsigned>(bytes.size()));
    db::MemoryInputStream in(block);
    return m_load(in, database);
}

std::string DatabaseFileChecker::describe(const std::string& finding) const
{
    std::string text = finding;
    if (!m_logger.lastError.empty())
        text += " (last error: " + db::UTF8FromWide(m_logger.lastError) + ")";
    return text;
}

// Each step relies on the one before it, so the first failure is returned. m_reloaded must be new
// here, or leftovers would show up as a difference.
std::string DatabaseFileChecker::checkLoaded()
{
    const std::string saved = saveXML(*m_target);
    if (saved.empty())
        return describe("the loaded file does not save");
    if (!load(*m_reloaded, saved))
        return describe("the XML save of the loaded file does not load");
    if (saveXML(*m_reloaded) != saved)
        return describe("the XML save of the loaded file loads as something else");
    return std::string();
}

std::string DatabaseFileChecker::check(std::string_view bytes)
{
    std::string finding;
    const bool loaded = load(*m_target, bytes);
    if (!loaded) {
        if (saveXML(*m_target) != m_new)
            finding = describe("a refused file changed the database");
    } else {
        finding = checkLoaded();
    }
    // A refused input can match m_new and still leave undo or redo steps, so the stacks are tested
    // as well as the result.
    if (loaded || m_target->getUndoStackSize() > 0 || m_target->getRedoStackSize() > 0)
        renewDatabases();
    // The logger's line goes with the input, so that an input allocates
    // nothing it does not free (the fuzzer's leak check stays quiet).
    std::wstring().swap(m_logger.lastError);
    return finding;
}

void DatabaseFileChecker::fuzz(const std::uint8_t* data, std::size_t size)
{
    const std::string finding = check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (finding.empty())
        return;
    // The abort is what makes libFuzzer report the input as a crash.
    std::fprintf(stderr, "Finding: %s\n", finding.c_str());
    std::abort();
}

} // namespace VEK::fuzz
