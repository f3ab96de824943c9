/*
 * Builds the benchmark inputs on demand and keeps them for the rest of the process. A request for
 * saved bytes asks for the document, which asks for the node types, which first initialise the
 * library, so a caller may start at any stage. Each document is filled inside one change block,
 * and a saver then writes it into a memory block that is cached separately for each format. Values
 * are computed from node and channel numbers alone, so every run measures the same content. A
 * missing member or a failed save aborts the process.
 */
#include "database/bench/BenchDocuments.h"

#include "database/Library.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/containers/AttributeArray.h"
#include "database/containers/PointerArrayAttribute.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryOutputStream.h"
#include "platform/kqutils/BasicLogger.h"

#include <malloc.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

namespace db::bench {

namespace {

/// Memory freed by one iteration stays with the process for the next: no
/// block is mapped on its own and the heap is never trimmed. Otherwise each
/// iteration that builds a large document pays for faulting fresh pages in
/// again, which on a virtual machine costs more than the work measured.
const bool g_heapKept = [] {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    return true;
}();

/// Drops information and warnings; prints errors to standard error, since
/// an error means a benchmark measures a failing path.
class BenchLogger : public KQutils::BasicLogger {
public:
    void log(Level level, const wchar_t* text) override
    {
        if (level == ERR)
            std::fprintf(stderr, "database error during benchmark: %ls\n", text);
    }
};

/// A compound of a key time and a key value, the element of the mixed
/// document's attribute array.
class KeyDef : public CompoundAttributeDef {
public:
    // The compound numbers its members from 0, while the node types below number theirs from 1.
    KeyDef() : CompoundAttributeDef(L"Key", 0, 0)
    {
        addFloat(L"Time", 0, 0, 0, 0.0f, -1e9f, 1e9f);
        addVector3(L"Value", 1, 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
    }
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
};

class Key : public CompoundAttribute {
public:
    Key(KeyDef* def, CompositeAttribute* parent, bool loading) : CompoundAttribute(def, parent, loading) {}

private:
    // Ends the object without freeing its storage, since a key may lie in memory that the caller
    // of makeAttribute supplied.
    void destruct() override { this->~Key(); }
};

Attribute* KeyDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    // Memory that is passed in must have room for getClassSize() bytes. Without it the key is
    // allocated here, and the nothrow form answers null instead of throwing when that fails.
    return memory ? new (memory) Key(this, parent, loading) : new (std::nothrow) Key(this, parent, loading);
}

// This must be the size of the type that makeAttribute constructs; the size of the base class
// would be too small once Key gained fields.
unsigned KeyDef::getClassSize() const { return sizeof(Key); }

// Finds a member by name. It never returns without one, so callers can chain the typed accessors
// directly. The attribute passed in must be a composite, as the result of asComposite() is used
// unchecked.
Attribute& member(Attribute& composite, const wchar_t* name)
{
    Attribute* found = composite.asComposite()->findAttribute(name);
    if (!found) {
        std::fprintf(stderr, "benchmark document has no member %ls\n", name);
        std::abort();
    }
    return *found;
}

// For node and channel numbers from 0 up the result is at least 0.1, so no channel is left at its
// default of 0. Node 2, channel 3 gives 0.74 + 3.9375 + 0.1 = 4.7775.
float channelValue(int node, int channel)
{
    return static_cast<float>(node) * 0.37f + static_cast<float>(channel) * 1.3125f + 0.1f;
}

MemoryBlock save(Attribute& root, bool xml)
{
    MemoryBlock block;
    MemoryOutputStream out(block, xml ? UTF8Encoding : UCS2Encoding);
    // Declared after the stream it writes to, so it is destroyed before the stream.
    std::unique_ptr<Saver> saver;
    if (xml)
        saver = std::make_unique<SaverXML>(out, 0);
    else
        saver = std::make_unique<SaverBinary>(out, 0);
    // A partial document would make every later figure meaningless, so a failed save ends the
    // process.
    if (!saver->save(root)) {
        std::fprintf(stderr, "benchmark document could not be saved\n");
        std::abort();
    }
    return block;
}

} // namespace

// The index 1 given here is the one BenchDatabase::nodes() looks up; the two must change together.
BenchDatabaseDef::BenchDatabaseDef() { addAttributeDef(new NodeContainerDef(L"Nodes", Node::Def, 0, 0), 1); }

NodeContainer& BenchDatabase::nodes() const { return *getAttribute(1)->asNodeContainer(); }

BenchTypes::BenchTypes() : sample(L"bench", L"Sample"), mixed(L"bench", L"Mixed"), group(L"bench", L"Group")
{
    // Channel c gets index c + 1, which addSamples relies on when it sets values by index:
    // Channel0 is member 1 and Channel29 is member 30.
    for (int c = 0; c < kSampleChannels; ++c)
        sample.addFloat(channelName(c), c + 1, 0, 0, 0.0f, -1e9f, 1e9f);

    const std::vector<std::wstring> modes{L"Off", L"Slow", L"Fast"};
    // The running index numbers the members in the order they are added, from Count at 1 to
    // Children at 22. addMixed looks them up by name, so inserting a member needs no renumbering
    // there, but renaming one does need a matching change.
    int index = 1;
    mixed.addInt(L"Count", index++, 0, 0, 0, -1000000, 1000000);
    mixed.addFloat(L"Ratio", index++, 0, 0, 0.0f, -1e9f, 1e9f);
    mixed.addDouble(L"Precise", index++, 0, 0, 0.0, -1e9, 1e9);
    mixed.addBool(L"Enabled", index++, 0, 0, false);
    mixed.addEnum(L"Mode", index++, 0, modes, 0, 0);
    mixed.addString(L"Label", index++, 0, 0, L"");
    mixed.addVector3(L"Offset", index++, 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
    mixed.addMatrix34(L"Frame", index++, 0, 0, KQP::Matrix34(1));
    mixed.addQuaternion(L"Turn", index++, 0, 0, KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f));
    mixed.addIntArray(L"Counts", index++, 0, 0, 0, -1000000, 1000000);
    mixed.addFloatArray(L"Ratios", index++, 0, 0, 0.0f, -1e9f, 1e9f);
    mixed.addDoubleArray(L"Precises", index++, 0, 0, 0.0, -1e9, 1e9);
    mixed.addBoolArray(L"Flags", index++, 0, 0, false);
    mixed.addEnumArray(L"Modes", index++, 0, modes, 0, 0);
    mixed.addStringArray(L"Labels", index++, 0, 0, L"");
    mixed.addVector3Array(L"Points", index++, 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
    mixed.addMatrix34Array(L"Frames", index++, 0, 0, KQP::Matrix34(1));
    mixed.addAttributeDef(new QuaternionArrayAttributeDef(L"Turns", 0, 0, KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f)),
                          static_cast<unsigned>(index++));
    mixed.addAttributeDef(new PointerAttributeDef(L"Previous", 0, 0), static_cast<unsigned>(index++));
    mixed.addAttributeDef(new PointerArrayAttributeDef(L"Links", new PointerAttributeDef(std::wstring(), 0, 0), 0, 0),
                          static_cast<unsigned>(index++));
    mixed.addAttributeDef(new AttributeArrayDef(L"Keys", new KeyDef, 0, 0, false), static_cast<unsigned>(index++));
    mixed.addAttributeDef(new NodeContainerDef(L"Children", Node::Def, 0, 0), static_cast<unsigned>(index++));

    group.addAttributeDef(new NodeContainerDef(L"Children", Node::Def, 0, 0), 1);
}

BenchTypes& types()
{
    // The order of these statics matters: the logger exists before initLibrary receives its
    // address, and the library is initialised before the first node type is constructed. At exit
    // they go in reverse, so the types are destroyed while the logger still exists.
    static BenchLogger logger;
    static const bool initialised = [] {
        initLibrary(&logger, L"Kalvora", L"1.0.0");
        return true;
    }();
    (void)initialised;
    static BenchTypes instance;
    return instance;
}

std::wstring sampleName(int i) { return L"Sample" + std::to_wstring(i); }
std::wstring channelName(int c) { return L"Channel" + std::to_wstring(c); }

// Numbers run from first to first + count - 1: first 100 and count 50 give Sample100 to Sample149.
// Calls with adjoining ranges therefore never ask for the same name twice.
void addSamples(NodeContainer& nodes, int first, int count)
{
    BenchTypes& t = types();
    for (int i = first; i < first + count; ++i) {
        Node* node = t.sample.makeNode(sampleName(i), nullptr, false);
        // Members are reached by index here, which spares a name lookup for each of the 300,000
        // values of the full samples document.
        for (int c = 0; c < kSampleChannels; ++c)
            node->getAttribute(static_cast<unsigned>(c + 1))->asFloat()->setValue(channelValue(i, c));
        nodes.add(node);
    }
}

// Numbering starts at Mixed0 on every call, so a second call on the same container asks for the
// same names again. Most values vary with i, so the nodes are not copies of one another.
void addMixed(NodeContainer& nodes, int count)
{
    BenchTypes& t = types();
    Node* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        Node* node = t.mixed.makeNode(L"Mixed" + std::to_wstring(i), nullptr, false);
        member(*node, L"Count").asInt()->setValue(i);
        member(*node, L"Ratio").asFloat()->setValue(f * 0.25f + 0.125f);
        // Adding 3 keeps the divisor above zero: node 0 gets 1/3 and node 1 gets 1/4.
        member(*node, L"Precise").asDouble()->setValue(1.0 / (i + 3));
        member(*node, L"Enabled").asBool()->setValue(i % 2 == 0);
        member(*node, L"Mode").asEnum()->setValue(i % 3);
        // The characters <, > and & have to be escaped in XML text, so saving and loading this
        // label includes that work.
        member(*node, L"Label").asString()->setValue(L"label <" + std::to_wstring(i) + L"> & more");
        member(*node, L"Offset").asVector3()->setValue(KQP::Vector3(f, -f, 0.5f * f));
        KQP::Matrix34 frame(1);
        frame.rows[3] = KQP::Vector3(f, 2.0f * f, 3.0f * f);
        member(*node, L"Frame").asMatrix34()->setValue(frame);
        // A quaternion of unit length, as 0.36 + 0.64 = 1.
        member(*node, L"Turn").asQuaternion()->setValue(KQP::Quat(0.0f, 0.6f, 0.0f, 0.8f));
        member(*node, L"Counts").asIntArray()->setValue({i, -i, 7, 11});
        member(*node, L"Ratios").asFloatArray()->setValue({f, 0.5f, -1.25f, f * 0.1f});
        member(*node, L"Precises").asDoubleArray()->setValue({1e-3 * i, 2.5, -7.0, 1.0 / 7.0});
        member(*node, L"Flags").asBoolArray()->setValue({true, false, i % 2 == 1, true});
        member(*node, L"Modes").asEnumArray()->setValue({0, 1, 2, i % 3});
        member(*node, L"Labels").asStringArray()->setValue({L"a", L"b c", L"d&e", std::to_wstring(i)});
        member(*node, L"Points").asVector3Array()->setValue(
            {KQP::Vector3(f, 0, 0), KQP::Vector3(0, f, 0), KQP::Vector3(0, 0, f), KQP::Vector3(1, 2, 3)});
        member(*node, L"Frames").asMatrix34Array()->setValue({frame, KQP::Matrix34(1), frame, frame});
        member(*node, L"Turns").asQuaternionArray()->setValue(
            {KQP::Quat(0, 0, 0, 1), KQP::Quat(0.6f, 0, 0, 0.8f), KQP::Quat(0, 0, 0.6f, 0.8f), KQP::Quat(0, 0, 0, 1)});
        AttributeArray& keys = *member(*node, L"Keys").asAttributeArray();
        for (int k = 0; k < 4; ++k) {
            Attribute* key = keys.add(false);
            // The four keys get the times 0, 0.04, 0.08 and 0.12.
            member(*key, L"Time").asFloat()->setValue(static_cast<float>(k) * 0.04f);
            member(*key, L"Value").asVector3()->setValue(KQP::Vector3(f, static_cast<float>(k), 1.0f));
        }
        NodeContainer& children = *member(*node, L"Children").asNodeContainer();
        Node* child = t.sample.makeNode(L"Child", nullptr, false);
        // Index 1 is Channel0. The child's other 29 channels keep their defaults, unlike those of
        // the samples document.
        child->getAttribute(1)->asFloat()->setValue(f);
        children.add(child);
        // Dynamic members are added to this one node and are not part of the mixed definition. The
        // weight stays inside its range of 0 to 10: the last of 2,000 nodes gets 0.5 + 1.999 =
        // 2.499.
        node->addDynamicFloat(L"Weight", 1.0f, 0.0f, 10.0f)->setValue(0.5f + f * 0.001f);
        node->addDynamicString(L"Note", L"")->setValue(L"note " + std::to_wstring(i));
        nodes.add(node);
        // Pointers are set only after the node has been added, when the node, its child and the
        // previous node all lie under the same container. The first node has no predecessor, so
        // its Previous and Links stay as they were made.
        if (previous) {
            member(*node, L"Previous").asPointer()->setValue(&member(*previous, L"Ratio"));
            // The null entry makes the list cover an empty pointer as well as set ones.
            member(*node, L"Links").asPointerArray()->setValue({previous, child, nullptr});
        }
        previous = node;
    }
}

