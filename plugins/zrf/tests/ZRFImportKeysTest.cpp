// The importer's key writers against the general curve editing they stand
// for (rotation keys key by key; float curves sized with SetKeyframeCount
// before their arrays are written): the same scene bit for bit, the same
// change reports, and undo and redo giving back the same scenes.

#include "plugins/zrf/tests/ZRFImportFixture.h"

#include "plugins/zrf/ZRFImportKeys.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/application/XObservers.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "core/values/XQuaternion.h"
#include "database/changes/ChangeSet.h"
#include "database/fuzz/SnapshotComparer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zrfplugin::test {
namespace zrf_import_keys_test {

/// Each commit's added nodes and added and changed attributes, as sorted
/// database paths: what an observer of the scene hears.
class CommitRecorder : public KQX::XSceneObserver {
public:
    void OnSceneChanged(const KQX::XSceneChange& change, bool) override
    {
        const db::ChangeSet& changes = change.Changes();
        std::vector<std::wstring> report;
        // The kind goes in front of the path, so an attribute that one run adds and the other only
        // changes makes the reports differ.
        const auto list = [&report](const wchar_t* kind, const auto& attributes) {
            for (const auto* attribute : attributes) {
                std::wstring path;
                attribute->toDatabasePath(path, nullptr, false);
                report.push_back(kind + path);
            }
        };
        list(L"added node ", changes.AddedNodes());
        list(L"removed node ", changes.RemovedNodes());
        list(L"added ", changes.AddedAttributes());
        list(L"removed ", changes.RemovedAttributes());
        list(L"changed ", changes.ChangedAttributes());
        // Sorting takes the change set's own listing order out of the comparison; the order of the
        // commits themselves still counts.
        std::sort(report.begin(), report.end());
        commits.push_back(std::move(report));
    }
    std::vector<std::vector<std::wstring>> commits;
};

/// What keying curves left: the scene's save after the keys,
/// after their undo and after the redo, and every commit's report.
struct Outcome {
    std::string keyed;
    // True when the first undo gave back the snapshot taken before the keys, the curve's creation
    // included.
    bool undoneToBefore = false;
    bool redoneToKeyed = false;
    // One sorted report per commit, in the order keyAndUndo causes them: keys, undo, redo, last
    // undo.
    std::vector<std::vector<std::wstring>> commits;
};

class ZRFImportKeysTest : public ZRFImportFixture {
protected:
    /// Keys curves with `write` in one change block, then undoes and redoes
    /// it.
    template <typename Write>
    Outcome keyAndUndo(Write write)
    {
        KQX::XSceneGraph& graph = *scene().SceneGraph();
        std::string before;
        // Taken before the curves are written, as the reference that the first undo must reach
        // again.
        db::fuzz::takeSnapshot(graph, before);
        CommitRecorder recorder;
        app().AddSceneObserver(&recorder);
        Outcome outcome;
        {
            // The inner scope ends the change block before the next snapshot, so curve creation
            // and keys are committed as one step that a single Undo takes back.
            const KQX::XChangeBlock block(scene(), L"Key curves");
            write();
        }
        db::fuzz::takeSnapshot(graph, outcome.keyed);
        scene().Undo();
        outcome.undoneToBefore = db::fuzz::hasSnapshot(graph, before);
        scene().Redo();
        outcome.redoneToKeyed = db::fuzz::hasSnapshot(graph, outcome.keyed);
        // The second undo leaves the scene without the curves, so the next call starts from the
        // same state and its snapshot and paths can be compared with this one's.
        scene().Undo();
        // The recorder is a local whose address the application was given, so it must be taken off
        // before this function returns.
        app().RemoveSceneObserver(&recorder);
        outcome.commits = std::move(recorder.commits);
        return outcome;
    }
};

ZR::XQuaternion quaternion(float x, float y, float z, float w) { return {x, y, z, w}; }

TEST_F(ZRFImportKeysTest, RotationKeysWrittenWholeAgreeWithKeyByKeyEditing)
{
    struct Case {
        const char* name;
        std::vector<ZR::XQuaternion> keys;
        float step;
    };
    // The unit keys are the identity, 45 and 90 degrees about z (0.38268343 is the sine of 22.5
    // degrees), and 120 degrees about the diagonal (1, 1, 1). Among the keys of any length, (0, 0,
    // 2, 0) has length 2 and so normalises to (0, 0, 1, 0), while the all-zero key has no
    // direction; for that one the test asks only that both ways of writing agree.
    const Case cases[] = {
        {"one key", {quaternion(0, 0, 0, 1)}, 1.0f / 30},
        {"unit keys a frame apart",
         {quaternion(0, 0, 0, 1), quaternion(0, 0, 0.38268343f, 0.9238795f), quaternion(0, 0, 0.70710678f, 0.70710678f),
          quaternion(0.5f, 0.5f, 0.5f, 0.5f)},
         1.0f / 24},
        // Not of unit length: the keyframe's setter normalises, and so must
        // the whole-array writer.
        {"keys of any length", {quaternion(0, 0, 2, 0), quaternion(1, 2, 3, 4), quaternion(0, 0, 0, 0)}, 0.1f},
        {"keys at one time", {quaternion(1, 0, 0, 0), quaternion(0, 1, 0, 0)}, 0.0f},
    };
    KQX::XTransform transform(scene().CreateObject(KQX::XTransform::TypeID));
    transform.SetName(L"keyed");
    ASSERT_TRUE(transform.IsValid());
    // With its creation out of the history, the transform stays through the undos below, and both
    // ways of keying work on the same object.
    scene().SceneGraph()->clearUndoHistory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The curve is created inside the callback so that its creation belongs to the change
        // block and is undone with the keys.
        const Outcome whole = keyAndUndo([&] {
            KQX::XAnimation curve = transform.CreateRotationAnimation();
            keyRotations(curve, c.keys, c.step);
        });
        const Outcome byKey = keyAndUndo([&] {
            KQX::XAnimation curve = transform.CreateRotationAnimation();
            // The keys are edited by index below, so the curve gets its full count first; each
            // edit then fills key k with its time and quaternion.
            curve.SetKeyframeCount(static_cast<int>(c.keys.size()));
            const KQutils::Vector<float> times = keyTimes(c.keys.size(), c.step);
            for (std::size_t k = 0; k < c.keys.size(); ++k) {
                const ZR::XQuaternion& q = c.keys[k];
                curve.EditKeyframeByAttributeIndex(static_cast<int>(k), times[k], KQX::XQuaternion(q.x, q.y, q.z, q.w));
            }
        });
        // Compared as a bool so that a failure prints the short message and not two whole
        // snapshots.
        EXPECT_TRUE(whole.keyed == byKey.keyed) << "the two scenes differ";
        EXPECT_TRUE(whole.undoneToBefore && byKey.undoneToBefore);
        EXPECT_TRUE(whole.redoneToKeyed && byKey.redoneToKeyed);
        // Stops the test here on a wrong count, as commits[0] is read below.
        ASSERT_EQ(whole.commits.size(), 4u) << "the keys, the undo, the redo and the last undo";
        EXPECT_EQ(whole.commits, byKey.commits);
        // Two empty reports would also be equal, so this makes sure that the recorder heard the
        // keys being written.
        EXPECT_FALSE(whole.commits[0].empty());
    }
}

