// The flat schedule against the pull path: the same graph built twice,
// driven through the same steps; one side reads every member through the
// pull path, the other brings them up to date with a flat schedule. After
// every step both sides must hold the same values, the same dirty marks
// and the same compute counts, and must have reported the same changes.
//
// Two more sides pull too, one with every dirty walk listing its attributes
// one by one (db::DirtiedAttributes::add) instead of whole, one listing them
// whole in parts of two attributes, so that the walks of these small graphs
// are listed across part boundaries: their reports must equal the pull
// side's exactly, in order, with the same answers to the questions
// observers ask.

#include "scenegraph/tests/support/LeafMembers.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"
#include "database/changes/DatabaseObserver.h"
#include "database/changes/DirtiedAttributes.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/containers/PointerArrayAttribute.h"
#include "database/streams/TextEncoding.h"
#include "scenegraph/attributes/QuaternionAttribute.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/nodetypes/IKHandleNode.h"
#include "scenegraph/nodetypes/IKSolverNode.h"
#include "scenegraph/nodetypes/JointIKParamsNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/PhysicsJointNode.h"
#include "scenegraph/nodetypes/PointConstraintNode.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/nodetypes/UtilityNodes.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/FlatSchedule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sg {
namespace flat_schedule_agreement_test {

using test::ProbeNode;

std::wstring nameOf(const db::Attribute* attribute)
{
    if (attribute->isNode())
        return static_cast<const db::Node*>(attribute)->getName();
    const db::Node* node = attribute->getParentNode();
    return (node ? node->getName() : std::wstring(L"?")) + L"." + attribute->getName();
}

/// Records every report: the changed attributes as "node.member" names
/// sorted within a report (the schedule changes only the order in which
/// evaluation writes), and as listed, with the changed nodes as listed and
/// the answers to hasChanged and hasTypeChanged for every node and leaf of
/// the side (`everything`).
class ReportRecorder : public db::DatabaseObserver {
public:
    void onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool transient) override
    {
        std::vector<std::wstring> names;
        for (db::Attribute* attribute : changes.ChangedAttributes())
            names.push_back(nameOf(attribute));
        std::vector<std::wstring> listed = names;
        std::sort(names.begin(), names.end());
        names.push_back(transient ? L"(transient)" : L"(final)");
        reports.push_back(std::move(names));

        listed.emplace_back(L"(nodes)");
        for (db::Node* node : changes.ChangedNodes())
            listed.push_back(node->getName());
        listed.emplace_back(L"(asked)");
        for (db::Attribute* attribute : everything()) {
            if (changes.hasChanged(attribute, false, false))
                listed.push_back(nameOf(attribute));
            if (attribute->isNode() &&
                changes.hasTypeChanged(static_cast<db::Node*>(attribute)->getTypeID()))
                listed.push_back(L"type of " + nameOf(attribute));
        }
        listedReports.push_back(std::move(listed));
    }
    std::vector<std::vector<std::wstring>> reports;
    std::vector<std::vector<std::wstring>> listedReports;
    std::function<std::vector<db::Attribute*>()> everything;
};

/// One side of the pair: a scene, its nodes in creation order, the
/// attribute the frames drive (the time), one an edit between frames
/// writes, and a structure change the steps can make.
struct Side {
    Side()
    {
        scene.observers.add(&recorder);
        recorder.everything = [this] {
            std::vector<db::Attribute*> all(nodes.begin(), nodes.end());
            for (db::Attribute* leaf : leaves())
                all.push_back(leaf);
            return all;
        };
    }
    ~Side() { scene.observers.remove(&recorder); }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;

    template <typename T>
    T* add(T* node)
    {
        scene.getRootNodes().add(node);
        nodes.push_back(node);
        return node;
    }
    void connect(db::Attribute& source, db::Attribute& destination)
    {
        EXPECT_EQ(scene.connect(source, destination), ConnectionSuccess)
            << db::UTF8FromWide(source.getName()) << " -> " << db::UTF8FromWide(destination.getName());
    }
    /// The first node of type T.
    template <typename T>
    T* first() const
    {
        for (Node* node : nodes)
            if (auto* typed = dynamic_cast<T*>(node))
                return typed;
        ADD_FAILURE() << "no node of the type asked for";
        return nullptr;
    }
    /// A curve through three keys, fed from the time, driving `channel`.
    void animate(db::Attribute& channel, float scale)
    {
        auto* curve = add(new AnimationNode(L"Curve" + std::to_wstring(nodes.size())));
        curve->option<AnimationNode::KeyframeYArray>()->setValue(std::vector<float>{0.0f, scale, -0.5f * scale});
        curve->option<AnimationNode::KeyframeInterpolationArray>()->setValue(
            std::vector<int>(3, int(KeyInterpolation::Spline)));
        curve->option<AnimationNode::KeyframeContinuityArray>()->setValue(std::vector<int>(3, 1));
        curve->option<AnimationNode::KeyframeXArray>()->setValue(std::vector<float>{0.0f, 1.0f, 2.0f});
        connect(*time, *curve->option<AnimationNode::InputValue>());
        connect(*curve->option<AnimationNode::OutputValue>(), channel);
    }

