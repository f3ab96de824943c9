// Playback that brings the frame's reads up to date in the scene's flat
// schedule agrees with playback that pulls every read: the same scenario
// (an animated rig with a parent chain, an IK rig and a trajectory, edits
// between ticks, structure changes, a cancel, undo and redo, a new scene,
// all while playing) is played twice in a new scene's settings, once
// scheduled and once pulled, and after each step every leaf's state,
// every value and every change report of the two runs are compared.

#include "core/tests/CommandFixture.h"

#include "core/application/XFrameReads.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/animation/XTrajectory.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransformObjects.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/SingleValueAttribute.h"
#include "database/changes/ChangeSet.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/TextEncoding.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/FlatSchedule.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/RecordedDependantWalk.h"
#include "scenegraph/tests/support/LeafMembers.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KQX::test {
namespace playback_schedule_test {

std::wstring nameOf(const db::Attribute& attribute)
{
    std::wstring path;
    attribute.getLocalPathName(path);
    const db::Node* node = attribute.isNode() ? static_cast<const db::Node*>(&attribute) : attribute.getParentNode();
    return (node ? node->getName() : std::wstring(L"?")) + L"." + path;
}

/// Every leaf member of every node of the scene, in listing order.
std::vector<db::Attribute*> leavesOf(XScene& scene)
{
    std::vector<db::Attribute*> out;
    std::vector<sg::Node*> nodes;
    scene.SceneGraph()->listAllNodes(nodes);
    for (sg::Node* node : nodes)
        for (unsigned i = 0; i < node->size(); ++i)
            sg::test::appendLeaves(node->getAttribute(i), out);
    return out;
}

template <typename T>
void appendBytes(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

/// The attribute's value, exactly, read through its getters; as its saved
/// record for the types without one here.
std::string valueOf(db::Attribute& attribute)
{
    std::string out;
    if (db::SingleValueAttribute* single = attribute.asSingleValue()) {
        appendBytes(out, single->getValueAsDouble());
        appendBytes(out, single->getValueAsVector3());
        appendBytes(out, single->getValueAsMatrix34());
        appendBytes(out, single->getValueAsQuaternion());
        out += db::UTF8FromWide(single->getValueAsString());
    } else if (db::FloatArrayAttribute* floats = attribute.asFloatArray()) {
        for (const float value : floats->getValue())
            appendBytes(out, value);
    } else if (db::Matrix34ArrayAttribute* matrices = attribute.asMatrix34Array()) {
        for (const KQP::Matrix34& value : matrices->getValue())
            appendBytes(out, value);
    } else {
        db::MemoryBlock block;
        EXPECT_TRUE(attribute.saveToMemoryBlock(block));
        out.assign(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
    }
    return out;
}

/// Pulls each attribute as a getter does.
void pull(const std::vector<db::Attribute*>& attributes)
{
    for (db::Attribute* attribute : attributes)
        if (db::Node* node = attribute->getParentNode())
            node->updateValue(attribute);
}

/// Every report of the scene: the changed attributes (sorted: the order in
/// which evaluation writes may differ) and the changed nodes as listed.
class ReportRecorder : public XSceneObserver {
public:
    void OnSceneChanged(const XSceneChange& change, bool transient) override
    {
        std::vector<std::wstring> names;
        for (db::Attribute* attribute : change.Changes().ChangedAttributes())
            names.push_back(nameOf(*attribute));
        std::sort(names.begin(), names.end());
        names.emplace_back(transient ? L"(transient; nodes)" : L"(final; nodes)");
        for (db::Node* node : change.Changes().ChangedNodes())
            names.push_back(node->getName());
        lines.insert(lines.end(), names.begin(), names.end());
    }
    std::vector<std::wstring> lines;
};

/// What one run saw after each step: the state of every leaf after the
/// redraw's reads, then every value and the reports.
struct PlayedSteps {
    std::vector<std::string> steps;
    std::vector<std::vector<std::wstring>> states;
    std::vector<std::vector<std::string>> values;
    std::vector<std::vector<std::wstring>> reports;
    /// Attributes the schedule brought up to date over the run.
    std::size_t scheduled = 0;
};

class PlaybackScheduleTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        registerRigDefinitions();
        scene().SetPlaybackClock([this] { return now; });
        app().AddSceneObserver(&recorder);
    }
    void TearDown() override
    {
        scene().Stop();
        scene().SetPlaybackScheduled(true);
        app().RemoveSceneObserver(&recorder);
        CommandFixture::TearDown();
    }

    XSceneGraph& graph() { return *scene().SceneGraph(); }
    db::Attribute& time() { return *scene().SceneSettings().Time().getAttribute(); }

    /// A curve keyed at four times, fed from the scene time, driving `channel`.
    void animate(const XAttribute& channel, const std::wstring& name, float scale)
    {
        auto* curve = dynamic_cast<sg::AnimationNode*>(graph().makeNode(L"Animation", name));
        ASSERT_NE(curve, nullptr);
        curve->option<sg::AnimationNode::KeyframeYArray>()->setValue(
            std::vector<float>{0.0f, scale, -0.5f * scale, 0.25f * scale});
        curve->option<sg::AnimationNode::KeyframeInterpolationArray>()->setValue(
            std::vector<int>(4, int(sg::KeyInterpolation::Spline)));
        curve->option<sg::AnimationNode::KeyframeContinuityArray>()->setValue(std::vector<int>(4, 1));
        curve->option<sg::AnimationNode::KeyframeXArray>()->setValue(std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f});
        EXPECT_EQ(graph().connect(time(), *curve->option<sg::AnimationNode::InputValue>(), false), sg::ConnectionSuccess);
        ASSERT_TRUE(channel.IsValid());
        EXPECT_EQ(graph().connect(*curve->option<sg::AnimationNode::OutputValue>(), *channel.getAttribute(), false),
                  sg::ConnectionSuccess);
    }
    XJoint joint(const std::wstring& name, const XObject& parent, float x)
    {
        XJoint j(scene().CreateObject(XJoint::TypeID, parent));
        j.SetName(name);
        j.SetTranslation(XVector3(x, 0.5f, 0.0f));
        return j;
    }

