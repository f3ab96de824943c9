/*
 * Keeps an IK solver in step with a node's attribute arrays and runs it when the output matrices
 * are asked for. A request reaches compute, which rebuilds the solver if there is none or if a
 * recorded count has changed, and then solves. Building checks the arrays first, because the later
 * steps index them without further tests, and then places the parameter records and the solver in
 * two memory blocks. The pose vector links the steps: it is loaded from the input matrices,
 * changed in place by the solver and written to both the output and the input arrays.
 */
#include "scenegraph/nodetypes/IKSolverNode.h"

#include "database/attributes/ChangeGate.h"
#include "database/containers/TypedPointerArray.h"
#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/nodetypes/ElementArrays.h"
#include "scenegraph/nodetypes/IKHandleNode.h"
#include "scenegraph/nodetypes/IKParameterTransfer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>

namespace sg {

namespace {

// The faults of a rig, each logged once while it lasts.
constexpr const wchar_t* kNoJoint = L"the rig has no joint";
constexpr const wchar_t* kNoEffector = L"the rig has no end effector";
constexpr const wchar_t* kNoRoot = L"the rig has no root";
constexpr const wchar_t* kJointArrays = L"the output matrices or the joint hierarchy do not hold one element per joint";
constexpr const wchar_t* kEffectorIndices = L"the end-effector indices do not hold one element per end effector";
constexpr const wchar_t* kTargets = L"the targets do not hold one element per end effector";
constexpr const wchar_t* kRootJoints = L"fewer root joints than root indices";
constexpr const wchar_t* kParameters =
    L"the handle or joint parameters hold fewer elements than end effectors or joints";
constexpr const wchar_t* kParentOutside = L"a parent index lies outside the joints";
constexpr const wchar_t* kParentLoop = L"the joint hierarchy loops";
constexpr const wchar_t* kEffectorOutside = L"an end-effector index lies outside the joints";
constexpr const wchar_t* kRootOutside = L"a root index lies outside the joints";

bool isJointIndex(int32_t index, unsigned jointCount) { return index >= 0 && unsigned(index) < jointCount; }

/// True when following the parents from any joint leaves the rig within
/// `parents.size()` steps (negative parents end a chain).
bool parentsEndInRoots(std::span<const int32_t> parents)
{
    // Every parent must already be known to be below n, since it is used as an index here without
    // a test.
    const std::size_t n = parents.size();
    for (std::size_t joint = 0; joint < n; ++joint) {
        int32_t at = int32_t(joint);
        std::size_t steps = 0;
        while (at >= 0) {
            // A chain without a loop visits each joint at most once, so step n + 1 proves a
            // repeat. With parents {1, 0} the walk from joint 0 goes 0, 1, 0, and its third step
            // exceeds 2.
            if (++steps > n)
                return false;
            at = parents[std::size_t(at)];
        }
    }
    return true;
}

} // namespace


IKSolverNodeDef::IKSolverNodeDef()
{
    addAttributeDef(new db::PointerArrayDef<IKHandleNode>(L"IKHandles", 0, 0), IKSolverNode::IKHandles);
    addAttributeDef(new db::PointerArrayDef<TransformNode>(L"EndEffectors", 0, 0), IKSolverNode::EndEffectors);
    addAttributeDef(new db::PointerArrayDef<TransformNode>(L"RootJoints", 0, 0), IKSolverNode::RootJoints);
    // The two option tables are declared where their indices fall among the arrays: 11 to 13 here,
    // 18 to 31 below.
    declareOptions(*this, IKSolverAttributes::IndexRows);
    addMatrixArray(*this, L"InputTargets", IKSolverNode::InputTargets);
    addElementArray<db::Matrix34ArrayAttribute>(
        *this, L"BindPoses", IKSolverNode::BindPoses,
        std::make_unique<db::Matrix34ArrayAttributeDef>(std::wstring(), 0, 0, KQP::Matrix34(1)));
    addMatrixArray(*this, L"InputGeometry", IKSolverNode::InputGeometry);
    addMatrixArray(*this, L"OutputGeometry", IKSolverNode::OutputGeometry);
    declareOptions(*this, IKSolverAttributes::Rows);
    addElementArray<IKHandleParamsAttribute>(*this, L"IKHandleParams", IKSolverNode::IKHandleParams,
                                             std::make_unique<IKHandleParamsAttributeDef>(std::wstring(), 0));
    addElementArray<JointIKParamsAttribute>(*this, L"JointIKParams", IKSolverNode::JointIKParams,
                                            std::make_unique<JointIKParamsAttributeDef>(std::wstring(), 0));
    addAttributeDef(new db::PointerArrayDef<Node>(L"AssociatedObjects", 0, 0), IKSolverNode::AssociatedObjects);
}

// Only looks up the child attributes and keeps pointers to them. No solver exists yet; Initialise
// or the first evaluation builds it.
IKSolverNode::IKSolverNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading),
      m_endEffectors(typedChild<db::PointerArrayAttribute>(*this, EndEffectors)),
      m_rootJoints(typedChild<db::PointerArrayAttribute>(*this, RootJoints)),
      m_jointHierarchy(typedChild<db::IntArrayAttribute>(*this, JointHierarchy)),
      m_effectorIndices(typedChild<db::IntArrayAttribute>(*this, EndEffectorIndexList)),
      m_rootIndices(typedChild<db::IntArrayAttribute>(*this, RootIndexList)),
      m_inputTargets(typedChild<MatrixArray>(*this, InputTargets)),
      m_bindPoses(typedChild<db::TypedAttributeArray<db::Matrix34ArrayAttribute>>(*this, BindPoses)),
      m_inputGeometry(typedChild<MatrixArray>(*this, InputGeometry)),
      m_outputGeometry(typedChild<MatrixArray>(*this, OutputGeometry)),
      m_handleParams(typedChild<db::TypedAttributeArray<IKHandleParamsAttribute>>(*this, IKHandleParams)),
      m_jointParams(typedChild<db::TypedAttributeArray<JointIKParamsAttribute>>(*this, JointIKParams))
{
}

