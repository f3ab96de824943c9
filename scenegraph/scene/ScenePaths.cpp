// sg::Scene::getPathNames: one full path for each way of reaching an
// attribute from the root. A node with instance parents has one path per
// parent path.

#include "scenegraph/scene/Scene.h"

#include <string>

namespace sg {

namespace {

/// A segment fits a buffer of this many characters, terminator included.
constexpr std::size_t kSegmentBuffer = 1024;

bool isSceneNode(const db::Attribute& attribute) { return attribute.isNodeType(sg::Node::Def); }

/// `name` with a backslash before each character that structures paths.
std::wstring escapeName(const std::wstring& name)
{
    std::wstring escaped;
    escaped.reserve(name.size());
    for (wchar_t c : name) {
        if (c == L'\'' || c == L'.' || c == L'[' || c == L'\\' || c == L']' || c == L'|')
            escaped += L'\\';
        escaped += c;
    }
    return escaped;
}

/// The attribute's own part of a path, relative to `parent` (null when it
/// has none): "|name" for a scene node, "[i]" for an array element,
/// ".name" for another member, nothing for a parentless attribute.
std::wstring segmentOf(const db::Attribute& attribute, const db::Attribute* parent)
{
    std::wstring segment;
    if (isSceneNode(attribute))
        segment = L"|" + escapeName(attribute.getName());
    else if (!parent)
        return segment;
    else if (parent->isAttributeArray())
        segment = L"[" + std::to_wstring(attribute.getIndex()) + L"]";
    else
        segment = L"." + escapeName(attribute.getName());
    if (segment.size() >= kSegmentBuffer)
        segment.resize(kSegmentBuffer - 1);
    return segment;
}

} // namespace

void Scene::getPathNames(db::Attribute* attribute, std::vector<std::wstring>& out) const
{
    if (!attribute || attribute == m_rootNodes)
        return;
    std::vector<db::Attribute*> parents;
    if (isSceneNode(*attribute)) {
        if (const sg::Node* node = dynamic_cast<const sg::Node*>(attribute))
            for (int i = 0; i < node->getParentCount(); ++i)
                parents.push_back(node->getParent(i));
    } else if (attribute->getParentNode()) {
        parents.push_back(attribute->getParentAttribute());
    }
    if (parents.empty()) {
        out.push_back(segmentOf(*attribute, nullptr));
        return;
    }
    const std::size_t first = out.size();
    for (db::Attribute* parent : parents)
        getPathNames(parent, out);
    const std::wstring segment = segmentOf(*attribute, parents.back());
    for (std::size_t i = first; i < out.size(); ++i)
        out[i] += segment;
}

} // namespace sg
