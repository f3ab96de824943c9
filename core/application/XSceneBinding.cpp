// KQX::XScene: binding of the fixed scene objects, the renaming of older
// files' group roots, the object controllers and the manipulation caches.

#include "core/application/XScene.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XPhysicsObjects.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "scenegraph/nodetypes/JointLimitNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/PhysicsJointLimitNode.h"
#include "scenegraph/nodetypes/PhysicsJointNode.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include <algorithm>

namespace KQX {

namespace {

/// Writes `value` when the attribute holds a value of class `Typed`.
template <class Typed, class Value>
void writeValue(const XAttribute& attribute, const Value& value)
{
    // A dynamic_cast of a null pointer gives null, so an attribute without a value and one of
    // another class both end here unchanged and without an error.
    if (auto* typed = dynamic_cast<Typed*>(attribute.getAttribute()))
        typed->setValue(value);
}

/// The float value of the attribute; 0 when it holds none.
float readFloat(const XAttribute& attribute)
{
    // Two steps can come up empty: the attribute may hold nothing, or what it holds may not be a
    // single value. Both give 0, so a caller can't tell a missing value from a stored 0.
    db::Attribute* value = attribute.getAttribute();
    db::SingleValueAttribute* single = value ? value->asSingleValue() : nullptr;
    return single ? single->getValueAsFloat() : 0.0f;
}

/// Makes a group a folder root labelled `label`.
void makeGroupRoot(const XObjectGroup& group, const std::wstring& label)
{
    // The cast is unchecked, so the group must be valid and backed by a GroupNode. The callers
    // meet this because bindFixedObject runs its set-up step only after IsValid() has passed.
    auto* node = static_cast<sg::GroupNode*>(group.getNode());
    node->getSwitch(sg::GroupNode::IsGroupFolder).setValue(true);
    node->getLabel().setValue(label);
}

/// Places a camera at (x, y, z) looking at the origin and sets its
/// projection (0 perspective, 1 orthographic).
void placeCamera(XCamera camera, float x, float y, float z, int projection)
{
    camera.SetPosition(x, y, z);
    camera.CameraType().SetEnumeration(projection);
}

/// Group roots of older files and the names they have now.
struct GroupRename {
    const wchar_t* oldName;
    // Held by reference, so the string has to outlive the entry. The table in
    // upgradeSceneFileVersion refers to the scene's own name strings.
    const std::wstring& newName;
};

} // namespace

/// Points `member` at the object named `name` (under Origin when
/// `underOrigin`). When there is none of the handle's type, an object of
/// `typeName` is created, named `name` and given `setUp`. An object of
/// another type in the way is first renamed to a name unique among its
/// siblings, so the new object takes the fixed name and the next binding
/// finds it instead of adding another one.
template <class Handle, class SetUp>
void bindFixedObject(XScene& scene, Handle& member, const std::wstring& name, const std::wstring& typeName,
                     bool underOrigin, SetUp setUp)
{
    XSceneGraph& graph = *scene.SceneGraph();
    // The lookup uses an absolute path: "|" + name for a top-level object, or "|" + OriginName +
    // "|" + name for a child of Origin. An object with the right name elsewhere in the hierarchy
    // is therefore not taken.
    const std::wstring path = (underOrigin ? L"|" + XScene::OriginName : std::wstring()) + L"|" + name;
    XObject found(graph.Node(path));
    member = Handle(found);
    // An object that is already there is taken as it stands. Since setUp is skipped, camera
    // positions, labels and visibility that came with the scene survive a new binding.
    if (member.IsValid())
        return;
    // The handle is invalid but a node exists, so the name is held by an object of another type.
    // It has to give up the name before the SetName below claims it.
    if (found.getNode())
        found.SetName(name + L"1", true);
    // With underOrigin the parent comes from scene.Origin(), so the origin handle must be bound
    // before any object that lives under it.
    member = Handle(underOrigin ? scene.CreateObject(typeName, scene.Origin()) : scene.CreateObject(typeName));
    if (!member.IsValid())
        return;
    member.SetName(name, true);
    setUp(member);
}

// These accessors each pass a pointer to one FixedObjects member to fixed(). The handles they
// refer to are filled in by bindSceneObjects.
XGrid XScene::Grid() const { return fixed(&FixedObjects::grid); }
XTransform XScene::Origin() const { return fixed(&FixedObjects::origin); }
XSelection XScene::Selection() const { return fixed(&FixedObjects::selection); }
XSelection XScene::DynamicSelection() const { return fixed(&FixedObjects::dynamicSelection); }
XAnimationLayers XScene::AnimationLayers() const { return fixed(&FixedObjects::animationLayers); }
XDisplayGroup XScene::DisplayGroups() const { return fixed(&FixedObjects::displayGroups); }
XCollisionGroup XScene::CollisionGroups() const { return fixed(&FixedObjects::collisionGroups); }
XSelectionGroup XScene::SelectionGroups() const { return fixed(&FixedObjects::selectionGroups); }
XSceneSettings XScene::SceneSettings() const { return fixed(&FixedObjects::sceneSettings); }
XCamera XScene::PerspectiveCamera() const { return fixed(&FixedObjects::perspectiveCamera); }
XCamera XScene::TopCamera() const { return fixed(&FixedObjects::topCamera); }
XCamera XScene::FrontCamera() const { return fixed(&FixedObjects::frontCamera); }
XCamera XScene::SideCamera() const { return fixed(&FixedObjects::sideCamera); }
XSelectTool XScene::SelectTool() const { return fixed(&FixedObjects::selectTool); }
XMoveTool XScene::MoveTool() const { return fixed(&FixedObjects::moveTool); }
XRotateTool XScene::RotateTool() const { return fixed(&FixedObjects::rotateTool); }
XScaleTool XScene::ScaleTool() const { return fixed(&FixedObjects::scaleTool); }
XTimingTool XScene::TimingTool() const { return fixed(&FixedObjects::timingTool); }
XViewportSettings XScene::ViewportSettings() const { return fixed(&FixedObjects::viewportSettings); }

// Can be run again on the same scene: objects found by path are reused, and the controllers are
// rebuilt. For an older file upgradeSceneFileVersion must come first, because the lookup goes by
// the current names; a group root still under its old name would be missed and a second, empty one
// created beside it.
void XScene::bindSceneObjects()
{
    if (!m_fixed)
        m_fixed = std::make_unique<FixedObjects>();
    FixedObjects& f = *m_fixed;
    const auto nothing = [](const XObject&) {};
    bindFixedObject(*this, f.sceneSettings, SceneSettingsTypeName, SceneSettingsTypeName, false, nothing);
    bindFixedObject(*this, f.selection, SelectionTypeName, SelectionTypeName, false, nothing);
    // Shares its type with the selection above, so only the name tells the two apart.
    bindFixedObject(*this, f.dynamicSelection, DynamicSelectionName, SelectionTypeName, false, nothing);
    bindFixedObject(*this, f.animationLayers, AnimationLayersTypeName, AnimationLayersTypeName, false, nothing);
    bindFixedObject(*this, f.displayGroups, DisplayGroupsName, DisplayGroupTypeName, false,
                    [](const XObjectGroup& group) { makeGroupRoot(group, DisplayGroupsLabel); });
    bindFixedObject(*this, f.selectionGroups, SelectionGroupsName, SelectionGroupTypeName, false,
                    [](const XObjectGroup& group) { makeGroupRoot(group, SelectionGroupsLabel); });
    bindFixedObject(*this, f.collisionGroups, CollisionGroupsName, CollisionGroupTypeName, false,
                    [](const XObjectGroup& group) { makeGroupRoot(group, CollisionGroupsLabel); });
    // Has to precede the grid and the four cameras, which are looked up and created beneath it. A
    // newly created origin is hidden; an existing one keeps its visibility.
    bindFixedObject(*this, f.origin, OriginName, XTransform::TypeID, false,
                    [](const XTransform& origin) { writeValue<db::BoolAttribute>(origin.Visible(), false); });
    bindFixedObject(*this, f.grid, XGrid::DefaultName, GridTypeName, true, nothing);
    bindFixedObject(*this, f.perspectiveCamera, XCamera::PerspectiveCameraName, CameraTypeName, true,
                    [](const XCamera& camera) {
                        placeCamera(camera, XCamera::DefaultPerspectiveTX, XCamera::DefaultPerspectiveTY,
                                    XCamera::DefaultPerspectiveTZ, 0);
                    });
    bindFixedObject(*this, f.topCamera, XCamera::TopCameraName, CameraTypeName, true, [](const XCamera& camera) {
        placeCamera(camera, XCamera::DefaultTopTX, XCamera::DefaultTopTY, XCamera::DefaultTopTZ, 1);
    });
    bindFixedObject(*this, f.frontCamera, XCamera::FrontCameraName, CameraTypeName, true, [](const XCamera& camera) {
        placeCamera(camera, XCamera::DefaultFrontTX, XCamera::DefaultFrontTY, XCamera::DefaultFrontTZ, 1);
    });
    bindFixedObject(*this, f.sideCamera, XCamera::SideCameraName, CameraTypeName, true, [](const XCamera& camera) {
        placeCamera(camera, XCamera::DefaultSideTX, XCamera::DefaultSideTY, XCamera::DefaultSideTZ, 1);
    });
    bindFixedObject(*this, f.selectTool, SelectToolTypeName, SelectToolTypeName, false, nothing);
    bindFixedObject(*this, f.moveTool, MoveToolTypeName, MoveToolTypeName, false, nothing);
    bindFixedObject(*this, f.rotateTool, RotateToolTypeName, RotateToolTypeName, false, nothing);
    bindFixedObject(*this, f.scaleTool, ScaleToolTypeName, ScaleToolTypeName, false, nothing);
    bindFixedObject(*this, f.timingTool, TimingToolTypeName, TimingToolTypeName, false, nothing);
    bindFixedObject(*this, f.viewportSettings, ViewportSettingsTypeName, ViewportSettingsTypeName, false, nothing);
    // Old controllers go first. Otherwise each binding would add another set of controller objects
    // to the scene, next to those already there.
    deleteObjectControllers();
    createObjectControllers();
}

void XScene::upgradeSceneFileVersion()
{
    const GroupRename renames[] = {
        {L"DisplayLayers", DisplayGroupsName},
        {L"SelectionSets", SelectionGroupsName},
        {L"CollisionSets", CollisionGroupsName},
    };
    // Every old root is found before any is renamed.
    std::vector<XObject> found;
    // Each table entry adds one handle, whether or not its node exists, so found[i] always belongs
    // to renames[i]. Looking everything up first also keeps a root that was just renamed from
    // matching the old name of a later entry.
    for (const GroupRename& rename : renames)
        found.emplace_back(SceneGraph()->Node(L"|" + std::wstring(rename.oldName)));
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i].SetName(renames[i].newName, true);
}

