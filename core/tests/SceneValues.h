#pragma once
/// \file
/// Every value a scene holds, by attribute path, for tests that compare a
/// whole scene before and after edits, undo and redo.

#include <string>
#include <utility>
#include <vector>

namespace KQX {
class XScene;
}

namespace KQX::test {

class SceneValues {
public:
    /// Reads every leaf attribute of every node of the scene (computed ones
    /// brought up to date by the read); pointers as the paths they name.
    explicit SceneValues(XScene& scene);

    /// Empty when both hold the same attributes with the same values,
    /// numbers within `tolerance`; else the first attribute that differs,
    /// with both values.
    std::string firstDifference(const SceneValues& other, double tolerance) const;

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_values;
};

} // namespace KQX::test