    /// Every leaf member of every node, in node and member order.
    std::vector<db::Attribute*> leaves() const
    {
        std::vector<db::Attribute*> out;
        for (Node* node : nodes)
            for (unsigned i = 0; i < node->size(); ++i)
                sg::test::appendLeaves(node->getAttribute(i), out);
        return out;
    }

    Scene scene{L"Agreement"};
    ReportRecorder recorder;
    std::vector<Node*> nodes;
    /// A float, or an int that takes eight steps per unit.
    db::Attribute* time = nullptr;
    db::Attribute* edited = nullptr;
    std::function<void(Side&)> restructure;
};

/// Writes `value` into a float, or eight steps per unit into an int.
void setNumber(db::Attribute& attribute, float value)
{
    if (db::FloatAttribute* number = attribute.asFloat())
        number->setValue(value);
    else
        attribute.asInt()->setValue(static_cast<int>(std::lround(8.0f * value)));
}

/// Reads every leaf through the pull path, as getters do.
void pullEverything(Side& side)
{
    for (db::Attribute* leaf : side.leaves())
        if (db::Node* node = leaf->getParentNode())
            node->updateValue(leaf);
}

// The graphs.

/// Five probes in a chain (each Output doubles its Input and counts its
/// computes, a write made while computing), driven from the first Input;
/// a probe fed from the middle with its immediate-update and by-reference
/// members fed too.
void probeChain(Side& side)
{
    std::vector<ProbeNode*> chain;
    for (int i = 0; i < 5; ++i) {
        chain.push_back(side.add(new ProbeNode(L"Probe" + std::to_wstring(i))));
        if (i > 0)
            side.connect(chain[i - 1]->output(), chain[i]->input());
    }
    side.time = &chain[0]->input();
    auto* fan = side.add(new ProbeNode(L"Fan"));
    side.connect(chain[2]->output(), fan->input());
    side.connect(chain[3]->output(), fan->prompt());
    side.connect(chain[4]->output(), fan->shown());
    side.edited = &chain[4]->locked();
    side.restructure = [](Side& rig) {
        auto* first = static_cast<ProbeNode*>(rig.nodes[1]);
        auto* fanNode = static_cast<ProbeNode*>(rig.nodes[5]);
        EXPECT_TRUE(rig.scene.disconnectInput(&fanNode->input()));
        rig.connect(first->output(), fanNode->input());
    };
}

/// A joint chain of six under a trajectory, every rotation channel animated
/// from the time, with formulas (sum, vector) reading world-space results.
void animatedChainWithExpressions(Side& side)
{
    auto* clock = side.add(new FloatToFloatNode(L"Clock"));
    side.time = clock->option<FloatToFloatAttributes::In>();
    auto* path = side.add(new TrajectoryNode(L"Path"));
    TransformNode* parent = path;
    for (int j = 0; j < 6; ++j) {
        auto* joint = side.add(new JointNode(L"Joint" + std::to_wstring(j)));
        EXPECT_TRUE(parent->addChild(joint));
        joint->option<JointNode::TranslationX>()->setValue(1.0f);
        for (unsigned c = 0; c < 3; ++c)
            side.animate(*joint->getAttribute(TransformNode::RotationX + c), 0.3f * float(j + 1) + 0.1f * float(c));
        parent = joint;
    }
    side.animate(*path->getAttribute(TransformNode::TranslationX), 2.0f);
    auto* sum = side.add(new FloatSumNode(L"Sum"));
    side.connect(*static_cast<JointNode*>(side.nodes[2 + 4 * 2])->getAttribute(TransformNode::RotationX),
                 *sum->option<FloatSumAttributes::A>());
    side.edited = sum->option<FloatSumAttributes::B>();
    auto* vector = side.add(new FloatToVectorNode(L"Vector"));
    side.connect(*sum->option<FloatSumAttributes::Sum>(), *vector->option<FloatToVectorAttributes::X>());
    side.restructure = [](Side& rig) {
        // The fifth joint's Y rotation loses its curve and follows the sum.
        auto* joint = static_cast<JointNode*>(rig.nodes[2 + 4 * 4]);
        db::Attribute& channel = *joint->getAttribute(TransformNode::RotationY);
        EXPECT_TRUE(rig.scene.disconnectInput(&channel));
        rig.connect(*rig.first<FloatSumNode>()->option<FloatSumAttributes::Sum>(), channel);
    };
}

