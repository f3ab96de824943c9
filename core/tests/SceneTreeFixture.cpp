#include "core/tests/SceneTreeFixture.h"

#include "core/objects/XDependencyObjects.h"

namespace KQX::test {

void SceneTreeFixture::SetUp()
{
    SceneFixture::SetUp();
    scene().CoreModule().Register(new XAnimationDef);
}

void SceneTreeFixture::registerDefinitions(XDatabase& database)
{
    registerSceneDefinitions(database);
    database.CoreModule().Register(new XAnimationDef);
}

XObject SceneTreeFixture::make(const std::wstring& name, const std::wstring& type, const XObject& parent)
{
    return make(scene(), name, type, parent);
}

XObject SceneTreeFixture::make(XDatabase& database, const std::wstring& name, const std::wstring& type,
                               const XObject& parent)
{
    return XObject(makeNode(database, name, parent.getNode(), type));
}

std::vector<std::wstring> SceneTreeFixture::names(const KQutils::Vector<XObject>& objects)
{
    std::vector<std::wstring> out;
    for (const XObject& object : objects)
        out.push_back(object.Name());
    return out;
}

} // namespace KQX::test
