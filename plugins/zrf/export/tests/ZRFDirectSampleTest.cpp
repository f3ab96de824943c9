// The export's poses of curve-driven transforms, composed from the curves
// directly, against the same export read through the scene: the files'
// bytes are equal, for transforms that qualify and for those that do not.

#include "core/tests/CommandFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/commands/XFileCommands.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/values/XQuaternion.h"
#include "platform/kqutils/StringUtils.h"
#include "plugins/zrf/export/ZRFFileExporter.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

namespace KQX::test {
namespace zrf_direct_sample_test {

using Keys = std::vector<std::pair<float, float>>;

// Reads in binary mode so that the bytes are compared exactly as written. A file that cannot be
// opened gives an empty string, which the test's size check then catches.
std::string contentOf(const std::wstring& path)
{
    std::ifstream in(KQutils::wstringToString(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// Rows build their scenes through the helpers, so they are public.
class ZRFDirectSampleTest : public CommandFixture {
public:
    XTransform make(const std::wstring& name, bool isJoint, const XObject& parent = XObject())
    {
        const std::wstring& type = isJoint ? XJoint::TypeID : XTransform::TypeID;
        XTransform t(parent.IsValid() ? scene().CreateObject(type, parent) : scene().CreateObject(type));
        t.SetName(name);
        return t;
    }
    /// Keys `channel` with the (time, value) pairs, every key of `interpolation`.
    static XAnimation key(XAttribute channel, const Keys& keys, int interpolation = XAnimation::LinearInterpolation)
    {
        XAnimation curve = channel.CreateAnimation();
        for (const auto& [time, value] : keys)
            curve.SetKeyframe(time, value, interpolation);
        // Handed back so that a row can go on to set extrapolation, tangents or another input on
        // the same curve.
        return curve;
    }
    // Takes the accessor of a triple's X channel and reaches Y and Z by adding 1 and 2 to its
    // attribute id, so the three ids must be consecutive.
    static void keyAll(const XTransform& t, XAttribute (XTransform::*first)() const, const Keys& keys,
                       int interpolation = XAnimation::LinearInterpolation)
    {
        const XAttribute x = (t.*first)();
        for (int axis = 0; axis < 3; ++axis) {
            Keys shifted = keys;
            // Each axis gets its own values: a key of 1.0 on X becomes 1.25 on Y and 1.5 on Z.
            // With equal values, a pose that mixed up its axes could still match.
            for (auto& shiftedKey : shifted)
                shiftedKey.second += 0.25f * static_cast<float>(axis);
            key(t.Attribute(x.AttributeID() + axis), shifted, interpolation);
        }
    }
    /// The file the export of the root's hierarchy writes.
    std::string exported(const XTransform& root, zrfplugin::PoseSampling sampling, std::size_t& direct)
    {
        // Both exports of a row write to this one path, so the content has to be read before the
        // next export replaces it.
        const std::wstring path = folder() + L"sampled.zrf";
        XExportFile options(this->options(L"ExportFile"));
        options.ExportSelected().SetBoolean(true);
        // Selecting the root alone limits the export to its hierarchy. The hierarchies of earlier
        // rows stay in the same scene and would otherwise be able to enter the file.
        scene().Selection().Clear();
        scene().Selection().Append(root);
        zrfplugin::ZRFFileExporter exporter(scene(), sampling);
        EXPECT_TRUE(exporter.exportFile(options, path));
        direct = exporter.DirectlySampledCount();
        return contentOf(path);
    }
};

// Each row is exported twice, once with direct poses allowed and once entirely through the scene.
// The count of direct bones shows which path was taken, and the byte comparison shows that the
// path makes no difference.
TEST_F(ZRFDirectSampleTest, CurveDrivenPosesAreTheFilesTheSceneGives)
{
    struct Row {
        const char* what;
        /// Seconds and frames a second; a rate of 0 keeps the scene's settings.
        float start, end, rate;
        /// Builds the hierarchy and answers its root.
        std::function<XTransform(ZRFDirectSampleTest&)> build;
        /// The bones whose poses are composed from their curves directly.
        std::size_t direct;
    };
    using T = ZRFDirectSampleTest;
    // The rows run in order in one scene. The row with a rate of 0 has to come first, since later
    // rows overwrite the frame rate and range it means to keep.
    const Row rows[] = {
        {"the shipped scene settings, a keyed joint", 0, 0, 0,
         [](T& f) {
             XTransform j = f.make(L"shipped", true);
             keyAll(j, &XTransform::TranslationX, {{0.0f, 0.0f}, {2.0f, 3.0f}});
             keyAll(j, &XTransform::RotationX, {{0.0f, 0.1f}, {2.0f, -1.2f}});
             return j;
         },
         1},
        {"keyed translation, rotation and scale in every rotation order, joints and transforms", 0, 2, 24,
         [](T& f) {
             XTransform root = f.make(L"orders", false);
             XObject parent = root;
             // Each transform is the child of the one before, with joints at the even orders. The
             // root has no curves but still counts as direct, hence 7 bones: the root and six
             // below it.
             for (int order = 0; order < 6; ++order) {
                 XTransform t = f.make(L"order" + std::to_wstring(order), order % 2 == 0, parent);
                 t.RotationEulerOrder().SetEnumeration(order);
                 t.PreRotationX().SetFloat(0.2f);
                 t.PreRotationZ().SetFloat(-0.4f);
                 t.PostRotationY().SetFloat(0.5f);
                 keyAll(t, &XTransform::TranslationX, {{0.0f, 1.0f}, {1.5f, -2.0f}});
                 keyAll(t, &XTransform::RotationX, {{0.0f, 0.3f}, {0.7f, 2.9f}, {2.0f, -1.1f}});
                 keyAll(t, &XTransform::ScaleX, {{0.0f, 1.0f}, {2.0f, 0.5f}});
                 parent = t;
             }
             return root;
         },
         7},
        {"stepped and spline keys with handles, pivots, a pre-translation, infinities", -1, 3, 30,
         [](T& f) {
             // The range of -1 to 3 s at 30 frames a second gives 120 frames. The first 30 lie
             // before the first key at 0 s, and the frames from 2 s on lie at or past the last
             // key, so both extrapolations are sampled.
             XTransform t = f.make(L"keys", false);
             t.ScalePivotX().SetFloat(0.5f);
             t.ScalePivotTranslationY().SetFloat(-0.25f);
             t.PreTranslationZ().SetFloat(2.0f);
             keyAll(t, &XTransform::TranslationX, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, -1.0f}},
                    XAnimation::ConstantInterpolation);
             XAnimation spline = key(t.RotationY(), {{0.0f, 0.0f}, {1.0f, 1.5f}, {2.0f, 0.25f}},
                                     XAnimation::SplineInterpolation);
             // Key 1 is the middle one, at 1 s. Its in handle has a slope of 2 and its out handle
             // a slope of 3, so the two sides of the key cannot share one tangent.
             spline.Keyframe(1).SetInTangentX(-0.3f).SetInTangentY(-0.6f).SetOutTangentX(0.3f).SetOutTangentY(0.9f);
             spline.PreExtrapolation().SetEnumeration(1);  // linear
             spline.PostExtrapolation().SetEnumeration(4); // offset cyclic
             key(t.ScaleZ(), {{0.0f, 1.0f}, {1.0f, 3.0f}}).PostExtrapolation().SetEnumeration(3); // reverse cyclic
             key(t.ScalePivotTranslationX(), {{0.0f, 0.0f}, {2.0f, 1.0f}});
             return t;
         },
         1},
        {"rotation curves of quaternion keys, and the quaternion source", 0, 2, 25,
         [](T& f) {
             XTransform t = f.make(L"quaternions", true);
             t.PreRotationY().SetFloat(0.3f);
             // One curve drives the whole rotation here, so the direct pose has to take Euler
             // angles from a rotation output instead of a float output for each channel.
             XAnimation rotation = t.CreateRotationAnimation();
             rotation.SetKeyframe(0.0f, XQuaternion(XVector3(0.1f, 0.2f, 0.3f)));
             rotation.SetKeyframe(1.0f, XQuaternion(XVector3(2.0f, -0.5f, 1.0f)));
             rotation.SetKeyframe(1.6f, XQuaternion(XVector3(-1.0f, 3.0f, 0.0f)));
             XTransform q = f.make(L"quaternionSource", false, t);
             // Only the translation of this transform is keyed. Its rotation is a plain quaternion
             // value, which does not stop it from qualifying, so both bones of the row are direct.
             q.TransformDataSource().SetEnumeration(2);
             q.SetRotationQuaternion(XQuaternion(XVector3(0.4f, -0.2f, 0.9f)));
             keyAll(q, &XTransform::TranslationX, {{0.0f, 0.0f}, {2.0f, 1.0f}});
             return t;
         },
         2},
        {"bones without curves and bones driven by other things, which are read through the scene", 0, 1, 10,
         [](T& f) {
             XTransform root = f.make(L"drivers", false);
             root.SetTranslation(1.0f, 2.0f, 3.0f);
             keyAll(root, &XTransform::TranslationX, {{0.0f, 0.0f}, {1.0f, 2.0f}});
             // Has no curve at all, yet counts as direct because all its channels are plain
             // values. With the root it makes the 2 direct bones. The other two force Time to be
             // set at every frame, so this row samples both kinds of bone side by side.
             XTransform plain = f.make(L"plain", true, root);
             plain.RotationZ().SetFloat(0.7f);
             // A channel fed by another transform's channel.
             XTransform follower = f.make(L"follower", true, root);
             follower.TranslationY().ConnectInputTo(root.TranslationX());
             // A curve whose input is not the scene's time.
             XTransform retimed = f.make(L"retimed", false, root);
             // At 0.5 s the root's TranslationX is 1, so this curve is evaluated at 1 and gives
             // 0.5. Evaluated at the scene's time it would give 0.25, and the files would differ.
             key(retimed.RotationX(), {{0.0f, 0.0f}, {2.0f, 1.0f}}).InputValue().ConnectInputTo(root.TranslationX());
             return root;
         },
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.rate > 0.0f) {
            scene().SceneSettings().FrameRate().SetFloat(row.rate);
            scene().SceneSettings().StartTime().SetFloat(row.start);
            scene().SceneSettings().EndTime().SetFloat(row.end);
        }
        const XTransform root = row.build(*this);
        // A value away from where sampling ends, such as 0.9 s in the last row, so a Time left at
        // the last frame would be noticed.
        scene().SceneSettings().Time().SetFloat(0.3f);
        std::size_t direct = 0, throughScene = 0;
        const std::string directly = exported(root, zrfplugin::PoseSampling::CurvesDirectly, direct);
        EXPECT_EQ(scene().SceneSettings().Time().Float(), 0.3f) << "Time is put back";
        const std::string read = exported(root, zrfplugin::PoseSampling::ThroughScene, throughScene);
        EXPECT_EQ(direct, row.direct);
        // Shows that the second export composed no pose from curves, so the comparison really is
        // between two different ways of sampling.
        EXPECT_EQ(throughScene, 0u);
        // Two empty or unreadable files would also compare equal, so the size is checked as well.
        EXPECT_GT(directly.size(), 100u) << "frames were written";
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not the
        // binary content of both files.
        EXPECT_TRUE(directly == read) << "the two files differ";
    }
}

} // namespace zrf_direct_sample_test
} // namespace KQX::test
