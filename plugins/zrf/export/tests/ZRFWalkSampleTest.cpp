// The sample walk.zrf that ships in the program's asset folder is the
// export of a small keyed walking rig. The test builds the rig, exports it
// and compares the export with the shipped file; with the environment
// variable KALVORA_WRITE_WALK_SAMPLE set it writes the shipped file anew.

#include "core/tests/CommandFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/zrf/ZRFModel.h"
#include "plugins/zrf/export/ZRFSceneExport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace KQX::test {
namespace zrf_walk_sample_test {

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
// Set as the rotation interpolation of every joint of the rig, whose swings are curves on the z
// angle alone.
constexpr int kEuler = 1;

// joint() makes the parts, animateSwing() puts a curve on one of them, and buildWalkingRig() uses
// both to set up the whole scene, leaving only the export to the test.
class ZRFWalkSampleTest : public CommandFixture {
protected:
    XJoint joint(const std::wstring& name, const XObject& parent, float x, float y, float z)
    {
        // An invalid parent makes a top-level joint; only the hips are made that way. For the
        // others the position is relative to the parent.
        XJoint j(parent.IsValid() ? scene().CreateObject(XJoint::TypeID, parent) : scene().CreateObject(XJoint::TypeID));
        j.SetName(name);
        j.RotationInterpolation().SetEnumeration(kEuler);
        j.SetTranslation(x, y, z);
        return j;
    }
    /// Drives the joint's rotation about z by a linear curve through
    /// `degrees` at the times 0, 0.25, ... 1 s.
    static void animateSwing(XJoint& j, const std::vector<float>& degrees)
    {
        XAnimation curve = j.RotationZ().CreateAnimation();
        ASSERT_TRUE(curve.IsValid());
        // The number of keyframes is taken from the list, so it matches the values set below. Five
        // values at steps of 0.25 s reach from 0 to 1 s.
        curve.InitializeKeyframes(static_cast<int>(degrees.size()), 0.0f, 0.25f, 0.0f, XAnimation::LinearInterpolation,
                                  XAnimation::LinearContinuity);
        KQutils::Vector<float> radians;
        for (float d : degrees)
            radians.push_back(d * kDegree);
        curve.KeyframeOutputValues().SetFloat(radians);
    }