    /// A trajectory carrying a character: a chain of four joints whose
    /// rotations are keyed, and an arm on it with an IK rig.
    void buildRig()
    {
        XTrajectory path;
        {
            XChangeBlock block(scene(), L"rig");
            path = XTrajectory(scene().CreateObject(L"Trajectory"));
            path.SetName(L"path");
            for (const float x : {0.0f, 2.0f, 4.0f})
                path.AppendTranslationKeyframe(XVector3(x, 0.0f, 0.5f * x));
            XTransform character(scene().CreateObject(XTransform::TypeID, path));
            character.SetName(L"character");
            XObject parent = character;
            const wchar_t* names[] = {L"root", L"upper", L"lower", L"hand"};
            for (int j = 0; j < 4; ++j) {
                joints[j] = joint(names[j], parent, j == 0 ? 0.0f : 1.0f);
                parent = joints[j];
            }
            for (int j = 0; j < 3; ++j)
                for (int c = 0; c < 3; ++c)
                    animate(joints[j].Attribute(std::wstring(L"Rotation") + L"XYZ"[c]),
                            std::wstring(names[j]) + L"Curve" + L"XYZ"[c], 0.2f * float(j + 1) + 0.1f * float(c));
        }
        {
            XChangeBlock block(scene(), L"trajectory timing");
            animate(path.InputValue(), L"pathTiming", 1.0f);
        }
        // A second character: an arm solved by IK towards its handles, its
        // shoulder keyed. The solver is brought up to date as the commit's
        // walk ends (an immediate update), with everything it is computed
        // from; the first character is left to the redraw's reads.
        XJoint arm[3];
        {
            XChangeBlock block(scene(), L"arm");
            XObject parent = XTransform(scene().CreateObject(XTransform::TypeID));
            for (int j = 0; j < 3; ++j) {
                arm[j] = joint(L"arm" + std::to_wstring(j), parent, j == 0 ? 0.5f : 1.0f);
                parent = arm[j];
            }
            animate(arm[0].Attribute(L"RotationZ"), L"shoulderCurve", 0.6f);
        }
        scene().Selection().Select(KQutils::Vector<XObject>{arm[0], arm[2]});
        EXPECT_TRUE(run(L"CreateIKRig").IsValid());
        scene().Selection().Select(KQutils::Vector<XObject>{});
        graph().clearUndoHistory();
    }