/// A three-joint arm solved by IK towards an animated handle, a point
/// constraint that follows the arm's tip, and a physics joint driven by it.
void ikRigWithConstraintAndPhysicsJoint(Side& side)
{
    auto* clock = side.add(new FloatToFloatNode(L"Clock"));
    side.time = clock->option<FloatToFloatAttributes::In>();
    JointNode* joints[3];
    JointIKParamsNode* params[3];
    for (int j = 0; j < 3; ++j) {
        joints[j] = side.add(new JointNode(L"Arm" + std::to_wstring(j)));
        params[j] = side.add(new JointIKParamsNode(L"Params" + std::to_wstring(j)));
        if (j > 0) {
            joints[j - 1]->addChild(joints[j]);
            joints[j]->option<JointNode::TranslationX>()->setValue(1.0f);
        }
    }
    auto* handle = side.add(new IKHandleNode(L"Handle"));
    handle->option<IKHandleNode::TranslationX>()->setValue(1.5f);
    side.animate(*handle->option<IKHandleNode::TranslationY>(), 0.8f);
    auto* solver = side.add(new IKSolverNode(L"Solver"));
    IKSolverNode& s = *solver;
    s.getAttribute(Node::AllowComputeIndex)->asBool()->setValue(false);
    s.getEndEffectors().add(joints[2], false);
    s.getRootJoints().add(joints[0], false);
    s.getJointHierarchy().setValue(std::vector<int>{-1, 0, 1});
    s.getEndEffectorIndexList().setValue(std::vector<int>{2});
    s.getRootIndexList().setValue(std::vector<int>{0});
    side.connect(handle->getLocalMatrix(), *s.getInputTargets().add(false));
    side.connect(handle->getSolverParameters(), *s.getIKHandleParams().add(false));
    for (int j = 0; j < 3; ++j) {
        s.getInputGeometry().add(false)->setValue(joints[j]->getLocalMatrix()());
        (void)s.getOutputGeometry().add(false);
        side.connect(params[j]->getParameters(), *s.getJointIKParams().add(false));
    }
    s.Initialise();
    s.getAttribute(Node::AllowComputeIndex)->asBool()->setValue(true);

    auto* follower = side.add(new TransformNode(L"Follower"));
    auto* point = side.add(new PointConstraintNode(L"Point"));
    side.connect(*s.getOutputGeometry().getElement(2), *point->option<PointConstraintAttributes::TargetWorld>());
    for (unsigned c = 0; c < 3; ++c)
        side.connect(*point->getAttribute(PointConstraintAttributes::ConstraintTranslateX + c),
                     *follower->getAttribute(TransformNode::TranslationX + c));
    auto* physics = side.add(new PhysicsJointNode(L"Physics"));
    side.connect(follower->getWorldMatrixAttribute(), *physics->option<PhysicsJointNode::DriveInputMatrix>());
    physics->option<PhysicsJointNode::DriveBlendWeight>()->setValue(0.5f);
    side.animate(*physics->option<PhysicsJointNode::RotationZ>(), 0.4f);
    side.edited = physics->option<PhysicsJointNode::DriveBlendWeight>();
    side.restructure = [](Side& rig) {
        // The constraint now follows the arm's middle joint.
        auto* solverNode = rig.first<IKSolverNode>();
        auto* pointNode = rig.first<PointConstraintNode>();
        db::Attribute& target = *pointNode->option<PointConstraintAttributes::TargetWorld>();
        EXPECT_TRUE(rig.scene.disconnectInput(&target));
        rig.connect(*solverNode->getOutputGeometry().getElement(1), target);
    };
}

/// Appends rotation keys about Z to `curve` up to `count`, a quarter of a
/// unit of time apart, or removes its last keys down to it.
void setRotationKeys(AnimationNode& curve, unsigned count)
{
    auto* keys = curve.option<AnimationNode::KeyframeYArrayQuat>();
    while (keys->size() > count)
        keys->removeAt(keys->size() - 1);
    std::vector<float> times;
    for (unsigned k = 0; k < count; ++k) {
        times.push_back(0.25f * float(k));
        if (k < keys->size())
            continue;
        const float half = 0.35f * std::sin(0.7f * float(k));
        keys->add(false)->setValue(0.0f, 0.0f, std::sin(half), std::cos(half));
    }
    curve.option<AnimationNode::KeyframeXArray>()->setValue(times);
}

/// The quaternion key `index` of the first curve.
QuaternionAttribute& rotationKey(Side& side, unsigned index)
{
    return *side.first<AnimationNode>()->option<AnimationNode::KeyframeYArrayQuat>()->getElement(index);
}

/// A joint under a transform, their rotations driven by two rotation
/// curves of a hundred keys each from the time, as a capture leaves them;
/// the edits write a key member. `restructure` is the step's structure
/// change.
void longKeyedCurves(Side& side, void (*restructure)(Side&))
{
    auto* clock = side.add(new FloatToFloatNode(L"Clock"));
    side.time = clock->option<FloatToFloatAttributes::In>();
    auto* parent = side.add(new TransformNode(L"Parent"));
    auto* joint = side.add(new JointNode(L"Joint"));
    EXPECT_TRUE(parent->addChild(joint));
    joint->option<JointNode::TranslationX>()->setValue(1.0f);
    for (TransformNode* transform : {static_cast<TransformNode*>(joint), parent}) {
        auto* curve = side.add(new AnimationNode(L"Curve" + std::to_wstring(side.nodes.size())));
        curve->option<AnimationNode::OutputMode>()->setValue(int(AnimationNode::RotationOutputMode));
        setRotationKeys(*curve, 100);
        side.connect(*clock->option<FloatToFloatAttributes::Out>(), *curve->option<AnimationNode::InputValue>());
        side.connect(*curve->option<AnimationNode::OutputValueEulerZ>(),
                     *transform->getAttribute(TransformNode::RotationZ));
    }
    side.edited = rotationKey(side, 6).m_z;
    side.restructure = restructure;
}

void longKeyedCurvesWithAKeyFedFromANode(Side& side)
{
    longKeyedCurves(side, [](Side& rig) {
        // A key member follows the clock: its key array is no longer one
        // of sources, and what reads it must see the fed member first.
        rig.connect(*rig.first<FloatToFloatNode>()->option<FloatToFloatAttributes::Out>(), *rotationKey(rig, 5).m_z);
    });
}