    /// A one-second walk at 30 frames a second: the hips move 1.4 m
    /// forward and bob; the legs swing opposite each other, the knees bend
    /// as their leg swings forward, the arms swing against the legs.
    void buildWalkingRig()
    {
        scene().SceneSettings().FrameRate().SetFloat(30.0f);
        scene().SceneSettings().StartTime().SetFloat(0.0f);
        scene().SceneSettings().EndTime().SetFloat(1.0f);
        // The heights add up to a standing figure: 0.95 less 0.05, 0.42 and 0.42 leaves the ankles
        // 0.06 m above the ground.
        XJoint hips = joint(L"hips", XObject(), 0.0f, 0.95f, 0.0f);
        XJoint spine = joint(L"spine", hips, 0.0f, 0.25f, 0.0f);
        joint(L"head", spine, 0.0f, 0.45f, 0.0f);
        XJoint legs[2], knees[2], arms[2];
        for (int side = 0; side < 2; ++side) {
            const std::wstring prefix = side == 0 ? L"left" : L"right";
            // The sides lie apart along z, 0.1 to either side for the legs and twice that for the
            // arms.
            const float offset = side == 0 ? 0.1f : -0.1f;
            legs[side] = joint(prefix + L"Thigh", hips, 0.0f, -0.05f, offset);
            knees[side] = joint(prefix + L"Knee", legs[side], 0.0f, -0.42f, 0.0f);
            joint(prefix + L"Ankle", knees[side], 0.0f, -0.42f, 0.0f);
            arms[side] = joint(prefix + L"Arm", spine, 0.0f, 0.4f, offset * 2.0f);
            joint(prefix + L"Hand", arms[side], 0.0f, -0.55f, 0.0f);
        }
        // These have to be the times at which animateSwing() places its keyframes, because each
        // pass of the loop adds one value per curve.
        const float times[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        std::vector<float> swings[2][3];
        for (float t : times) {
            // At the five times this is 0, 1, 0, -1 and 0, one full stride.
            const float phase = std::sin(2.0f * std::numbers::pi_v<float> * t);
            hips.TranslationX().SetKeyframe(t, 1.4f * t);
            // The cosine's absolute value is 1, 0, 1, 0, 1, so the hips stand at 0.98 when the
            // legs pass each other and at 0.95 when they are furthest apart.
            hips.TranslationY().SetKeyframe(t, 0.95f + 0.03f * std::fabs(std::cos(2.0f * std::numbers::pi_v<float> * t)));
            for (int side = 0; side < 2; ++side) {
                const float swing = side == 0 ? phase : -phase;
                swings[side][0].push_back(25.0f * swing);
                // The lower limit of 0 keeps a knee straight while its leg swings back. At 0.25 s
                // the left side has thigh 25, knee -30 and arm -20 degrees; the right side has
                // -25, 0 and 20.
                swings[side][1].push_back(-30.0f * std::fmax(swing, 0.0f));
                swings[side][2].push_back(-20.0f * swing);
            }
        }
        // Done after the loop over the times, since a curve is given all its values at once.
        for (int side = 0; side < 2; ++side) {
            animateSwing(legs[side], swings[side][0]);
            animateSwing(knees[side], swings[side][1]);
            animateSwing(arms[side], swings[side][2]);
        }
        // The bind pose is the pose at the current time, so this makes it that of the first frame.
        scene().SceneSettings().Time().SetFloat(0.0f);
    }
};

TEST_F(ZRFWalkSampleTest, TheShippedWalkIsTheExportOfTheWalkingRig)
{
    buildWalkingRig();
    const char* rewrite = std::getenv("KALVORA_WRITE_WALK_SAMPLE");
    // When the variable is set, even to an empty value, the export replaces the shipped file. Both
    // models below are then read from that one file, and only the checks against fixed numbers can
    // still fail.
    const std::wstring path = rewrite ? KQutils::stringToWstring(ZRF_WALK_SAMPLE) : folder() + L"walk.zrf";
    ASSERT_TRUE(zrfplugin::exportFile(scene(), path));

    ZRF::XModel exported, shipped;
    ASSERT_TRUE(exported.Load(KQutils::wstringToString(path))) << exported.LastError();
    ASSERT_TRUE(shipped.Load(ZRF_WALK_SAMPLE)) << shipped.LastError();
    std::vector<ZRF::XBone*> bones, shippedBones;
    exported.GetBones(bones);
    shipped.GetBones(shippedBones);
    // Hips, spine and head, and five joints for each side. Equal counts are required before the
    // loop below uses one index for both lists.
    ASSERT_EQ(bones.size(), 13u);
    ASSERT_EQ(shippedBones.size(), bones.size());
    ASSERT_EQ(exported.NumAnimCycles(), 1);
    ASSERT_EQ(shipped.NumAnimCycles(), 1);
    const ZRF::XAnimCycle* cycle = exported.GetAnimCycle(0);
    const ZRF::XAnimCycle* shippedCycle = shipped.GetAnimCycle(0);
    // One second at 30 frames a second: the last key is at 29/30 s, and the pose at 1 s is not
    // among the keys.
    EXPECT_EQ(cycle->GetFrameCount(), 30u);
    EXPECT_EQ(shippedCycle->GetFrameCount(), 30u);
    for (std::size_t b = 0; b < bones.size(); ++b) {
        SCOPED_TRACE(bones[b]->GetName());
        EXPECT_EQ(shippedBones[b]->GetName(), bones[b]->GetName());
        // Parents are compared by name, as the two models hold separate bone objects. A root
        // counts as having an empty parent name.
        EXPECT_EQ(shippedBones[b]->GetParent() ? shippedBones[b]->GetParent()->GetName() : "",
                  bones[b]->GetParent() ? bones[b]->GetParent()->GetName() : "");
        // Each file's keys are looked up with that file's own bone ID, so the IDs need not agree
        // between the two.
        const ZRF::XSampledKeys* keys = cycle->GetBoneKeys(bones[b]->GetID());
        const ZRF::XSampledKeys* shippedKeys = shippedCycle->GetBoneKeys(shippedBones[b]->GetID());
        ASSERT_TRUE(keys && shippedKeys);
        ASSERT_EQ(shippedKeys->Rotations().size(), keys->Rotations().size());
        for (std::size_t k = 0; k < keys->Rotations().size(); ++k) {
            const ZR::XQuaternion a = keys->Rotations()[k], s = shippedKeys->Rotations()[k];
            // The absolute value accepts a quaternion and its negative as the same rotation.
            EXPECT_NEAR(std::fabs(a.x * s.x + a.y * s.y + a.z * s.z + a.w * s.w), 1.0f, 1e-5f) << "key " << k;
            EXPECT_NEAR(keys->Translations()[k].x, shippedKeys->Translations()[k].x, 1e-4f) << "key " << k;
            EXPECT_NEAR(keys->Translations()[k].y, shippedKeys->Translations()[k].y, 1e-4f) << "key " << k;
        }
    }
    // The walk moves: the hips go forward, a thigh swings.
    const ZRF::XSampledKeys* hips = cycle->GetBoneKeys(bones[0]->GetID());
    // Key 15 is at 0.5 s, where the hips have gone 1.4 * 0.5 = 0.7. The first bone has to be the
    // hips, the root of the rig.
    EXPECT_NEAR(hips->Translations()[15].x, 0.7f, 1e-3f);
    const auto thighBone = std::find_if(bones.begin(), bones.end(), [](const ZRF::XBone* b) { return b->GetName() == "leftThigh"; });
    ASSERT_NE(thighBone, bones.end());
    const ZRF::XSampledKeys* thigh = cycle->GetBoneKeys((*thighBone)->GetID());
    // Keys 7 and 22 lie near the two ends of the swing, at about 23.3 and -23.3 degrees. The z
    // part is the sine of half the angle, about 0.2 and -0.2, so the difference is near 0.4, well
    // over the limit.
    EXPECT_GT(std::fabs(thigh->Rotations()[7].z - thigh->Rotations()[22].z), 0.2f);
}

} // namespace zrf_walk_sample_test
} // namespace KQX::test
