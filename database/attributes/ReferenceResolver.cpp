#include "database/attributes/ReferenceResolver.h"

#include "database/attributes/ChangeGate.h"
#include "database/base/Log.h"
#include "database/attributes/PointerAttribute.h"

namespace db {

ReferenceResolver::ReferenceResolver() = default;

ReferenceResolver::~ReferenceResolver() = default;

void ReferenceResolver::addUnresolvedReference(PointerAttribute* pointer, int runtimeID)
{
    m_runtimeIDReferences.push_back({pointer, runtimeID});
}

void ReferenceResolver::addUnresolvedReference(PointerAttribute* pointer, std::wstring_view path)
{
    m_pathReferences.push_back({pointer, m_pathText.size(), path.size()});
    m_pathText.append(path);
}

bool ReferenceResolver::resolvePathReferences(Attribute* root)
{
    bool ok = true;
    // One text whose capacity serves every path.
    std::wstring path;
    for (const PathReference& reference : m_pathReferences) {
        path.assign(m_pathText, reference.offset, reference.length);
        Attribute* target = root && !path.empty() ? root->attributeFromDatabasePath(path, true) : nullptr;
        if (reference.pointer)
            reference.pointer->setValue(target);
        if (!path.empty() && !target) {
            logError(L"ReferenceResolver::resolvePathReferences() failed. Attribute expected, but was NULL. Path: '%s'",
                     path.c_str());
            ok = false;
        }
    }
    return ok;
}

bool ReferenceResolver::resolveRuntimeIDReferences(Database& database)
{
    for (const RuntimeIDReference& reference : m_runtimeIDReferences) {
        Attribute* target = reference.runtimeID == -1 ? nullptr : changegate::lookupAttribute(database, reference.runtimeID);
        if (reference.runtimeID != -1 && !target) {
            logError(L"ReferenceResolver::resolveReferences() failed. Attribute expected, but was NULL");
            return false;
        }
        if (reference.pointer)
            reference.pointer->setValue(target);
    }
    return true;
}

} // namespace db