IKSolverNode::~IKSolverNode() = default;

// Set-up.

const wchar_t* IKSolverNode::findRigFault()
{
    // Works on the counts that Initialise has just recorded. The order matters: sizes are compared
    // before contents are read, so the index tests and build can rely on them. The size of the
    // input matrices needs no test, as it defines J.
    const unsigned J = m_jointCount, E = m_effectorCount, R = m_rootCount;
    if (J == 0)
        return kNoJoint;
    if (E == 0)
        return kNoEffector;
    if (R == 0)
        return kNoRoot;
    if (m_outputGeometry->size() != J || m_jointHierarchy->size() != J)
        return kJointArrays;
    if (m_effectorIndices->size() != E)
        return kEffectorIndices;
    if (m_inputTargets->size() != E)
        return kTargets;
    // A minimum only, like the parameter arrays below: surplus elements are accepted. The arrays
    // tested above must match their count exactly.
    if (m_rootJoints->size() < R)
        return kRootJoints;
    if (m_handleParams->size() < E || m_jointParams->size() < J)
        return kParameters;

    const std::vector<int>& parents = (*m_jointHierarchy)();
    // Only the upper bound is tested, as a negative parent marks a root of the hierarchy. This has
    // to precede the loop test, which uses the parents as indices.
    for (int parent : parents)
        if (parent >= int(J))
            return kParentOutside;
    std::vector<int32_t> chain(parents.begin(), parents.end());
    if (!parentsEndInRoots(chain))
        return kParentLoop;
    const std::vector<int>& effectors = (*m_effectorIndices)();
    const std::vector<int>& roots = (*m_rootIndices)();
    const auto outsideJoints = [J](int index) { return !isJointIndex(index, J); };
    if (std::any_of(effectors.begin(), effectors.end(), outsideJoints))
        return kEffectorOutside;
    if (std::any_of(roots.begin(), roots.end(), outsideJoints))
        return kRootOutside;
    return nullptr;
}

void IKSolverNode::releaseSolver()
{
    // Both pointers lead into the blocks, so they are cleared along with them; isBuilt is false
    // from here on.
    m_solver = nullptr;
    m_params = nullptr;
    m_solverBlock.reset();
    m_paramBlock.reset();
}

void IKSolverNode::leaveUnbuilt(const wchar_t* fault)
{
    releaseSolver();
    // Compares addresses, not text. That works because each fault is one of the constants above,
    // so a fault has to be passed as such a constant to be logged only once.
    if (fault != m_loggedFault)
        logWarning(L"IK solver \"%ls\" is not built: %ls.", getName().c_str(), fault);
    m_loggedFault = fault;
}

void IKSolverNode::Initialise()
{
    releaseSolver();
    // The counts are recorded even if the rig turns out faulty. They size everything in build and
    // are what compute later compares the arrays with.
    m_jointCount = m_inputGeometry->size();
    m_effectorCount = m_endEffectors->size();
    m_rootCount = m_rootIndices->size();
    m_sampleCount = m_bindPoses->size();
    if (const wchar_t* fault = findRigFault()) {
        leaveUnbuilt(fault);
        return;
    }
    // Forgets the old fault, so that the same one is logged again if it returns after a good rig.
    m_loggedFault = nullptr;
    build();
}