// Object controllers.

void XScene::createObjectControllers()
{
    // Assigns the created object through the concrete handle type and returns that same pointer,
    // which converts to the base class only afterwards. The handle has no owner until Register
    // takes it, so everything made here must also be registered.
    const auto make = [this](auto* handle, const wchar_t* typeName) {
        *handle = CreateObject(typeName);
        return handle;
    };
    XObjectController* general = make(new XObjectController, ObjectControllerTypeName);
    XObjectController* joint = make(new XJointController, JointControllerTypeName);
    XObjectController* jointLimit = make(new XJointLimitController, JointLimitControllerTypeName);
    XObjectController* trajectory = make(new XTrajectoryController, TrajectoryControllerTypeName);
    XObjectController* physicsBody = make(new XPhysicsBodyController, PhysicsBodyControllerTypeName);
    XObjectController* meshInstance = make(new XMeshInstanceController, MeshInstanceControllerTypeName);
    // The key -1 stands for the fallback that FindObjectController uses for node types without an
    // entry of their own.
    Register(-1, general);
    Register(sg::JointNode::TypeID, joint);
    Register(sg::JointLimitNode::TypeID, jointLimit);
    // Physics joints and physics joint limits share the controllers of their plain counterparts.
    // The eight registrations thus refer to six handles, and Register keeps each of them once.
    Register(sg::PhysicsJointNode::TypeID, joint);
    Register(sg::PhysicsJointLimitNode::TypeID, jointLimit);
    Register(sg::TrajectoryNode::TypeID, trajectory);
    Register(sg::PhysicsBodyNode::TypeID, physicsBody);
    Register(sg::MeshInstanceNode::TypeID, meshInstance);
}

