// The ZRF export read back with the ZRF library: the sampled frames of a
// keyed joint chain, the bind pose, which transforms are written, and the
// failures that write nothing.

#include "core/tests/CommandFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/commands/XFileCommands.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/zrf/ZRFModel.h"
#include "plugins/zrf/export/ZRFFileExporter.h"
#include "plugins/zrf/export/ZRFSceneExport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>

namespace KQX::test {
namespace zrf_export_test {

// Builds small scenes, exports them and checks the file that results, so the assertions rest on
// saved content and not on the exporter's own state. A test arranges range, options and transforms
// first, because the export reads them from the scene and the settings when it is called. It then
// exports to the fixture's path and loads that path into a fresh model, or reads its raw bytes
// where the export must fail. Scene angles are radians, and scene lengths are multiplied by a
// scale when they are compared with the file's unit. The frame counting is also tested by itself,
// without a file.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

/// The two quaternions turn alike (q and -q are one rotation).
::testing::AssertionResult sameRotation(const ZR::XQuaternion& a, const ZR::XQuaternion& b)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so equal ones give 1 or -1 and two a quarter turn apart give about 0.707. Nothing is
    // normalized here, so a quaternion of another length also fails.
    if (std::fabs(std::fabs(dot) - 1.0f) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

/// Every element of the scene's matrix (its translation scaled by
/// `lengthScale`) agrees with the bone's.
::testing::AssertionResult sameMatrix(const XMatrix& scene, const ZR::XMatrix& bone, float lengthScale)
{
    // Both sides keep the axes in rows 0 to 2 and the translation in row 3. The bone's matrix is
    // flat with four elements a row, so its x translation is element 12; the fourth column is not
    // compared.
    const XVector3 rows[4] = {scene.XAxis(), scene.YAxis(), scene.ZAxis(), scene.Translation()};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            const XVector3& r = rows[row];
            const float value = column == 0 ? r.X() : column == 1 ? r.Y() : r.Z();
            const float expected = value * (row == 3 ? lengthScale : 1.0f);
            // The tolerance is absolute for values up to 1 and relative above: an expected 100 may
            // differ by 0.01. Centimetre translations would be too strict a test with a fixed
            // 1e-4.
            if (std::fabs(expected - bone[row * 4 + column]) > 1e-4f * std::max(1.0f, std::fabs(expected)))
                return ::testing::AssertionFailure() << "element " << row << "," << column << ": " << expected
                                                     << " vs " << bone[row * 4 + column];
        }
    return ::testing::AssertionSuccess();
}

// Takes radians, so callers holding degrees multiply by kDegree first.
ZR::XQuaternion eulerXYZ(float x, float y, float z) { return ZR::XEulerAngles{x, y, z, ZR::XRotationOrder::XYZ}.AsQuaternion(); }

// The test framework makes a new fixture object for each test, so a path and helpers are shared
// within one test but not between tests.
class ZRFExportTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // The path is built from the base fixture's folder, so the base set-up runs before it.
        path = folder() + L"walk.zrf";
    }

    // Refers to the settings object the export looks up by the same name, so an option set through
    // it applies to the next export.
    XExportFile exportOptions() { return XExportFile(options(L"ExportFile")); }
    // Without a valid parent the object is created with no parent named, and the tests expect to
    // find it among the exported roots.
    XJoint joint(const std::wstring& name, const XObject& parent = XObject())
    {
        XJoint j(parent.IsValid() ? scene().CreateObject(XJoint::TypeID, parent) : scene().CreateObject(XJoint::TypeID));
        j.SetName(name);
        return j;
    }
    // The plain counterpart of joint(): the exporter writes such a transform as a bone without
    // orients.
    XTransform transform(const std::wstring& name, const XObject& parent = XObject())
    {
        XTransform t(parent.IsValid() ? scene().CreateObject(XTransform::TypeID, parent)
                                      : scene().CreateObject(XTransform::TypeID));
        t.SetName(name);
        return t;
    }
    /// The range in seconds and the rate.
    void setRange(float start, float end, float rate)
    {
        scene().SceneSettings().FrameRate().SetFloat(rate);
        scene().SceneSettings().StartTime().SetFloat(start);
        scene().SceneSettings().EndTime().SetFloat(end);
    }
    /// The file read back; fails the test when it does not load.
    void load(ZRF::XModel& model)
    {
        // A fatal assertion can only be used in a function returning void, which is why the model
        // is filled through a reference and not returned.
        ASSERT_TRUE(model.Load(KQutils::wstringToString(path))) << model.LastError();
    }
    // Answers the first bone of that name, or null when there is none. The model owns the bone, so
    // the pointer must not outlive it.
    static const ZRF::XBone* bone(const ZRF::XModel& model, const std::string& name)
    {
        std::vector<ZRF::XBone*> bones;
        model.GetBones(bones);
        for (const ZRF::XBone* b : bones)
            if (b->GetName() == name)
                return b;
        return nullptr;
    }
    // Keeps the order in which the model lists its bones; the tests compare whole lists, so order
    // and duplicates count as well as names.
    static std::vector<std::string> boneNames(const ZRF::XModel& model)
    {
        std::vector<ZRF::XBone*> bones;
        model.GetBones(bones);
        std::vector<std::string> names;
        for (const ZRF::XBone* b : bones)
            names.push_back(b->GetName());
        return names;
    }

