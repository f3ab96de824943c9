/*
 * Prepares a scene for the editor tests and offers short ways to change it. SetUp extends the
 * command fixture with the rig definitions and the settings definition, then makes the settings
 * object; newScene makes that object again for the emptied scene. Saving and opening go through a
 * temporary file. Opening does not reassign `settings`, whereas newScene does.
 */
#include "editors/tests/EditorFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"
#include "core/objects/XSelection.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace KQXUI::test {

std::vector<std::wstring> CachesProbe::recordSummary() const
{
    std::vector<std::wstring> summary;
    // One entry for each record, in record order, so a type that has two records appears twice.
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
    // Must come before makeSettings, which creates an object of this type by its TypeID.
    scene().CoreModule().Register(new XAttributeEditorSettingsDef);
    makeSettings();
}

void EditorFixture::makeSettings()
{
    {
        KQX::XChangeBlock block(scene(), L"editor settings");
        KQX::XObject object = scene().CreateObject(XAttributeEditorSettings::TypeID);
        object.Initialize();
        // Named after its type, because the tests look the object up in the scene by that name.
        object.SetName(XAttributeEditorSettings::TypeID, true);
        settings = object;
    }
    // Runs after the block has closed, when the creation is already in the history. Otherwise an
    // Undo in a test could take the settings object away.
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
    // ASSERT_EQ leaves only this function, so on a Lua error the calling test is marked as failed
    // but runs on.
    ASSERT_EQ(lua->DoString(text, &error), 0) << KQutils::wstringToString(error);
}

void EditorFixture::saveAndOpen(const std::wstring& fileName) { openScene(saveScene(fileName)); }

std::wstring EditorFixture::saveScene(const std::wstring& fileName)
{
    const std::wstring file = KQutils::stringToWstring(testing::TempDir()) + fileName;
    db::FileOutputStream stream(file, static_cast<db::FileOpenMode>(0), static_cast<db::OutputStreamEncoding>(1));
    db::SaverXML saver(stream, 0);
    EXPECT_TRUE(saver.save(scene().SceneGraph()));
    // Closed explicitly, so that the file is complete before its path is handed on and an error on
    // closing fails the test.
    EXPECT_TRUE(stream.close());
    return file;
}

void EditorFixture::openScene(const std::wstring& file)
{
    {
        // Clearing and loading share one block. The scope ends it and destroys the stream before
        // Open runs and the file is removed.
        KQX::XChangeBlock block(scene(), L"load");
        scene().SceneGraph()->Clear();
        db::FileInputStream stream(file, static_cast<db::FileOpenMode>(0));
        db::LoaderXML loader(stream, 0, nullptr);
        EXPECT_TRUE(loader.load(scene().SceneGraph()));
    }
    scene().Open();
    // The file serves for one opening; a second call needs a new saveScene.
    std::filesystem::remove(std::filesystem::path(file));
}

} // namespace KQXUI::test
