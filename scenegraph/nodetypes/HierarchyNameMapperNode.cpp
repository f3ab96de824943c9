/*
 * Maps each scene name to its position in the run-time name list. compute first indexes the
 * run-time names in a hash map, then looks up each scene name, so the work grows with the sum of
 * the list lengths, not their product.
 */
#include "scenegraph/nodetypes/HierarchyNameMapperNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

#include <unordered_map>

namespace sg {

HierarchyNameMapperNode::HierarchyNameMapperNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool HierarchyNameMapperNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitHierarchyNameMapperNode(this); }
bool HierarchyNameMapperNode::sgPostAccept(SceneVisitor& visitor)
{
    return visitor.postVisitHierarchyNameMapperNode(this);
}

void HierarchyNameMapperNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::IntArrayAttribute* output = option<IndexOffsetOutput>();
    if (attribute != output)
        return;
    // The first position of each run-time name, looked up once per scene name.
    std::unordered_map<std::wstring, int> firstIndex;
    const std::vector<std::wstring>& runtime = option<RTHierarchyNamesInput>()->getValue();
    // Walking backwards lets the earliest duplicate write last and win: for a, b, a the entry for
    // a is first 2, then 0.
    for (size_t j = runtime.size(); j-- > 0;)
        firstIndex[runtime[j]] = int(j);
    const std::vector<std::wstring>& names = option<HierarchyNamesInput>()->getValue();
    // Sized to the scene names and prefilled, so a failed lookup needs no branch of its own.
    std::vector<int> indices(names.size(), -1);
    for (size_t i = 0; i < names.size(); ++i)
        if (const auto found = firstIndex.find(names[i]); found != firstIndex.end())
            indices[i] = found->second;
    output->setValue(indices);
}

} // namespace sg