    std::wstring path;
};

TEST_F(ZRFExportTest, AKeyedJointChainIsSampledOncePerFrameInRadians)
{
    setRange(0.0f, 4.0f, 25.0f);
    scene().SceneSettings().AngularUnits().SetEnumeration(0); // degrees, which the file must not use
    exportOptions().LinearUnits().SetEnumeration(1);            // centimetres
    XJoint hip = joint(L"hip");
    XJoint knee = joint(L"knee", hip);
    XJoint ankle = joint(L"ankle", knee);
    // Degrees about x, y and z for hip, knee and ankle. Each joint differs, so orients mixed up
    // between joints or axes would show.
    const float pre[3][3] = {{10, 0, 0}, {0, 20, 0}, {5, 10, 15}};
    XJoint chain[3] = {hip, knee, ankle};
    for (int i = 0; i < 3; ++i) {
        chain[i].PreRotationX().SetFloat(pre[i][0] * kDegree);
        chain[i].PreRotationY().SetFloat(pre[i][1] * kDegree);
        chain[i].PreRotationZ().SetFloat(pre[i][2] * kDegree);
        chain[i].TranslationY().SetFloat(i == 0 ? 1.0f : -0.5f);
    }
    knee.RotationZ().SetFloat(90.0f * kDegree);
    ankle.PostRotationX().SetFloat(30.0f * kDegree);
    // The hip moves 1 m a second along x.
    hip.TranslationX().SetKeyframe(0.0f, 0.0f);
    // The checks on the keys below rely on the value running linearly between these two keyframes.
    hip.TranslationX().SetKeyframe(4.0f, 4.0f);
    // One second lies inside the range but not at its start, so the bind pose (hip at x = 1 m)
    // differs from key 0 (x = 0), and a Time that was not put back would be noticed.
    scene().SceneSettings().Time().SetFloat(1.0f);
    // Taken before the export, so that one bind pose check does not depend on Time having been
    // restored.
    const XMatrix hipWorldAtOne = XMatrix(hip.WorldMatrix().Matrix());
    const int steps = undoSteps();

    ASSERT_TRUE(zrfplugin::exportFile(scene(), path));

    EXPECT_FLOAT_EQ(scene().SceneSettings().Time().Float(), 1.0f) << "Time is put back";
    EXPECT_EQ(scene().SceneSettings().AngularUnits().Enumeration(), 0);
    EXPECT_EQ(undoSteps(), steps) << "the export leaves no undo step";
    ZRF::XModel model;
    load(model);
    EXPECT_EQ(model.GetLinearUnit(), ZRF::LinearUnit::Centimetres);
    EXPECT_EQ(boneNames(model), (std::vector<std::string>{"hip", "knee", "ankle"}));
    const ZRF::XBone* bones[3] = {bone(model, "hip"), bone(model, "knee"), bone(model, "ankle")};
    EXPECT_EQ(bones[0]->GetParent(), nullptr);
    EXPECT_EQ(bones[1]->GetParent(), bones[0]);
    EXPECT_EQ(bones[2]->GetParent(), bones[1]);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(bones[i]->GetName());
        ASSERT_TRUE(bones[i]->IsKind(ZRF::JointKind));
        const auto* j = static_cast<const ZRF::XJoint*>(bones[i]);
        EXPECT_TRUE(sameRotation(j->GetJointOrient(), eulerXYZ(pre[i][0] * kDegree, pre[i][1] * kDegree, pre[i][2] * kDegree)));
        // The scene's matrix is read after the export, so this also needs Time to be back at 1 s.
        // The scale of 100 turns metres into the centimetres chosen above.
        EXPECT_TRUE(sameMatrix(XMatrix(chain[i].WorldMatrix().Matrix()), bones[i]->GetWorld(true), 100.0f))
            << "the bind pose is the pose at the time of the export";
    }
    // The knee's pre-rotation of 20 degrees about y must not appear here, since a joint keeps it
    // in its joint orient.
    EXPECT_TRUE(sameRotation(bones[1]->GetRotation(false), eulerXYZ(0, 0, 90.0f * kDegree)));
    EXPECT_TRUE(sameRotation(static_cast<const ZRF::XJoint*>(bones[2])->GetRotationOrient(), eulerXYZ(30.0f * kDegree, 0, 0)));
    EXPECT_TRUE(sameMatrix(hipWorldAtOne, bones[0]->GetWorld(true), 100.0f));

    // Fatal, because the cycle is dereferenced right below.
    ASSERT_EQ(model.NumAnimCycles(), 1);
    const ZRF::XAnimCycle* cycle = model.GetAnimCycle(0);
    EXPECT_EQ(cycle->GetName(), "untitled");
    EXPECT_EQ(cycle->GetStartFrame(), 0.0f);
    // 4 s at 25 frames a second end at frame 100, while the last key is number 99, at 3.96 s.
    EXPECT_EQ(cycle->GetEndFrame(), 100.0f);
    EXPECT_EQ(cycle->GetFrameCount(), 100u);
    EXPECT_EQ(cycle->GetFrameRate(), 25.0f);
    EXPECT_FLOAT_EQ(cycle->GetTimeInc(), 0.04f);
    std::vector<std::uint32_t> sampled;
    cycle->GetSampledNodes(sampled);
    ASSERT_EQ(sampled.size(), 3u);
    for (const ZRF::XBone* b : bones) {
        // Key sets are found by node id, the id the exporter passes when it adds them.
        const ZRF::XSampledKeys* keys = cycle->GetBoneKeys(b->GetID());
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->Translations().size(), 100u);
        EXPECT_EQ(keys->Rotations().size(), 100u);
        EXPECT_EQ(keys->Scales().size(), 100u);
    }
    // Key k is the pose at 0.04 k seconds: x = 4 k centimetres.
    const ZRF::XSampledKeys* hipKeys = cycle->GetBoneKeys(bones[0]->GetID());
    // The first key, one step, the middle and the last key: key 99 is at 3.96 s, so x is 396 cm. A
    // rounding error that grew with the frame number would show at the end.
    for (int k : {0, 1, 50, 99}) {
        EXPECT_NEAR(hipKeys->Translations()[k].x, 4.0f * k, 1e-3f) << "key " << k;
        EXPECT_NEAR(hipKeys->Translations()[k].y, 100.0f, 1e-3f) << "key " << k;
    }
    // The knee has no curve, yet its constant rotation must be in the keys too, since every bone
    // is sampled at every frame.
    EXPECT_TRUE(sameRotation(cycle->GetBoneKeys(bones[1]->GetID())->Rotations()[70], eulerXYZ(0, 0, 90.0f * kDegree)));
}

