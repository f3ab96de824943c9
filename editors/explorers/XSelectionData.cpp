/*
 * Gathers the object and attribute paths of one object type and answers lookups by index or by
 * display name. Attribute names are held twice, as map keys that lead to the paths and in a list
 * that gives each name a position. Sorting reorders the list alone, so an index taken before the
 * sort may name another attribute after it. Object names are not stored but asked of the scene at
 * each call.
 */
#include "editors/explorers/XSelectionData.h"

#include "core/application/XScene.h"

#include <algorithm>

namespace KQXUI {

namespace {

// The sign is tested before the index is made unsigned: with 3 entries, 0 to 2 give text, while -1
// and 3 give the empty string.
template <typename List>
std::wstring entryAt(const List& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                                : std::wstring();
}

} // namespace

void XSelectionData::addObjectPath(const std::wstring& path)
{
    if (!path.empty())
        m_objectPaths.push_back(path);
}

void XSelectionData::addAttributePath(const std::wstring& path, const std::wstring& displayName)
{
    if (path.empty() || displayName.empty())
        return;
    // An existing entry is left as it is, so two objects sharing a display name give one listed
    // name with two paths.
    auto [found, isNew] = m_attributePaths.try_emplace(displayName);
    if (isNew)
        m_attributeNames.push_back(displayName);
    found->second.push_back(path);
}

void XSelectionData::sortAttributeNames() { std::sort(m_attributeNames.begin(), m_attributeNames.end()); }

std::wstring XSelectionData::getObjectPathAt(int index) const { return entryAt(m_objectPaths, index); }

std::wstring XSelectionData::getObjectNameAt(int index) const
{
    const std::wstring path = getObjectPathAt(index);
    if (path.empty() || !m_scene)
        return {};
    const KQX::XObject object = m_scene->Object(path);
    return object.IsValid() ? object.Name() : std::wstring();
}

std::wstring XSelectionData::getAttributeNameAt(int index) const { return entryAt(m_attributeNames, index); }

int XSelectionData::getAttributePathCount(const std::wstring& displayName) const
{
    const auto found = m_attributePaths.find(displayName);
    return found == m_attributePaths.end() ? 0 : static_cast<int>(found->second.size());
}

std::wstring XSelectionData::getAttributePathAt(const std::wstring& displayName, int index) const
{
    const auto found = m_attributePaths.find(displayName);
    return found == m_attributePaths.end() ? std::wstring() : entryAt(found->second, index);
}

std::wstring XSelectionData::getLabel() const
{
    switch (m_objectPaths.size()) {
    case 0:
        return {};
    case 1:
        return m_type + L": " + getObjectNameAt(0);
    default:
        return m_type + L": Multiple (" + std::to_wstring(m_objectPaths.size()) + L")";
    }
}

} // namespace KQXUI