    /// The redraw's reads, then what the run records of this step.
    void record(PlayedSteps& run, const std::string& step)
    {
        SCOPED_TRACE(step);
        if (sg::FlatSchedule* schedule = scene().PlaybackSchedule()) {
            EXPECT_FALSE(schedule->pullsEverything());
            run.scheduled += schedule->lastCounts().finished + schedule->lastCounts().pulled;
        }
        pull(FrameReads(graph()));
        const std::vector<db::Attribute*> leaves = leavesOf(scene());
        std::vector<std::wstring> states;
        for (db::Attribute* leaf : leaves) {
            std::wstring state = nameOf(*leaf) + (sg::isDirty(*leaf) ? L" dirty" : L" clean") +
                                 (sg::isUpdating(*leaf) ? L" updating " : L" ") +
                                 std::to_wstring(leaf->getSavedFlags()) + (leaf->needsUpdate() ? L" asks" : L"");
            // Between playbacks no attribute is held: the words themselves.
            if (!scene().IsPlaying())
                state += L" word " + std::to_wstring(leaf->getFlags());
            states.push_back(std::move(state));
        }
        pull(leaves);
        std::vector<std::string> values;
        for (db::Attribute* leaf : leaves) {
            if (leaf->isPointer() || leaf->isPointerArray() || leaf->asNodeContainer())
                continue;
            values.push_back(db::UTF8FromWide(nameOf(*leaf)) + " = " + valueOf(*leaf));
        }
        run.steps.push_back(step);
        run.states.push_back(std::move(states));
        run.values.push_back(std::move(values));
        run.reports.push_back(std::move(recorder.lines));
        recorder.lines.clear();
    }

    void tick(PlayedSteps& run, const std::string& step, int ticks = 2)
    {
        for (int t = 0; t < ticks; ++t) {
            now += 40;
            scene().onAppMainLoopTick(1, 16.0f);
            record(run, step + " tick " + std::to_string(t));
        }
    }

    /// How much of the work ahead of Play is done before it.
    enum class Prepared {
        None,
        /// A few slices of the least a slice takes, as the program's editing
        /// ticks between an edit and a click on Play.
        Partly,
        /// Every slice: the schedule and the recording of the time's walk.
        Wholly,
    };

    void startPlaying(Prepared prepared)
    {
        if (prepared == Prepared::Partly)
            for (int slice = 0; slice < 3; ++slice)
                scene().PreparePlayback(std::chrono::steady_clock::time_point{});
        if (prepared == Prepared::Wholly) {
            int slices = 0;
            while (!scene().PreparePlayback(std::chrono::steady_clock::time_point{}) && slices < 10000)
                ++slices;
            // The first time write replays what was recorded ahead.
            db::Attribute* time = scene().SceneSettings().Time().getAttribute();
            EXPECT_TRUE(sg::AssignedUserdata::of(*time).getRecordedWalk<sg::RecordedDependantWalk>().isCurrent())
                << "the time's walk was recorded ahead";
        }
        scene().Play();
    }