void IKSolverNode::build()
{
    const unsigned J = m_jointCount, E = m_effectorCount, R = m_rootCount;
    m_pose.resize(J);
    for (unsigned i = 0; i < J; ++i) {
        db::Matrix34Attribute* local = m_inputGeometry->getElement(i);
        // A missing element starts as identity here, whereas solve keeps the joint's previous
        // transform.
        m_pose[i] = local ? KQP::jointTransformOf((*local)()) : KQP::JointTransform::identityTransform();
    }
    // Any negative parent means none, which the solver writes as -1.
    const std::vector<int>& parents = (*m_jointHierarchy)();
    m_parents.assign(J, -1);
    for (unsigned i = 0; i < J; ++i)
        m_parents[i] = std::max(parents[i], -1);
    m_targets.resize(E);
    for (unsigned k = 0; k < E; ++k)
        m_targets[k] = KQP::jointTransformOf((*m_inputTargets->getElement(k))());
    const std::vector<int>& effectors = (*m_effectorIndices)();
    // The solver is built from these copies. Editing an index without changing an array's size
    // therefore has no effect until the next Initialise.
    m_effectors.assign(effectors.begin(), effectors.begin() + E);
    const std::vector<int>& roots = (*m_rootIndices)();
    m_roots.assign(roots.begin(), roots.begin() + R);

    const KQP::IKMemoryRequirements paramSize = KQP::IKParams::getMemoryRequirements(J, E, m_sampleCount);
    // Nothing needs releasing here: Initialise has already freed both blocks and cleared both
    // pointers. The node stays unbuilt, and the next evaluation tries again.
    if (!m_paramBlock.allocate(paramSize))
        return;
    m_params = KQP::IKParams::init(m_paramBlock.get(), J, E, m_sampleCount);
    // Runs once per build. The per-evaluation copies leave some fields alone, and those keep the
    // defaults set here.
    m_params->setDefaults(J, E);
    addPoseSamples();
    // Has to follow addPoseSamples, which fills the sample data handed over here.
    KQP::IKSolver::computeSampleEffectorPositions(*m_params->poseSampleData, m_pose.data(), m_parents.data(),
                                                  m_effectors.data(), -1);

    const KQP::IKMemoryRequirements solverSize =
        KQP::IKSolver::getMemoryRequirements(J, m_parents.data(), R, m_roots.data(), E, m_effectors.data());
    if (!m_solverBlock.allocate(solverSize)) {
        // The parameter block already exists at this point, so it is freed too rather than leaving
        // a half-built node.
        releaseSolver();
        return;
    }
    m_solver = KQP::IKSolver::init(m_solverBlock.get(), J, m_parents.data(), R, m_roots.data(), E, m_effectors.data());
}

void IKSolverNode::addPoseSamples()
{
    KQP::IKPoseSampleData& samples = *m_params->poseSampleData;
    // Counts accepted poses, so the samples are stored without gaps. If the second of three poses
    // has the wrong size, poses 0 and 2 become samples 0 and 1 and the count is 2. The records
    // were sized for all the poses, so the index stays in range.
    uint32_t used = 0;
    for (unsigned s = 0; s < m_sampleCount; ++s) {
        db::Matrix34ArrayAttribute* bindPose = m_bindPoses->getElement(s);
        // A pose of another size than the rig's gives no sample.
        if (!bindPose || bindPose->size() != m_jointCount)
            continue;
        const std::vector<KQP::Matrix34>& matrices = (*bindPose)();
        KQP::IKPoseSample& sample = samples.samples[used++];
        // Only the rotation of each joint is kept. The one translation stored is that of the first
        // root, which exists because a rig without roots is rejected; build must have filled
        // m_roots before this runs.
        for (unsigned i = 0; i < m_jointCount; ++i)
            matrices[i].toQuat(sample.pose[i]);
        const KQP::Vector3& rootTranslation = matrices[std::size_t(m_roots[0])].translation();
        sample.position.set(rootTranslation.x, rootTranslation.y, rootTranslation.z);
        sample.influence = 1.0f;
    }
    samples.count = used;
}

// Evaluation.

IKGlobalSettings IKSolverNode::globalSettings() const
{
    // Read afresh for each solve, so a changed setting needs no rebuild.
    IKGlobalSettings s;
    s.continuousMode = (*option<ContinuousMode>())();
    s.rootLocked = (*option<RootLocked>())();
    s.lockRootX = (*option<LockRootX>())();
    s.lockRootY = (*option<LockRootY>())();
    s.lockRootZ = (*option<LockRootZ>())();
    s.maxIterations = (*option<MaxIterations>())();
    s.moreBias = (*option<MoreBias>())();
    s.reverseBias = (*option<ReverseBias>())();
    s.positionAccuracy = (*option<PositionAccuracy>())();
    s.orientationAccuracy = (*option<OrientationAccuracy>())();
    s.disableAllLimits = (*option<DisableAllLimits>())();
    return s;
}

void IKSolverNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    // Asking for a single output matrix is enough to start a solve, and that solve writes all of
    // them.
    const bool output =
        attribute == m_outputGeometry || (attribute && attribute->getParentAttribute() == m_outputGeometry);
    // A write below may ask for the node again.
    if (!output || m_computing)
        return;
    m_computing = true;
    // Compares sizes only. m_sampleCount is the number of bind poses, not of accepted samples, so
    // a skipped pose does not cause a rebuild each time.
    const bool resized = m_inputGeometry->size() != m_jointCount || m_endEffectors->size() != m_effectorCount ||
                         m_rootIndices->size() != m_rootCount || m_bindPoses->size() != m_sampleCount;
    if (!isBuilt() || resized)
        Initialise();
    // Tested again because Initialise may have found a fault or failed to get memory. The output
    // matrices then keep their values.
    if (isBuilt())
        solve();
    m_computing = false;
}

void IKSolverNode::solve()
{
    const unsigned J = m_jointCount, E = m_effectorCount;
    // The parameter and target arrays are not part of the rebuild test: one
    // that shrank since the build leaves the node unbuilt rather than let
    // the copy below read past its end.
    if (m_inputTargets->size() < E) {
        leaveUnbuilt(kTargets);
        return;
    }
    if (m_handleParams->size() < E || m_jointParams->size() < J) {
        leaveUnbuilt(kParameters);
        return;
    }
    // Picks up matrices edited since the last solve; a missing element leaves that joint where the
    // last solve put it.
    for (unsigned i = 0; i < J; ++i)
        if (db::Matrix34Attribute* local = m_inputGeometry->getElement(i))
            m_pose[i] = KQP::jointTransformOf((*local)());
    for (unsigned k = 0; k < E; ++k)
        m_targets[k] = KQP::jointTransformOf((*m_inputTargets->getElement(k))());

    const IKGlobalSettings settings = globalSettings();
    copyGlobalSettings(settings, *m_params);
    KQP::IKSolverParams& records = *m_params->solverParams;
    for (unsigned k = 0; k < E; ++k)
        copyEndEffectorParams(*m_handleParams->getElement(k), records.perEndEffectorParams[k]);
    // Views onto the member vectors, without a copy. The joint parameters are copied before the
    // solve, so hinges are set up from the pose just read, not from the solved one.
    const IKRigPose rigPose{m_pose, m_parents};
    for (unsigned j = 0; j < J; ++j)
        copyJointParams(*m_jointParams->getElement(j), settings.disableAllLimits, rigPose, j,
                        records.perJointParams[j]);

    // Emptied on each solve, so with drawing off the list is left empty.
    m_debugLines.clear();
    const bool drawLines = (*option<DrawDebugLines>())();
    // The buffer is created when lines are first wanted and then reused. Reserving its full
    // capacity spares the list from growing during later solves.
    if (drawLines && !m_debugBuffer) {
        m_debugBuffer = std::make_unique<KQP::IKDebugLineBuffer>();
        m_debugLines.reserve(KQP::IKDebugLineBuffer::kCapacity);
    }
    // Needed even when the solve below is skipped; otherwise the loop further down would pick up
    // the lines of an earlier solve again.
    if (drawLines)
        m_debugBuffer->count = 0;
    // Solves in place in m_pose. With the switch off, the pose read above passes through unsolved
    // and is still written out below.
    if ((*option<IKHandleEnabled>())())
        m_solver->solve(*m_params, m_pose.data(), m_targets.data(), nullptr, drawLines ? m_debugBuffer.get() : nullptr);
    if (drawLines) {
        const KQP::Vector3 yellow(1.0f, 1.0f, 0.0f);
        for (uint32_t k = 0; k < m_debugBuffer->count; ++k) {
            IKDebugLine line{{}, {}, yellow};
            m_debugBuffer->getLine(k, line.start, line.end);
            m_debugLines.push_back(line);
        }
    }

    for (unsigned i = 0; i < J; ++i) {
        const KQP::Matrix34 solved = KQP::matrixOf(m_pose[i]);
        if (db::Matrix34Attribute* out = m_outputGeometry->getElement(i))
            out->setValue(solved);
        // The start of the next solve: undo and redo give it back.
        if (db::Matrix34Attribute* in = m_inputGeometry->getElement(i)) {
            // Lives only for the write to the input matrix; the output write above happens outside
            // it.
            const db::changegate::KeptStateWrite kept;
            in->setValue(solved);
        }
    }
}

} // namespace sg