// The database is given the address of the definition held by types(), so it must not outlive that
// static.
std::unique_ptr<BenchDatabase> makeDatabase() { return std::make_unique<BenchDatabase>(types().database); }

BenchDatabase& document(Document which)
{
    types(); // built first, so it outlives the documents at exit
    static std::map<Document, std::unique_ptr<BenchDatabase>> built;
    // The first request for a kind creates a null entry, which is filled below. Map entries do not
    // move, so a returned document stays valid when the other kind is built.
    std::unique_ptr<BenchDatabase>& database = built[which];
    if (!database) {
        database = makeDatabase();
        // Set before the first change, so the limit holds for the whole build.
        database->setMaxUndoItems(0);
        // Covers the whole fill and closes at the end of this branch, before the document is
        // returned to the caller.
        ChangeBlock block(database.get(), L"Build");
        if (which == Document::Samples)
            addSamples(database->nodes(), 0, kSampleNodes);
        else
            addMixed(database->nodes(), kMixedNodes);
    }
    return *database;
}

const MemoryBlock& savedXML(Document which)
{
    static std::map<Document, MemoryBlock> saved;
    auto found = saved.find(which);
    // Looked up first because the arguments of emplace are evaluated even when the key exists,
    // which would save the document again on every call.
    if (found == saved.end())
        found = saved.emplace(which, save(document(which), true)).first;
    return found->second;
}

// Works as savedXML does but with a cache of its own, so asking for one format never produces the
// other. Both save the same kept document, so their sizes and times can be compared.
const MemoryBlock& savedBinary(Document which)
{
    static std::map<Document, MemoryBlock> saved;
    auto found = saved.find(which);
    if (found == saved.end())
        found = saved.emplace(which, save(document(which), false)).first;
    return found->second;
}

} // namespace db::bench