    /// The scenario, on a new scene with its shipped settings.
    PlayedSteps play(bool scheduled, Prepared prepared = Prepared::None)
    {
        scene().New();
        scene().SetPlaybackScheduled(scheduled);
        recorder.lines.clear();
        now = 1000;
        buildRig();
        PlayedSteps run;
        record(run, "built");
        startPlaying(prepared);
        tick(run, "playing", 3);
        // An edit between ticks, written in the playback block.
        joints[2].SetTranslation(XVector3(1.0f, 0.75f, 0.25f));
        tick(run, "after an edit");
        // A joint and its curve added while playing, then a curve taken off.
        {
            XChangeBlock block(scene(), L"add");
            const XJoint tip = joint(L"tip", joints[3], 0.5f);
            animate(tip.Attribute(L"RotationZ"), L"tipCurve", 0.7f);
        }
        tick(run, "after adding a joint");
        EXPECT_TRUE(graph().disconnectInput(joints[1].Attribute(L"RotationY").getAttribute()));
        tick(run, "after removing a connection");
        // The playback block cancelled, then playback started again.
        joints[0].SetTranslation(XVector3(0.25f, 0.5f, 0.0f));
        scene().CancelChangeBlock();
        record(run, "cancelled");
        startPlaying(prepared);
        tick(run, "playing after the cancel");
        scene().Stop();
        record(run, "stopped");
        EXPECT_EQ(scene().PlaybackSchedule(), nullptr);
        for (db::Attribute* leaf : leavesOf(scene()))
            EXPECT_FALSE(leaf->hasFlag(sg::AttributeScheduled)) << db::UTF8FromWide(nameOf(*leaf));
        // Undo and redo of the played block and the additions, each
        // followed by playing again.
        for (const bool undo : {true, true, false}) {
            undo ? scene().Undo() : scene().Redo();
            record(run, undo ? "undone" : "redone");
            startPlaying(prepared);
            tick(run, undo ? "playing after undo" : "playing after redo");
            scene().Stop();
        }
        // A new scene while playing: its own objects are read from then on.
        startPlaying(prepared);
        tick(run, "before the new scene", 1);
        scene().New();
        tick(run, "after the new scene");
        scene().Stop();
        return run;
    }

    std::uint32_t now = 1000;
    ReportRecorder recorder;
    XJoint joints[4];
};

/// Each step of `scheduled` as `pulled` recorded it: states, values, reports.
void expectSameSteps(const PlayedSteps& scheduled, const PlayedSteps& pulled)
{
    ASSERT_EQ(scheduled.steps, pulled.steps);
    for (std::size_t i = 0; i < scheduled.steps.size(); ++i) {
        SCOPED_TRACE(scheduled.steps[i]);
        ASSERT_EQ(scheduled.states[i].size(), pulled.states[i].size());
        int differences = 0;
        for (std::size_t k = 0; k < scheduled.states[i].size() && differences < 5; ++k)
            if (scheduled.states[i][k] != pulled.states[i][k]) {
                ADD_FAILURE() << db::UTF8FromWide(scheduled.states[i][k]) << " against "
                              << db::UTF8FromWide(pulled.states[i][k]);
                ++differences;
            }
        ASSERT_EQ(scheduled.values[i].size(), pulled.values[i].size());
        for (std::size_t k = 0; k < scheduled.values[i].size() && differences < 5; ++k)
            if (scheduled.values[i][k] != pulled.values[i][k]) {
                ADD_FAILURE() << scheduled.values[i][k].substr(0, scheduled.values[i][k].find(" = ")) << " differs";
                ++differences;
            }
        EXPECT_EQ(scheduled.reports[i], pulled.reports[i]);
    }
}

// Scheduled playback, with the schedule built at Play, partly ahead of it
// while the scene is edited, or wholly ahead with the recording of the
// time's walk, each against the pull path.
TEST_F(PlaybackScheduleTest, ScheduledPlaybackAgreesWithPulledPlaybackAfterEveryStep)
{
    const PlayedSteps scheduled = play(true);
    const PlayedSteps prepared = play(true, Prepared::Partly);
    const PlayedSteps wholly = play(true, Prepared::Wholly);
    const PlayedSteps pulled = play(false);
    EXPECT_GT(scheduled.scheduled, 0U) << "the schedule ran";
    EXPECT_GT(prepared.scheduled, 0U) << "the schedule built ahead ran";
    EXPECT_GT(wholly.scheduled, 0U) << "the schedule built wholly ahead ran";
    EXPECT_EQ(pulled.scheduled, 0U);
    {
        SCOPED_TRACE("built at Play");
        expectSameSteps(scheduled, pulled);
    }
    {
        SCOPED_TRACE("built ahead");
        expectSameSteps(prepared, pulled);
    }
    {
        SCOPED_TRACE("built and recorded ahead");
        expectSameSteps(wholly, pulled);
    }
}

