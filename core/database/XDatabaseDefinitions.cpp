// KQX::XDatabase: the registry of object definitions and translators.

#include "core/application/XApplication.h"
#include "core/database/XDatabase.h"
#include "core/objects/XObjectDef.h"
#include "core/objects/XTranslator.h"
#include "scenegraph/scene/Node.h"

#include <vector>

namespace KQX {

XObjectDef* XDatabase::ObjectDefinition(const std::wstring& typeName) const
{
    if (auto it = m_objectTypeDefinitions.find(typeName); it != m_objectTypeDefinitions.end())
        return it->second;
    if (auto it = m_nodeTypeDefinitions.find(typeName); it != m_nodeTypeDefinitions.end())
        return it->second;
    return nullptr;
}

namespace {

/// After `gone` left the look-up of `type`, another registered definition
/// of that type takes the entry: definitions of several plug-ins share a
/// type (every translator's is "Translator"), and unloading one of them
/// must not make the type unknown while the others stay registered.
template <class Lookup, class Registered>
void handOverEntry(Lookup& lookup, const std::wstring& type, const XObjectDef* gone, const Registered& registered,
                   const std::wstring& (XObjectDef::*typeOf)() const)
{
    for (const auto& entry : registered)
        if (entry.second != gone && (entry.second->*typeOf)() == type) {
            lookup.emplace(type, entry.second);
            return;
        }
}

} // namespace

void XDatabase::registerDefinition(XModule* module, XObjectDef* definition)
{
    if (!definition)
        return;
    const std::wstring& objectType = definition->ObjectType();
    if (!objectType.empty())
        m_objectTypeDefinitions.emplace(objectType, definition); // keeps the first
    const std::wstring& nodeType = definition->NodeType();
    if (!nodeType.empty() && nodeType != sg::Node::ClassID)
        m_nodeTypeDefinitions.emplace(nodeType, definition);
    m_moduleDefinitions.emplace(module, definition);
    if (!definition->IsTranslator())
        return;
    const std::wstring& extension = static_cast<XTranslatorDef*>(definition)->Extension();
    if (m_translators.count(extension)) {
        XApplication::Instance().LogError(L"A translator for the file extension \"%ls\" is already registered.You "
                                          L"must un-register it before trying to register another.",
                                          extension.c_str());
        return;
    }
    m_translators.emplace(extension, static_cast<XTranslatorDef*>(definition));
}

bool XDatabase::unregisterModule(XModule& module)
{
    std::vector<XObjectDef*> definitions;
    const auto range = m_moduleDefinitions.equal_range(&module);
    for (auto it = range.first; it != range.second; ++it)
        definitions.push_back(it->second);
    for (const XObjectDef* definition : definitions)
        if (!definition->CanUnregister())
            return false;
    for (XObjectDef* definition : definitions)
        unregisterDefinition(definition);
    // A definition that was never entered under an object type stays in the
    // module's list after unregisterDefinition; it is deleted all the same,
    // so no entry may keep pointing at it.
    m_moduleDefinitions.erase(&module);
    for (XObjectDef* definition : definitions)
        delete definition;
    return true;
}

bool XDatabase::unregisterDefinition(XObjectDef* definition)
{
    if (!definition)
        return false;
    if (definition->IsTranslator()) {
        const std::wstring& extension = static_cast<XTranslatorDef*>(definition)->Extension();
        const auto it = m_translators.find(extension);
        if (it == m_translators.end())
            XApplication::Instance().LogError(
                L"Cannot unregister a translator for extension \"%ls\" that is not registered", extension.c_str());
        else if (it->second == definition)
            m_translators.erase(it);
    }
    if (auto it = m_nodeTypeDefinitions.find(definition->NodeType());
        it != m_nodeTypeDefinitions.end() && it->second == definition) {
        m_nodeTypeDefinitions.erase(it);
        if (definition->NodeType() != sg::Node::ClassID)
            handOverEntry(m_nodeTypeDefinitions, definition->NodeType(), definition, m_moduleDefinitions,
                          &XObjectDef::NodeType);
    }
    // Only the entry of this very definition goes: a refused duplicate that
    // is unloaded must not take the first definition's entry with it.
    const auto objectEntry = m_objectTypeDefinitions.find(definition->ObjectType());
    if (objectEntry == m_objectTypeDefinitions.end())
        return false;
    if (objectEntry->second == definition) {
        m_objectTypeDefinitions.erase(objectEntry);
        handOverEntry(m_objectTypeDefinitions, definition->ObjectType(), definition, m_moduleDefinitions,
                      &XObjectDef::ObjectType);
    }
    const auto range = m_moduleDefinitions.equal_range(definition->Module());
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == definition) {
            m_moduleDefinitions.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace KQX
