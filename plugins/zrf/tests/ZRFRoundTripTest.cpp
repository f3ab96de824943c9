// A keyed joint chain exported by the plug-in's exporter and imported into
// a new scene by its importer: the same names, parents, orients and key
// times, at a new scene's units and at others.

#include "plugins/zrf/tests/ZRFImportFixture.h"

#include "plugins/zrf/ZRFSceneImport.h"
#include "plugins/zrf/export/ZRFSceneExport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace zrfplugin::test {
namespace zrf_round_trip_test {

// Builds a three-joint chain in a scene, writes it out with exportFile, empties the scene and
// reads the same file back with importFile, then compares the result with the tables the chain was
// built from. The scene is the one thing both halves share, so it is renewed before the build and
// again before the import. Whatever matches at the end can only have travelled through the file.
// The run is repeated for each row of unit settings, and the expected numbers stay the same in
// each.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

class ZRFRoundTripTest : public ZRFImportFixture {
protected:
    // Creates a joint below the given parent, or without one when the handle is invalid, which is
    // how the caller asks for a root.
    KQX::XJoint joint(const std::wstring& name, const KQX::XObject& parent)
    {
        KQX::XJoint j(parent.IsValid() ? scene().CreateObject(KQX::XJoint::TypeID, parent)
                                       : scene().CreateObject(KQX::XJoint::TypeID));
        j.SetName(name);
        return j;
    }
};

struct UnitsCase {
    const char* name;
    int sceneAngularUnits; ///< -1: a new scene's own
    int linearUnits;       ///< export and import option; -1: the default
};

TEST_F(ZRFRoundTripTest, AKeyedChainComesBackWithItsNamesOrientsAndKeyTimes)
{
    const UnitsCase cases[] = {
        {"a new scene's settings", -1, -1},
        {"degrees shown, centimetres in the file", 0, 1},
    };
    const wchar_t* names[3] = {L"hip", L"knee", L"ankle"};
    // Degrees, one row per joint and one column per axis. The ankle's 5, 10, 15 differ on each
    // axis, so swapped axes would show.
    const float pre[3][3] = {{10, 0, 0}, {0, 20, 0}, {5, 10, 15}};
    const float post[3][3] = {{0, 0, 0}, {0, 0, 0}, {30, 0, 0}};
    for (const UnitsCase& row : cases) {
        SCOPED_TRACE(row.name);
        scene().New();
        KQX::XSceneSettings settings = scene().SceneSettings();
        if (row.sceneAngularUnits >= 0)
            settings.AngularUnits().SetEnumeration(row.sceneAngularUnits);
        settings.FrameRate().SetFloat(25.0f);
        settings.StartTime().SetFloat(0.0f);
        settings.EndTime().SetFloat(4.0f); // frames 0 to 100
        if (row.linearUnits >= 0) {
            // Export and import get the same linear unit, since the lengths are expected back
            // unchanged.
            KQX::XExportFile(CommandFixture::options(L"ExportFile")).LinearUnits().SetEnumeration(row.linearUnits);
            setOptions(-1, row.linearUnits, -1, false);
        }
        KQX::XJoint chain[3];
        for (int i = 0; i < 3; ++i) {
            chain[i] = joint(names[i], i == 0 ? KQX::XObject() : KQX::XObject(chain[i - 1]));
            chain[i].PreRotationX().SetFloat(pre[i][0] * kDegree);
            chain[i].PreRotationY().SetFloat(pre[i][1] * kDegree);
            chain[i].PreRotationZ().SetFloat(pre[i][2] * kDegree);
            // Only X is written here, while the check below reads three axes, so the Y and Z
            // columns of post have to stay 0.
            chain[i].PostRotationX().SetFloat(post[i][0] * kDegree);
            chain[i].TranslationY().SetFloat(i == 0 ? 1.0f : -0.5f);
        }
        // 4 units in 4 seconds: the hip's X equals the time in seconds, which lets one formula
        // check both below.
        chain[0].TranslationX().SetKeyframe(0.0f, 0.0f);
        chain[0].TranslationX().SetKeyframe(4.0f, 4.0f);
        const std::wstring path = folder() + L"chain.zrf";
        ASSERT_TRUE(zrfplugin::exportFile(scene(), path));

        scene().New();
        // The rate belongs to the scene just replaced, so it is set again to keep both sides at 25
        // frames a second.
        scene().SceneSettings().FrameRate().SetFloat(25.0f);
        ASSERT_TRUE(zrfplugin::importFile(scene(), path));

        KQX::XJoint back[3];
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(::testing::Message() << "joint " << i);
            back[i] = KQX::XJoint(named(names[i]));
            ASSERT_TRUE(back[i].IsValid());
            EXPECT_EQ(countNamed(names[i]), 1);
            EXPECT_EQ(back[i].Parent(), i == 0 ? scene().Origin() : KQX::XObject(back[i - 1]));
            const KQX::XAttribute preBack[3] = {back[i].PreRotationX(), back[i].PreRotationY(), back[i].PreRotationZ()};
            const KQX::XAttribute postBack[3] = {back[i].PostRotationX(), back[i].PostRotationY(),
                                                 back[i].PostRotationZ()};
            for (int axis = 0; axis < 3; ++axis) {
                // Attributes hold radians even in the row that shows degrees: the knee's 20 comes
                // back as about 0.349.
                EXPECT_NEAR(preBack[axis].Float(), pre[i][axis] * kDegree, 1e-5f) << "pre-rotation axis " << axis;
                EXPECT_NEAR(postBack[axis].Float(), post[i][axis] * kDegree, 1e-5f) << "post-rotation axis " << axis;
            }
        }
        // One key per sampled frame: 0, 0.04 ... 3.96 s; the hip 1 m a second.
        const KQX::XAnimation hipX = back[0].TranslationX().Animation();
        ASSERT_TRUE(hipX.IsValid());
        // Frame 100, at 4 s, gets no key: the last one is key 99 at 3.96 s. Key 50 lies at 2 s
        // with the value 2.
        ASSERT_EQ(hipX.KeyframeCount(), 100);
        for (int k : {0, 1, 50, 99}) {
            EXPECT_NEAR(hipX.Keyframe(k).InputValue(), 0.04f * k, 1e-5f) << "key " << k;
            EXPECT_NEAR(hipX.Keyframe(k).OutputValue(), 0.04f * k, 1e-4f) << "key " << k;
        }
    }
}

} // namespace zrf_round_trip_test
} // namespace zrfplugin::test
