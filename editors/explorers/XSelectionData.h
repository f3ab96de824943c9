#pragma once
/// \file
/// KQXUI::XSelectionData: what the attribute explorer knows of the selected
/// objects of one type: their paths in selection order, and the animatable,
/// visible attributes they have, by display name, each with the paths of
/// that attribute on the objects that have it. The curve editor's explorer
/// reads it to find the attribute paths behind a tree item.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KQX {
class XScene;
}

namespace KQXUI {

class XSelectionData {
public:
    /// Records of `type` from `scene` (not owned; may be null).
    XSelectionData(KQX::XScene* scene, std::wstring type) : m_scene(scene), m_type(std::move(type)) {}
    virtual ~XSelectionData() = default;

    /// Appends a non-empty path.
    void addObjectPath(const std::wstring& path);
    /// Appends the path under the display name, the name listed the first
    /// time it is seen; nothing when either is empty.
    void addAttributePath(const std::wstring& path, const std::wstring& displayName);
    /// Puts the attribute names in ascending order.
    void sortAttributeNames();

    KQX::XScene* Scene() const { return m_scene; }
    int getObjectCount() const { return static_cast<int>(m_objectPaths.size()); }
    /// The path at `index`; empty out of range.
    std::wstring getObjectPathAt(int index) const;
    /// The name of the object at the path at `index` in the scene; empty out
    /// of range or when the scene has no such object.
    std::wstring getObjectNameAt(int index) const;
    const std::wstring& getObjectType() const { return m_type; }

    int getAttributeNameCount() const { return static_cast<int>(m_attributeNames.size()); }
    /// The name at `index`; empty out of range.
    std::wstring getAttributeNameAt(int index) const;
    /// The number of paths under the display name; 0 for an unknown name.
    int getAttributePathCount(const std::wstring& displayName) const;
    /// The path at `index` under the display name; empty when there is none.
    std::wstring getAttributePathAt(const std::wstring& displayName, int index) const;

    /// The label of the type's item: "Type: name" for one object, "Type:
    /// Multiple (n)" for n > 1, empty for none.
    std::wstring getLabel() const;

private:
    KQX::XScene* m_scene;
    std::wstring m_type;
    std::vector<std::wstring> m_objectPaths;
    std::vector<std::wstring> m_attributeNames;
    std::map<std::wstring, std::vector<std::wstring>> m_attributePaths;
};

} // namespace KQXUI