TEST_F(ZRFExportTest, EveryBoneHasTheLocalMatrixOfItsTransform)
{
    // Rotation orders, pre- and post-rotations, a pre-translation and a
    // scale: a plain transform has no orients, so its own are folded into
    // its rotation; a joint keeps them apart.
    setRange(0.0f, 0.0f, 30.0f);
    struct Case {
        const wchar_t* name;
        bool isJoint;
        int order;
    };
    // Both kinds appear with two rotation orders each, so the folded and the separate orients are
    // tested with more than one order.
    const Case cases[] = {{L"plainXYZ", false, 0}, {L"plainZYX", false, 5}, {L"jointYZX", true, 3}, {L"jointZXY", true, 4}};
    std::vector<XTransform> made;
    for (const Case& c : cases) {
        XTransform t = c.isJoint ? XTransform(joint(c.name)) : transform(c.name);
        t.RotationEulerOrder().SetEnumeration(c.order);
        t.SetTranslation(1.0f, 2.0f, 3.0f);
        // All three angles are non-zero, because a turn about a single axis gives the same matrix
        // in every rotation order.
        t.RotationX().SetFloat(0.3f);
        t.RotationY().SetFloat(-0.7f);
        t.RotationZ().SetFloat(1.1f);
        t.PreRotationX().SetFloat(0.2f);
        t.PreRotationZ().SetFloat(-0.4f);
        t.PostRotationY().SetFloat(0.5f);
        // A bone has no field for a pre-translation, so it can reach the file only through the
        // translation row of the local matrix.
        t.PreTranslationX().SetFloat(0.25f);
        t.ScaleY().SetFloat(2.0f);
        made.push_back(t);
    }
    ASSERT_TRUE(zrfplugin::exportFile(scene(), path));
    ZRF::XModel model;
    load(model);
    for (const XTransform& t : made) {
        SCOPED_TRACE(KQutils::wstringToString(t.Name()));
        const ZRF::XBone* b = bone(model, KQutils::wstringToString(t.Name()));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->IsKind(ZRF::JointKind), XJoint(t).IsValid());
        // Comparing the whole matrix checks that translation, orients, rotation and scale
        // recombine correctly, however they were split up. The length scale is 1 because this test
        // leaves the unit option as it finds it.
        EXPECT_TRUE(sameMatrix(XMatrix(t.LocalMatrix().Matrix()), b->GetLocal(), 1.0f));
    }
    EXPECT_EQ(model.NumAnimCycles(), 0) << "a range shorter than a frame writes the bind pose only";
}

