#pragma once
/// \file
/// db::SaverBinary: writes an attribute tree as a binary database stream
/// (the ".dbb" files, memory-block copies and undo items).
///
/// The stream is: the 22 ASCII bytes "KQDatabaseBinaryStream"; the int32
/// -kVersion (negative, so that a reader of the first release, which reads
/// an option count there, refuses the stream with "Negative count"); an
/// int32 option count and the option names ("ContainsRuntimeIDs" exactly
/// when the saver has SaverContainsRuntimeIDs); then one record for the
/// saved attribute. Records:
/// - attribute: char type code, name, bool dynamic, [int32 runtime ID],
///   value;
/// - node: char 'N', name namespace, name class, [name, only for an
///   embedded node that is not the stream's own record (version 1 wrote
///   it there too, and the readers of a stream's record misread it)],
///   [int32 runtime ID], member list.
/// A name is an index into the stream's name table, which the saver builds
/// as it writes: an int32 equal to the table's size is followed by the
/// string of a new name, which takes that index; a smaller one is a name
/// given before. Readers thus read each distinct member or class name once
/// and find the member of a repeated name by its index alone.
/// Values: the family's form for typed values, but for pointers (below);
/// for nodes and compounds an
/// int32 count of the member records written, then the records; for node
/// containers an int32 count, then node records; for attribute arrays the
/// element type code, an int32 count and per element [int32 runtime ID] and
/// its value. Bracketed fields appear only with runtime IDs. All numbers are
/// little-endian. Unlike XML, a node's name member is written like any other.
///
/// A pointer's value (version 3) is an int32 node record number and a
/// string path: the node records of the stream are numbered 0, 1, ... in
/// the order they are written (the stream's own record first, when it is
/// one), and the path leads from the numbered node to the target (empty:
/// the node itself), as Attribute::toDatabasePath writes it without the
/// node's name. The saver numbers all records of the save at its first
/// pointer (a pointer may name a node written after it) and gives each
/// target the nearest node record at or above it; a target below no node
/// record has -1 and
/// its path from the save root with the root's name (as version 2 wrote
/// every pointer), and so has a null pointer, with an empty path. A
/// reader then finds a target from its node without a walk from the root
/// over every node on the way.
///
/// Version 1 streams (the first release) have no version field (the option
/// count follows the magic) and every name is a string in place; in
/// version 1 and 2 streams a pointer's value is its path from the save
/// root alone. The loader reads all three. Undo items' whole-attribute records (writeAttribute)
/// carry no header and keep their strings in place in both versions.

#include "database/formats/NameTable.h"
#include "database/formats/Saver.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db {

class SaverBinary : public Saver {
public:
    /// The magic every binary stream starts with (22 bytes, no terminator).
    static constexpr const char kMagic[] = "KQDatabaseBinaryStream";
    static constexpr unsigned kMagicSize = 22;
    /// The option name of streams that carry runtime identifiers.
    static constexpr const wchar_t* kRuntimeIDsOption = L"ContainsRuntimeIDs";
    /// The version written: 3, names by index into the stream's name table
    /// and pointer targets by node record.
    static constexpr std::int32_t kVersion = 3;
    /// The first version whose pointers name their node record.
    static constexpr std::int32_t kFirstRecordPointerVersion = 3;

    /// A saver over `stream`, which must use UCS2Encoding.
    SaverBinary(OutputStream& stream, int options);

    /// True when every record carries a runtime identifier.
    bool writesRuntimeIDs() const { return hasOption(SaverContainsRuntimeIDs); }

    /// The attribute record of any attribute but a node (Attribute::writeBinary).
    bool writeAttributeRecord(Attribute& attribute, OutputStream& stream, Attribute& root);
    /// The node record (Node::writeBinary).
    bool writeNodeRecord(Node& node, OutputStream& stream, Attribute& root);
    /// The member list of a node or compound: the count of the members the
    /// save writes (Saver::shouldWriteMember), then their records.
    bool writeMemberList(CompositeAttribute& composite, OutputStream& stream, Attribute& root);
    /// The node records of a container's nodes that are not excluded.
    bool writeNodeContainer(NodeContainer& container, OutputStream& stream, Attribute& root);
    /// Element type code, count and element values of an attribute array.
    bool writeAttributeArray(AttributeArray& array, OutputStream& stream, Attribute& root);
    /// A pointer's value: the node record number of its `target` (null for
    /// none) and the path from there, or -1 and the path from `root` (the
    /// save root, with its name) for a target below no node record.
    bool writePointerTarget(OutputStream& stream, const Attribute* target, Attribute& root);

