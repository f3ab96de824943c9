/*
 * Runs a joint retarget solver as a scene graph node: source joint matrices go in, and the target
 * joint matrices held by the output array are rewritten from them. A request for the output array
 * or one of its elements reaches compute, which builds the solver through Initialise when there is
 * none or when array sizes or tags no longer fit it, copies the current parameters over with
 * setParams, runs the solver and writes the poses back. Building numbers the tags of both sides
 * from one sorted table, so equal tags get equal numbers. Solver and hierarchies live in memory
 * blocks the node holds, and compute takes a null solver pointer to mean nothing is built.
 */
#include "scenegraph/nodetypes/RetargetNode.h"

#include "database/attributes/TypedPointer.h"
#include "database/containers/TypedAttributeArray.h"
#include "database/containers/TypedPointerArray.h"
#include "numerics/ik/RetargetSolver.h"
#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/nodetypes/ElementArrays.h"
#include "scenegraph/nodetypes/TransformNode.h"

#include <algorithm>
#include <climits>

namespace sg {

namespace {

constexpr int kVisibleFlag = 8;

/// The parameter compound of entry `i`, null past the end of the array.
JointRetargetParamsAttribute* paramsAt(RetargetNode::ParamsArray& params, int i)
{
    return i < int(params.size()) ? params.getElement(unsigned(i)) : nullptr;
}

/// An entry without a parameter compound counts as the empty tag.
std::wstring tagOf(RetargetNode::ParamsArray& params, int i)
{
    JointRetargetParamsAttribute* p = paramsAt(params, i);
    return p ? std::wstring(p->m_tag->getValue()) : std::wstring();
}

} // namespace

RetargetNodeDef::RetargetNodeDef()
{
    using A = RetargetAttributes;
    addAttributeDef(new db::PointerArrayDef<TransformNode>(L"SourceJoints", 0, 0), A::SourceJoints);
    addAttributeDef(new db::PointerArrayDef<TransformNode>(L"TargetJoints", 0, 0), A::TargetJoints);
    addMatrixArray(*this, L"InputSourceGeometry", A::InputSourceGeometry);
    addMatrixArray(*this, L"OutputTargetGeometry", A::OutputTargetGeometry);
    // The full int range is allowed here because parent indices are not checked by the attribute;
    // a bad one is reported when the solver is initialised.
    addIntArray(L"SourceHierarchy", A::SourceHierarchy, 0, 0, 0, INT_MIN, INT_MAX);
    addIntArray(L"TargetHierarchy", A::TargetHierarchy, 0, 0, 0, INT_MIN, INT_MAX);
    addBool(L"Enabled", A::Enabled, kVisibleFlag, 0, true);
    addBool(L"DrawDebugLines", A::DrawDebugLines, kVisibleFlag, 0, false);
    // Both parameter arrays have the same shape, but each gets an element definition of its own.
    for (unsigned index : {unsigned(A::SourceJointParams), unsigned(A::TargetJointParams)}) {
        auto* element = new JointRetargetParamsAttributeDef(std::wstring(), 0);
        const wchar_t* name = index == A::SourceJointParams ? L"SourceJointParams" : L"TargetJointParams";
        addAttributeDef(new db::TypedAttributeArrayDef<JointRetargetParamsAttribute>(name, element, 0, 0, false), index);
    }
    addBool(L"DisableAllLimits", A::DisableAllLimits, kVisibleFlag, 0, false);
    addAttributeDef(new db::PointerArrayDef<Node>(L"AssociatedObjects", 0, 0), A::AssociatedObjects);
}

RetargetNode::RetargetNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading),
      m_sourceJoints(typedChild<JointArray>(*this, SourceJoints)),
      m_targetJoints(typedChild<JointArray>(*this, TargetJoints)),
      m_inputSourceGeometry(typedChild<MatrixArray>(*this, InputSourceGeometry)),
      m_outputTargetGeometry(typedChild<MatrixArray>(*this, OutputTargetGeometry)),
      m_sourceHierarchy(typedChild<db::IntArrayAttribute>(*this, SourceHierarchy)),
      m_targetHierarchy(typedChild<db::IntArrayAttribute>(*this, TargetHierarchy)),
      m_enabled(typedChild<db::BoolAttribute>(*this, Enabled)),
      m_drawDebugLines(typedChild<db::BoolAttribute>(*this, DrawDebugLines)),
      m_sourceJointParams(typedChild<ParamsArray>(*this, SourceJointParams)),
      m_targetJointParams(typedChild<ParamsArray>(*this, TargetJointParams)),
      m_disableAllLimits(typedChild<db::BoolAttribute>(*this, DisableAllLimits)),
      m_associatedObjects(typedChild<db::PointerArray<Node>>(*this, AssociatedObjects))
{
}

