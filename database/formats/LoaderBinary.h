#pragma once
/// \file
/// db::LoaderBinary: reads binary database streams (see SaverBinary.h for
/// the layout) into a new node or into an existing attribute of the same
/// shape.
///
/// Stored counts and lengths are not trusted: a count that the rest of the
/// stream cannot hold (each record, node or element takes at least one byte)
/// fails the read with "Count %d in binary stream exceeds the data left"
/// before anything is allocated for it, and strings cost no more memory
/// than the bytes present. A record that does not fit where it is read (a
/// type, name, namespace or class mismatch, an unknown node type) fails the
/// read with a log line that names it.
///
/// Runtime IDs in a stream go to the attributes read only when the load
/// builds a new node or fills an attribute outside any database. A
/// database hands out the runtime IDs of its attributes itself and keys its
/// runtime-ID table by them, so a load into an attribute of a database
/// reads the stream's IDs and keeps the database's own: otherwise undo would
/// look the loaded attributes up under IDs the table does not know, or under
/// the ID of another attribute.

#include "database/streams/InputStream.h"
#include "database/formats/Loader.h"
#include "database/formats/SaverBinary.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace db {

class CompositeAttributeDef;
struct ValueKind;

class LoaderBinary : public Loader {
public:
    /// Member lists and attribute arrays nested deeper than this fail the
    /// read with "Records are nested more than %d levels deep in binary
    /// stream" (guards the readers' recursion against hostile streams).
    static constexpr int kMaxNestingDepth = 2048;

    /// A loader over `stream` (see Loader).
    LoaderBinary(InputStream& stream, int options, ReferenceResolver* resolver);
    ~LoaderBinary() override;

    /// True when the header named "ContainsRuntimeIDs".
    bool streamContainsRuntimeIDs() const { return m_streamContainsRuntimeIDs; }
    /// The stream's format version (SaverBinary::kVersion before a header
    /// is read; 1 for a stream of the first release).
    int streamVersion() const { return m_version; }

    /// Whether members take the direct paths (by default) or the general
    /// ones, which the tests compare them with: a dynamic member whose name
    /// is an entry of the stream's name table copies a definition made once
    /// for that name and kind, and is added without the node's name rules
    /// run again when its name passes them unchanged (makeDynamicMember);
    /// a node this load made, in no composite and no database yet, takes
    /// the text read for its name straight into its name member
    /// (readNodeName).
    static void setMembersTakenDirectly(bool on) { s_membersTakenDirectly = on; }
    static bool membersTakenDirectly() { return s_membersTakenDirectly; }
    /// Whether the elements read into an attribute array outside any
    /// database enter it as one run once read (by default) or each through
    /// addAttribute as it is read: the general path, which the tests compare
    /// the run with (readAttributeArray).
    static void setElementsAppendedAsRun(bool on) { s_elementsAppendedAsRun = on; }
    static bool elementsAppendedAsRun() { return s_elementsAppendedAsRun; }

    /// Reads a member list into a node or compound (Node::readValueBinary,
    /// CompoundAttribute::readValueBinary).
    bool readMemberList(CompositeAttribute& composite, InputStream& stream, const std::wstring& namespaceID);
    /// Reads node records and appends the nodes (NodeContainer::readValueBinary).
    bool readNodeContainer(NodeContainer& container, InputStream& stream, const std::wstring& namespaceID);
    /// Reads the elements of an attribute array (AttributeArray::readValueBinary).
    bool readAttributeArray(AttributeArray& array, InputStream& stream, const std::wstring& namespaceID);

    /// A pointer's value (PointerAttribute::readValueBinary), handed to the
    /// resolver: in a stream of version 3 the number of a node record of
    /// the stream and the path from that node (-1: the path from the root),
    /// in an older stream the path from the root. A number below -1 fails
    /// the read, and one past the stream's node records fails the load once
    /// the document is read ("Node record %d of a pointer in binary stream
    /// is not in the stream").
    bool readPointerTarget(PointerAttribute& pointer, InputStream& stream);

