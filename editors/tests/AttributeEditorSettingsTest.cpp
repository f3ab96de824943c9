/*
 * Checks the attribute editor's settings object through the handle that the fixture keeps in
 * `settings`: its display mode after initialising, which objects make a valid handle, when its
 * definition may be unregistered, and how the attribute caches find it. Each test starts from the
 * one settings object made by the fixture's SetUp. The unregistering test depends on how many
 * handles are alive, so the inner scopes are part of what it checks.
 */
#include "editors/tests/EditorFixture.h"

#include "core/application/XApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"

namespace AttributeEditorSettingsTest {

using KQXUI::XAttributeEditorSettings;
using KQXUI::XAttributeEditorSettingsDef;

class AttributeEditorSettingsTest : public KQXUI::test::EditorFixture {};

TEST_F(AttributeEditorSettingsTest, InitialisingShowsTheSelection)
{
    // Moves the mode away from its starting value, so that the ActiveSelection read after
    // Initialize cannot be a value that was never changed.
    setDisplayMode(XAttributeEditorSettings::ActiveCommand);
    ASSERT_EQ(settings.DisplayMode().Enumeration(), 2);
    {
        KQX::XChangeBlock block(scene(), L"initialise");
        settings.Initialize();
    }
    EXPECT_EQ(settings.DisplayMode().Enumeration(), XAttributeEditorSettings::ActiveSelection);
    EXPECT_EQ(settings.DisplayMode().EnumerationString(), L"ActiveSelection");

    // A new object made by its definition starts the same way.
    KQX::XObject fresh;
    {
        KQX::XChangeBlock block(scene(), L"second");
        fresh = scene().CreateObject(XAttributeEditorSettings::TypeID);
        fresh.Initialize();
    }
    EXPECT_EQ(XAttributeEditorSettings(fresh).DisplayMode().Enumeration(), 0);
}

TEST_F(AttributeEditorSettingsTest, UnregisteringWaitsUntilAtMostOneHandleLives)
{
    // The fixture's own handle is the one live handle.
    const XAttributeEditorSettingsDef& definition = XAttributeEditorSettings::Definition;
    EXPECT_TRUE(definition.CanUnregister());
    {
        const XAttributeEditorSettings copy(settings);
        EXPECT_FALSE(definition.CanUnregister());
    }
    EXPECT_TRUE(definition.CanUnregister());
    {
        // An empty handle counts too: the answer depends on the handles alive, not on the objects
        // they refer to.
        const XAttributeEditorSettings empty;
        EXPECT_FALSE(definition.CanUnregister());
    }
    {
        const XAttributeEditorSettings fromObject(scene().Object(XAttributeEditorSettings::TypeID));
        EXPECT_FALSE(definition.CanUnregister());
    }
    EXPECT_TRUE(definition.CanUnregister());
}

TEST_F(AttributeEditorSettingsTest, OnlyTheSettingsNodeMakesAValidHandle)
{
    // The joint is a valid object of another type, so its row shows that existing is not enough
    // for a valid handle.
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    const struct {
        const char* what;
        XAttributeEditorSettings handle;
        bool valid;
    } cases[] = {
        {"settings object", XAttributeEditorSettings(scene().Object(L"AttributeEditorSettings")), true},
        {"joint", XAttributeEditorSettings(joint), false},
        {"empty", XAttributeEditorSettings(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.handle.IsValid(), c.valid) << c.what;
    EXPECT_FALSE(XAttributeEditorSettings().DisplayMode().IsValid());
}

TEST_F(AttributeEditorSettingsTest, TheControlReadsTheActiveScenesObject)
{
    KQXUI::test::CachesProbe caches(scene());
    EXPECT_TRUE(caches.EditorSettings().Is(settings));

    // Without the object the settings are empty and nothing is cached.
    {
        KQX::XChangeBlock block(scene(), L"delete");
        settings.Delete();
    }
    // Something is selected so that load() has an object it could cache; the empty lists then come
    // from the missing settings and not from an empty selection.
    select({make(KQX::XJoint::TypeID, L"joint")});
    EXPECT_FALSE(caches.EditorSettings().IsValid());
    caches.load();
    EXPECT_TRUE(caches.AllObjects().empty());
    EXPECT_TRUE(caches.AttributeSources().empty());
}

} // namespace AttributeEditorSettingsTest
