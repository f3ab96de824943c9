#include "editors/tests/curves/CurveEditorFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace KQXUI::test {

void CurveEditorFixture::SetUp()
{
    EditorFixture::SetUp();
    scene().CoreModule().Register(new XCurveEditorSettingsDef);
    makeCurveSettings();
}

void CurveEditorFixture::makeCurveSettings()
{
    {
        KQX::XChangeBlock block(scene(), L"curve editor settings");
        KQX::XObject object = scene().CreateObject(XCurveEditorSettings::TypeID);
        object.Initialize();
        object.SetName(XCurveEditorSettings::TypeID, true);
        curveSettings = object;
    }
    scene().SceneGraph()->clearUndoHistory();
}

void CurveEditorFixture::newCurveScene()
{
    newScene();
    makeCurveSettings();
}

float CurveEditorFixture::internalValue(const KQX::XAttribute& attribute, float display)
{
    scene().ConvertUnits(attribute.Units(), KQX::ToInternalUnits, display);
    return display;
}

float CurveEditorFixture::internalTime(float frame)
{
    scene().ConvertUnits(sg::UnitTime, KQX::ToInternalUnits, frame);
    return frame;
}

KQX::XAnimation CurveEditorFixture::animate(const KQX::XObject& object, const std::wstring& name,
                                            const std::vector<std::pair<float, float>>& keys, int interpolation)
{
    KQX::XChangeBlock block(scene(), L"animate " + name);
    KQX::XAttribute attribute = object.Attribute(name);
    KQX::XAnimation animation = attribute.CreateAnimation();
    for (const auto& [frame, value] : keys)
        animation.SetKeyframe(internalTime(frame), internalValue(attribute, value), interpolation);
    return animation;
}

int CurveEditorFixture::undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }

void CurveEditorFixture::saveAndOpen(const std::wstring& fileName) { openScene(saveScene(fileName)); }

std::wstring CurveEditorFixture::saveScene(const std::wstring& fileName)
{
    const std::wstring file = KQutils::stringToWstring(testing::TempDir()) + fileName;
    db::FileOutputStream stream(file, static_cast<db::FileOpenMode>(0), static_cast<db::OutputStreamEncoding>(1));
    db::SaverXML saver(stream, 0);
    EXPECT_TRUE(saver.save(scene().SceneGraph()));
    EXPECT_TRUE(stream.close());
    return file;
}

void CurveEditorFixture::openScene(const std::wstring& file)
{
    {
        KQX::XChangeBlock block(scene(), L"load");
        scene().SceneGraph()->Clear();
        db::FileInputStream stream(file, static_cast<db::FileOpenMode>(0));
        db::LoaderXML loader(stream, 0, nullptr);
        EXPECT_TRUE(loader.load(scene().SceneGraph()));
    }
    scene().Open();
    std::filesystem::remove(std::filesystem::path(file));
}

} // namespace KQXUI::test