    /// Whole-attribute records (see SaverBinary::writeAttribute), as undo
    /// items keep removed attributes.
    /// A node of a node container: a new node (the caller owns it), or null.
    Node* readNodeAttribute(InputStream& stream);
    /// A member of a node or compound: the member of the recorded name is
    /// found (a dynamic one is made and added to the node) and read.
    bool readMemberAttribute(CompositeAttribute& parent, InputStream& stream);
    /// A new element of an attribute array (made by the caller, not placed
    /// yet): the recorded kind must be the element's; the element is read.
    bool readElementAttribute(Attribute& element, InputStream& stream);

protected:
    /// Whole-attribute records read from here on bring attributes back into
    /// `database` under the runtime IDs they carry: each ID must be free
    /// there and used once, and no record may name an attribute that is in
    /// the database already (claimRuntimeID). Null: nothing is checked.
    void setRecordDatabase(Database* database) { m_recordDatabase = database; }

    bool doLoad() override;
    bool doLoad(Attribute& target) override;
    /// Refuses, before the target is touched, a stream whose data does not
    /// start with the magic (the warning "Not a binary stream"), and one
    /// whose header or whose record's head does not fit the target
    /// (readHead).
    bool canLoadInto(Attribute& target) override;
    /// Magic, version and options. Logs the warning "Not a binary stream"
    /// for a stream that does not start with the magic, and "Binary stream
    /// version %d is not supported" for a version newer than this reader's.
    bool readHeader();

private:
    /// Reads the loader's stream and counts the bytes read, so that counts
    /// can be checked against the data left. A source that holds its unread
    /// bytes in memory (a memory block, a mapped file) is read from them
    /// directly: a load reads a few bytes per field, and each read through
    /// the source cost a second virtual call and its checks. The source's
    /// position then follows at settle(), which the loader calls when its
    /// read ends (nothing else reads the source meanwhile).
    class CountingStream : public InputStream {
    public:
        explicit CountingStream(InputStream& source);
        using InputStream::read;
        unsigned read(char* buffer, unsigned count) override;
        const char* getData(unsigned& size) const override { return m_source.getData(size); }
        bool isOK() const override { return m_source.isOK(); }
        /// The unread bytes of a source read directly (which counts them
        /// read when they are skipped); else none.
        const char* getUnreadData(unsigned& size) const override;
        unsigned skip(unsigned count) override;
        /// Bytes left after the ones read through this stream; the whole
        /// range of unsigned when the source does not tell its size.
        std::uint64_t remaining() const;
        /// Whether the source tells its size (remaining() is then exact).
        bool isSized() const { return m_sized; }
        /// Moves the source's position past the bytes read directly.
        void settle();
        /// The next `count` unread bytes where the source is read directly
        /// and holds that many; else null. advance() passes over them.
        const char* peek(unsigned count) const
        {
            return m_direct && m_size - m_read >= count ? m_direct + m_read : nullptr;
        }
        void advance(unsigned count) { m_read += count; }

    private:
        InputStream& m_source;
        const char* m_direct = nullptr;
        bool m_sized = false;
        std::uint64_t m_size = 0;
        std::uint64_t m_read = 0;
        std::uint64_t m_settled = 0;
    };

    /// doLoad's read, before the source's position is settled.
    bool readDocument();
    /// Lists `node`, whose record is being read (before its members), with
    /// the resolver: the stream's pointers name it by the record's number.
    void noteNodeRecord(Node& node);
    /// After the document: whether every node record a pointer named was
    /// read (logged when not). After a failed read the nodes listed go from
    /// the resolver's list (they may be deleted).
    bool checkPointerRecords(bool readOK);
    /// The read of the record's value into `target`, after readHead (which
    /// it calls itself when canLoadInto did not).
    bool readDocument(Attribute& target);
    /// The header and the head of the document's record: the record must
    /// be a node record of the target node's namespace and class, or an
    /// attribute record of the target's kind and dynamic flag (its name is
    /// kept for a dynamic target). Reads the stream and changes nothing
    /// else, so that canLoadInto can refuse before the load's change block.
    bool readHead(Attribute& target);

