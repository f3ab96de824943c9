#pragma once
/// \file
/// Test set-up for the hierarchy operations: the active scene with the
/// definitions of the typed classes the tests meet, and helpers that build
/// small trees and a scene's fixed objects.

#include "core/tests/CoreTestSupport.h"

#include <string>
#include <vector>

namespace KQX::test {

class SceneTreeFixture : public CoreFixture {
protected:
    void SetUp() override;

    /// Registers the definitions of transforms, joints, physics joints,
    /// characters, primitives, cameras, grids, animations, groups, the
    /// selection and the scene settings with `database`.
    static void registerDefinitions(XDatabase& database);
    /// A node of type `type` named `name` under `parent` (top level for an
    /// empty handle) in `database` (the active scene by default).
    XObject make(const std::wstring& name, const std::wstring& type = L"Transform", const XObject& parent = XObject());
    XObject make(XDatabase& database, const std::wstring& name, const std::wstring& type, const XObject& parent);
    /// The fixed objects a new scene holds: the origin "Scene" with the four
    /// system cameras and the grid under it, the selection, the three root
    /// groups and the scene settings. Answers the origin.
    XObject makeFixedObjects(XScene& scene);
    /// The names of the objects, in order.
    static std::vector<std::wstring> names(const KQutils::Vector<XObject>& objects);
};

} // namespace KQX::test
