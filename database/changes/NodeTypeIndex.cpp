#include "database/changes/NodeTypeIndex.h"

#include "database/nodes/Node.h"
#include "database/nodes/Registry.h"

namespace db {

namespace {

/// How many entries ahead the indexing fetches the next node: a playback
/// frame's set lists thousands spread over memory.
constexpr std::size_t kPrefetchDistance = 8;

} // namespace

const NodeTypeIndex::NodeByTypeMap& NodeTypeIndex::map(Of of, const NodeList& list)
{
    Section& section = m_sections[static_cast<std::size_t>(of)];
    // The lists only grow between resets; a shorter one was replaced.
    if (list.size() < section.indexed) {
        section.byType.clear();
        section.indexed = 0;
    }
    // A list holds runs of a few types (a curve, then the joint it drives):
    // the lists of the last two definitions met are kept at hand, which
    // skips the registry and map lookups for most nodes.
    struct Recent {
        const AttributeDef* def = nullptr;
        std::vector<NodeList*> lists;
    };
    Recent recent[2];
    std::size_t nextReplaced = 0;
    const std::size_t count = list.size();
    for (; section.indexed < count; ++section.indexed) {
        if (section.indexed + kPrefetchDistance < count)
            __builtin_prefetch(list[section.indexed + kPrefetchDistance]);
        Node* node = list[section.indexed];
        const AttributeDef* def = &node->getDef();
        Recent* hit = def == recent[0].def ? &recent[0] : def == recent[1].def ? &recent[1] : nullptr;
        if (!hit) {
            hit = &recent[nextReplaced];
            nextReplaced ^= 1;
            hit->def = def;
            hit->lists.clear();
            // Under its own type and every base type.
            const int typeID = node->getTypeID();
            hit->lists.push_back(&section.byType[typeID]);
            if (const std::vector<int>* bases = Registry::getInstance().getBaseNodeTypeIDs(typeID))
                for (int base : *bases)
                    hit->lists.push_back(&section.byType[base]);
        }
        for (NodeList* nodes : hit->lists)
            nodes->push_back(node);
    }
    return section.byType;
}

const NodeTypeIndex::NodeList& NodeTypeIndex::nodes(Of of, const NodeList& list, int typeID)
{
    static const NodeList s_none;
    const NodeByTypeMap& byType = map(of, list);
    const auto it = byType.find(typeID);
    return it == byType.end() ? s_none : it->second;
}

void NodeTypeIndex::reset()
{
    for (Section& section : m_sections) {
        section.byType.clear();
        section.indexed = 0;
    }
}

} // namespace db
