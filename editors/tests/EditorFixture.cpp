#include "editors/tests/EditorFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"
#include "core/objects/XSelection.h"
#include "platform/kqutils/StringUtils.h"

namespace KQXUI::test {

std::vector<std::wstring> CachesProbe::recordSummary() const
{
    std::vector<std::wstring> summary;
    for (const XObjectCacheRecord& record : ObjectRecords())
        summary.push_back(record.objectType + L" x" + std::to_wstring(record.objects.size()));
    return summary;
}

std::vector<std::wstring> CachesProbe::objectNames() const
{
    std::vector<std::wstring> names;
    for (const KQX::XObject& object : AllObjects())
        names.push_back(object.Name());
    return names;
}

void EditorFixture::SetUp()
{
    CommandFixture::SetUp();
    registerRigDefinitions();
    scene().CoreModule().Register(new XAttributeEditorSettingsDef);
    makeSettings();
}

void EditorFixture::makeSettings()
{
    {
        KQX::XChangeBlock block(scene(), L"editor settings");
        KQX::XObject object = scene().CreateObject(XAttributeEditorSettings::TypeID);
        object.Initialize();
        object.SetName(XAttributeEditorSettings::TypeID, true);
        settings = object;
    }
    scene().SceneGraph()->clearUndoHistory();
}

void EditorFixture::newScene()
{
    scene().New();
    makeSettings();
}

KQX::XObject EditorFixture::make(const std::wstring& type, const std::wstring& name, const KQX::XObject& parent)
{
    KQX::XChangeBlock block(scene(), L"make " + name);
    KQX::XObject object = parent.IsValid() ? scene().CreateObject(type, parent) : scene().CreateObject(type);
    object.SetName(name, true);
    return object;
}

void EditorFixture::select(std::initializer_list<KQX::XObject> objects)
{
    scene().Selection().Select(KQutils::Vector<KQX::XObject>(objects));
}

void EditorFixture::setDisplayMode(int mode)
{
    KQX::XChangeBlock block(scene(), L"display mode");
    settings.DisplayMode().SetEnumeration(mode);
}

void EditorFixture::runLua(const std::wstring& text)
{
    std::wstring error;
    ASSERT_EQ(lua->DoString(text, &error), 0) << KQutils::wstringToString(error);
}

} // namespace KQXUI::test
