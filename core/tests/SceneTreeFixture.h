#pragma once
/// \file
/// Test set-up for the hierarchy operations: a new scene with its fixed
/// objects and the definitions of the typed classes the tests meet, and
/// helpers that build small trees.

#include "core/tests/CoreTestSupport.h"

#include <string>
#include <vector>

namespace KQX::test {

class SceneTreeFixture : public SceneFixture {
protected:
    void SetUp() override;

    /// The scene definitions and the animation's.
    static void registerDefinitions(XDatabase& database);
    /// A node of type `type` named `name` under `parent` (top level for an
    /// empty handle) in `database` (the active scene by default).
    XObject make(const std::wstring& name, const std::wstring& type = L"Transform", const XObject& parent = XObject());
    XObject make(XDatabase& database, const std::wstring& name, const std::wstring& type, const XObject& parent);
    /// The names of the objects, in order.
    static std::vector<std::wstring> names(const KQutils::Vector<XObject>& objects);
};

} // namespace KQX::test