RetargetNode::~RetargetNode() = default;

// Adds the dependencies listed in the Affects table to those of the base node; the table's ranges
// are checked for order at compile time.
void RetargetNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    static_assert(dependencyRangesOrdered(Affects), "a dependency range runs backwards");
    appendAffected(*this, Affects, attribute, out);
}

// Returns the node to the unbuilt state. The solver and hierarchy pointers point into the blocks,
// so they are cleared along with them and cannot outlive the memory. Counts, poses, parents and
// tags stay as they are; Initialise sets them again.
void RetargetNode::freeSolver()
{
    m_solver = nullptr;
    m_solverBlock.reset();
    for (Side* side : {&m_source, &m_target}) {
        side->hierarchy = nullptr;
        side->block.reset();
    }
}

// Returns an empty string when a build may go ahead, otherwise the reason it may not. The counts
// come from the matrix arrays, so Initialise has to set them first; after this check its loops can
// index joints and parents by the same number. Parameter arrays are left out on purpose of the
// rule, since a short one just yields null entries.
std::wstring RetargetNode::checkArrays() const
{
    const int s = m_source.count;
    const int t = m_target.count;
    if (int(m_sourceJoints->size()) != s || int(m_sourceHierarchy->size()) != s)
        return L"the source joints, matrices and parent indices differ in number";
    if (int(m_targetJoints->size()) != t || int(m_targetHierarchy->size()) != t)
        return L"the target joints, matrices and parent indices differ in number";
    // Reached only when the sizes agree: 0 matrices with 2 joints is reported as a difference in
    // number, not as a side without joints.
    if (s == 0 || t == 0)
        return s == 0 ? L"the source has no joints" : L"the target has no joints";
    return std::wstring();
}

// Logs a reason once. An unbuilt node tries to build again at each evaluation, so without the
// comparison the same warning would repeat every time; a successful build clears the remembered
// reason, and a later failure is then logged even if it is the same one.
void RetargetNode::reportUnbuilt(const std::wstring& reason)
{
    if (reason == m_lastFailure)
        return;
    m_lastFailure = reason;
    logWarning(L"Retarget node %ls is not built: %ls", getName().c_str(), reason.c_str());
}

// Lays out one side's hierarchy in its block and fills in tags and referents; m_tags must already
// be sorted and hold this side's tags. On false the other side may already be built, so the caller
// frees everything.
bool RetargetNode::buildSide(Side& side, ParamsArray& params, JointArray& joints)
{
    const unsigned n = unsigned(side.count);
    if (!side.block.allocate(KQP::RetargetHierarchy::getMemoryRequirements(n)))
        return false;
    side.hierarchy = KQP::RetargetHierarchy::init(side.block.get(), n);
    // Defaults come first because setSideParams skips joints without a parameter compound, and
    // those keep the values set here.
    side.hierarchy->setDefaults(n);
    for (int k = 0; k < side.count; ++k) {
        const std::wstring tag = tagOf(params, k);
        // The tag number is its position in the shared table. With source tags "hip" and "hand"
        // and target tag "hip", the table is "hand", "hip", and "hip" becomes 1 on both sides. The
        // search finds an exact match because Initialise put each of these tags in the table.
        side.hierarchy->tags[k] = int32_t(std::lower_bound(m_tags.begin(), m_tags.end(), tag) - m_tags.begin());
        // The referent is the entry of this side whose joint the parameters name.
        JointRetargetParamsAttribute* p = paramsAt(params, k);
        TransformNode* reference = p ? (*p->m_referenceJoint)() : nullptr;
        int32_t referent = -1;
        // Stops at the first match, so a joint listed twice resolves to its lower index. A null
        // reference, or a joint that is not on this side, leaves -1.
        for (int j = 0; reference && j < side.count && referent < 0; ++j)
            if (joints.getElement(unsigned(j)) == reference)
                referent = j;
        side.hierarchy->referents[k] = referent;
    }
    return true;
}