    /// The whole-attribute record that keeps a removed attribute in an undo
    /// item: char type code, int32 runtime ID, int32 flag word, then
    /// - for a node: string namespace, string class, string name, int32 the
    ///   name member's runtime ID, and a whole member list (int32 count, then
    ///   the records of all members but the name member);
    /// - otherwise: string name, bool dynamic, then for a node container an
    ///   int32 count and the nodes' records, for a compound or attribute
    ///   array a whole member list, for a pointer the int32 runtime ID of
    ///   its target (-1 for none), for any other kind the family's value.
    /// Nothing is left out for exclusion or default values.
    bool writeAttribute(Attribute& attribute, OutputStream& stream);

protected:
    /// Header, then the attribute's record with the attribute as save root.
    bool doSave(Attribute& attribute) override;
    /// Magic, option count and options. Logs "SaverBinary does not support
    /// this encoding" for a stream that does not use UCS2Encoding.
    bool writeHeader();

private:
    /// int32 count, then the whole-attribute records of `members`.
    bool writeWholeMemberList(const std::vector<Attribute*>& members, OutputStream& stream);
    /// A name field: its index in the name table, with the string when the
    /// name is new to the stream.
    bool writeName(OutputStream& stream, const std::wstring& name);
    /// The count of the entries of m_written from `first` on (a list its
    /// caller pushed there), then their records; the entries are taken off
    /// again, also when a write fails.
    bool writeListedRecords(std::size_t first, OutputStream& stream, Attribute& root);

    /// Lists the node records the save of `attribute` writes (a record
    /// when `record`, else a value), in the order it writes them: the walk
    /// follows the writers' member lists, node containers and attribute
    /// arrays, asking shouldWriteMember as they do, and passes over the
    /// leaves a composite built at its front (no composite among them, so
    /// no record), which a node of plain values is all but its name.
    void numberRecords(Attribute& attribute, bool record);
    /// Whether an attribute of `def` can hold a node record: a node or node
    /// container, or a compound or attribute array whose member or element
    /// definitions can (a compound holds its definition's members only, an
    /// array elements of its element definition). The walk passes over the
    /// others without asking whether they are written, which reads their
    /// values. Kept per definition for the save.
    bool mayHoldRecords(const AttributeDef& def);
    /// The number of the record of `node`, or -1 when the save writes none.
    std::int32_t recordNumberOf(const Attribute& node);
    /// The records are numbered when the save's first pointer needs them (a
    /// document without pointers walks no second time): until then the
    /// records written are listed in their order, and numberRecordsOfSave
    /// checks that the numbering starts with them. After it each record
    /// written must be the next one numbered (noteRecordWritten).
    bool noteRecordWritten(const Node& node);
    bool numberRecordsOfSave();

    /// The name table of the stream being written.
    NameTable m_nameIndices;
    /// The root of the save being written; null for a record written
    /// outside a save (a test of the records' bytes), which numbers no
    /// records and writes its pointers by their paths from the root.
    Attribute* m_saveRoot = nullptr;
    /// The node records of the stream being written in their order (a
    /// record's number is its place; see noteRecordWritten), and once they
    /// are numbered the records written so far: a walk that went another
    /// way than the writers fails the save rather than writing pointers to
    /// other nodes.
    std::vector<const Attribute*> m_records;
    bool m_recordsNumbered = false;
    std::size_t m_recordsWritten = 0;
    /// The records with their numbers by address, sorted when the save's
    /// first pointer asks for one (a document without pointers sorts none).
    std::vector<std::pair<const Attribute*, std::int32_t>> m_recordsByAddress;
    std::unordered_map<const AttributeDef*, bool> m_mayHoldRecords;
    /// The path of the pointer being written, whose room serves every one.
    std::wstring m_pointerPath;
    /// The member lists and node containers being written, nested ones
    /// after those that contain them: one list grown as deep as the saved
    /// tree rather than a vector per composite.
    std::vector<Attribute*> m_written;
};

} // namespace db