    /// Reads an int32 count; fails (logged) when negative or larger than the
    /// stream can hold at `minimumBytes` per item.
    bool readCount(InputStream& stream, std::int32_t& count, unsigned minimumBytes);
    /// Reads a runtime ID when the stream carries them and gives it to
    /// `attribute` unless the load keeps the database's runtime IDs.
    bool readRuntimeID(InputStream& stream, Attribute& attribute);
    /// One member record of a member list; `nextMember` is the index after
    /// the last member of the list found so far (see findStaticMember).
    bool readMember(CompositeAttribute& composite, InputStream& stream, const std::wstring& namespaceID,
                    int& nextMember);
    enum class KnownMember { NotKnown, Read, Failed };
    /// For a known member of code `code` of a plain class of fixed-size
    /// values (int, bool, float, double, Vector3, quaternion, Matrix34):
    /// stores the value that follows `offset` unread bytes, as the class's
    /// readValueBinary would read it, and passes over both. False, with
    /// nothing read, for any other class or bytes not all in memory.
    bool storeFixedValue(Attribute& member, char code, unsigned offset);
    template <typename Single>
    bool storeFixed(Attribute& member, unsigned offset);
    /// readMember's fast path for the commonest record of a large load: a
    /// static member whose name-table entry an earlier record of the same
    /// definition matched (NameEntry::memberOf), in bytes the loader reads
    /// directly. Its head (code, name index, dynamic flag, runtime ID) is
    /// taken from those bytes and checked against the entry, and the value
    /// read (a member of a plain class of fixed-size values takes them from
    /// memory too, storeFixedValue); NotKnown, with
    /// nothing read, for any record that does not fit, which readMember
    /// then reads. `def` is `composite`'s definition.
    KnownMember readKnownMember(CompositeAttribute& composite, const CompositeAttributeDef* def,
                                const std::wstring& namespaceID, int& nextMember);
    /// A name field of a record: in a version 1 stream a string, read into
    /// `scratch`; else an index into the name table, with the string when
    /// the name is new ("Name index %d in binary stream is not in its name
    /// table" for any other index). `name` is set to the text (valid for the
    /// whole load: the table never moves its entries) and `index` to the
    /// table index, or -1 for a name read in place.
    bool readName(InputStream& stream, std::wstring& scratch, const std::wstring*& name, std::int32_t& index);
    /// The member of `composite` named `name`, as findAttribute answers.
    /// With `nextMember`, the definition's member at that index is tried
    /// first (members are saved in definition order, so a member list's
    /// records mostly name them in turn without a hash lookup each) and the
    /// index moves past the member found. With a name-table `nameIndex`,
    /// the definition's member index found for that name is kept in the
    /// table (with the member's definition and type code), and the next
    /// record of the name in a composite of the same definition reaches its
    /// member by index, with no string compared.
    Attribute* findStaticMember(CompositeAttribute& composite, const std::wstring& name, std::int32_t nameIndex,
                                int* nextMember);
    /// The dynamic flag of a member record of kind `code` whose name has
    /// been read, and the member they name in `composite`. A dynamic member
    /// is made for the kind and appended (only nodes take them), with
    /// `runtimeID`, when given, set before; a static member must exist with
    /// type code `code`, else `member` is null. False on a short stream or
    /// when the dynamic member cannot be made or added ("Failed to add
    /// dynamic attribute in Node::readValueBinary()").
    bool readMemberHead(CompositeAttribute& composite, InputStream& stream, char code, const std::int32_t* runtimeID,
                        const std::wstring& name, std::int32_t nameIndex, Attribute*& member,
                        int* nextMember = nullptr);
    /// A new free dynamic member of kind `code` named `name`, as
    /// makeDynamicAttribute makes it, or null for a kind without one. For a
    /// name of the table (with setMembersTakenDirectly), the definition
    /// makeDynamicAttribute builds for it is made once, kept with the name's
    /// entry, and copied by each member of that name and kind.
    /// `nameKept` tells whether the node's name rules leave `name` as it is
    /// (it is valid and usable), checked once per entry; false otherwise.
    Attribute* makeDynamicMember(char code, const std::wstring& name, std::int32_t nameIndex, bool& nameKept);
    /// The registered definition of nodes of `classID` in `namespaceID`
    /// (Registry::getNodeDef), or null. With the names' table indices
    /// (-1: read in place, or a namespace not read with the record), the
    /// answer is kept with the class name's entry for the next record.
    NodeDef* findNodeDef(const std::wstring& namespaceID, const std::wstring& classID, std::int32_t namespaceIndex,
                         std::int32_t classIndex);
    /// True when `member` is the name member of the node `composite`.
    static bool isNodeNameOf(const CompositeAttribute& composite, const Attribute& member);
    /// Reads a value meant for `node`'s name member `nameMember` into a
    /// scratch attribute and hands the text to Node::setName, so that the
    /// node's name rules hold: an embedded node keeps its name, any other
    /// gets a valid name unique among its siblings. A node this load has
    /// just made (in no composite and no database) takes the text straight
    /// into its name, its class ID for an empty one, which is all those
    /// rules do for it (with setMembersTakenDirectly).
    bool readNodeName(Node& node, Attribute& nameMember, InputStream& stream);
    /// For the records of an undo item (see setRecordDatabase): false
    /// (logged) when `attribute` is in a database already, or when
    /// `runtimeID` is negative, registered in the record database or taken
    /// by another record of this loader. True otherwise.
    bool claimRuntimeID(const Attribute& attribute, std::int32_t runtimeID);
    /// claimRuntimeID for a node and its name member.
    bool claimNodeIdentity(const Node& node, std::int32_t runtimeID, std::int32_t nameRuntimeID);
    /// Flag word and runtime ID; for the records of an undo item, the
    /// flag word without its state bits (UpdateFlags.h).
    void applyIdentity(Attribute& attribute, std::int32_t runtimeID, std::int32_t flags) const;
    /// A node's flag word and runtime ID, and its name member's runtime ID.
    void applyIdentity(Node& node, std::int32_t runtimeID, std::int32_t flags, std::int32_t nameRuntimeID) const;
    /// The content of a whole-attribute record by the attribute's kind.
    bool readAttributeContent(Attribute& attribute, InputStream& stream);
    /// The fields every whole-attribute record starts with.
    struct RecordHead {
        char code = 0;
        std::int32_t runtimeID = 0;
        std::int32_t flags = 0;
    };
    static bool readRecordHead(InputStream& stream, RecordHead& head);
    /// The head fields of a node's whole-attribute record after its code,
    /// runtime ID and flag word.
    struct NodeHead {
        std::wstring namespaceID;
        std::wstring classID;
        std::wstring name;
        std::int32_t nameRuntimeID = -1;
    };
    bool readNodeHead(InputStream& stream, NodeHead& head);