// Builds everything anew from the current arrays. Any failure leaves m_solver null and a reason
// reported, which is how compute learns of it.
void RetargetNode::Initialise()
{
    freeSolver();
    m_source.count = int(m_inputSourceGeometry->size());
    m_target.count = int(m_outputTargetGeometry->size());
    const std::wstring problem = checkArrays();
    if (!problem.empty()) {
        reportUnbuilt(problem);
        return;
    }

    // The source as its inputs give it; the target as the output holds it
    // (reading the output would run this node).
    const auto takePose = [](Side& side, MatrixArray& matrices, bool stored,
                             const db::IntArrayAttribute::List& parents) {
        // compute later writes into these vectors by index without resizing them, so their length
        // has to match the count from here on.
        side.pose.resize(size_t(side.count));
        side.parents.resize(size_t(side.count));
        for (int i = 0; i < side.count; ++i) {
            db::Matrix34Attribute* m = matrices.getElement(unsigned(i));
            side.pose[size_t(i)] = KQP::jointTransformOf(stored ? m->getStoredValue() : m->getValue());
            side.parents[size_t(i)] = parents[size_t(i)];
        }
    };
    takePose(m_source, *m_inputSourceGeometry, false, m_sourceHierarchy->getValue());
    takePose(m_target, *m_outputTargetGeometry, true, m_targetHierarchy->getValue());

    m_tags.clear();
    for (int i = 0; i < m_source.count; ++i)
        m_tags.push_back(tagOf(*m_sourceJointParams, i));
    for (int i = 0; i < m_target.count; ++i)
        m_tags.push_back(tagOf(*m_targetJointParams, i));
    // Sorting serves twice: unique drops only neighbouring duplicates, and the lookups in
    // buildSide and tagsAreKnown are binary searches.
    std::sort(m_tags.begin(), m_tags.end());
    m_tags.erase(std::unique(m_tags.begin(), m_tags.end()), m_tags.end());

    if (!buildSide(m_source, *m_sourceJointParams, *m_sourceJoints) ||
        !buildSide(m_target, *m_targetJointParams, *m_targetJoints) ||
        !m_solverBlock.allocate(KQP::RetargetSolver::getMemoryRequirements(uint32_t(m_tags.size())))) {
        freeSolver();
        reportUnbuilt(L"out of memory");
        return;
    }
    KQP::RetargetSolver* solver = KQP::RetargetSolver::init(m_solverBlock.get(), uint32_t(m_tags.size()));
    m_solver = solver;
    // Needs both hierarchies in place, and comes before initialise so that the hierarchies handed
    // over already hold the node's parameters instead of the defaults.
    setParams();
    const KQP::RetargetCheck check =
        solver->initialise(*m_source.hierarchy, uint32_t(m_source.count), m_source.parents.data(), *m_target.hierarchy,
                           uint32_t(m_target.count), m_target.parents.data());
    if (!check.ok()) {
        // A rig the solver cannot walk (a parent index out of range, a
        // loop) is left unbuilt rather than retargeted half-way.
        freeSolver();
        const std::wstring side = check.side == KQP::RetargetCheck::Source ? L"source" : L"target";
        const std::string what = KQP::RetargetCheck::describe(check.fault);
        // The description is widened character by character, which suits plain ASCII text. The
        // result reads like "source joint 3: " followed by the fault.
        reportUnbuilt(side + L" joint " + std::to_wstring(check.joint) + L": " + std::wstring(what.begin(), what.end()));
        return;
    }
    m_lastFailure.clear();
}

// Copies one side's parameter compounds straight into its hierarchy, so a changed value takes
// effect at the next run without a rebuild. The hierarchy must exist.
void RetargetNode::setSideParams(Side& side, ParamsArray& params)
{
    const bool disableLimits = m_disableAllLimits->getValue();
    for (int i = 0; i < side.count; ++i) {
        JointRetargetParamsAttribute* p = paramsAt(params, i);
        if (!p)
            continue;
        KQP::RetargetJointParams& r = side.hierarchy->params[i];
        r.referenceFrame = KQP::jointTransformOf(p->m_referenceFrame->getValue());
        r.centrePose = KQP::jointTransformOf(p->m_centrePose->getValue());
        r.isRigid = p->m_isRigid->getValue();
        r.orientationWeight = p->m_orientationWeight->getValue();
        r.positionWeight = p->m_positionWeight->getValue();
        r.mirrorXRotation = p->m_mirrorXRotation->getValue();
        r.mirrorYRotation = p->m_mirrorYRotation->getValue();
        r.mirrorZRotation = p->m_mirrorZRotation->getValue();
        r.mirrorXTranslation = p->m_mirrorXTranslation->getValue();
        r.mirrorYTranslation = p->m_mirrorYTranslation->getValue();
        r.mirrorZTranslation = p->m_mirrorZTranslation->getValue();
        const JointLimitChildren& l = p->m_limits;
        // One limited axis is enough to turn limiting on for the joint.
        if (l.m_swing1Limited->getValue() || l.m_swing2Limited->getValue() || l.m_twistLimited->getValue()) {
            r.isLimited = true;
            l.m_limitFrame->getValue().toQuat(r.limits.frame);
            l.m_limitOffset->getValue().toQuat(r.limits.offset);
            // The twist limit is a full range centred on its offset: a limit of 90 with an offset
            // of 10 gives 10 - 45 = -35 to 10 + 45 = 55. A hinge passes zero for both swing
            // limits, leaving only the twist range.
            const float halfTwist = l.m_twistLimit->getValue() * 0.5f;
            const float twistCentre = l.m_twistLimitOffset->getValue();
            const bool hinge = l.m_limitType->getValue() == int(JointLimitType::Hinge);
            r.limits.setTwistSwingLimits(twistCentre - halfTwist, twistCentre + halfTwist,
                                         hinge ? 0.0f : l.m_swing2Limit->getValue(),
                                         hinge ? 0.0f : l.m_swing1Limit->getValue());
        }
        // Comes after the joint's own flags so that the node-wide switch wins over them.
        if (disableLimits)
            r.isLimited = false;
        r.redistributeClampedMotion = p->m_redistributeClampedMotion->getValue();
    }
}