TEST_F(ZRFExportTest, WhichTransformsAreWritten)
{
    // 0.2 s at 10 frames a second are two frames, at 0 and 0.1 s, which gives the two keys a bone
    // expected at the end.
    setRange(0.0f, 0.2f, 10.0f);
    struct Case {
        const char* what;
        bool selectedOnly;
        // The selection in the order it is made; the expected bones are in file order, each
        // hierarchy depth first.
        std::vector<std::wstring> selected;
        std::vector<std::string> bones;
    };
    // root -> child -> grandchild, and a second hierarchy "other".
    std::map<std::wstring, XObject> objects;
    // Parents come before their children, since a child is created under an object already in the
    // map.
    objects[L"root"] = transform(L"root");
    objects[L"child"] = joint(L"child", objects[L"root"]);
    objects[L"grandchild"] = transform(L"grandchild", objects[L"child"]);
    objects[L"other"] = transform(L"other");
    // With the option off the selection is ignored. With it on, roots follow the selection's
    // order: "other" then "child" writes "other" first, and "child" becomes a root because its
    // parent is not selected.
    const Case cases[] = {
        {"everything under the scene's origin", false, {L"child"}, {"root", "child", "grandchild", "other"}},
        {"a selected hierarchy", true, {L"child"}, {"child", "grandchild"}},
        // Fault: a selected descendant of a selected transform was written
        // a second time, as a root of its own.
        {"a transform and its descendants selected", true, {L"grandchild", L"root", L"child"},
         {"root", "child", "grandchild"}},
        {"two hierarchies selected", true, {L"other", L"child"}, {"other", "child", "grandchild"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exportOptions().ExportSelected().SetBoolean(c.selectedOnly);
        // The cases share one scene, so the selection of the case before must go first.
        scene().Selection().Clear();
        for (const std::wstring& name : c.selected)
            scene().Selection().Append(objects[name]);
        ASSERT_TRUE(zrfplugin::exportFile(scene(), path));
        ZRF::XModel model;
        load(model);
        EXPECT_EQ(boneNames(model), c.bones);
        ASSERT_EQ(model.NumAnimCycles(), 1);
        std::vector<std::uint32_t> sampled;
        model.GetAnimCycle(0)->GetSampledNodes(sampled);
        EXPECT_EQ(sampled.size(), c.bones.size()) << "each bone keyed once";
        for (std::uint32_t id : sampled)
            EXPECT_EQ(model.GetAnimCycle(0)->GetBoneKeys(id)->Translations().size(), 2u);
    }
}

TEST_F(ZRFExportTest, ASingleTransformIsWritten)
{
    // Fault: a scene with one transform wrote no file and said nothing.
    transform(L"alone");
    // No range is set, so the new scene's own range is exported; only the bone list is checked.
    ASSERT_TRUE(zrfplugin::exportFile(scene(), path));
    ZRF::XModel model;
    load(model);
    EXPECT_EQ(boneNames(model), std::vector<std::string>{"alone"});
}

// Reads in binary mode, so bytes are compared unchanged. A file that cannot be opened gives an
// empty string, which differs from the content expected below.
std::string contentOf(const std::wstring& path)
{
    std::ifstream in(KQutils::wstringToString(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(ZRFExportTest, FailuresAnswerFalseSayWhyAndKeepTheFileThere)
{
    // Faults: the export answered true when the settings object was
    // missing or the save failed.
    {
        // The temporary stream is destroyed at the end of the statement, so the text is on disk
        // before an export runs.
        std::ofstream(KQutils::wstringToString(path)) << "kept";
    }
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::wstring target;
        std::wstring message;
    };
    // The order matters, as the cases share one scene: the first needs it empty, the second adds a
    // transform that the third needs to get as far as saving, and the last takes the settings away
    // for good.
    const Case cases[] = {
        {"nothing to export", [] {}, path, L"there are no transforms to export"},
        {"the target cannot be written", [&] { transform(L"t"); }, folder() + L"missing/walk.zrf",
         L"Unable to save the ZRF file \"" + folder() + L"missing/walk.zrf\""},
        {"a folder in the file's place", [] {}, folder(), L"Unable to save the ZRF file"},
        {"no ExportFile settings", [&] {
             // The settings object is looked up by name, so renaming it makes it missing. The
             // block closes when the lambda returns, before the undo steps are counted.
             XChangeBlock block(app().Settings(), L"remove");
             options(L"ExportFile").SetName(L"ExportFileAside", true);
         }, path,
         L"there are no \"ExportFile\" settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Earlier cases and the arranging may have logged, and the count below must cover this
        // export alone.
        logger.lines.clear();
        // Counted after arranging, which may add undo steps of its own.
        const int steps = undoSteps();
        EXPECT_FALSE(zrfplugin::exportFile(scene(), c.target));
        // Exactly one line, so a failure is neither silent nor reported twice.
        EXPECT_EQ(logger.countContaining(c.message), 1);
        EXPECT_EQ(undoSteps(), steps);
        // Holds for every case, also when the target was another path.
        EXPECT_EQ(contentOf(path), "kept");
    }
}

TEST_F(ZRFExportTest, TheFrameRangeCountsWholeFrames)
{
    struct Case {
        float start, end, rate;
        std::uint64_t count;
    };
    // 0.02 s at 25 is half a frame and counts none; 3.5687 s at 24 is about 85.65 frames and
    // counts 85. A reversed range and a rate of zero or below count none.
    const Case cases[] = {
        {0.0f, 4.0f, 25.0f, 100},    {0.0f, 1.0f / 3.0f, 24.0f, 8}, {1.0f, 2.0f, 30.0f, 30},
        {0.0f, 0.02f, 25.0f, 0},     {2.0f, 1.0f, 25.0f, 0},        {0.0f, 4.0f, 0.0f, 0},
        {0.0f, 4.0f, -25.0f, 0},     {0.0f, 10.0f, 24.0f, 240},     {0.0f, 3.5687f, 24.0f, 85},
    };
    for (const Case& c : cases) {
        const zrfplugin::FrameRange range = zrfplugin::FrameRange::Of(c.start, c.end, c.rate);
        EXPECT_EQ(range.count, c.count) << c.start << " to " << c.end << " at " << c.rate;
        // The end frame is where the sampled frames end, also for a range
        // that ends between two frames.
        if (c.count > 0) {
            // For the 3.5687 s range the end frame must be 85, not 85.65. Exact comparison works
            // because a float holds whole numbers this small exactly.
            EXPECT_EQ(range.endFrame, range.startFrame + static_cast<float>(c.count)) << c.start << " to " << c.end;
        }
    }
    // A new scene's own range.
    const zrfplugin::FrameRange defaults =
        zrfplugin::FrameRange::Of(scene().SceneSettings().StartTime().Float(), scene().SceneSettings().EndTime().Float(),
                                  scene().SceneSettings().FrameRate().Float());
    EXPECT_GT(defaults.count, 0u);
    // The same float product as in FrameRange::Of, so equality can be exact.
    EXPECT_EQ(defaults.startFrame, scene().SceneSettings().StartTime().Float() * scene().SceneSettings().FrameRate().Float());
}

} // namespace zrf_export_test
} // namespace KQX::test