// The curves' reads are listed from their members' connections, without
// the relation caches: the same attributes in the same order as the cached
// outputs of every member of every curve.
TEST_F(PlaybackScheduleTest, FrameReadsListWhatTheCurvesCachedOutputsList)
{
    buildRig();
    std::vector<db::Attribute*> expected;
    graph().Renderer().listDrawnWorldMatrices(expected);
    const std::size_t matrices = expected.size();
    std::vector<sg::Node*> nodes;
    graph().listAllNodes(nodes);
    for (sg::Node* node : nodes)
        if (node->isOfType(sg::AnimationNode::Def))
            for (unsigned i = 0; i < node->getAttributeCount(); ++i) {
                const std::vector<db::Attribute*>& fed = sg::Scene::getOutputAttributes(node->getAttribute(i));
                expected.insert(expected.end(), fed.begin(), fed.end());
            }
    // Among them the three channels of each keyed joint.
    for (int j = 0; j < 3; ++j)
        for (const wchar_t* channel : {L"RotationX", L"RotationY", L"RotationZ"})
            EXPECT_NE(std::find(expected.begin() + static_cast<std::ptrdiff_t>(matrices), expected.end(),
                                joints[j].Attribute(channel).getAttribute()),
                      expected.end());
    EXPECT_EQ(FrameReads(graph()), expected);
}

// The reads listed a slice at a time, as the editing ticks list them ahead
// of Play, are the reads listed at once; a structure change between slices
// starts the listing afresh, and an unfinished listing answers by listing
// at once.
TEST_F(PlaybackScheduleTest, FrameReadsListedInSlicesAreTheReadsListedAtOnce)
{
    buildRig();
    {
        // More nodes than one slice looks at.
        XChangeBlock block(scene(), L"chain");
        XObject parent = joints[3];
        for (int i = 0; i < 80; ++i) {
            const XJoint link = joint(L"link" + std::to_wstring(i), parent, 0.1f);
            animate(link.Attribute(L"RotationZ"), L"linkCurve" + std::to_wstring(i), 0.3f);
            parent = link;
        }
    }
    const auto past = std::chrono::steady_clock::time_point{};
    FrameReadsListing listing;
    int unfinished = 0;
    while (!listing.listUntil(graph(), past))
        ++unfinished;
    EXPECT_GT(unfinished, 0) << "listed in more than one slice";
    EXPECT_EQ(listing.reads(graph()), FrameReads(graph()));

    FrameReadsListing interrupted;
    ASSERT_FALSE(interrupted.listUntil(graph(), past));
    XJoint tip;
    {
        XChangeBlock block(scene(), L"tip");
        tip = joint(L"tip", joints[3], 0.5f);
        animate(tip.Attribute(L"RotationX"), L"tipCurve", 0.5f);
    }
    EXPECT_EQ(interrupted.reads(graph()), FrameReads(graph()));
    while (!interrupted.listUntil(graph(), past)) {
    }
    const std::vector<db::Attribute*> reads = interrupted.reads(graph());
    EXPECT_EQ(reads, FrameReads(graph()));
    EXPECT_NE(std::find(reads.begin(), reads.end(), tip.Attribute(L"RotationX").getAttribute()), reads.end());
}

// The editing ticks prepare Play only once the scene has been left alone
// for a moment: the slices never follow a user's answer at once.
TEST_F(PlaybackScheduleTest, EditingTicksPrepareOnlyOnceNoCommitCameForAMoment)
{
    scene().New();
    buildRig();
    const auto timeWalkRecorded = [&] {
        db::Attribute* time = scene().SceneSettings().Time().getAttribute();
        return sg::AssignedUserdata::of(*time).getRecordedWalk<sg::RecordedDependantWalk>().isCurrent();
    };
    for (const char* edit : {"the rig built", "a joint added"}) {
        SCOPED_TRACE(edit);
        if (std::string(edit) == "a joint added")
            joint(L"added", XObject(), 1.0f);
        for (int tick = 0; tick < XScene::PreparationQuietTicks; ++tick) {
            scene().onAppMainLoopTick(1, 16.0f);
            ASSERT_FALSE(timeWalkRecorded()) << "prepared at tick " << tick + 1 << " after the edit";
        }
        int ticks = 0;
        while (!timeWalkRecorded() && ticks < 2000) {
            scene().onAppMainLoopTick(1, 16.0f);
            ++ticks;
        }
        EXPECT_TRUE(timeWalkRecorded()) << "the ticks after the quiet moment prepare Play";
    }
}

} // namespace playback_schedule_test
} // namespace KQX::test
