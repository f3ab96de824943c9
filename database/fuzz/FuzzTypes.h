#pragma once
/// \file
/// What the fuzz targets load into: node types with a member of every value
/// family, registered with the registry for the lifetime of a FuzzTypes,
/// and a database with a top-level node container.
///
/// - "fuzz::Scene": Weight (int), Label (string), Ratio (float), Precise
///   (double), Enabled (bool), Mode (enum), Offset (Vector3), Frame
///   (Matrix34), Turn (quaternion), a list of each of these, Settings (a
///   compound of Level int and Tag string), Keys (an attribute array of
///   such compounds), Pivot (an embedded node with a Count int), Children
///   (a node container), Focus (a pointer) and Marks (a pointer array);
/// - "fuzz::Item": Count (int) and Title (string), for the containers.

#include "database/changes/Database.h"
#include "database/nodes/NodeDef.h"

#include <memory>
#include <string>
#include <utility>

namespace db::fuzz {

/// A node type of the "fuzz" namespace; registered by FuzzTypes.
class FuzzNodeDef : public NodeDef {
public:
    explicit FuzzNodeDef(std::wstring classID);
    ~FuzzNodeDef() override;
    FuzzNodeDef(const FuzzNodeDef&) = delete;
    FuzzNodeDef& operator=(const FuzzNodeDef&) = delete;

    /// Enters the definition in the registry (after its members are added).
    void registerDef();

    int getTypeID() const override { return m_typeID; }
    const std::wstring& getNamespaceID() const override;
    const std::wstring& getClassID() const override { return m_classID; }
    NodeDef* getSuperClass() const override { return &Node::Def; }
    bool isAbstract() const override { return false; }
    using CompoundAttributeDef::addAttributeDef;

private:
    std::wstring m_classID;
    int m_typeID;
    bool m_registered = false;
};

/// The two registered node types; one set per process at a time.
class FuzzTypes {
public:
    FuzzTypes();
    FuzzTypes(const FuzzTypes&) = delete;
    FuzzTypes& operator=(const FuzzTypes&) = delete;

    FuzzNodeDef scene{L"Scene"};
    FuzzNodeDef item{L"Item"};
};

/// The database definition: one node container "Nodes" for top-level nodes.
class FuzzDatabaseDef : public DatabaseDef {
public:
    FuzzDatabaseDef();
};

/// A database holding one "fuzz::Scene" named "Target" with content in
/// most members (so that a load has something to replace), committed and
/// with an empty undo history and no undo limit.
class FuzzDatabase : public Database {
public:
    /// Whether the set-up's commit writes its undo item (then cleared) or
    /// none; the two databases agree but in their revision (LoadChecksTest).
    enum class SetUpUndo { Recorded, Skipped };

    FuzzDatabase(FuzzDatabaseDef& def, FuzzTypes& types, SetUpUndo setUpUndo = SetUpUndo::Skipped);

    /// The scene the loads go into.
    Node& target() { return *m_target; }

    /// Database::cancel(), noted: a load opens its change block only once
    /// the input passed the checks that need no change, and a refused load
    /// cancels the block it opened.
    void cancel() override;
    /// True when a block was cancelled since the last call; clears the note.
    bool takeCancelled() { return std::exchange(m_cancelled, false); }

private:
    Node* m_target = nullptr;
    bool m_cancelled = false;
};

} // namespace db::fuzz
