#include "database/changes/NodeTypeIndex.h"

#include "database/nodes/Node.h"
#include "database/nodes/NodeDef.h"
#include "database/nodes/Registry.h"

#include <algorithm>

namespace db {

namespace {

/// How many entries ahead a pass reading the nodes themselves fetches the
/// next one: a list without noted definitions may hold thousands spread
/// over memory.
constexpr std::size_t kNodeFetchDistance = 8;

/// The definition of entry `i`: noted by the lister, else read from the node.
const AttributeDef* defAt(const NodeTypeIndex::NodeList& list, const NodeTypeIndex::DefList* defs, std::size_t i)
{
    if (defs)
        return (*defs)[i];
    if (i + kNodeFetchDistance < list.size())
        __builtin_prefetch(list[i + kNodeFetchDistance]);
    return &list[i]->getDef();
}

} // namespace

bool NodeTypeIndex::DefTypes::isOf(int typeID) const
{
    return std::find(typeIDs.begin(), typeIDs.end(), typeID) != typeIDs.end();
}

NodeTypeIndex::Section& NodeTypeIndex::section(Of of, const NodeList& list)
{
    Section& found = m_sections[static_cast<std::size_t>(of)];
    // The lists only grow between resets; a shorter one was replaced.
    if (list.size() < found.indexed || list.size() < found.scanned)
        found = Section();
    return found;
}

const NodeTypeIndex::DefTypes& NodeTypeIndex::typesOf(Section& section, const AttributeDef* def)
{
    for (const DefTypes& known : section.present)
        if (known.def == def)
            return known;
    DefTypes added;
    added.def = def;
    // Under its own type and every base type.
    const int typeID = def->asNode()->getTypeID();
    added.typeIDs.push_back(typeID);
    if (const std::vector<int>* bases = Registry::getInstance().getBaseNodeTypeIDs(typeID))
        added.typeIDs.insert(added.typeIDs.end(), bases->begin(), bases->end());
    section.present.push_back(std::move(added));
    return section.present.back();
}

const NodeTypeIndex::NodeByTypeMap& NodeTypeIndex::map(Of of, const NodeList& list, const DefList* defs)
{
    Section& current = section(of, list);
    // A list holds runs of a few types (a curve, then the joint it drives):
    // the lists of the last two definitions met are kept at hand, which
    // skips the look-ups for most nodes.
    struct Recent {
        const AttributeDef* def = nullptr;
        std::vector<NodeList*> lists;
    };
    Recent recent[2];
    std::size_t nextReplaced = 0;
    const std::size_t count = list.size();
    for (; current.indexed < count; ++current.indexed) {
        const AttributeDef* def = defAt(list, defs, current.indexed);
        Recent* hit = def == recent[0].def ? &recent[0] : def == recent[1].def ? &recent[1] : nullptr;
        if (!hit) {
            hit = &recent[nextReplaced];
            nextReplaced ^= 1;
            hit->def = def;
            hit->lists.clear();
            for (int typeID : typesOf(current, def).typeIDs)
                hit->lists.push_back(&current.byType[typeID]);
        }
        for (NodeList* nodes : hit->lists)
            nodes->push_back(list[current.indexed]);
    }
    return current.byType;
}

const NodeTypeIndex::NodeList& NodeTypeIndex::nodes(Of of, const NodeList& list, const DefList* defs, int typeID)
{
    static const NodeList s_none;
    const NodeByTypeMap& byType = map(of, list, defs);
    const auto it = byType.find(typeID);
    return it == byType.end() ? s_none : it->second;
}

bool NodeTypeIndex::hasType(Of of, const NodeList& list, const DefList* defs, int typeID)
{
    Section& current = section(of, list);
    // Runs of one definition are skipped whole; the two last met stand for
    // the turns of a curve and the node it drives.
    const AttributeDef* recent[2] = {nullptr, nullptr};
    for (const std::size_t count = list.size(); current.scanned < count; ++current.scanned) {
        const AttributeDef* def = defAt(list, defs, current.scanned);
        if (def == recent[0] || def == recent[1])
            continue;
        typesOf(current, def);
        recent[1] = recent[0];
        recent[0] = def;
    }
    return std::any_of(current.present.begin(), current.present.end(),
                       [typeID](const DefTypes& types) { return types.isOf(typeID); });
}

std::size_t NodeTypeIndex::find(Of of, const NodeList& list, const DefList* defs, int typeID, std::size_t from)
{
    const std::size_t count = list.size();
    // A type that is not present is answered without a step.
    if (!hasType(of, list, defs, typeID))
        return count;
    Section& current = section(of, list);
    const AttributeDef* lastDef = nullptr;
    bool lastIsOf = false;
    for (std::size_t i = from; i < count; ++i) {
        const AttributeDef* def = defAt(list, defs, i);
        if (def != lastDef) {
            lastDef = def;
            lastIsOf = typesOf(current, def).isOf(typeID);
        }
        if (lastIsOf)
            return i;
    }
    return count;
}

void NodeTypeIndex::reset() { m_sections.fill(Section()); }

} // namespace db