void RetargetNode::setParams()
{
    if (!m_source.hierarchy || !m_target.hierarchy)
        return;
    setSideParams(m_source, *m_sourceJointParams);
    setSideParams(m_target, *m_targetJointParams);
}

// Compares the counts taken at the last Initialise with the present sizes. compute relies on this
// before it indexes the arrays with the stored counts.
bool RetargetNode::sizesChanged() const
{
    const auto differs = [](int count, std::initializer_list<unsigned> sizes) {
        return std::any_of(sizes.begin(), sizes.end(), [count](unsigned n) { return int(n) != count; });
    };
    return differs(m_source.count, {m_inputSourceGeometry->size(), m_sourceHierarchy->size(), m_sourceJoints->size()}) ||
           differs(m_target.count, {m_outputTargetGeometry->size(), m_targetHierarchy->size(), m_targetJoints->size()});
}

// True when each of the first `count` entries has a tag in the table of the last build. A tag
// outside it has no number in the solver, so compute rebuilds.
bool RetargetNode::tagsAreKnown(ParamsArray& params, int count) const
{
    for (int i = 0; i < count; ++i)
        if (!std::binary_search(m_tags.begin(), m_tags.end(), tagOf(params, i)))
            return false;
    return true;
}

void RetargetNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    // A request for the array or for any single element leads to the same run, which writes all
    // elements at once.
    const bool output =
        attribute == m_outputTargetGeometry || (attribute && attribute->getParentAttribute() == m_outputTargetGeometry);
    if (!output)
        return;
    // Writing the output below may ask for this node again.
    if (m_computing)
        return;
    // Has to be cleared on each way out below, or later requests would return at the guard above
    // and the output would stay as it is.
    m_computing = true;

    if (!m_solver || sizesChanged())
        Initialise();
    // Initialise rebuilds the table from both sides, so tags it has just read pass these checks.
    // The solver is tested again each time because a rebuild may have failed.
    if (m_solver && !tagsAreKnown(*m_sourceJointParams, m_source.count))
        Initialise();
    if (m_solver && !tagsAreKnown(*m_targetJointParams, m_target.count))
        Initialise();
    if (!m_solver) {
        m_computing = false;
        return;
    }

    for (int i = 0; i < m_source.count; ++i)
        m_source.pose[size_t(i)] = KQP::jointTransformOf(m_inputSourceGeometry->getElement(unsigned(i))->getValue());
    // The retarget starts from the current output.
    for (int i = 0; i < m_target.count; ++i)
        m_target.pose[size_t(i)] =
            KQP::jointTransformOf(m_outputTargetGeometry->getElement(unsigned(i))->getStoredValue());

    // Cleared even when drawing is off, so lines of an earlier run do not linger.
    m_debugLines.clear();
    KQP::IKDebugLineBuffer* debug = nullptr;
    if (m_drawDebugLines->getValue()) {
        if (!m_debugBuffer)
            m_debugBuffer = std::make_unique<KQP::IKDebugLineBuffer>();
        debug = m_debugBuffer.get();
        // The buffer is kept between runs, so its count is reset; if the node is disabled, the
        // solver does not run and the copy loop below finds no lines.
        debug->count = 0;
    }

    // Runs after any rebuild and before the solver, which works on the values held in the
    // hierarchies.
    setParams();
    if (m_enabled->getValue())
        m_solver->retarget(*m_source.hierarchy, m_source.pose.data(), m_source.parents.data(), *m_target.hierarchy,
                           m_target.pose.data(), uint32_t(m_target.count), m_target.parents.data(), debug);

    for (uint32_t k = 0; debug && k < debug->count; ++k) {
        IKDebugLine line;
        debug->getLine(k, line.start, line.end);
        line.colour.set(1.0f, 1.0f, 0.0f);
        line.colour.w = 0.0f;
        m_debugLines.push_back(line);
    }

    // Written whether or not the retarget ran: the output is always the
    // target pose as the node holds it.
    for (int i = 0; i < m_target.count; ++i)
        m_outputTargetGeometry->getElement(unsigned(i))->setValue(KQP::matrixOf(m_target.pose[size_t(i)]));
    m_computing = false;
}

} // namespace sg
