#include "database/fuzz/LoadChecks.h"

#include "database/Library.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/changes/UndoRecordGate.h"
#include "database/containers/AttributeArray.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/kqtl/Allocator.h"
#include "database/fuzz/OldFormatFuzzLoader.h"
#include "database/fuzz/SnapshotComparer.h"
#include "database/nodes/NodeContainer.h"
#include "database/streams/InputStream.h"
#include "database/streams/OutputStream.h"
#include "database/streams/TextEncoding.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace db::fuzz {

namespace {

/// Collects the bytes written in a string that it empties first.
class ByteOutput : public OutputStream {
public:
    ByteOutput(OutputStreamEncoding encoding, std::string& bytes) : OutputStream(encoding), m_bytes(bytes)
    {
        m_bytes.clear();
    }
    bool isOK() const override { return true; }
    using OutputStream::write;
    bool write(const char* data, unsigned count) override
    {
        if (!data)
            return false;
        m_bytes.append(data, count);
        return true;
    }

private:
    std::string& m_bytes;
};

/// Reads a byte range that outlives it.
class ByteInput : public InputStream {
public:
    explicit ByteInput(std::string_view bytes) : m_bytes(bytes) {}
    using InputStream::read;
    unsigned read(char* buffer, unsigned count) override
    {
        if (!buffer)
            return 0;
        const std::size_t n = std::min<std::size_t>(count, m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return static_cast<unsigned>(n);
    }
    const char* getData(unsigned& size) const override
    {
        size = static_cast<unsigned>(m_bytes.size());
        return m_bytes.empty() ? nullptr : m_bytes.data();
    }
    bool isOK() const override { return true; }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

/// `attribute` saved in the binary form (`binary`) or the XML form, in
/// `bytes` (whatever they held is replaced). The checker saves into buffers
/// it keeps from one input to the next: a new string for each save took
/// its room (several kilobytes, which AddressSanitizer fills on allocation)
/// from the heap each time.
void saveInto(Attribute& attribute, bool binary, std::string& bytes)
{
    ByteOutput out(binary ? UCS2Encoding : UTF8Encoding, bytes);
    if (binary) {
        SaverBinary saver(out, 0);
        if (!saver.save(attribute))
            bytes.assign(kBinarySaveFailed);
    } else {
        SaverXML saver(out, 0);
        if (!saver.save(attribute))
            bytes.assign("(XML save failed)");
    }
}

std::string save(Attribute& attribute, bool binary)
{
    std::string bytes;
    saveInto(attribute, binary, bytes);
    return bytes;
}

/// The names, kinds and nesting of `attribute` and of what a save writes
/// below it. Members and nodes marked as referenced are never saved: such a
/// node or dynamic member is gone after a reload, a static member is back
/// as its definition makes it.
void appendShape(Attribute& attribute, std::string& shape)
{
    shape += UTF8FromWide(attribute.getName());
    shape += ':';
    shape += attribute.getDef().getTypeCode();
    if (attribute.isDynamic())
        shape += '+';
    CompositeAttribute* composite = attribute.asComposite();
    if (!composite)
        return;
    const bool excludes = composite->isNode() || composite->isNodeContainer();
    // The members go straight into `shape` (no string of their own per
    // composite): braces around them, none when there are none.
    const std::size_t open = shape.size();
    shape += '{';
    for (unsigned i = 0; i < composite->size(); ++i) {
        Attribute& member = *composite->getAttribute(i);
        if (excludes && member.isReferenced()) {
            if (member.isDynamic() || composite->isNodeContainer())
                continue;
            const std::unique_ptr<Attribute> fresh(member.getDef().makeAttribute(nullptr, nullptr, true));
            appendShape(*fresh, shape);
            shape += ',';
            continue;
        }
        appendShape(member, shape);
        shape += ',';
    }
    if (shape.size() == open + 1)
        shape.pop_back();
    else
        shape += '}';
}

/// The shape of `attribute` (appendShape) in `shape`, whatever it held replaced.
void shapeInto(Attribute& attribute, std::string& shape)
{
    shape.clear();
    appendShape(attribute, shape);
}

void appendNumber(std::string& state, long long number)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    state.append(digits, end.ptr);
}

/// What a save does not show of `attribute` and below: runtime IDs and
/// whether the database finds each attribute under its ID, flags (internal
/// ones too) and the order of members.
void appendHiddenState(const Database& database, Attribute& attribute, std::string& state)
{
    // Compared, never shown: the name's characters go in as they are.
    const std::wstring& name = attribute.getName();
    state.append(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(wchar_t));
    state += ' ';
    appendNumber(state, attribute.getRuntimeID());
    state += database.lookupAttribute(attribute.getRuntimeID()) == &attribute ? " found " : " lost ";
    appendNumber(state, attribute.getFlags());
    state += ' ';
    for (unsigned bit = 0; bit < 32; ++bit)
        state += attribute.hasInternalFlag(static_cast<int>(1u << bit)) ? '1' : '0';
    if (CompositeAttribute* composite = attribute.asComposite()) {
        state += '{';
        for (unsigned i = 0; i < composite->size(); ++i) {
            appendHiddenState(database, *composite->getAttribute(i), state);
            state += ',';
        }
        state += '}';
    }
}

/// The state of `database` that no save shows: its counts, undo and redo
/// stacks, revision, open block and every attribute's hidden state.
std::string hiddenStateOf(Database& database, std::size_t expected)
{
    std::string state;
    state.reserve(expected);
    for (const int count : {database.getTotalNodeCount(), database.getTotalAttributeCount(),
                            database.getUndoStackSize(), database.getRedoStackSize(), database.getRevision()}) {
        appendNumber(state, count);
        state += ' ';
    }
    state += database.hasChangedSinceCheckpoint() ? "changed " : "kept ";
    appendNumber(state, database.getChangeBlockDepth());
    state += ' ';
    appendNumber(state, database.getMementoCount());
    state += ' ';
    appendHiddenState(database, database, state);
    return state;
}

} // namespace

// The binary save keeps every value bit for bit and writes every member the
// XML save writes (pointers as the same paths), so a snapshot of the whole
// database sees every change the XML save would.
void takeSnapshot(Attribute& attribute, std::string& bytes) { saveInto(attribute, true, bytes); }

void LoadChecker::QuietLogger::log(Level level, const wchar_t* text)
{
    if (level == ERR && text)
        lastError = text;
}

LoadChecker::LoadChecker()
    : m_previousLogger(setLogger(&m_logger)), m_previousProductID(getProductID()),
      m_previousProductVersion(getProductVersion())
{
    setProductIdentity(L"Kalvora", L"2.1.0");
    renewDatabases();
    takeSnapshot(*m_database, m_before);
}

void LoadChecker::renewDatabases()
{
    // The tables a database builds keep the allocator current meanwhile.
    kqtl::allocator* const previous = kqtl::getGlobalAllocator();
    kqtl::setGlobalAllocator(&m_tableBlocks);
    const auto renew = [this](std::unique_ptr<FuzzDatabase>& database) {
        database.reset();
        database = std::make_unique<FuzzDatabase>(m_databaseDef, m_types);
    };
    renew(m_database);
    for (RoundTripDatabase* trip : {&m_reloaded, &m_again}) {
        if (!std::exchange(trip->stale, false))
            continue;
        renew(trip->database);
        takeSnapshot(*trip->database, trip->made);
        trip->open = false;
    }
    kqtl::setGlobalAllocator(previous);
    m_hiddenStateTaken = false;
}

FuzzDatabase& LoadChecker::openForRoundTrip(RoundTripDatabase& trip)
{
    if (!std::exchange(trip.open, true))
        trip.database->beginChangeBlock(CHANGE_MODE_DEFAULT);
    return *trip.database;
}

std::string LoadChecker::cancelRoundTrips()
{
    for (RoundTripDatabase* trip : {&m_reloaded, &m_again}) {
        if (!std::exchange(trip->open, false))
            continue;
        trip->database->cancel();
        if (!hasSnapshot(*trip->database, trip->made))
            return describe("a cancelled round trip did not give back the database as it was made");
    }
    return std::string();
}

bool LoadChecker::mayRefuseBeforeBlock(LoadKind kind, std::string_view bytes)
{
    // loadUndoRecord opens its block before it reads a byte of the record.
    return kind != LoadKind::UndoRecord || bytes.empty();
}

LoadChecker::~LoadChecker()
{
    setProductIdentity(m_previousProductID, m_previousProductVersion);
    setLogger(m_previousLogger);
}

std::string LoadChecker::describe(const std::string& finding)
{
    std::string text = finding;
    if (!m_logger.lastError.empty())
        text += " (last error: " + UTF8FromWide(m_logger.lastError) + ")";
    return text;
}

Outcome LoadChecker::check(LoadKind kind, std::string_view bytes)
{
    // The hidden state of the database as made is taken only for a load
    // that may be refused before it opens its change block: no other load
    // is compared with it.
    const bool mayRefuseEarly = mayRefuseBeforeBlock(kind, bytes);
    if (mayRefuseEarly && !m_hiddenStateTaken) {
        m_hiddenState = hiddenStateOf(*m_database, m_hiddenState.size());
        m_hiddenStateTaken = true;
    }
    Outcome outcome;
    outcome.loaded = load(kind, *m_database, bytes);
    // A load writes only inside the change block it opens, and a refused
    // load cancels that block: without a cancel it wrote nothing.
    const bool wrote = outcome.loaded || m_database->takeCancelled();
    if (!outcome.loaded) {
        if (!hasSnapshot(*m_database, m_before))
            outcome.finding = describe("a refused load changed the database");
        else if (!wrote && !mayRefuseEarly)
            outcome.finding = describe("an undo record was refused without its change block");
        else if (!wrote && hiddenStateOf(*m_database, m_hiddenState.size()) != m_hiddenState)
            outcome.finding = describe("a load refused before its change block changed the database");
    } else {
        // The two round trips compare with one shape: they only save the scene.
        const std::string& loadedShape = m_loadedShape;
        shapeInto(m_database->target(), m_loadedShape);
        outcome.finding = checkRoundTrip(LoadKind::XML, loadedShape);
        if (outcome.finding.empty())
            outcome.finding = checkRoundTrip(LoadKind::Binary, loadedShape);
        if (outcome.finding.empty())
            outcome.finding = checkUndoRedo();
        if (outcome.finding.empty())
            outcome.finding = cancelRoundTrips();
    }
    // The next input must not depend on this one. A refused load leaves the
    // database as it was, which the checks above hold it to, and it is
    // kept: a cancelled block gives back all that the block changed (the
    // snapshot of a new database, taken once, is what every refused input
    // is compared with, so no rollback may leave anything behind for the
    // next). What no save shows may differ after a cancel (the removed
    // attributes come back as new objects, with other placement marks), so
    // the hidden state a load refused before its block must leave is taken
    // again before such a load. After a load, the input's database is made
    // again (the round trips' came back with their cancel), and after a
    // finding all of them.
    if (!outcome.finding.empty())
        m_reloaded.stale = m_again.stale = true;
    if (outcome.loaded || !outcome.finding.empty())
        renewDatabases();
    else if (wrote)
        m_hiddenStateTaken = false;
    // The logger's line goes with the input, so that an input allocates
    // nothing it does not free (the fuzzer's leak check stays quiet).
    std::wstring().swap(m_logger.lastError);
    return outcome;
}

void LoadChecker::warmUp()
{
    // The first loads make what the library keeps for the whole process
    // (shared strings, the parsers' tables); made here, the first inputs
    // neither pay for them nor set off the fuzzer's leak check.
    for (const bool binary : {false, true}) {
        const std::string saved = save(m_database->target(), binary);
        const Outcome outcome = check(binary ? LoadKind::Binary : LoadKind::XML, saved);
        if (!outcome.loaded || !outcome.finding.empty()) {
            std::fprintf(stderr, "The fuzz database does not load its own %s save: %s\n",
                         binary ? "binary" : "XML", outcome.finding.c_str());
            std::abort();
        }
    }
}

bool LoadChecker::load(LoadKind kind, FuzzDatabase& database, std::string_view bytes)
{
    ByteInput in(bytes);
    switch (kind) {
    case LoadKind::XML: {
        LoaderXML loader(in, 0, nullptr);
        return loader.load(database.target());
    }
    case LoadKind::Binary: {
        LoaderBinary loader(in, 0, nullptr);
        return loader.load(database.target());
    }
    case LoadKind::OldFormat: {
        OldFormatFuzzLoader loader(in, m_types);
        return loader.load(database.target());
    }
    case LoadKind::UndoRecord:
        return loadUndoRecord(database, bytes);
    }
    return false;
}

// The three places a removal record of an undo item goes back to, as the
// database applies it: a member of a node, a node of a node container, an
// element of an attribute array. The selector byte picks one; the record
// is read in a change block that is cancelled when it does not fit.
bool LoadChecker::loadUndoRecord(FuzzDatabase& database, std::string_view bytes)
{
    if (bytes.empty())
        return false;
    ByteInput in(bytes.substr(1));
    ReferenceResolver resolver;
    Node& scene = database.target();
    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    bool ok = false;
    switch (static_cast<unsigned char>(bytes[0]) % 3) {
    case 0:
        ok = undogate::readRemovedMember(scene, in, resolver, database);
        break;
    case 1: {
        std::unique_ptr<Node> node(undogate::readRemovedNode(in, resolver, database));
        static const std::wstring childrenName = L"Children";
        NodeContainer& children = *scene.findAttribute(childrenName)->asNodeContainer();
        ok = node && children.insertAttribute(node.get(), children.size());
        if (ok)
            node.release();
        break;
    }
    default: {
        static const std::wstring keysName = L"Keys";
        AttributeArray& keys = *scene.findAttribute(keysName)->asAttributeArray();
        std::unique_ptr<Attribute> element(keys.getElementDef().makeAttribute(nullptr, nullptr, true));
        ok = element && undogate::readRemovedElement(*element, in, resolver, database) &&
             keys.insertAttribute(element.get(), keys.size());
        if (ok)
            element.release();
        break;
    }
    }
    if (!ok) {
        database.cancel();
        return false;
    }
    resolver.resolveRuntimeIDReferences(database);
    static const std::wstring blockName = L"Load";
    database.endChangeBlock(blockName);
    return true;
}

std::string LoadChecker::checkRoundTrip(LoadKind form, const std::string& loadedShape)
{
    const bool binary = form == LoadKind::Binary;
    const std::string what = binary ? "the binary save of the " : "the XML save of the ";
    const std::string& saved = m_saved;
    saveInto(m_database->target(), binary, m_saved);
    FuzzDatabase& reloaded = openForRoundTrip(m_reloaded);
    if (!load(form, reloaded, saved))
        return describe(what + "loaded scene does not load");
    shapeInto(reloaded.target(), m_reloadedShape);
    if (m_reloadedShape != loadedShape)
        return describe(what + "loaded scene loads with other members");
    const std::string& resaved = m_resaved;
    saveInto(reloaded.target(), binary, m_resaved);
    // A reload that gave back the bytes it read has already shown that they
    // load as themselves: loading them into the other database would repeat
    // that load. Only a reload that changed something (an XML read clamps,
    // an unknown enumeration entry reads as the first choice) leaves a save
    // of its own that must load unchanged.
    if (resaved == saved)
        return std::string();
    FuzzDatabase& again = openForRoundTrip(m_again);
    if (!load(form, again, resaved))
        return describe(what + "reloaded scene does not load");
    saveInto(again.target(), binary, m_againSaved);
    if (m_againSaved != resaved)
        return describe(what + "reloaded scene loads as something else");
    return std::string();
}

std::string LoadChecker::checkUndoRedo()
{
    FuzzDatabase& database = *m_database;
    const std::string& before = m_before;
    const std::string& after = m_after;
    takeSnapshot(database, m_after);
    if (database.getUndoStackSize() == 0)
        return after == before ? std::string() : describe("the load changed the database without an undo step");
    if (!database.undo())
        return describe("undo of the load failed");
    if (!hasSnapshot(database, before))
        return describe("undo of the load did not give back the database as it was");
    if (!database.redo())
        return describe("redo of the load failed");
    if (!hasSnapshot(database, after))
        return describe("redo of the load did not give back the database as loaded");
    return std::string();
}

namespace {

LoadChecker& processChecker()
{
    static LoadChecker checker;
    return checker;
}

} // namespace

void initializeFuzzing()
{
    processChecker().warmUp();
}

void fuzzOneInput(LoadKind kind, const std::uint8_t* data, std::size_t size)
{
    const Outcome outcome =
        processChecker().check(kind, std::string_view(reinterpret_cast<const char*>(data), size));
    if (outcome.finding.empty())
        return;
    std::fprintf(stderr, "Finding: %s\n", outcome.finding.c_str());
    std::abort();
}

} // namespace db::fuzz
