#pragma once
/// \file
/// db::NodeTypeIndex: the node lists of a change set by type. For each of
/// the set's node lists it answers whether a type (or a type derived from
/// it) is present, where the next node of a type is, and holds a map from
/// TypeID to the nodes of that type and of every type derived from it, in
/// list order. Everything is filled lazily: a question brings what it needs
/// up to date with the entries appended since the last question, so a set
/// never asked by type costs nothing. A set resets it wherever entries may
/// leave or be replaced in its lists (emptied, assigned, lists handed
/// over); between resets the lists only grow, which is what the lazy
/// filling relies on.
///
/// Each question takes the list and, when its lister noted them, the
/// definitions of its nodes in list order (`defs`, null otherwise). With
/// them the index never reads a node: a playback frame's set lists tens of
/// thousands of changed nodes spread over memory, and reading each one's
/// definition again cost a fifth of the frame.

#include "database/base/Forward.h"

#include <array>
#include <cstddef>
#include <map>
#include <vector>

namespace db {

class NodeTypeIndex {
public:
    using NodeList = std::vector<Node*>;
    /// The definition of each node of a NodeList, at the same place.
    using DefList = std::vector<const AttributeDef*>;
    using NodeByTypeMap = std::map<int, NodeList>;

    /// The node lists of a change set, one section each.
    enum class Of { Added, Removed, Reparented, Renamed, Changed, Count };

    /// The map of `list` (the set's list `of`), first brought up to date.
    const NodeByTypeMap& map(Of of, const NodeList& list, const DefList* defs);
    /// The nodes of `list` of type `typeID` (or derived); an empty list
    /// when there are none.
    const NodeList& nodes(Of of, const NodeList& list, const DefList* defs, int typeID);
    /// True when `list` holds a node of type `typeID` (or derived). Answered
    /// from the distinct definitions of the list, without the map: the
    /// question most observers ask of every commit.
    bool hasType(Of of, const NodeList& list, const DefList* defs, int typeID);
    /// The place of the first node at or after `from` of type `typeID` (or
    /// derived); list.size() when there is none. Stepping from node to node
    /// of a type stops where a caller's question is answered instead of
    /// listing every node of the type first.
    std::size_t find(Of of, const NodeList& list, const DefList* defs, int typeID, std::size_t from);
    /// Forgets everything: the next question rebuilds from the lists.
    void reset();

private:
    /// A definition met in a list and the types its nodes are listed under:
    /// its own and every base type.
    struct DefTypes {
        const AttributeDef* def = nullptr;
        std::vector<int> typeIDs;
        bool isOf(int typeID) const;
    };
    struct Section {
        NodeByTypeMap byType;
        /// The first `indexed` entries of the list are in the map.
        std::size_t indexed = 0;
        /// Every distinct definition of the entries looked at so far: those
        /// of the first `scanned` at least.
        std::vector<DefTypes> present;
        std::size_t scanned = 0;
    };
    /// The section of `of`, emptied first when `list` is shorter than what
    /// it holds (the list was replaced).
    Section& section(Of of, const NodeList& list);
    /// The entry of `present` for `def`, added when it is not there yet.
    static const DefTypes& typesOf(Section& section, const AttributeDef* def);

    std::array<Section, static_cast<std::size_t>(Of::Count)> m_sections;
};

} // namespace db
