/*
 * Checks the settings object that holds the timeline's snapping switch: its default value, the
 * counting of its handles and the nodes it accepts. The fixture registers the definition, then
 * creates and initialises one object of that type, and the tests work from the handle to it.
 * Writes to the scene sit in a change block that closes at the end of its scope, before the result
 * is read.
 */
#include "editors/tests/EditorFixture.h"
#include "editors/timeline/XTimelineEditorSettings.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"

namespace TimelineEditorSettingsTest {

using KQXUI::XTimelineEditorSettings;

class TimelineEditorSettingsTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The type is registered before makeTimelineSettings asks the scene to create an object by
        // its TypeID.
        scene().CoreModule().Register(new KQXUI::XTimelineEditorSettingsDef);
        timeline = makeTimelineSettings();
    }
    XTimelineEditorSettings makeTimelineSettings()
    {
        KQX::XChangeBlock block(scene(), L"timeline settings");
        KQX::XObject object = scene().CreateObject(XTimelineEditorSettings::TypeID);
        object.Initialize();
        return XTimelineEditorSettings(object);
    }
    void setSnap(bool snap)
    {
        KQX::XChangeBlock block(scene(), L"snap");
        timeline.SnapToFrames().SetBoolean(snap);
    }

    XTimelineEditorSettings timeline;
};

TEST_F(TimelineEditorSettingsTest, ANewObjectAndAReinitialisedOneDoNotSnap)
{
    EXPECT_FALSE(timeline.SnapToFrames().Boolean());
    EXPECT_EQ(timeline.SnapToFrames().Name(), L"SnapToFrames");
    // Switched on first, so that the false read after Initialize shows a reset and not merely an
    // untouched default.
    setSnap(true);
    ASSERT_TRUE(timeline.SnapToFrames().Boolean());
    {
        KQX::XChangeBlock block(scene(), L"initialise");
        timeline.Initialize();
    }
    EXPECT_FALSE(timeline.SnapToFrames().Boolean());
}

TEST_F(TimelineEditorSettingsTest, HandlesAreCountedAndHoldTheDefinition)
{
    // The fixture's handle is the one live handle.
    const unsigned before = XTimelineEditorSettings::ObjectRefCount();
    // One live handle leaves the definition free to unregister; the second handle below turns the
    // same call to false until it goes out of scope.
    EXPECT_TRUE(XTimelineEditorSettings::Definition.CanUnregister());
    {
        const XTimelineEditorSettings copy(timeline);
        EXPECT_EQ(XTimelineEditorSettings::ObjectRefCount(), before + 1);
        EXPECT_TRUE(copy.Is(timeline));
        EXPECT_FALSE(XTimelineEditorSettings::Definition.CanUnregister());
    }
    EXPECT_EQ(XTimelineEditorSettings::ObjectRefCount(), before);
    {
        // An empty handle counts just like one bound to an object, so these two raise the count by
        // 2.
        const XTimelineEditorSettings empty;
        const XTimelineEditorSettings fromObject(scene().Object(XTimelineEditorSettings::TypeID));
        EXPECT_EQ(XTimelineEditorSettings::ObjectRefCount(), before + 2);
    }
    EXPECT_EQ(XTimelineEditorSettings::ObjectRefCount(), before);
    EXPECT_TRUE(XTimelineEditorSettings::Definition.CanUnregister());
}

TEST_F(TimelineEditorSettingsTest, OnlyTheTimelineSettingsNodeMakesAValidHandle)
{
    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    const struct {
        const char* what;
        XTimelineEditorSettings handle;
        bool valid;
    } cases[] = {
        {"timeline settings", timeline, true},
        {"attribute editor settings", XTimelineEditorSettings(settings), false},
        {"joint", XTimelineEditorSettings(joint), false},
        {"empty", XTimelineEditorSettings(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.handle.IsValid(), c.valid) << c.what;
    // An empty handle may still be asked for its attribute; the attribute it returns is itself not
    // valid.
    EXPECT_FALSE(XTimelineEditorSettings().SnapToFrames().IsValid());
    // The definition makes handles of its own class over the database's object.
    std::unique_ptr<KQX::XObject> made(
        XTimelineEditorSettings::Definition.CreateObject(scene(), timeline.ObjectID()));
    // Ends the test on null, because made is dereferenced below.
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<XTimelineEditorSettings*>(made.get()), nullptr);
    EXPECT_TRUE(made->IsValid());
}

} // namespace TimelineEditorSettingsTest
