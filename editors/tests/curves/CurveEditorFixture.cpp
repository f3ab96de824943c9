/*
 * Puts a curve editor settings object into the editors' test scene and keys attributes from frames
 * and display values, converting both to internal units first. curveSettings refers to the object
 * made last, so replacing the scene calls for making it again.
 */
#include "editors/tests/curves/CurveEditorFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"

namespace KQXUI::test {

void CurveEditorFixture::SetUp()
{
    EditorFixture::SetUp();
    // Registered before makeCurveSettings, which creates the object by this type's ID.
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
    // The inner scope has closed the change block by now, so the creation is cleared too and
    // doesn't count in undoSteps.
    scene().SceneGraph()->clearUndoHistory();
}

void CurveEditorFixture::newCurveScene()
{
    newScene();
    makeCurveSettings();
}

float CurveEditorFixture::internalValue(const KQX::XAttribute& attribute, float display)
{
    // Converts in place: the by-value parameter is overwritten and returned, leaving the caller's
    // number alone.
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
    // Open until the return, so the new curve and its keys belong to one change.
    KQX::XChangeBlock block(scene(), L"animate " + name);
    KQX::XAttribute attribute = object.Attribute(name);
    KQX::XAnimation animation = attribute.CreateAnimation();
    for (const auto& [frame, value] : keys)
        animation.SetKeyframe(internalTime(frame), internalValue(attribute, value), interpolation);
    return animation;
}

int CurveEditorFixture::undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }

} // namespace KQXUI::test