TEST_F(ZRFImportKeysTest, VectorKeysAgreeWithCurvesSizedBeforeTheirArraysAreWritten)
{
    struct Case {
        const char* name;
        std::vector<ZR::XVector3> keys;
        float step;
        bool internalUnits;
    };
    const Case cases[] = {
        {"one key", {{1, 2, 3}}, 1.0f / 30, true},
        {"keys in the internal unit", {{1, 0, -1}, {2.5f, 0.1f, 0}, {-3, 7, 1e-3f}, {0, 0, 0}}, 1.0f / 24, true},
        {"keys as they are", {{0.5f, 1, 2}, {4, 8, 16}}, 0.25f, false},
    };
    // Centimetres, so that the internal unit converts.
    KQX::XSceneSettings settings = scene().SceneSettings();
    // Set before the history is cleared and outside keyAndUndo, so the unit holds for both ways of
    // writing and no undo below changes it.
    settings.LinearUnits().SetEnumeration(1);
    KQX::XTransform transform(scene().CreateObject(KQX::XTransform::TypeID));
    transform.SetName(L"keyed");
    ASSERT_TRUE(transform.IsValid());
    scene().SceneGraph()->clearUndoHistory();
    // The order x, y, z is the order of the arguments to keyVectors and of the axis loop below, so
    // both ways put the same component on the same channel.
    const KQX::XAttribute channels[3] = {transform.TranslationX(), transform.TranslationY(), transform.TranslationZ()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome whole = keyAndUndo([&] {
            keyVectors(channels[0], channels[1], channels[2], c.keys, c.step, c.internalUnits);
        });
        const Outcome sized = keyAndUndo([&] {
            const int count = static_cast<int>(c.keys.size());
            // Builds the three curves one after the other, each with its own times and values,
            // where keyVectors gets all the channels in one call.
            for (int axis = 0; axis < 3; ++axis) {
                KQX::XAttribute channel = channels[axis];
                KQX::XAnimation curve = channel.CreateAnimation();
                curve.SetKeyframeCount(count);
                KQutils::Vector<float> values;
                for (const ZR::XVector3& key : c.keys) {
                    const float value = axis == 0 ? key.x : axis == 1 ? key.y : key.z;
                    // The channel itself converts the value when the case asks for internal units;
                    // otherwise the number is stored as given, so for the key (4, 8, 16) the y
                    // curve gets exactly 8.
                    values.push_back(c.internalUnits ? channel.AsInternalFloat(value) : value);
                }
                curve.KeyframeInputValues().SetFloat(keyTimes(c.keys.size(), c.step));
                curve.KeyframeOutputValues().SetFloat(values);
                // Interpolation and continuity are arrays with one entry per key, like the times
                // and values, so all four have the length passed to SetKeyframeCount.
                curve.KeyframeInterpolations().SetEnumeration(
                    KQutils::Vector<int>(c.keys.size(), KQX::XAnimation::LinearInterpolation));
                curve.KeyframeContinuities().SetEnumeration(
                    KQutils::Vector<int>(c.keys.size(), KQX::XAnimation::LinearContinuity));
            }
        });
        EXPECT_TRUE(whole.keyed == sized.keyed) << "the two scenes differ";
        EXPECT_TRUE(whole.undoneToBefore && sized.undoneToBefore);
        EXPECT_TRUE(whole.redoneToKeyed && sized.redoneToKeyed);
        ASSERT_EQ(whole.commits.size(), 4u) << "the keys, the undo, the redo and the last undo";
        EXPECT_EQ(whole.commits, sized.commits);
        // The curve is looked up again from the channel after the last undo: the channel must have
        // lost its animation, not just its keys.
        const KQX::XAnimation curve = KQX::XAttribute(channels[0]).Animation();
        EXPECT_FALSE(curve.IsValid()) << "undone";
    }
}

TEST_F(ZRFImportKeysTest, RotationKeysLeaveAFloatCurveAlone)
{
    KQX::XTransform transform(scene().CreateObject(KQX::XTransform::TypeID));
    KQX::XAnimation curve = KQX::XAttribute(transform.TranslationX()).CreateAnimation();
    // Without a real curve the zero counts below would prove nothing.
    ASSERT_TRUE(curve.IsValid());
    // Hands two valid rotations to a curve made for a float channel; the writer must leave it
    // without keys and without quaternion values.
    keyRotations(curve, {quaternion(0, 0, 0, 1), quaternion(1, 0, 0, 0)}, 1.0f);
    EXPECT_EQ(curve.KeyframeCount(), 0);
    EXPECT_EQ(curve.KeyframeOutputValuesQuat().ArraySize(), 0);
}

} // namespace zrf_import_keys_test
} // namespace zrfplugin::test