void longKeyedCurvesLosingKeys(Side& side)
{
    longKeyedCurves(side, [](Side& rig) { setRotationKeys(*rig.first<AnimationNode>(), 70); });
}

struct Graph {
    const char* name;
    void (*build)(Side&);
};
const Graph Graphs[] = {
    {"probe chain", &probeChain},
    {"animated joint chain with expressions", &animatedChainWithExpressions},
    {"IK rig, constraint, physics joint", &ikRigWithConstraintAndPhysicsJoint},
    {"long-keyed curves, a key fed from a node", &longKeyedCurvesWithAKeyFedFromANode},
    {"long-keyed curves losing keys", &longKeyedCurvesLosingKeys},
};

/// How a pulled copy's dirty walks list what they mark.
enum class Listing { ByAttribute, InPartsOfTwo };

/// Every dirty walk lists as `listing` says while it lives.
class ListingScope {
public:
    explicit ListingScope(Listing listing)
    {
        if (listing == Listing::ByAttribute)
            db::DirtiedAttributes::setListsWalksWhole(false);
        else
            m_partSize = db::DirtiedAttributes::setWalkPartSize(2);
    }
    ~ListingScope()
    {
        db::DirtiedAttributes::setListsWalksWhole(true);
        db::DirtiedAttributes::setWalkPartSize(m_partSize);
    }
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;

private:
    std::size_t m_partSize = db::DirtiedAttributes::WalkPartSize;
};

/// A pulled side whose walks list as `listing` says.
struct ListedCopy {
    Listing listing;
    const char* name;
    Side side;
};

/// The steps the sides take.
enum class Step { Frame, TransientTicks, CrowdedTicks, Edit, DirtySource, CancelledBlock, Undo, Redo, Restructure };

