#pragma once
/// \file
/// db::NodeTypeIndex: the node lists of a change set by type. For each of
/// the set's node lists it holds a map from TypeID to the nodes of that type
/// and of every type derived from it, in list order. It is filled lazily:
/// a question brings the asked list's map up to date with the entries
/// appended since the last question, so a set never asked by type costs
/// nothing. A set resets it wherever entries may leave or be replaced in
/// its lists (emptied, assigned, lists handed over); between resets the
/// lists only grow, which is what the lazy filling relies on.

#include "database/base/Forward.h"

#include <array>
#include <cstddef>
#include <map>
#include <vector>

namespace db {

class NodeTypeIndex {
public:
    using NodeList = std::vector<Node*>;
    using NodeByTypeMap = std::map<int, NodeList>;

    /// The node lists of a change set, one map each.
    enum class Of { Added, Removed, Reparented, Renamed, Changed, Count };

    /// The map of `list` (the set's list `of`), first brought up to date.
    const NodeByTypeMap& map(Of of, const NodeList& list);
    /// The nodes of `list` of type `typeID` (or derived); an empty list
    /// when there are none.
    const NodeList& nodes(Of of, const NodeList& list, int typeID);
    /// True when `list` holds a node of type `typeID` (or derived): what
    /// !nodes(of, list, typeID).empty() answers, from the types present in
    /// the list instead of a list of nodes per type. A playback tick's set
    /// lists tens of thousands of changed nodes, and observers mostly ask
    /// whether a type is among them at all: filling every type's list for
    /// that cost a fifth of the tick at 100 rigs.
    bool holds(Of of, const NodeList& list, int typeID);
    /// The position of the first node of type `typeID` (or derived) in
    /// `list` from `from` on and before `end`; `end` when there is none.
    /// Stepping through it visits the nodes nodes() lists, in its order.
    std::size_t nextOfType(const NodeList& list, std::size_t from, std::size_t end, int typeID);
    /// Forgets every map: the next question rebuilds from the lists.
    void reset();

private:
    struct Section {
        NodeByTypeMap byType;
        /// The first `indexed` entries of the list are in the map.
        std::size_t indexed = 0;
        /// The types (exact) of the first `typed` entries of the list.
        std::vector<int> types;
        std::size_t typed = 0;
    };
    /// True when a node of type `nodeType` counts as of type `typeID`:
    /// the same type or one it derives from, as the map files it.
    static bool isOfType(int nodeType, int typeID);

    /// The last definition nextOfType tested, against which type, and
    /// whether it matched: a list holds runs of nodes of one definition.
    const AttributeDef* m_testedDef = nullptr;
    int m_testedType = 0;
    bool m_testedMatches = false;
    std::array<Section, static_cast<std::size_t>(Of::Count)> m_sections;
};

} // namespace db
