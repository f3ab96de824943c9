#pragma once
/// \file
/// The started application with its command settings (so the "ImportFile"
/// options exist) and the scene definitions an import makes, plus helpers
/// that write a ZRF model to a file of the test's folder and import it.

#include "core/tests/CommandFixture.h"

#include "core/commands/XFileCommands.h"
#include "core/objects/XTransform.h"
#include "platform/zrf/ZRFModel.h"

#include <string>

namespace zrfplugin::test {

class ZRFImportFixture : public KQX::test::CommandFixture {
protected:
    void SetUp() override;

    /// The "ImportFile" settings object.
    KQX::XImportFile options() { return KQX::XImportFile(CommandFixture::options(L"ImportFile")); }
    /// Sets the import options in one change block (-1 keeps a value).
    void setOptions(int mode, int linearUnits, int angularUnits, bool characterize);
    /// Writes the model to `name` in the test's folder; its path.
    std::wstring save(const ZRF::XModel& model, const std::wstring& name = L"model.zrf");
    /// Saves and imports the model; the import's answer.
    bool import(const ZRF::XModel& model);
    /// The scene's object of that name (the first in listing order).
    KQX::XObject named(const std::wstring& name);
    /// Number of scene objects named `name`.
    int countNamed(const std::wstring& name);
};

/// A new node of the model of type `Node` named `name`.
template <class Node>
Node* addNode(ZRF::XModel& model, int kind, const std::string& name)
{
    auto* node = dynamic_cast<Node*>(model.CreateNode(kind));
    node->SetName(name);
    return node;
}

} // namespace zrfplugin::test