class Pair {
public:
    explicit Pair(const Graph& graph)
    {
        graph.build(m_pull);
        graph.build(m_flat);
        for (ListedCopy& copy : m_copies) {
            ListingScope listing(copy.listing);
            graph.build(copy.side);
            copy.side.scene.clearUndoHistory();
        }
        m_schedule = std::make_unique<FlatSchedule>([this] { return m_flat.leaves(); });
        m_pull.scene.clearUndoHistory();
        m_flat.scene.clearUndoHistory();
        settle();
    }
    ~Pair()
    {
        // The schedule names attributes of the flat side's scene.
        m_schedule.reset();
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    void take(Step step, float value)
    {
        for (Side* side : {&m_pull, &m_flat})
            apply(*side, step, value);
        for (ListedCopy& copy : m_copies) {
            ListingScope listing(copy.listing);
            apply(copy.side, step, value);
        }
        settle();
    }

    /// Both sides' members and reports agree; `what` names the step.
    void expectAgreement(const std::string& what)
    {
        SCOPED_TRACE(what);
        const std::vector<db::Attribute*> pulled = m_pull.leaves();
        const std::vector<db::Attribute*> flat = m_flat.leaves();
        ASSERT_EQ(pulled.size(), flat.size());
        int differences = 0;
        for (std::size_t i = 0; i < pulled.size() && differences < 5; ++i) {
            db::Attribute& a = *pulled[i];
            db::Attribute& b = *flat[i];
            const std::string name = db::UTF8FromWide(a.getParentNode()->getName() + L"." + a.getName());
            const bool dirty = isDirty(a);
            if (dirty != isDirty(b) || isUpdating(a) != isUpdating(b)) {
                ADD_FAILURE() << name << " is dirty or updating on one side only";
                ++differences;
                continue;
            }
            // Whether a getter hands the attribute to its node: for a held
            // one the database layer answers from its byte alone.
            if (a.needsUpdate() != b.needsUpdate()) {
                ADD_FAILURE() << name << " is handed to its node on one side only";
                ++differences;
                continue;
            }
            // The word as documents and undo records save it: the schedule's
            // own state written back, nothing of its own left in.
            if (a.getSavedFlags() != b.getSavedFlags()) {
                ADD_FAILURE() << name << " saves flags " << a.getSavedFlags() << " and " << b.getSavedFlags();
                ++differences;
                continue;
            }
            // Pointers name each side's own nodes; dirty values are not read.
            if (dirty || a.isPointer() || a.isPointerArray() || a.asNodeContainer())
                continue;
            if (!a.compare(b)) {
                ADD_FAILURE() << name << " differs";
                ++differences;
            }
        }
        EXPECT_EQ(m_pull.recorder.reports, m_flat.recorder.reports);
        for (const ListedCopy& copy : m_copies) {
            SCOPED_TRACE(copy.name);
            EXPECT_EQ(m_pull.recorder.listedReports, copy.side.recorder.listedReports);
            const std::vector<db::Attribute*> listed = copy.side.leaves();
            ASSERT_EQ(pulled.size(), listed.size());
            for (std::size_t i = 0; i < pulled.size(); ++i)
                EXPECT_EQ(pulled[i]->hasFlag(AttributeDirty), listed[i]->hasFlag(AttributeDirty))
                    << db::UTF8FromWide(nameOf(pulled[i]));
        }
    }

    /// Ends the schedule: every flag word of the flat side, written back,
    /// equals the pull side's.
    void expectWordsWrittenBackAtTheEnd()
    {
        m_schedule.reset();
        const std::vector<db::Attribute*> pulled = m_pull.leaves();
        const std::vector<db::Attribute*> flat = m_flat.leaves();
        ASSERT_EQ(pulled.size(), flat.size());
        for (std::size_t i = 0; i < pulled.size(); ++i)
            EXPECT_EQ(pulled[i]->getFlags(), flat[i]->getFlags()) << db::UTF8FromWide(nameOf(pulled[i]));
    }

    const FlatSchedule::Counts& lastCounts() const { return m_counts; }

private:
    /// Brings the sides up to date: the pull side by reading everything,
    /// the flat side by its schedule alone.
    void settle()
    {
        pullEverything(m_pull);
        for (ListedCopy& copy : m_copies) {
            ListingScope listing(copy.listing);
            pullEverything(copy.side);
        }
        m_schedule->evaluate();
        m_counts = m_schedule->lastCounts();
    }

    /// The redraw's reads: by the schedule on the flat side, pulled on the others.
    void bringUpToDate(Side& side)
    {
        if (&side == &m_flat)
            m_schedule->evaluate();
        else
            pullEverything(side);
    }

    void apply(Side& side, Step step, float value)
    {
        switch (step) {
        case Step::Frame:
            setNumber(*side.time, value);
            break;
        case Step::TransientTicks:
            // Playback: a transient block whose ticks are reported one by
            // one, each followed by the redraw's reads.
            side.scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
            for (int tick = 0; tick < 3; ++tick) {
                if (&side == &m_pull) {
                    // The time's walk lists its attributes whole.
                    db::DirtiedAttributes* whole = side.scene.changeListForWalk();
                    EXPECT_NE(whole, nullptr);
                    if (whole)
                        whole->endWalk();
                }
                setNumber(*side.time, value + 0.25f * float(tick));
                side.scene.commitTransient();
                bringUpToDate(side);
            }
            side.scene.endChangeBlock(L"Play");
            break;
        case Step::CrowdedTicks:
            // Ticks that dirty what they listed already: the time moves,
            // the redraw reads, an edit and the time again before one
            // report; the second walk finds its attributes listed.
            side.scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
            for (int tick = 0; tick < 2; ++tick) {
                setNumber(*side.time, value + 0.25f * float(tick));
                bringUpToDate(side);
                setNumber(*side.edited, value - float(tick));
                setNumber(*side.time, value + 0.125f + 0.25f * float(tick));
                side.scene.commitTransient();
                bringUpToDate(side);
            }
            side.scene.endChangeBlock(L"Crowded play");
            break;
        case Step::Edit: {
            db::ChangeBlock block(&side.scene, L"Edit");
            setNumber(*side.edited, value);
            break;
        }
        case Step::DirtySource:
            // The edited member is a source: marked dirty, it is no longer
            // known clean, so the passes meet every source again.
            DirtyVisitor::dirtyAttribute(side.edited);
            break;
        case Step::CancelledBlock: {
            db::ChangeBlock block(&side.scene, L"Cancelled");
            setNumber(*side.time, value);
            setNumber(*side.edited, -value);
            bringUpToDate(side);
            block.cancel();
            break;
        }
        case Step::Undo:
            side.scene.undo();
            break;
        case Step::Redo:
            side.scene.redo();
            break;
        case Step::Restructure: {
            db::ChangeBlock block(&side.scene, L"Restructure");
            side.restructure(side);
            break;
        }
        }
    }

    Side m_pull;
    Side m_flat;
    /// Pulled, listing every dirty walk attribute by attribute, and whole in
    /// parts of two.
    std::array<ListedCopy, 2> m_copies{{{Listing::ByAttribute, "listed by attribute", {}},
                                        {Listing::InPartsOfTwo, "listed in parts of two", {}}}};
    std::unique_ptr<FlatSchedule> m_schedule;
    FlatSchedule::Counts m_counts;
};

struct StepRow {
    Step step;
    float value;
    const char* name;
};
const StepRow Steps[] = {
    {Step::Frame, 0.25f, "frame 0.25"},
    {Step::Frame, 0.5f, "frame 0.5"},
    {Step::Frame, 0.5f, "the same time again"},
    {Step::Edit, 1.75f, "edit between frames"},
    {Step::DirtySource, 0, "a source made dirty between frames"},
    {Step::Frame, 1.25f, "frame after the edit"},
    {Step::TransientTicks, 0.1f, "three transient ticks"},
    {Step::CrowdedTicks, 0.3f, "ticks that dirty what they listed"},
    {Step::CancelledBlock, 1.9f, "cancelled block"},
    {Step::Frame, 0.75f, "frame after the cancel"},
    {Step::Undo, 0, "undo the frame"},
    {Step::Undo, 0, "undo the ticks"},
    {Step::Redo, 0, "redo the ticks"},
    {Step::TransientTicks, 1.0f, "playing"},
    {Step::Restructure, 0, "structure change mid-playback"},
    {Step::Frame, 1.5f, "frame after the structure change"},
    {Step::TransientTicks, 0.6f, "playing after the structure change"},
    {Step::CrowdedTicks, 0.9f, "crowded ticks after the structure change"},
    {Step::Undo, 0, "undo the playing"},
    {Step::Undo, 0, "undo the structure change"},
    {Step::Frame, 0.4f, "frame after undoing the structure change"},
    {Step::Redo, 0, "redo the structure change"},
    {Step::Frame, 1.1f, "last frame"},
};

TEST(FlatScheduleAgreement, EveryStepOfEveryGraphAgreesWithThePullPath)
{
    test::SceneLogger logger;
    for (const Graph& graph : Graphs) {
        SCOPED_TRACE(graph.name);
        Pair pair(graph);
        pair.expectAgreement("built");
        std::size_t finished = 0;
        for (const StepRow& row : Steps) {
            pair.take(row.step, row.value);
            pair.expectAgreement(row.name);
            finished += pair.lastCounts().finished;
        }
        // The schedule did the work itself, not by pulling everything.
        EXPECT_GT(finished, 0u);
        pair.expectWordsWrittenBackAtTheEnd();
    }
}

// The schedule of a joint's world matrix under curves of many rotation
// keys keeps one entry for each key array, however many keys it holds, and
// brings the matrix to the pulled value as keys come and go, are written,
// undone and redone, and when a key member is fed from another node.
TEST(FlatScheduleOnLongKeyedCurves, TheOrderDoesNotGrowWithTheKeys)
{
    test::SceneLogger logger;
    Side pulled;
    Side flat;
    for (Side* side : {&pulled, &flat}) {
        longKeyedCurvesWithAKeyFedFromANode(*side);
        side->scene.clearUndoHistory();
    }
    db::Attribute& world = flat.first<JointNode>()->getWorldMatrixAttribute();
    FlatSchedule schedule([&world] { return std::vector<db::Attribute*>{&world}; });
    const std::size_t entries = schedule.order().size();
    const struct {
        const char* what;
        void (*step)(Side&);
        bool sameEntries;
    } rows[] = {
        {"keys added", [](Side& side) { setRotationKeys(*side.first<AnimationNode>(), 300); }, true},
        {"keys removed", [](Side& side) { setRotationKeys(*side.first<AnimationNode>(), 150); }, true},
        {"a key member written",
         [](Side& side) {
             db::ChangeBlock block(&side.scene, L"Edit");
             rotationKey(side, 80).m_z->setValue(0.6f);
         },
         true},
        {"the write undone", [](Side& side) { side.scene.undo(); }, true},
        {"the write redone", [](Side& side) { side.scene.redo(); }, true},
        {"a key member fed from the clock", [](Side& side) { side.restructure(side); }, false},
        {"the time moved", [](Side&) {}, false},
    };
    float time = 1.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        time += 6.75f;
        for (Side* side : {&pulled, &flat}) {
            row.step(*side);
            setNumber(*side->time, time);
        }
        EXPECT_EQ(schedule.order().size() == entries, row.sameEntries);
        schedule.evaluate();
        EXPECT_EQ(schedule.lastCounts().pulled, 0u);
        EXPECT_FALSE(isDirty(world));
        JointNode& pulledJoint = *pulled.first<JointNode>();
        db::Attribute& expected = pulledJoint.getWorldMatrixAttribute();
        pulledJoint.updateValue(&expected);
        EXPECT_TRUE(world.compare(expected));
    }
}