    /// Counts one level of nested member lists or arrays for its lifetime;
    /// `tooDeep()` tells whether the level exceeds kMaxNestingDepth (logged).
    class NestingScope {
    public:
        explicit NestingScope(int& depth) : m_depth(++depth) {}
        ~NestingScope() { --m_depth; }
        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;
        bool tooDeep() const;

    private:
        int& m_depth;
    };

    /// The elements an array read has made and read, not yet in the array;
    /// append() hands them to it as one run, as the scope's end does, so
    /// that elements read before a failure end in the array as the one-by-one
    /// adds leave them.
    class PendingElements {
    public:
        PendingElements(AttributeArray& array, std::vector<Attribute*>& run);
        ~PendingElements();
        PendingElements(const PendingElements&) = delete;
        PendingElements& operator=(const PendingElements&) = delete;
        void reserve(unsigned count);
        void add(std::unique_ptr<Attribute> element);
        void append();

    private:
        AttributeArray& m_array;
        std::vector<Attribute*>& m_run;
    };
    /// The run list of arrays read at nesting depth `depth` (an element may
    /// hold arrays of its own), kept so that its room serves every array.
    std::vector<Attribute*>& elementRunAt(int depth);

    /// An entry of the stream's name table, with the member it named last:
    /// the index of the member of that name in `memberOf` (-1: none yet),
    /// that member's definition and type code, and whether it is a node's
    /// name member (which readKnownMember leaves to readMember). As a class
    /// name of node records, the definition found for it with the namespace
    /// entry of index `nodeDefNamespace` at the registry's definitions epoch
    /// `nodeDefEpoch` (findNodeDef). As the name of dynamic members, the
    /// loading definition of kind `dynamicCode` made for it once, which the
    /// members copy with `dynamicKind`'s maker, and whether the node's name
    /// rules keep the name as it is (makeDynamicMember).
    struct NameEntry {
        std::wstring text;
        const CompositeAttributeDef* memberOf = nullptr;
        int memberIndex = -1;
        const AttributeDef* memberDef = nullptr;
        char memberCode = 0;
        bool nodeNameMember = false;
        NodeDef* nodeDef = nullptr;
        std::int32_t nodeDefNamespace = -1;
        unsigned nodeDefEpoch = 0;
        std::unique_ptr<AttributeDef> dynamicDefinition;
        const ValueKind* dynamicKind = nullptr;
        char dynamicCode = 0;
        bool dynamicNameChecked = false;
        bool dynamicNameKept = false;
    };

