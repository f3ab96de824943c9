#pragma once
/// \file
/// The documents the database benchmarks measure, built once per process:
/// - the samples document: a database whose container "Nodes" holds 10,000
///   nodes of the registered type "bench::Sample" (30 float members, each
///   holding a value other than its default);
/// - the mixed document: 2,000 nodes of "bench::Mixed", which has a member
///   of every value family, single and list, a pointer to a member of the
///   previous node, a pointer list, an attribute array of compounds, a node
///   container with a child and two dynamic members.
/// Both are kept as saved XML and binary bytes too.
///
/// The benchmarks keep freed memory in the process (see BenchDocuments.cpp)
/// and run their work once before timing it, so that figures measure the
/// work and not the faulting in of fresh pages.

#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "database/nodes/NodeDef.h"
#include "database/streams/MemoryBlock.h"

#include <memory>
#include <string>

namespace db::bench {

constexpr int kSampleNodes = 10000;
constexpr int kSampleChannels = 30;
constexpr int kMixedNodes = 2000;

/// The database type of the documents: one node container "Nodes".
class BenchDatabaseDef : public DatabaseDef {
public:
    BenchDatabaseDef();
};

class BenchDatabase : public Database {
public:
    explicit BenchDatabase(BenchDatabaseDef& def) : Database(L"Bench", &def, false) {}
    NodeContainer& nodes() const;
};

/// The registered node types; the library is initialised with a silent
/// logger on first use.
struct BenchTypes {
    BenchTypes();
    DynamicNodeDef sample;
    DynamicNodeDef mixed;
    /// A node with one node container "Children" (the root of copied trees).
    DynamicNodeDef group;
    BenchDatabaseDef database;
};
BenchTypes& types();

/// The name of sample node i ("Sample<i>").
std::wstring sampleName(int i);
/// The name of channel c ("Channel<c>").
std::wstring channelName(int c);

/// Appends `count` sample nodes, numbered from `first`, to `nodes`.
void addSamples(NodeContainer& nodes, int first, int count);
/// Appends `count` mixed nodes to `nodes`.
void addMixed(NodeContainer& nodes, int count);

enum class Document { Samples, Mixed };

/// A new empty database of the bench type.
std::unique_ptr<BenchDatabase> makeDatabase();
/// The document, built once and kept (do not change it).
BenchDatabase& document(Document which);
/// The document saved as XML (UTF-8) and as binary, once.
const MemoryBlock& savedXML(Document which);
const MemoryBlock& savedBinary(Document which);

} // namespace db::bench
