#pragma once
/// \file
/// db::NodeSortByNameFunctor: orders nodes by name, comparing code unit by
/// code unit (case-sensitive, so "A" < "a" < "b").

#include "database/nodes/Node.h"

namespace db {

class NodeSortByNameFunctor {
public:
    /// True when a's name sorts before b's.
    bool operator()(const Node* a, const Node* b) const { return a->getName() < b->getName(); }
};

} // namespace db