/// Two probes in a scene of their own, A's output into B's input.
class FlatScheduleOnTwoProbes : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.getRootNodes().add(a);
        scene.getRootNodes().add(b);
        ASSERT_EQ(scene.connect(a->output(), b->input()), ConnectionSuccess);
    }

    test::SceneLogger logger;
    Scene scene{L"Probes"};
    ProbeNode* a = new ProbeNode(L"A");
    ProbeNode* b = new ProbeNode(L"B");
};

// A schedule read twice at one structure version keeps its order; a
// structure change rebuilds it, and a loop leaves every target to the
// pull path.
TEST_F(FlatScheduleOnTwoProbes, OrderIsRebuiltOnStructureChangesAndLoopsArePulled)
{
    FlatSchedule schedule([this] { return std::vector<db::Attribute*>{&b->output()}; });
    const std::vector<db::Attribute*> first = schedule.order();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), &b->output());
    // Upstream first.
    const auto at = [&](const db::Attribute* attribute) {
        return std::find(first.begin(), first.end(), attribute) - first.begin();
    };
    EXPECT_LT(at(&a->output()), at(&b->input()));
    EXPECT_LT(at(&b->input()), at(&b->output()));
    EXPECT_FALSE(schedule.pullsEverything());

    a->input().setValue(4);
    schedule.evaluate();
    EXPECT_FALSE(isDirty(b->output()));
    EXPECT_EQ(b->output()(), 16);
    EXPECT_GT(schedule.lastCounts().finished, 0u);

    // The schedule holds B's output: a read outside it (a getter) brings it
    // up to date through the node, and the word as saved says what its
    // state is, with nothing of the schedule's own.
    const int computes = b->count()();
    a->input().setValue(6);
    EXPECT_TRUE(isDirty(b->output()));
    EXPECT_EQ(b->output().getSavedFlags() & (AttributeDirty | AttributeScheduled), AttributeDirty);
    EXPECT_EQ(b->output()(), 24);
    EXPECT_EQ(b->count()(), computes + 1);
    EXPECT_FALSE(isDirty(b->output()));
    EXPECT_EQ(b->output().getSavedFlags() & (AttributeDirty | AttributeScheduled), 0);
    schedule.evaluate();
    EXPECT_EQ(schedule.lastCounts().finished + schedule.lastCounts().pulled, 0u);

    // B's output back into A's input: the walks loop.
    ASSERT_EQ(scene.connect(b->output(), a->input()), ConnectionSuccess);
    EXPECT_TRUE(schedule.pullsEverything());
    // The rebuild handed the attributes back with their state in the word.
    EXPECT_FALSE(b->output().hasFlag(AttributeScheduled));
    a->input().setValue(5);
    schedule.evaluate();
    EXPECT_FALSE(b->output().hasFlag(AttributeDirty));
    EXPECT_EQ(schedule.lastCounts().finished, 0u);
}

