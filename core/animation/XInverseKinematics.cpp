#include "core/animation/XInverseKinematics.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/nodetypes/PinNode.h"
#include "scenegraph/nodetypes/UtilityNodes.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace KQX {

XInverseKinematics XInverseKinematics::Instance;

namespace {

/// Children of a handle's "SolverParameters" compound.
enum HandleParameter { ModeParameter = 0, PointAtParameter = 4 };
/// Children of a joint's IK "Parameters" compound.
enum JointParameter {
    EnabledParameter = 0,
    ActiveControlPoleVectorParameter = 6,
    ControlPoleVectorParameter = 7,
    ReferencePoleVectorParameter = 8,
    LimitTypeParameter = 9,
    LimitFrameParameter = 10,
    LimitOffsetParameter = 11,
    Swing1LimitedParameter = 12,
    Swing1LimitParameter = 13,
    Swing2LimitedParameter = 14,
    Swing2LimitParameter = 15,
    TwistLimitedParameter = 16,
    TwistLimitParameter = 17,
    TwistLimitOffsetParameter = 18,
};
/// The hidden switches every scene node carries: "Not" keeps BaseB = !BaseA.
constexpr int BaseAIndex = 6;
constexpr int BaseBIndex = 7;
/// Members of an element of a pin's "InputMatrices".
constexpr int PinMatrixMember = 0;
constexpr int PinWeightMember = 2;

/// The size and shape of the primitive that shows a handle.
constexpr float HandleBoxSize = 0.1f;
constexpr float HandleSphereRadius = 0.025f;
constexpr int EdgesDisplayStyle = 3;
constexpr int WireframeHighlightStyle = 1;
constexpr int BoxShape = 0;
constexpr int SphereShape = 3;

const std::wstring JointType = L"Joint";

/// Position of `object` in `list`, -1 when absent.
template <typename List>
int indexIn(const List& list, const XObject& object)
{
    const auto found = std::find(list.begin(), list.end(), object);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

/// An ordered list of objects with their positions by object id, so that
/// the chain walks of a long rig do not rescan what they have listed.
class IndexedObjects {
public:
    IndexedObjects() = default;
    explicit IndexedObjects(const KQutils::Vector<XObject>& objects)
    {
        for (const XObject& object : objects)
            add(object);
    }
    /// The position of the object, -1 when it is not listed.
    int find(const XObject& object) const
    {
        const auto found = m_positions.find(object.ObjectID());
        return found == m_positions.end() ? -1 : found->second;
    }
    void add(const XObject& object)
    {
        m_positions.emplace(object.ObjectID(), static_cast<int>(m_objects.size()));
        m_objects.push_back(object);
    }
    const std::vector<XObject>& objects() const { return m_objects; }
    int size() const { return static_cast<int>(m_objects.size()); }

private:
    std::vector<XObject> m_objects;
    std::unordered_map<int, int> m_positions;
};

bool isTopOrBelow(const XTransform& top, const XTransform& transform)
{
    return transform == top || top.IsParentOf(transform);
}

/// The selected objects in selection order.
KQutils::Vector<XObject> selectedObjects(const XScene& scene)
{
    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    return selected;
}

/// The IK parameters object among the joint's children; empty when none.
XJointIKParams jointParametersOf(const XTransform& joint)
{
    return XJointIKParams(joint.FindChildObject(XJointIKParams::TypeID, IsObjectType));
}

/// A new IK parameters object under the joint, whose limit fields take
/// their values and their input from the joint's limit, or say "no limit".
XJointIKParams createJointParameters(const XJoint& joint)
{
    XJointIKParams params(joint.CreateObject(XJointIKParams::TypeID));
    if (!params.IsValid())
        return params;
    const XAttribute fields = params.Parameters();
    const XJointLimit limit = joint.JointLimit();
    if (!limit.IsValid()) {
        for (int flag : {Swing1LimitedParameter, Swing2LimitedParameter, TwistLimitedParameter})
            fields.Attribute(flag).SetBoolean(false);
        fields.Attribute(LimitTypeParameter).SetEnumeration(0);
        return params;
    }
    const std::pair<int, XAttribute> sources[] = {
        {LimitTypeParameter, limit.LimitType()},
        {LimitFrameParameter, limit.LocalMatrix()},
        {LimitOffsetParameter, limit.MovingOffsetMatrix()},
        {Swing1LimitedParameter, limit.Swing1Active()},
        {Swing2LimitedParameter, limit.Swing2Active()},
        {TwistLimitedParameter, limit.TwistActive()},
        {Swing1LimitParameter, limit.Swing1Angle()},
        {Swing2LimitParameter, limit.Swing2Angle()},
        {TwistLimitParameter, limit.TwistAngle()},
        {TwistLimitOffsetParameter, limit.TwistOffset()},
    };
    for (const auto& [field, source] : sources) {
        XAttribute target = fields.Attribute(field);
        target.CopyValue(source);
        target.ConnectInputTo(source);
    }
    return params;
}

/// A handle's pin (under the solver) and the "Not" (under the handle) that
/// switches it, made with the handle and wired later: a switched-on pin
/// follows its end effector by writing its handle whenever anything
/// upstream changes, and its writes run through the solver back to the
/// joints and every other pin, so the rig switches the pins on last and its
/// own wiring runs none of them.
struct HandlePin {
    XIKHandle handle;
    XTransform effector;
    XObject pin;
    XObject invert;
};

HandlePin createHandlePin(XScene& scene, const XIKSolver& solver, const XIKHandle& handle,
                          const XTransform& effector)
{
    return {handle, effector, scene.CreateNode(sg::PinNode::Def.getClassID(), solver),
            scene.CreateNode(sg::NotNode::Def.getClassID(), handle)};
}

/// Keeps the handle on its end effector while the handle's "PointAt" is off.
void wireHandlePin(const HandlePin& made)
{
    const XIKHandle& handle = made.handle;
    const XObject& pin = made.pin;
    if (pin.IsValid()) {
        XAttribute inputs = pin.Attribute(sg::PinNode::InputMatrices);
        inputs.AddAttribute();
        const XAttribute input = inputs.Attribute(0);
        // The weight before the matrix: the pin reads its inputs after every
        // write, and a second read at one graph structure records the walk
        // up the whole chain above the end effector; with the weight first,
        // each read is the first at its structure and stops at clean values.
        input.Attribute(PinWeightMember).SetFloat(1.0f);
        input.Attribute(PinMatrixMember).ConnectInputTo(made.effector.WorldMatrix());
        pin.Attribute(sg::PinNode::ParentWorldIn).ConnectInputTo(handle.ParentWorldMatrix());
        const std::pair<unsigned, XAttribute> targets[] = {
            {sg::PinNode::LocalTranslationOutX, handle.TranslationX()},
            {sg::PinNode::LocalTranslationOutY, handle.TranslationY()},
            {sg::PinNode::LocalTranslationOutZ, handle.TranslationZ()},
            {sg::PinNode::LocalEulerOutX, handle.RotationX()},
            {sg::PinNode::LocalEulerOutY, handle.RotationY()},
            {sg::PinNode::LocalEulerOutZ, handle.RotationZ()},
            {sg::PinNode::LocalMatrix, handle.LocalMatrix()},
            {sg::PinNode::WorldMatrix, handle.WorldMatrix()},
        };
        for (const auto& [pointer, target] : targets)
            pin.Attribute(static_cast<int>(pointer)).SetAttributeRef(target);
    }
    if (made.invert.IsValid())
        handle.SolverParameters().Attribute(PointAtParameter).ConnectOutputTo(made.invert.Attribute(BaseAIndex));
}

/// Switches the pin on while the handle's "PointAt" is off.
void switchHandlePin(const HandlePin& made)
{
    if (made.invert.IsValid() && made.pin.IsValid())
        made.invert.Attribute(BaseBIndex).ConnectOutputTo(made.pin.Attribute(sg::PinNode::Enabled));
}

/// The box (primary) or sphere that shows the handle, named like it.
void createHandlePrimitive(const XIKHandle& handle, bool primary)
{
    XPrimitive primitive(handle.CreateObject(XPrimitive::TypeID));
    if (!primitive.IsValid())
        return;
    primitive.SetName(handle.Name());
    primitive.SetVisible(true);
    primitive.SetColour(XIKHandle::DefaultColour);
    primitive.DisplayStyle().SetEnumeration(EdgesDisplayStyle);
    primitive.HighlightStyle().SetEnumeration(WireframeHighlightStyle);
    for (const XAttribute& size : {primitive.Width(), primitive.Length(), primitive.Height()})
        XAttribute(size).SetFloat(HandleBoxSize);
    primitive.Radius().SetFloat(HandleSphereRadius);
    primitive.Shape().SetEnumeration(primary ? BoxShape : SphereShape);
}

/// Makes an existing handle the primary one of its chain.
void makePrimary(const XIKHandle& handle)
{
    handle.IsPrimary().SetBoolean(true);
    handle.SolverParameters().Attribute(ModeParameter).SetEnumeration(static_cast<int>(sg::IKHandleMode::Fixed));
    XPrimitive(handle.FindChildObject(XPrimitive::TypeID, IsObjectType)).Shape().SetEnumeration(BoxShape);
}

/// Drives the joint at `index` of the rig's order from the solver's output
/// through a new conversion under the solver (its translation too for the
/// main root), after taking the joint's channels off their animation.
void driveJointFromSolver(XScene& scene, XIKSolver& solver, const XJoint& joint, int index)
{
    solver.OutputGeometry().Attribute(index).SetMatrix(joint.LocalMatrix().Matrix());
    std::vector<XAttribute> animated = {joint.RotationX(),     joint.RotationY(),     joint.RotationZ(),
                                        joint.PreRotationX(),  joint.PreRotationY(),  joint.PreRotationZ(),
                                        joint.PostRotationX(), joint.PostRotationY(), joint.PostRotationZ(),
                                        joint.ScaleX(),        joint.ScaleY(),        joint.ScaleZ()};
    if (index > 0)
        animated.insert(animated.end(), {joint.TranslationX(), joint.TranslationY(), joint.TranslationZ()});
    for (XAttribute& channel : animated)
        channel.ClearAnimation();

    XMatrixConversion conversion(scene.CreateObject(XMatrixConversion::TypeID, solver));
    if (!conversion.IsValid())
        return;
    solver.AssociatedObjects().AddObjectRef(conversion);
    conversion.InputMatrix().ConnectInputTo(solver.OutputGeometry().Attribute(index));
    const std::pair<XAttribute, XAttribute> inputs[] = {
        {conversion.PreRotationX(), joint.PreRotationX()},   {conversion.PreRotationY(), joint.PreRotationY()},
        {conversion.PreRotationZ(), joint.PreRotationZ()},   {conversion.PostRotationX(), joint.PostRotationX()},
        {conversion.PostRotationY(), joint.PostRotationY()}, {conversion.PostRotationZ(), joint.PostRotationZ()},
    };
    for (const auto& [input, source] : inputs)
        XAttribute(input).ConnectInputTo(source);
    conversion.RotationX().ConnectOutputTo(joint.RotationX());
    conversion.RotationY().ConnectOutputTo(joint.RotationY());
    conversion.RotationZ().ConnectOutputTo(joint.RotationZ());
    if (index == 0) {
        conversion.TranslationX().ConnectOutputTo(joint.TranslationX());
        conversion.TranslationY().ConnectOutputTo(joint.TranslationY());
        conversion.TranslationZ().ConnectOutputTo(joint.TranslationZ());
    }
}

/// Steps 1-2 of a build: the solver named, switched off, and its per-build
/// arrays and helpers dropped; handles, end effectors, roots, targets and
/// handle parameters stay, so a rebuild extends the rig.
void resetBuild(XIKSolver& solver)
{
    solver.SetName(XIKSolver::DefaultName, true);
    solver.AllowCompute().SetBoolean(false);
    solver.ContinuousMode().SetBoolean(false);
    for (const XAttribute& array : {solver.InputGeometry(), solver.OutputGeometry(), solver.JointIKParams()})
        for (int i = 0; i < array.ArraySize(); ++i)
            array.Attribute(i).Disconnect();
    for (const XAttribute& array : {solver.JointHierarchy(), solver.EndEffectorIndexList(), solver.RootIndexList(),
                                    solver.InputGeometry(), solver.OutputGeometry(), solver.JointIKParams(),
                                    solver.BindPoses()})
        XAttribute(array).Clear();
    KQutils::Vector<XObject> associated = solver.AssociatedObjects().ObjectRefs();
    for (auto object = associated.rbegin(); object != associated.rend(); ++object)
        if (object->IsValid())
            object->Delete();
    solver.AssociatedObjects().Clear();
}

/// Steps 3-4: the new roots appended, and the highest root above the first
/// moved to the front; that main root, empty when there is no root.
XTransform addRootsAndChooseMain(XIKSolver& solver, const std::vector<XTransform>& roots)
{
    XAttribute rootJoints = solver.RootJoints();
    for (const XTransform& root : roots)
        if (indexIn(rootJoints.ObjectRefs(), root) < 0)
            rootJoints.AddObjectRef(root);
    KQutils::Vector<XObject> rootList = rootJoints.ObjectRefs();
    if (rootList.empty())
        return XTransform();
    for (XTransform up = XTransform(rootList[0]).ParentTransform(); up.IsValid(); up = up.ParentTransform())
        if (const int found = indexIn(rootList, up); found > 0) {
            std::swap(rootList[0], rootList[static_cast<std::size_t>(found)]);
            rootJoints.SetObjectRef(rootList[0], 0);
            rootJoints.SetObjectRef(rootList[static_cast<std::size_t>(found)], found);
        }
    return XTransform(rootList[0]);
}

/// The rig's end-effector transforms with their primary flags; the first
/// `existing` have handles already.
struct EndEffectorList {
    IndexedObjects transforms;
    std::vector<bool> primary;
    int existing = 0;
};

/// Steps 5-6: every transform from a given end effector up to the main root
/// gets an end-effector entry; only the given one is primary (an existing
/// handle of it is made primary). A transform already listed keeps its one
/// entry, so a joint shared by two chains has one handle.
EndEffectorList listEndEffectors(XIKSolver& solver, const XTransform& mainRoot,
                                 const std::vector<XTransform>& effectors)
{
    XAttribute stored = solver.EndEffectorTransforms();
    const XAttribute handles = solver.IKHandleReferences();
    EndEffectorList list{IndexedObjects(stored.ObjectRefs()), {}, 0};
    list.existing = list.transforms.size();
    for (int i = 0; i < list.existing; ++i)
        list.primary.push_back(XIKHandle(handles.ObjectRef(i)).IsPrimary().Boolean());
    const auto append = [&](const XTransform& transform, bool isPrimary) {
        stored.AddObjectRef(transform);
        list.transforms.add(transform);
        list.primary.push_back(isPrimary);
    };
    for (const XTransform& effector : effectors) {
        if (!isTopOrBelow(mainRoot, effector))
            continue;
        if (const int at = list.transforms.find(effector); at >= 0) {
            list.primary[static_cast<std::size_t>(at)] = true;
            if (at < list.existing)
                makePrimary(XIKHandle(handles.ObjectRef(at)));
        } else {
            append(effector, true);
        }
        if (effector == mainRoot)
            continue;
        for (XTransform up = effector.ParentTransform(); up.IsValid(); up = up.ParentTransform()) {
            if (list.transforms.find(up) < 0)
                append(up, false);
            if (up == mainRoot)
                break;
        }
    }
    return list;
}

/// Step 7: the first `count` handles go under the new main root's parent
/// (keeping their world placement) and take it as their root.
void moveHandlesToRoot(XIKSolver& solver, const XTransform& mainRoot, int count)
{
    const XAttribute handles = solver.IKHandleReferences();
    for (int i = 0; i < count; ++i) {
        XIKHandle handle(handles.ObjectRef(i));
        if (!handle.IsValid())
            continue;
        handle.SetParent(mainRoot.Parent());
        handle.IKRootWorldMatrix().DisconnectInput();
        handle.IKRootWorldMatrix().ConnectInputTo(mainRoot.WorldMatrix());
        handle.IKRootReference().SetObjectRef(mainRoot);
    }
}

/// Step 8: a handle per new end-effector transform, under the main root's
/// parent and on its end effector, feeding its target and parameters to
/// the solver; its pin and switch are made and handed back for wiring.
std::vector<HandlePin> createHandles(XScene& scene, XIKSolver& solver, const XTransform& mainRoot,
                                     const EndEffectorList& list)
{
    std::vector<HandlePin> pins;
    const std::vector<XObject>& transforms = list.transforms.objects();
    for (std::size_t e = static_cast<std::size_t>(list.existing); e < transforms.size(); ++e) {
        const XTransform effector(transforms[e]);
        const bool primary = list.primary[e];
        XIKHandle handle(scene.CreateObject(XIKHandle::TypeID, mainRoot.Parent()));
        if (!handle.IsValid())
            continue;
        handle.SetName(effector.Name() + XIKHandle::DefaultSuffix);
        handle.SetVisible(true);
        handle.SetColour(XIKHandle::DefaultColour);
        handle.IKSolverReference().SetObjectRef(solver);
        handle.IKRootReference().SetObjectRef(mainRoot);
        handle.IKEffectorReference().SetObjectRef(effector);
        handle.IsPrimary().SetBoolean(primary);
        if (!primary)
            handle.SolverParameters().Attribute(ModeParameter).SetEnumeration(static_cast<int>(sg::IKHandleMode::Free));
        handle.IKRootWorldMatrix().ConnectInputTo(mainRoot.WorldMatrix());

        XAttribute targets = solver.InputTargets();
        targets.AddAttribute();
        targets.Attribute(targets.ArraySize() - 1).ConnectInputTo(handle.LocalMatrix());
        solver.IKHandleEnabled().SetBoolean(handle.IKHandleEnabled().Boolean());
        if (e == static_cast<std::size_t>(list.existing))
            solver.IKHandleEnabled().ConnectInputTo(handle.IKHandleEnabled());
        XAttribute parameters = solver.IKHandleParams();
        parameters.AddAttribute();
        parameters.Attribute(parameters.ArraySize() - 1).ConnectInputTo(handle.SolverParameters());
        const XMatrix effectorWorld = effector.WorldMatrix().Matrix();
        handle.IKEndEffectorWorldMatrix().SetMatrix(effectorWorld);
        pins.push_back(createHandlePin(scene, solver, handle, effector));
        handle.SetWorldMatrix(effectorWorld);
        solver.IKHandleReferences().AddObjectRef(handle);
        createHandlePrimitive(handle, primary);
    }
    return pins;
}

/// Steps 9-10: the joint order (the main root, then each end effector's
/// chain up to a transform already listed) with the parent, end-effector
/// and root index lists; the transforms in that order.
std::vector<XTransform> writeJointOrder(XIKSolver& solver, const XTransform& mainRoot,
                                        const std::vector<XObject>& effectors)
{
    IndexedObjects order;
    order.add(mainRoot);
    for (const XObject& effector : effectors)
        for (XTransform t(effector); t.IsValid() && order.find(t) < 0; t = t.ParentTransform())
            order.add(t);
    std::vector<XTransform> joints(order.objects().begin(), order.objects().end());

    KQutils::Vector<int> parents;
    for (std::size_t i = 0; i < joints.size(); ++i)
        parents.push_back(i == 0 ? -1 : order.find(joints[i].ParentTransform()));
    solver.JointHierarchy().SetInteger(parents);
    KQutils::Vector<int> effectorIndices;
    for (const XObject& effector : effectors)
        effectorIndices.push_back(order.find(effector));
    solver.EndEffectorIndexList().SetInteger(effectorIndices);
    KQutils::Vector<int> rootIndices;
    const IndexedObjects roots(solver.RootJoints().ObjectRefs());
    for (std::size_t i = 0; i < joints.size(); ++i)
        if (roots.find(joints[i]) >= 0)
            rootIndices.push_back(static_cast<int>(i));
    solver.RootIndexList().SetInteger(rootIndices);
    return joints;
}

/// Step 11: the geometry arrays sized to the joints, and each joint's local
/// matrix copied into the solver's input by a copy node under the solver.
void copyJointInputs(XScene& scene, XIKSolver& solver, const std::vector<XTransform>& joints)
{
    const int count = static_cast<int>(joints.size());
    for (const XAttribute& array : {solver.OutputGeometry(), solver.InputGeometry(), solver.JointIKParams()})
        XAttribute(array).SetArraySize(count);
    for (int i = 0; i < count; ++i) {
        const XTransform& joint = joints[static_cast<std::size_t>(i)];
        const XAttribute input = solver.InputGeometry().Attribute(i);
        XAttribute(input).SetMatrix(joint.LocalMatrix().Matrix());
        XObject copy = scene.CreateNode(sg::CopyMatrixNode::Def.getClassID(), solver);
        if (!copy.IsValid())
            continue;
        copy.Attribute(sg::CopyMatrixAttributes::InputMatrix).ConnectInputTo(joint.LocalMatrix());
        copy.Attribute(sg::CopyMatrixAttributes::OutputMatrix).SetAttributeRef(input);
    }
}

/// Step 12 with the pins: joints bring their IK parameters and are then
/// driven by the solver (other transforms take no part in the solve), and
/// the new handles' pins are wired and switched on. The order keeps the
/// rig's own wiring cheap: the parameters feed the solver's output while it
/// drives no joint yet; the pins are wired before the joints are driven,
/// since each connection re-records the walks below it and the chains the
/// pins read are shorter without the conversions; the pins are switched on
/// last.
void wireJoints(XScene& scene, XIKSolver& solver, const std::vector<XTransform>& joints,
                const std::vector<HandlePin>& pins)
{
    const int count = static_cast<int>(joints.size());
    for (int i = 0; i < count; ++i) {
        const XJoint joint(joints[static_cast<std::size_t>(i)]);
        XAttribute parameters = solver.JointIKParams().Attribute(i);
        if (!joint.IsValid()) {
            parameters.Attribute(EnabledParameter).SetBoolean(false);
            continue;
        }
        XJointIKParams params = jointParametersOf(joint);
        if (!params.IsValid())
            params = createJointParameters(joint);
        if (params.IsValid())
            parameters.ConnectInputTo(params.Parameters());
    }
    for (const HandlePin& pin : pins)
        wireHandlePin(pin);
    for (int i = 0; i < count; ++i)
        if (const XJoint joint(joints[static_cast<std::size_t>(i)]); joint.IsValid())
            driveJointFromSolver(scene, solver, joint, i);
    for (const HandlePin& pin : pins)
        switchHandlePin(pin);
}

} // namespace

XScene& XInverseKinematics::Scene() const { return XApplication::Instance().ActiveScene(); }

XInverseKinematics& XInverseKinematics::Results(KQutils::Vector<XObject>& out)
{
    out = m_results;
    return *this;
}

XInverseKinematics& XInverseKinematics::CreateRig(XScene& scene)
{
    m_results.clear();
    std::vector<XTransform> roots;
    std::vector<XTransform> effectors;
    identifyIKJoints(scene, roots, effectors);
    createIKRig(scene, roots, effectors);
    return *this;
}

XInverseKinematics& XInverseKinematics::SetRootJoints(XScene& scene)
{
    m_results.clear();
    extendRig(scene, true);
    return *this;
}

XInverseKinematics& XInverseKinematics::SetEndEffectors(XScene& scene)
{
    m_results.clear();
    extendRig(scene, false);
    return *this;
}

XInverseKinematics& XInverseKinematics::SetBindPose(XScene& scene)
{
    m_results.clear();
    setIKBindPose(scene, NewBindPose);
    return *this;
}

XInverseKinematics& XInverseKinematics::ClearLastBindPose(XScene& scene)
{
    m_results.clear();
    setIKBindPose(scene, DropLastBindPose);
    return *this;
}

XInverseKinematics& XInverseKinematics::ClearAllBindPoses(XScene& scene)
{
    m_results.clear();
    setIKBindPose(scene, DropAllBindPoses);
    return *this;
}

XInverseKinematics& XInverseKinematics::CreateRig() { return CreateRig(Scene()); }
XInverseKinematics& XInverseKinematics::SetRootJoints() { return SetRootJoints(Scene()); }
XInverseKinematics& XInverseKinematics::SetEndEffectors() { return SetEndEffectors(Scene()); }
XInverseKinematics& XInverseKinematics::SetBindPose() { return SetBindPose(Scene()); }
XInverseKinematics& XInverseKinematics::ClearLastBindPose() { return ClearLastBindPose(Scene()); }
XInverseKinematics& XInverseKinematics::ClearAllBindPoses() { return ClearAllBindPoses(Scene()); }
XInverseKinematics& XInverseKinematics::SetPoleVectorPairs() { return SetPoleVectorPairs(Scene()); }

XInverseKinematics& XInverseKinematics::SetPoleVectorPairs(XScene& scene)
{
    m_results.clear();
    const XIKSolver solver = getSelectedIKSolver(scene);
    const XIKHandle handle = getSelectedIKHandle(scene);
    if (!solver.IsValid() || !handle.IsValid())
        return *this;
    XTransform joint;
    for (const XObject& object : selectedObjects(scene))
        if (XTransform candidate(object); candidate.IsValid() && candidate != handle) {
            joint = candidate;
            break;
        }
    if (!joint.IsValid())
        return *this;

    XSelection selection = scene.Selection();
    selection.Select(joint);
    selection.Append(joint.ParentTransform());
    selection.Append(handle.EndEffectorTransform());
    const XPoleVector control(scene.RunCommand(L"CreatePoleVector"));
    if (!control.IsValid())
        return *this;
    selection.Select(joint);
    selection.Append(handle.ParentTransform());
    XPoleVector reference(scene.RunCommand(L"CreatePoleVector"));
    if (!reference.IsValid())
        return *this;
    reference.SetWorldMatrix(control.WorldMatrix().Matrix());

    const XJointIKParams params = jointParametersOf(joint);
    if (!params.IsValid())
        return *this;
    const XAttribute fields = params.Parameters();
    fields.Attribute(ActiveControlPoleVectorParameter).SetBoolean(true);
    fields.Attribute(ControlPoleVectorParameter).ConnectInputTo(control.PoleVector());
    fields.Attribute(ReferencePoleVectorParameter).ConnectInputTo(reference.PoleVector());
    return *this;
}

void XInverseKinematics::identifyIKJoints(XScene& scene, std::vector<XTransform>& roots,
                                          std::vector<XTransform>& effectors)
{
    roots.clear();
    effectors.clear();
    const KQutils::Vector<XObject> selected = selectedObjects(scene);
    std::vector<XTransform> candidates;
    for (const XObject& object : selected)
        if (XTransform transform(object); transform.IsValid() && !XIKHandle(object).IsValid())
            candidates.push_back(transform);
    for (const XTransform& transform : candidates) {
        XTransform highest = transform;
        for (XObject up = transform.FindParentObject(JointType, SupportsObjectType); up.IsValid();
             up = up.FindParentObject(JointType, SupportsObjectType))
            if (indexIn(selected, up) >= 0)
                highest = XTransform(up);
        if (indexIn(roots, highest) < 0)
            roots.push_back(highest);
    }
    if (roots.empty())
        return;
    for (const XTransform& transform : candidates)
        if (indexIn(roots, transform) < 0)
            effectors.push_back(transform);
}

void XInverseKinematics::createIKRig(XScene& scene, const std::vector<XTransform>& roots,
                                     const std::vector<XTransform>& effectors)
{
    if (roots.empty() || effectors.empty())
        return;
    XIKSolver solver(scene.CreateObject(XIKSolver::TypeID));
    if (!solver.IsValid())
        return;
    initialiseIKSolver(scene, solver, roots, effectors);
    m_results.push_back(solver);
    const XAttribute handles = solver.IKHandleReferences();
    if (const int count = handles.ArraySize(); count > 0)
        scene.Selection().Select(handles.ObjectRef(count - 1));
    setIKBindPose(solver, NewBindPose);
}

void XInverseKinematics::extendRig(XScene& scene, bool asRoots)
{
    const KQutils::Vector<XObject> selected = selectedObjects(scene);
    XIKSolver solver = getSelectedIKSolver(scene);
    if (selected.size() < 2 || !solver.IsValid())
        return;
    std::vector<XTransform> transforms;
    for (const XObject& object : selected)
        if (XTransform transform(object); transform.IsValid() && !XIKHandle(object).IsValid())
            transforms.push_back(transform);
    initialiseIKSolver(scene, solver, asRoots ? transforms : std::vector<XTransform>(),
                       asRoots ? std::vector<XTransform>() : transforms);
    const XAttribute handles = solver.IKHandleReferences();
    if (const int count = handles.ArraySize(); count > 0)
        scene.Selection().Select(handles.ObjectRef(count - 1));
    setIKBindPose(solver, NewBindPose);
}

void XInverseKinematics::initialiseIKSolver(XScene& scene, XIKSolver& solver, const std::vector<XTransform>& roots,
                                            const std::vector<XTransform>& effectors)
{
    resetBuild(solver);
    const XObject oldMainRoot = solver.RootJoints().ObjectRef(0);
    const XTransform mainRoot = addRootsAndChooseMain(solver, roots);
    if (!mainRoot.IsValid())
        return;
    const EndEffectorList listed = listEndEffectors(solver, mainRoot, effectors);
    if (mainRoot != oldMainRoot)
        moveHandlesToRoot(solver, mainRoot, listed.existing);
    const std::vector<HandlePin> pins = createHandles(scene, solver, mainRoot, listed);
    const std::vector<XTransform> joints = writeJointOrder(solver, mainRoot, listed.transforms.objects());
    copyJointInputs(scene, solver, joints);
    wireJoints(scene, solver, joints, pins);
    solver.Initialise();
    solver.AllowCompute().SetBoolean(true);
}

void XInverseKinematics::setIKBindPose(XScene& scene, BindPoseMode mode)
{
    XIKSolver solver = getSelectedIKSolver(scene);
    if (solver.IsValid())
        setIKBindPose(solver, mode);
}

void XInverseKinematics::setIKBindPose(XIKSolver& solver, BindPoseMode mode)
{
    solver.AllowCompute().SetBoolean(false);
    XAttribute poses = solver.BindPoses();
    switch (mode) {
    case DropLastBindPose:
        if (const int count = poses.ArraySize(); count > 0)
            poses.Delete(count - 1);
        break;
    case DropAllBindPoses:
        poses.Clear();
        break;
    case NewBindPose: {
        poses.AddAttribute();
        XAttribute pose = poses.Attribute(poses.ArraySize() - 1);
        // Written as one list: the pose affects the solver's output, which
        // the pins read as soon as it is dirtied, so writing it element by
        // element would re-dirty and re-read the whole rig once per joint.
        const XAttribute geometry = solver.InputGeometry();
        const int count = geometry.ArraySize();
        KQutils::Vector<XMatrix> matrices;
        matrices.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            matrices.push_back(geometry.Attribute(i).Matrix());
        pose.SetMatrix(matrices);
        break;
    }
    }
    solver.Initialise();
    solver.AllowCompute().SetBoolean(true);
}

XIKHandle XInverseKinematics::getSelectedIKHandle(const XScene& scene)
{
    for (const XObject& object : selectedObjects(scene)) {
        if (XIKHandle handle(object); handle.IsValid())
            return handle;
        if (XIKHandle handle(object.Parent()); handle.IsValid())
            return handle;
    }
    return XIKHandle();
}

XIKSolver XInverseKinematics::getSelectedIKSolver(const XScene& scene)
{
    for (const XObject& object : selectedObjects(scene))
        if (XIKSolver solver(object); solver.IsValid())
            return solver;
    return getSelectedIKHandle(scene).Solver();
}

} // namespace KQX
