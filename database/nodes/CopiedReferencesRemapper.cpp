/*
 * Redirects pointers inside a copied subtree, one attribute per visit, by turning the target's
 * place below the source root into a path and resolving that path below the copy's root.
 */
#include "database/nodes/CopiedReferencesRemapper.h"

#include "database/attributes/PointerAttribute.h"

#include <string>

namespace db {

CopiedReferencesRemapper::CopiedReferencesRemapper(Attribute* source, Attribute* copy)
    : Visitor(0), m_source(source), m_copy(copy)
{
}

bool CopiedReferencesRemapper::visitAttributeEnter(Attribute* a)
{
    PointerAttribute* pointer = a ? a->asPointer() : nullptr;
    if (!pointer || !m_source || !m_copy)
        return true;
    Attribute* target = pointer->getValue();
    if (!target)
        return true;
    if (target == m_source) {
        pointer->setValue(m_copy);
        return true;
    }
    if (!target->isDescendantOf(m_source))
        return true;
    // The path lookup finds only what the copy already holds, so its members must be in place
    // before the walk.
    std::wstring path;
    target->toDatabasePath(path, m_source, false);
    pointer->setValue(m_copy->attributeFromDatabasePath(path, false));
    return true;
}

} // namespace db