// Asks the scene for the controller objects instead of going through m_objectControllers, so those
// that were not registered here are removed too. They are collected before the first Delete(), so
// the deletions don't disturb the search. The C++ handles are released last.
void XScene::deleteObjectControllers()
{
    KQutils::Vector<XObject> controllers;
    Objects(XObjectController::TypeID, SupportsObjectType, controllers);
    for (XObject& controller : controllers)
        controller.Delete();
    deleteOwnedControllers();
}

void XScene::deleteOwnedControllers()
{
    // The map holds plain pointers into m_ownedControllers, so it is emptied before the handles
    // are freed. Pointers obtained earlier from FindObjectController are invalid after this.
    m_objectControllers.clear();
    m_ownedControllers.clear();
}

// Takes ownership of the controller, which must come from new; null is ignored. Registering a node
// type again replaces its entry, but the earlier controller stays owned until
// deleteOwnedControllers runs.
XScene& XScene::Register(int nodeTypeID, XObjectController* controller)
{
    if (!controller)
        return *this;
    // One controller may serve several node types. A second owning entry for the same pointer
    // would delete it twice.
    const bool owned = std::any_of(m_ownedControllers.begin(), m_ownedControllers.end(),
                                   [controller](const auto& kept) { return kept.get() == controller; });
    if (!owned)
        m_ownedControllers.emplace_back(controller);
    m_objectControllers[nodeTypeID] = controller;
    return *this;
}

