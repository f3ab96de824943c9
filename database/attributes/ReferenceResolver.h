#pragma once
/// \file
/// db::ReferenceResolver: collects pointer attributes whose targets are not
/// known yet while records are read (by database path from files, by
/// runtime ID from undo items, by a node record and a path from it from
/// binary files), and sets them all once every attribute they may name
/// exists. It does not own the pointers or nodes; resolving does not empty
/// its lists, and copies copy every list.

#include "database/base/Forward.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class ReferenceResolver {
public:
    /// Both lists empty (a load collects one entry per pointer of the
    /// file; the lists grow as it does).
    ReferenceResolver();
    ReferenceResolver(const ReferenceResolver&) = default;
    ReferenceResolver& operator=(const ReferenceResolver&) = default;
    virtual ~ReferenceResolver();

    /// Appends (pointer, runtime ID) to the runtime-ID list (-1: null).
    void addUnresolvedReference(PointerAttribute* pointer, int runtimeID);
    /// Appends (pointer, a copy of `path`) to the path list (empty: null).
    void addUnresolvedReference(PointerAttribute* pointer, std::wstring_view path);
    /// Appends `node`, whose record a binary load read, to the list of node
    /// records, and answers its place there.
    std::size_t addNodeRecord(Attribute* node);
    std::size_t getNodeRecordCount() const { return m_nodeRecords.size(); }
    /// Makes the node records from `first` on name no node (their load
    /// failed and may have deleted them): entries of theirs resolve to null.
    void forgetNodeRecordsFrom(std::size_t first);
    /// Makes the pointers of the path list from entry `first` on (those of
    /// a load that failed and may have deleted them) none: resolving them
    /// sets nothing, and a named target that is not found is still logged.
    void forgetPathPointersFrom(std::size_t first);
    /// Appends (pointer, node record `record`, a copy of `path`) to the path
    /// list: the target is the attribute `path` names below that node
    /// (without the node's own name), the node itself for an empty path.
    void addRecordReference(PointerAttribute* pointer, std::size_t record, std::wstring_view path);

    /// Sets each pointer of the path list, in order, to
    /// `root->attributeFromDatabasePath(path, true)` through its setValue
    /// (also when that is null). A non-empty path that names nothing logs
    /// "ReferenceResolver::resolvePathReferences() failed. Attribute
    /// expected, but was NULL. Path: '%s'" and makes the answer false; the
    /// other entries are still resolved. An entry of a node record walks its
    /// path from that node (attributeFromDatabasePath(path, false)) and
    /// fails the same way, its path in the message after the record's
    /// number ("#3:Members.Code").
    bool resolvePathReferences(Attribute* root);
    /// Sets each pointer of the runtime-ID list, in order, to the database's
    /// attribute of that ID (null for -1). An ID that names no attribute logs
    /// "ReferenceResolver::resolveReferences() failed. Attribute expected,
    /// but was NULL" and answers false at once, later entries untouched.
    bool resolveRuntimeIDReferences(Database& database);

    std::size_t getPathReferenceCount() const { return m_pathReferences.size(); }
    std::size_t getRuntimeIDReferenceCount() const { return m_runtimeIDReferences.size(); }

private:
    /// A path is the span [offset, offset + length) of m_pathText: a load
    /// lists a path for every pointer of its file, and a string of its own
    /// for each cost an allocation to make and a free to drop, about as much
    /// as finding its target.
    struct PathReference {
        PointerAttribute* pointer;
        std::size_t offset;
        std::size_t length;
        /// The node record the path starts from; kFromRoot for a path from
        /// the root.
        std::size_t record;
    };
    static constexpr std::size_t kFromRoot = static_cast<std::size_t>(-1);
    /// The target of an entry of a node record: a node record is the node
    /// itself, found without a walk from the root over the nodes before it.
    Attribute* findFromRecord(const PathReference& reference, const std::wstring& path, std::wstring& token,
                              std::wstring& following) const;
    static void prefetchPointer(const PathReference& reference);
    struct RuntimeIDReference {
        PointerAttribute* pointer;
        int runtimeID;
    };

    std::vector<PathReference> m_pathReferences;
    std::wstring m_pathText;
    std::vector<Attribute*> m_nodeRecords;
    std::vector<RuntimeIDReference> m_runtimeIDReferences;
};

} // namespace db