// The passes leave the sources out while all of them are known clean; a
// source made dirty that no target names is entered through what it feeds
// and brought up to date by the schedule's own step, as the walks would.
TEST_F(FlatScheduleOnTwoProbes, DirtySourcesAreEnteredThroughWhatTheyFeed)
{
    FlatSchedule schedule([this] { return std::vector<db::Attribute*>{&b->output()}; });
    a->input().setValue(1);
    schedule.evaluate();
    ASSERT_EQ(b->output()(), 4);

    // Sources clean: A's output, B's input and output.
    a->input().setValue(2);
    schedule.evaluate();
    EXPECT_EQ(schedule.lastCounts().finished, 3u);
    EXPECT_EQ(schedule.lastCounts().pulled, 0u);
    EXPECT_EQ(b->output()(), 8);

    // A's input, a source, marked dirty: it is the fourth.
    DirtyVisitor::dirtyAttribute(&a->input());
    ASSERT_TRUE(isDirty(a->input()));
    schedule.evaluate();
    EXPECT_EQ(schedule.lastCounts().finished, 4u);
    EXPECT_EQ(schedule.lastCounts().pulled, 0u);
    EXPECT_FALSE(isDirty(a->input()));
    EXPECT_FALSE(isDirty(b->output()));
    EXPECT_EQ(b->output()(), 8);
}

// Two schedules over one graph: the second finds the attributes the first
// holds and leaves them to their words; each brings its targets up to date,
// and what one hands back the other and the reads see rightly.
TEST_F(FlatScheduleOnTwoProbes, SchedulesSharingAttributesEachAnswerRight)
{
    const auto targets = [this] { return std::vector<db::Attribute*>{&b->output()}; };
    auto first = std::make_unique<FlatSchedule>(targets);
    FlatSchedule second(targets);
    a->input().setValue(1);
    first->evaluate();
    second.evaluate();
    EXPECT_EQ(b->output()(), 4);

    a->input().setValue(2);
    second.evaluate();
    EXPECT_FALSE(isDirty(b->output()));
    EXPECT_EQ(b->output()(), 8);

    // The first ends: its attributes go back to their words dirty or clean
    // as they are, and the second, which holds none of them, reads those.
    a->input().setValue(3);
    first.reset();
    EXPECT_FALSE(b->output().hasFlag(AttributeScheduled));
    EXPECT_TRUE(b->output().hasFlag(AttributeDirty));
    second.evaluate();
    EXPECT_FALSE(isDirty(b->output()));
    EXPECT_EQ(b->output()(), 12);

    // A structure change: the second rebuilds and now holds them itself.
    ASSERT_TRUE(scene.disconnect(&a->output(), &b->input()));
    ASSERT_EQ(scene.connect(a->output(), b->input()), ConnectionSuccess);
    a->input().setValue(5);
    second.evaluate();
    EXPECT_TRUE(b->output().hasFlag(AttributeScheduled));
    EXPECT_EQ(b->output()(), 20);
}

// A schedule whose targets lie in two scenes, in runs of one, the other,
// then the first again: each step writes inside its own scene's evaluation
// pass, as a read would, so neither scene commits anything for the probes'
// computes (each also writes its count, which outside a pass would commit
// and be kept for undo). The values are the pulled ones.
TEST(FlatScheduleAcrossScenes, EachStepWritesInsideItsOwnScenesPass)
{
    test::CommitCountingScene one{L"One"};
    test::CommitCountingScene two{L"Two"};
    const auto chain = [](Scene& scene, const std::wstring& prefix, int length) {
        std::vector<ProbeNode*> probes;
        for (int i = 0; i < length; ++i) {
            probes.push_back(new ProbeNode(prefix + std::to_wstring(i)));
            scene.getRootNodes().add(probes.back());
            if (i > 0) {
                EXPECT_EQ(scene.connect(probes[i - 1]->output(), probes[i]->input()), ConnectionSuccess);
            }
        }
        return probes;
    };
    const std::vector<ProbeNode*> first = chain(one, L"One", 3);
    const std::vector<ProbeNode*> second = chain(two, L"Two", 2);
    FlatSchedule schedule([&] {
        return std::vector<db::Attribute*>{&first[1]->output(), &second[1]->output(), &first[2]->output()};
    });
    schedule.evaluate();
    for (int frame = 1; frame <= 3; ++frame) {
        first[0]->input().setValue(frame);
        second[0]->input().setValue(10 * frame);
        const int commitsOne = one.commits;
        const int commitsTwo = two.commits;
        const int revisionOne = one.getRevision();
        const int revisionTwo = two.getRevision();
        schedule.evaluate();
        EXPECT_EQ(schedule.lastCounts().pulled, 0u);
        EXPECT_GT(schedule.lastCounts().finished, 0u);
        EXPECT_EQ(one.commits, commitsOne) << "frame " << frame;
        EXPECT_EQ(two.commits, commitsTwo) << "frame " << frame;
        EXPECT_EQ(one.getRevision(), revisionOne);
        EXPECT_EQ(two.getRevision(), revisionTwo);
        EXPECT_FALSE(isDirty(first[2]->output()));
        EXPECT_FALSE(isDirty(second[1]->output()));
        EXPECT_EQ(first[2]->output()(), 8 * frame);
        EXPECT_EQ(second[1]->output()(), 40 * frame);
    }
}