// Tries the exact node type, then the -1 entry, and returns null when neither is registered. The
// scene keeps ownership of the result.
XObjectController* XScene::FindObjectController(int nodeTypeID) const
{
    auto found = m_objectControllers.find(nodeTypeID);
    if (found == m_objectControllers.end())
        found = m_objectControllers.find(-1);
    return found == m_objectControllers.end() ? nullptr : found->second;
}

// Manipulation caches.

void XScene::selectedObjects(KQutils::Vector<XObject>& out) const
{
    // Cleared before the validity check, so an invalid selection yields an empty list and no
    // leftovers from the caller.
    out.clear();
    const XSelection selection = Selection();
    if (!selection.IsValid())
        return;
    auto& entities = static_cast<sg::SelectionNode*>(selection.getNode())->getEntities();
    // Null entries are skipped, so the result can be shorter than the entity list.
    for (unsigned i = 0; i < entities.size(); ++i)
        if (sg::Node* node = entities[i])
            out.push_back(XObject(node));
}

void XScene::loadTransformCache()
{
    clearTransformCache();
    KQutils::Vector<XObject> selected;
    selectedObjects(selected);
    for (const XObject& object : selected) {
        XTransform transform(object);
        // A selected object that is not a transform, such as a shape, is represented by its
        // parent.
        if (!transform.IsValid())
            transform = XTransform(object.Parent());
        // A transform and its shape may both be selected and then lead to the same ObjectID. The
        // first one fills the entry and the second is skipped.
        if (!transform.IsValid() || m_transformCache.count(transform.ObjectID()))
            continue;
        auto* local = dynamic_cast<db::Matrix34Attribute*>(transform.LocalMatrix().getAttribute());
        TransformCacheEntry entry;
        // Without a matrix value the entry keeps its default localMatrix, but it is still stored
        // with the scale.
        if (local)
            entry.localMatrix = XMatrix(local->getValue());
        // The scale is read from its own attributes, not derived from the matrix. A component
        // without a value becomes 0, not 1.
        entry.localScale =
            XVector3(readFloat(transform.ScaleX()), readFloat(transform.ScaleY()), readFloat(transform.ScaleZ()));
        m_transformCache.emplace(transform.ObjectID(), entry);
    }
}

void XScene::loadShapeCache()
{
    clearShapeCache();
    KQutils::Vector<XObject> selected;
    selectedObjects(selected);
    // Only selected objects that are primitives themselves count; unlike in loadTransformCache,
    // there is no step to a parent. The order is width, length, height, radius, and a size without
    // a value is stored as 0: a primitive with only a radius of 2 gives {0, 0, 0, 2}.
    for (const XObject& object : selected)
        if (const XPrimitive shape(object); shape.IsValid())
            m_shapeCache.emplace(shape.ObjectID(),
                                 FloatQuad{readFloat(shape.Attribute(L"Width")), readFloat(shape.Attribute(L"Length")),
                                           readFloat(shape.Attribute(L"Height")),
                                           readFloat(shape.Attribute(L"Radius"))});
}

void XScene::loadJointLimitCache()
{
    clearJointLimitCache();
    KQutils::Vector<XObject> selected;
    selectedObjects(selected);
    // Selected objects that are not physics joint limits are passed over. The four values are
    // stored as twist angle, twist offset, swing 1, swing 2, and code that reads the cache depends
    // on that order.
    for (const XObject& object : selected)
        if (const XPhysicsJointLimit limit(object); limit.IsValid())
            m_jointLimitCache.emplace(
                limit.ObjectID(),
                FloatQuad{readFloat(limit.Attribute(L"TwistAngle")), readFloat(limit.Attribute(L"TwistOffset")),
                          readFloat(limit.Attribute(L"Swing1Angle")), readFloat(limit.Attribute(L"Swing2Angle"))});
}

} // namespace KQX
