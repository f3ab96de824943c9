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
    /// Forgets every map: the next question rebuilds from the lists.
    void reset();

private:
    struct Section {
        NodeByTypeMap byType;
        /// The first `indexed` entries of the list are in the map.
        std::size_t indexed = 0;
    };
    std::array<Section, static_cast<std::size_t>(Of::Count)> m_sections;
};

} // namespace db