/// A probe that runs a step of the test once, the next time it computes
/// its Output.
class OnceRestructuringProbe : public ProbeNode {
public:
    using ProbeNode::ProbeNode;
    std::function<void()> nextCompute;

protected:
    void compute(db::Attribute* attribute) override
    {
        ProbeNode::compute(attribute);
        if (attribute == &output() && nextCompute)
            std::exchange(nextCompute, {})();
    }

private:
    void destruct() override { this->~OnceRestructuringProbe(); }
};

/// Four probes in a chain, Probe0 to Probe3, the second of which can
/// change the structure while it computes.
struct RestructuredChain {
    RestructuredChain()
    {
        for (int i = 0; i < 4; ++i) {
            ProbeNode* probe =
                i == 1 ? new OnceRestructuringProbe(L"Probe1") : new ProbeNode(L"Probe" + std::to_wstring(i));
            scene.getRootNodes().add(probe);
            if (i > 0) {
                EXPECT_EQ(scene.connect(probes.back()->output(), probe->input()), ConnectionSuccess);
            }
            probes.push_back(probe);
        }
    }
    /// The next compute of the second probe runs `change` on this chain.
    void restructureDuringTheNextCompute(void (*change)(RestructuredChain&))
    {
        static_cast<OnceRestructuringProbe*>(probes[1])->nextCompute = [this, change] { change(*this); };
    }
    /// The outputs of the probes still in the scene.
    std::vector<int> outputs() const
    {
        std::vector<int> values;
        for (const ProbeNode* probe : probes)
            if (probe)
                values.push_back(probe->output()());
        return values;
    }

    Scene scene{L"Restructured"};
    std::vector<ProbeNode*> probes;
};

// A compute that changes the structure in the middle of a scheduled pass:
// what the order names after it may be fed from elsewhere now, or gone, so
// the pass stops there and the reads bring the rest up to date as the pull
// path does; the next pass runs over the rebuilt order.
TEST(FlatScheduleStructureChange, APassStopsWhereAComputeChangedTheStructure)
{
    struct Case {
        const char* what;
        void (*change)(RestructuredChain&);
        /// The outputs once the first input is 3, then 5.
        std::vector<int> atThree;
        std::vector<int> atFive;
    };
    const Case cases[] = {
        {"the third probe fed from the first",
         [](RestructuredChain& chain) {
             EXPECT_TRUE(chain.scene.disconnectInput(&chain.probes[2]->input()));
             EXPECT_EQ(chain.scene.connect(chain.probes[0]->output(), chain.probes[2]->input()), ConnectionSuccess);
         },
         {6, 12, 12, 24},
         {10, 20, 20, 40}},
        {"the last probe removed",
         [](RestructuredChain& chain) {
             chain.scene.getRootNodes().remove(std::exchange(chain.probes[3], nullptr));
         },
         {6, 12, 24},
         {10, 20, 40}},
    };
    test::SceneLogger logger;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestructuredChain pulled;
        RestructuredChain flat;
        FlatSchedule schedule([&flat] {
            std::vector<db::Attribute*> targets;
            for (ProbeNode* probe : flat.probes)
                if (probe)
                    targets.push_back(&probe->output());
            return targets;
        });
        for (RestructuredChain* chain : {&pulled, &flat})
            chain->probes[0]->input().setValue(1);
        schedule.evaluate();
        (void)pulled.outputs();
        for (RestructuredChain* chain : {&pulled, &flat}) {
            chain->restructureDuringTheNextCompute(c.change);
            chain->probes[0]->input().setValue(3);
        }
        schedule.evaluate();
        EXPECT_GT(schedule.lastCounts().finished, 0u);
        EXPECT_EQ(pulled.outputs(), c.atThree);
        EXPECT_EQ(flat.outputs(), c.atThree);

        for (RestructuredChain* chain : {&pulled, &flat})
            chain->probes[0]->input().setValue(5);
        schedule.evaluate();
        EXPECT_EQ(schedule.lastCounts().pulled, 0u);
        for (const ProbeNode* probe : flat.probes) {
            if (probe) {
                EXPECT_FALSE(isDirty(probe->output())) << db::UTF8FromWide(probe->getName());
            }
        }
        EXPECT_EQ(pulled.outputs(), c.atFive);
        EXPECT_EQ(flat.outputs(), c.atFive);
    }
}

} // namespace flat_schedule_agreement_test
} // namespace sg
