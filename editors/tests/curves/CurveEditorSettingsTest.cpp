// The curve editor's per-scene settings: the starting view, the handle
// count that guards unregistering, and which objects the handle accepts.
#include "editors/tests/curves/CurveEditorFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"

namespace CurveEditorSettingsTest {

using KQXUI::XCurveEditorSettings;
using KQXUI::XCurveEditorSettingsDef;

// The tests read the scene's settings object from two sides, through the handle curveSettings that
// the inherited set-up fills and through handles made from lookups in the scene. They add no
// set-up of their own. The count behind CanUnregister belongs to the static Definition, not to one
// handle, so the counting test depends on curveSettings being the sole live handle when it starts.
class CurveEditorSettingsTest : public KQXUI::test::CurveEditorFixture {};

TEST_F(CurveEditorSettingsTest, InitialisingWritesTheStartingView)
{
    // Every value away from its start, then initialised again.
    {
        KQX::XChangeBlock block(scene(), L"change");
        // Indices 8 to 15 are eight attributes, as many as the table below checks. The loop does
        // not tell float attributes from on/off ones, so each gets both writes.
        for (int index = 8; index <= 15; ++index)
            curveSettings.Attribute(index).SetFloat(3.0f).SetBoolean(true);
        curveSettings.Initialize();
    }
    // The name column catches accessors that are swapped: both tolerances start at 1 and both
    // snapping switches at 0, so the values alone would not show it.
    const struct {
        const char* what;
        KQX::XAttribute attribute;
        const wchar_t* name;
        float value;
    } cases[] = {
        {"horizontal start", curveSettings.HorizontalRangeStart(), L"HorizontalRangeStart", -5.0f},
        {"horizontal end", curveSettings.HorizontalRangeEnd(), L"HorizontalRangeEnd", 77.0f},
        {"horizontal snapping", curveSettings.HorizontalSnapping(), L"HorizontalSnapEnabled", 0.0f},
        {"horizontal tolerance", curveSettings.HorizontalSnapTolerance(), L"HorizontalSnapTolerance", 1.0f},
        {"vertical start", curveSettings.VerticalRangeStart(), L"VerticalRangeStart", -100.0f},
        {"vertical end", curveSettings.VerticalRangeEnd(), L"VerticalRangeEnd", 100.0f},
        {"vertical snapping", curveSettings.VerticalSnapping(), L"VerticalSnapEnabled", 0.0f},
        {"vertical tolerance", curveSettings.VerticalSnapTolerance(), L"VerticalSnapTolerance", 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.attribute.Name(), c.name) << c.what;
        EXPECT_EQ(c.attribute.Float(), c.value) << c.what;
    }
}

TEST_F(CurveEditorSettingsTest, UnregisteringWaitsUntilAtMostOneHandleLives)
{
    // The fixture's own handle is the one live handle.
    const XCurveEditorSettingsDef& definition = XCurveEditorSettings::Definition;
    EXPECT_TRUE(definition.CanUnregister());
    {
        const XCurveEditorSettings copy(curveSettings);
        // With the copy there are two live handles; the end of the block brings the count back to
        // one.
        EXPECT_FALSE(definition.CanUnregister());
    }
    EXPECT_TRUE(definition.CanUnregister());
    {
        // A handle converted from a looked-up object counts just as a copy does.
        const XCurveEditorSettings looked(scene().Object(XCurveEditorSettings::TypeID));
        EXPECT_FALSE(definition.CanUnregister());
    }
    EXPECT_TRUE(definition.CanUnregister());
}

TEST_F(CurveEditorSettingsTest, OnlyTheSettingsNodeMakesAValidHandle)
{
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    EXPECT_TRUE(XCurveEditorSettings(scene().Object(L"CurveEditorSettings")).IsValid());
    // A live object of another type is accepted by the constructor and gives an invalid handle.
    EXPECT_FALSE(XCurveEditorSettings(joint).IsValid());
    EXPECT_FALSE(XCurveEditorSettings().IsValid());
    EXPECT_FALSE(XCurveEditorSettings().HorizontalRangeStart().IsValid());
    EXPECT_EQ(scene().Object(L"CurveEditorSettings").ObjectType(), L"CurveEditorSettings");
}

} // namespace CurveEditorSettingsTest
