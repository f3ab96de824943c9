// Importing skeletons and their animation: transforms and joints with
// their orients, the hierarchy, units, the time range, one undo step,
// characters, and merge mode keying existing objects by name.

#include "plugins/zrf/tests/ZRFImportFixture.h"

#include "plugins/zrf/ZRFFileImporter.h"
#include "plugins/zrf/ZRFSceneImport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"
#include "platform/zrf/ZRFGeometry.h"
#include "platform/kqutils/StringUtils.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace zrfplugin::test {
namespace zrf_skeleton_import_test {

// Feeds bone hierarchies and sampled keys through the importer and checks the transforms, joints,
// curves and characters that come out, along with what must stay as it was. Most of the tests
// share the leg from buildLeg, so a change to its values or key counts reaches the expectations in
// several of them. setOptions has to run before the import whose mode, units or characterizing it
// decides. The refused files are judged by what they leave behind: the same object paths and no
// undo step.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Takes radians about X, Y and Z, so turn(0, 0, kHalfPi) is a quarter turn about Z.
ZR::XQuaternion turn(float x, float y, float z) { return ZR::XEulerAngles{x, y, z}.AsQuaternion(); }

/// hip (joint) > knee (joint) > tip (plain bone, not animated). The hip
/// has 4 translation and 2 rotation keys 100 s apart; the knee 3
/// translation keys only.
void buildLeg(ZRF::XModel& model)
{
    auto* hip = addNode<ZRF::XJoint>(model, ZRF::JointKind, "hip");
    hip->SetTranslation({1, 2, 3});
    // Rotation, joint orient and rotation orient each turn about an axis of their own, so a mix-up
    // of the three would show in the imported attributes.
    hip->SetRotation(turn(0, 0, kHalfPi));
    hip->SetJointOrient(turn(kHalfPi, 0, 0));
    hip->SetRotationOrient(turn(0, kHalfPi / 3, 0));
    auto* knee = addNode<ZRF::XJoint>(model, ZRF::JointKind, "knee");
    knee->SetTranslation({0, -4, 0});
    hip->AddChild(knee);
    auto* tip = addNode<ZRF::XBone>(model, ZRF::BoneKind, "tip");
    tip->SetTranslation({0, -4, 0});
    // The tip has no keys, so its resting translation and rotation can be read directly from the
    // imported attributes.
    tip->SetRotation(turn(0, 0, kHalfPi));
    knee->AddChild(tip);

    auto* cycle = addNode<ZRF::XAnimCycle>(model, ZRF::AnimCycleKind, "untitled");
    // Sampled keys store no times. Key n lies at n times this step, so the hip's four translations
    // fall at 0, 100, 200 and 300.
    cycle->SetTimeInc(100.0f);
    ZRF::XSampledKeys* hipKeys = cycle->AddSampledKeys(hip->GetID());
    // Two more keys than the rotations have: the channels of one bone may differ in length, and
    // the longest decides the end time.
    hipKeys->Translations() = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    hipKeys->Rotations() = {turn(0, 0, 0), turn(0, 0, kHalfPi)};
    cycle->AddSampledKeys(knee->GetID())->Translations() = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
}

// The input values of the curve's keys in key order; empty for a curve without keys.
std::vector<float> keyTimes(const KQX::XAnimation& curve)
{
    std::vector<float> times;
    for (int i = 0; i < curve.KeyframeCount(); ++i)
        times.push_back(curve.Keyframe(i).InputValue());
    return times;
}

class ZRFSkeletonImportTest : public ZRFImportFixture {};

struct UnitCase {
    const char* name;
    int linearUnits;  ///< -1: the new scene's default option
    int angularUnits; ///< -1: the new scene's default option
    // Factor from lengths in the file to the expected scene values: with 0.01 the tip's -4 arrives
    // as -0.04.
    float metresPerUnit;
};

TEST_F(ZRFSkeletonImportTest, BonesBecomeTransformsInTheImportUnitsWithTheSceneUnitsKept)
{
    const UnitCase cases[] = {
        {"defaults (metres, degrees)", -1, -1, 1.0f},
        {"centimetres, radians", 1, 1, 0.01f},
    };
    for (const UnitCase& row : cases) {
        SCOPED_TRACE(row.name);
        scene().New();
        // undoSteps has to count the import alone, not what an earlier row or the new scene left
        // in the history.
        scene().SceneGraph()->clearUndoHistory();
        setOptions(0, row.linearUnits, row.angularUnits, false);
        KQX::XSceneSettings settings = scene().SceneSettings();
        // Read before the import, since its unit options may differ from the scene's units and
        // must not replace them.
        const int linearBefore = settings.LinearUnits().Enumeration();
        const int angularBefore = settings.AngularUnits().Enumeration();

        ZRF::XModel model;
        buildLeg(model);
        ASSERT_TRUE(import(model));

        EXPECT_EQ(settings.LinearUnits().Enumeration(), linearBefore);
        EXPECT_EQ(settings.AngularUnits().Enumeration(), angularBefore);
        // The import leaves the current time at the start of the range, not at the last key it
        // set.
        EXPECT_EQ(settings.Time().Float(), settings.StartTime().Float());
        EXPECT_EQ(undoSteps(), 1) << "the import is one undo step";

        const KQX::XJoint hip(named(L"hip"));
        const KQX::XJoint knee(named(L"knee"));
        const KQX::XTransform tip(named(L"tip"));
        ASSERT_TRUE(hip.IsValid());
        ASSERT_TRUE(knee.IsValid());
        ASSERT_TRUE(tip.IsValid());
        // An XJoint handle made from an object that is not a joint is invalid, which makes it a
        // type test.
        EXPECT_FALSE(KQX::XJoint(tip).IsValid()) << "a bone that is no joint gives a plain transform";
        EXPECT_EQ(knee.Parent(), hip);
        EXPECT_EQ(tip.Parent(), knee);
        EXPECT_EQ(hip.Parent(), scene().Origin());

        EXPECT_NEAR(tip.TranslationY().Float(), -4.0f * row.metresPerUnit, 1e-6f);
        EXPECT_NEAR(tip.RotationZ().Float(), kHalfPi, 1e-5f) << "angles arrive whatever the angular unit";
        EXPECT_NEAR(hip.PreRotationX().Float(), kHalfPi, 1e-5f) << "the joint orient is the pre-rotation";
        EXPECT_NEAR(hip.PostRotationY().Float(), kHalfPi / 3, 1e-5f) << "the rotation orient is the post-rotation";
        // The radius is the default in both rows; the import's linear unit does not scale it.
        EXPECT_NEAR(hip.BoneRadius().Float(), KQX::XJoint::DefaultBoneRadius, 1e-6f);
        for (const KQX::XAttribute& pre : {tip.PreRotationX(), tip.PreRotationY(), tip.PreRotationZ()})
            EXPECT_EQ(pre.Float(), 0.0f);

        // The hip's translation keys, in the import's unit, at 0, 100, 200, 300.
        const KQX::XAnimation hipX = hip.TranslationX().Animation();
        ASSERT_TRUE(hipX.IsValid());
        EXPECT_EQ(keyTimes(hipX), (std::vector<float>{0, 100, 200, 300}));
        EXPECT_NEAR(hipX.Keyframe(3).OutputValue(), 4.0f * row.metresPerUnit, 1e-6f);
        EXPECT_EQ(hipX.Keyframe(2).InterpolationIndex(), KQX::XAnimation::LinearInterpolation);
        // 150 lies halfway between key 1 with the value 2 and key 2 with the value 3, which gives
        // 2.5 before scaling.
        EXPECT_NEAR(hipX.Interpolate(150.0f), 2.5f * row.metresPerUnit, 1e-6f) << "linear between keys";
        // One rotation curve holds whole quaternions, so it is reached through RotationX although
        // the turn is about Z. A quarter turn has Z and W both equal to the sine of 45 degrees,
        // about 0.707.
        const KQX::XAnimation hipRotation = hip.RotationX().Animation();
        EXPECT_EQ(keyTimes(hipRotation), (std::vector<float>{0, 100}));
        EXPECT_NEAR(hipRotation.Keyframe(1).OutputQuatValue().Z(), std::sqrt(0.5f), 1e-6f);
        EXPECT_NEAR(hipRotation.Keyframe(1).OutputQuatValue().W(), std::sqrt(0.5f), 1e-6f);
        // The last key lies at 300, but the end is the number of keys times the step, 4 x 100.
        EXPECT_EQ(settings.EndTime().Float(), 400.0f) << "the longest channel: 4 keys 100 s apart";
        EXPECT_EQ(settings.StartTime().Float(), 0.0f);
    }
}

// The knee's resting rotation and scale must not be turned into curves just because the bone has
// translation keys.
TEST_F(ZRFSkeletonImportTest, TranslationKeysOnlyGiveThreeCurves)
{
    ZRF::XModel model;
    buildLeg(model);
    ASSERT_TRUE(import(model));
    const KQX::XJoint knee(named(L"knee"));
    for (const KQX::XAttribute& channel : {knee.TranslationX(), knee.TranslationY(), knee.TranslationZ()})
        EXPECT_EQ(channel.Animation().KeyframeCount(), 3);
    for (const KQX::XAttribute& channel :
         {knee.RotationX(), knee.RotationY(), knee.RotationZ(), knee.ScaleX(), knee.ScaleY(), knee.ScaleZ()})
        EXPECT_FALSE(channel.IsAnimated()) << KQutils::wstringToString(channel.Name());
}

TEST_F(ZRFSkeletonImportTest, CharacterizeMakesACharacterOfEachRoot)
{
    ZRF::XModel model;
    buildLeg(model);
    // A second root beside the hip, with a child of its own, so that one character for the whole
    // file would be noticed.
    auto* arm = addNode<ZRF::XJoint>(model, ZRF::JointKind, "arm");
    arm->AddChild(addNode<ZRF::XJoint>(model, ZRF::JointKind, "hand"));
    setOptions(0, -1, -1, true);
    ASSERT_TRUE(import(model));

    const KQX::XCharacter legs = named(L"hip").Character();
    const KQX::XCharacter arms = named(L"arm").Character();
    ASSERT_TRUE(legs.IsValid());
    ASSERT_TRUE(arms.IsValid());
    EXPECT_NE(legs, arms) << "two roots, two characters";
    EXPECT_EQ(named(L"knee").Character(), legs);
    EXPECT_TRUE(legs.IsEditable().Boolean());
    // Making the characters belongs to the same undo step as creating the bones.
    EXPECT_EQ(undoSteps(), 1);
}

// In merge mode the file supplies keys only. Its bones are matched to scene objects by name, and
// where two share a name the selected one takes the keys.
TEST_F(ZRFSkeletonImportTest, MergeCreatesNothingAndKeysTheSelectedOfTwoNamesakes)
{
    KQX::XTransform first, second;
    {
        // The block ends with this scope, so the change that makes the two joints is closed before
        // the import starts its own.
        KQX::XChangeBlock block(scene(), L"make");
        first = KQX::XTransform(scene().CreateObject(KQX::XJoint::TypeID));
        KQX::XTransform group(scene().CreateObject(KQX::XTransform::TypeID));
        // The second joint sits under a group, so the two namesakes have different parents.
        second = KQX::XTransform(scene().CreateObject(KQX::XJoint::TypeID, group));
        first.SetName(L"hip");
        second.SetName(L"hip");
    }
    ASSERT_EQ(countNamed(L"hip"), 2);
    // Selecting the joint created later shows that selection decides, not the first match by name.
    KQX::XSceneObject(second).Select();
    const std::vector<std::wstring> before = scenePaths();

    setOptions(1, -1, -1, false);
    ZRF::XModel model;
    buildLeg(model);
    ASSERT_TRUE(import(model));

    // Knee and tip have no counterpart in the scene, so their data is dropped. The three rotation
    // channels share a single quaternion curve, hence four new objects and not six.
    EXPECT_EQ(scenePaths().size(), before.size() + 4) << "only the hip's curves are new: 3 translation, 1 rotation";
    EXPECT_EQ(countNamed(L"knee"), 0);
    EXPECT_FALSE(first.TranslationX().IsAnimated());
    ASSERT_TRUE(second.TranslationX().IsAnimated());
    EXPECT_EQ(second.TranslationX().Animation().KeyframeCount(), 4);
}

TEST_F(ZRFSkeletonImportTest, AFileThatDoesNotLoadChangesNothing)
{
    const std::wstring path = folder() + L"cut.zrf";
    ZRF::XModel model;
    buildLeg(model);
    std::string bytes = model.Write();
    // Keeps the first half of a valid file, so the reader meets a proper beginning and then runs
    // out of data.
    bytes.resize(bytes.size() / 2);
    {
        // Binary mode keeps the bytes from being altered as line ends, and the scope closes the
        // stream so that the file is complete on disk before it is imported.
        std::ofstream out(KQutils::wstringToString(path), std::ios::binary);
        out << bytes;
    }
    const std::vector<std::wstring> before = scenePaths();
    EXPECT_FALSE(importFile(scene(), path));
    EXPECT_FALSE(importFile(scene(), folder() + L"missing.zrf"));
    EXPECT_EQ(scenePaths(), before);
    // A failed import must not leave even an empty step in the undo history.
    EXPECT_EQ(undoSteps(), 0);
}

/// A chain of `count` bones, each under the one before, built from the tip
/// up (so no bone is added below a long chain).
void buildChain(ZRF::XModel& model, std::size_t count)
{
    std::vector<ZRF::XBone*> bones(count);
    for (ZRF::XBone*& bone : bones)
        bone = addNode<ZRF::XBone>(model, ZRF::BoneKind, "link");
    // Needs a count of at least 1, as count - 1 is unsigned. With 3 bones, the last is put under
    // the middle one first, then the middle one under the first.
    for (std::size_t i = count - 1; i > 0; --i)
        bones[i - 1]->AddChild(bones[i]);
}

TEST_F(ZRFSkeletonImportTest, HostileFilesAreRefusedWithTheirReasonAndChangeNothing)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*build)(ZRF::XModel&);
        const wchar_t* reason;
    };
    // The first row is just one level past the limit and the second far past it, so the refusal is
    // tested at its edge and at a depth where recursion could exhaust the stack. The texts contain
    // the depth found: a change to MaxHierarchyDepth also changes the 1001.
    const Case cases[] = {
        {"a chain one level deeper than a scene holds",
         [](ZRF::XModel& m) { buildChain(m, zrfplugin::ZRFFileImporter::MaxHierarchyDepth + 1); }, L"nest 1001 deep"},
        {"an 80,000-deep chain", [](ZRF::XModel& m) { buildChain(m, 80000); }, L"nest 80000 deep"},
        {"an 800 KB face listed 100,000 times",
         [](ZRF::XModel& m) {
             auto* mesh = addNode<ZRF::XFaceMesh>(m, ZRF::FaceMeshKind, "sheet");
             mesh->Points() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
             std::vector<std::int32_t> corners(100000);
             // The corners run 0, 1, 2, 0, 1, 2 and so on, so each index names an existing point
             // and the face is not refused for a bad index.
             for (std::size_t c = 0; c < corners.size(); ++c)
                 corners[c] = static_cast<std::int32_t>(c % 3);
             mesh->Faces().push_back({corners, {}, {}});
             // One group names face 0 100,000 times. Expanded, that would be 100,000 x 100,000
             // corners, ten billion from a small file, so the repetition itself has to be refused.
             mesh->MaterialGroups().push_back({0, std::vector<std::int32_t>(100000, 0)});
         },
         L"more than once"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ZRF::XModel model;
        row.build(model);
        const std::vector<std::wstring> before = scenePaths();
        // The counts below are per row, so lines logged by the previous row have to go first.
        logger.lines.clear();
        EXPECT_FALSE(import(model));
        EXPECT_EQ(scenePaths(), before);
        EXPECT_EQ(undoSteps(), 0);
        EXPECT_EQ(logger.countContaining(L"' could not be read: "), 1);
        // The exact reason is checked as well, so that a file refused on some other ground does
        // not pass.
        EXPECT_EQ(logger.countContaining(row.reason), 1);
    }
}

} // namespace zrf_skeleton_import_test
} // namespace zrfplugin::test