    CountingStream m_counted;
    int m_version = SaverBinary::kVersion;
    /// The resolver's node records before this load's first, the records
    /// read, and the highest record number a pointer named (-1: none).
    std::size_t m_firstRecord = 0;
    /// The resolver's first path entry of this load.
    std::size_t m_firstPathReference = 0;
    std::int32_t m_recordsRead = 0;
    std::int32_t m_highestPointerRecord = -1;
    /// The path of the pointer being read; the resolver copies it.
    std::wstring m_pointerPath;
    /// Entries on their own, so that texts handed out by readName stay
    /// where they are; a vector, so that readKnownMember reaches an entry
    /// in two loads.
    std::vector<std::unique_ptr<NameEntry>> m_names;
    bool m_streamContainsRuntimeIDs = false;
    /// Set for a load into an attribute of a database (see the file comment).
    bool m_keepRuntimeIDs = false;
    /// Set once readHead ran; the name of an attribute record it read.
    bool m_headRead = false;
    std::wstring m_headName;
    Database* m_recordDatabase = nullptr;
    std::unordered_set<std::int32_t> m_claimedRuntimeIDs;
    int m_nestingDepth = 0;
    /// Scratch texts of the reader of this loader's streams, kept so that
    /// their capacity serves every record of a load: a member record's name
    /// (readMember), a node's name (readNodeName) and a node record's class
    /// ID and namespace (readNodeContainer). Each is read and used before
    /// any nested record is read.
    std::wstring m_memberName;
    std::wstring m_nodeName;
    std::wstring m_classID;
    std::wstring m_namespaceID;
    /// See elementRunAt; a deque, so that a run list stays where it is as
    /// deeper arrays add theirs.
    std::deque<std::vector<Attribute*>> m_elementRuns;
    static bool s_membersTakenDirectly;
    static bool s_elementsAppendedAsRun;
};

} // namespace db
