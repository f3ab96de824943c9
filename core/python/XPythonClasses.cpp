// The 69 classes of the module `kqx`, created in their fixed order with
// their Python base and their one constructor (or none), before any member:
// a base before the classes derived from it, otherwise alphabetical, the
// containers, `String` and `Vector3` last.
//
// Object classes hold their handle by value; constructing one from any
// `Object` makes a typed view of the same database object. The objects the
// core owns (the application, its databases and hosts) are only ever handed
// out as references: their holder never deletes.

#include "core/python/XPythonBindings.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XAnimationLayers.h"
#include "core/animation/XDropOff.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/commands/XCommand.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "core/plugins/XPluginManager.h"
#include "core/python/XPythonChangeBlock.h"
#include "core/python/XPythonScript.h"
#include "core/python/XPythonString.h"
#include "core/values/XBoundingBox.h"
#include "core/values/XColour.h"
#include "core/values/XMatrix.h"

#include <string>
#include <vector>

namespace KQX::python {

namespace {

/// An object class: a typed view made from any `Object`.
template <class T, class... Base>
void objectClass(py::module_& m, const char* name)
{
    py::class_<T, Base...>(m, name).def(py::init<const XObject&>(), py::arg("object"));
}

/// A class of an object the core owns: no constructor, never deleted. The
/// scene's database part is not its first C++ base, so a scene passed as a
/// database must be converted, not reinterpreted.
template <class T, class... Base>
void coreOwnedClass(py::module_& m, const char* name)
{
    py::class_<T, std::unique_ptr<T, py::nodelete>, Base...>(m, name, py::multiple_inheritance());
}

/// A value or container class made empty.
template <class T>
void emptyClass(py::module_& m, const char* name)
{
    py::class_<T>(m, name).def(py::init<>());
}

} // namespace

void exportClasses(py::module_& m)
{
    // Objects and attributes take plain Python attributes as well: the
    // script layer stores a name that is no database attribute there.
    py::class_<XObject>(m, "Object", py::dynamic_attr()).def(py::init<const XObject&>(), py::arg("object"));
    objectClass<XAimConstraint, XObject>(m, "AimConstraint");
    objectClass<XAnimation, XObject>(m, "Animation");
    objectClass<XAnimationLayers, XObject>(m, "AnimationLayers");
    coreOwnedClass<XApplication>(m, "Application");
    py::class_<XAttribute>(m, "Attribute", py::dynamic_attr())
        .def(py::init<const XDatabase&, int>(), py::arg("database"), py::arg("attributeID"));
    objectClass<XBlendShape, XObject>(m, "BlendShape");
    py::class_<XBoundingBox>(m, "BoundingBox").def(py::init<>());
    objectClass<XRenderObject, XObject>(m, "RenderObject");
    objectClass<XTransform, XRenderObject>(m, "Transform");
    objectClass<XCamera, XTransform>(m, "Camera");
    py::class_<XPythonChangeBlock>(m, "ChangeBlock")
        .def(py::init<XDatabase&, std::wstring, bool>(), py::arg("database"), py::arg("label"), py::arg("transient"));
    objectClass<XCharacter, XTransform>(m, "Character");
    objectClass<XCollisionGroup, XObject>(m, "CollisionGroup");
    py::class_<XColour>(m, "Colour")
        .def(py::init<float, float, float, float>(), py::arg("red"), py::arg("green"), py::arg("blue"),
             py::arg("alpha"));
    objectClass<XCommand, XObject>(m, "Command");
    coreOwnedClass<XDatabase>(m, "Database");
    objectClass<XDisplayGroup, XObject>(m, "DisplayGroup");
    emptyClass<XDropOff>(m, "DropOff");
    objectClass<XShape, XRenderObject>(m, "Shape");
    objectClass<XGrid, XShape>(m, "Grid");
    objectClass<XIKHandle, XTransform>(m, "IKHandle");
    objectClass<XIKSolver>(m, "IKSolver");
    objectClass<XJoint, XTransform>(m, "Joint");
    objectClass<XJointIKParams, XObject>(m, "JointIKParams");
    objectClass<XJointLimit, XTransform>(m, "JointLimit");
    emptyClass<XKeyframe>(m, "Keyframe");
    objectClass<XKinematicsCharacter, XTransform>(m, "KinematicsCharacter");
    objectClass<XKinematicsConstraint, XObject>(m, "KinematicsConstraint");
    objectClass<XLight, XTransform>(m, "Light");
    coreOwnedClass<XLuaScript>(m, "LuaScript");
    objectClass<XMaterial, XObject>(m, "Material");
    emptyClass<XMatrix>(m, "Matrix");
    objectClass<XMatrixConversion, XObject>(m, "MatrixConversion");
    objectClass<XMesh, XObject>(m, "Mesh");
    objectClass<XMeshInstance, XObject>(m, "MeshInstance");
    objectClass<XObjectGroup, XObject>(m, "ObjectGroup");
    objectClass<XPrimitive, XShape>(m, "Primitive");
    objectClass<XPhysicsBody, XPrimitive>(m, "PhysicsBody");
    objectClass<XPhysicsCharacter, XTransform>(m, "PhysicsCharacter");
    objectClass<XPhysicsConstraint, XTransform>(m, "PhysicsConstraint");
    objectClass<XPhysicsJoint, XJoint>(m, "PhysicsJoint");
    objectClass<XPhysicsJointLimit, XJointLimit>(m, "PhysicsJointLimit");
    objectClass<XPhysicsMeshInstance, XMeshInstance>(m, "PhysicsMeshInstance");
    coreOwnedClass<XPluginManager>(m, "PluginManager");
    objectClass<XPoleVector, XTransform>(m, "PoleVector");
    coreOwnedClass<XPythonScript>(m, "PythonScript");
    emptyClass<XQuaternion>(m, "Quaternion");
    coreOwnedClass<XScene, XDatabase>(m, "Scene");
    py::class_<XSceneObject>(m, "SceneObject").def(py::init<const XSceneObject&>(), py::arg("object"));
    objectClass<XSceneSettings, XObject>(m, "SceneSettings");
    py::class_<XSelection, XObject>(m, "Selection");
    objectClass<XSelectionGroup, XObjectGroup>(m, "SelectionGroup");
    coreOwnedClass<XSettings, XDatabase>(m, "Settings");
    objectClass<XSkinCluster, XObject>(m, "SkinCluster");
    objectClass<XTrajectory, XTransform>(m, "Trajectory");
    emptyClass<KQutils::Vector<XAttribute>>(m, "AttributeArray");
    emptyClass<KQutils::Vector<XAttribute*>>(m, "AttributePtrs");
    emptyClass<KQutils::Vector<XObject>>(m, "ObjectArray");
    emptyClass<KQutils::Vector<float>>(m, "FloatArray");
    emptyClass<std::vector<std::wstring>>(m, "StringArray");
    emptyClass<KQutils::Vector<bool>>(m, "BooleanArray");
    emptyClass<KQutils::Vector<int>>(m, "IntIDArray");
    emptyClass<KQutils::Vector<XObject*>>(m, "CreateObjectArray");
    emptyClass<KQutils::Vector<XMatrix>>(m, "MatrixArray");
    emptyClass<KQutils::Vector<XQuaternion>>(m, "QuaternionArray");
    emptyClass<KQutils::Vector<XVector3>>(m, "Vector3Array");
    // An out-parameter's text: it prints as the text, compares equal to a
    // Python str of the same text, and hashes as that str does.
    py::class_<XPythonString>(m, "String")
        .def(py::init<>())
        .def(py::init([](const std::wstring& text) { return XPythonString{text}; }), py::arg("text"))
        .def("__str__", [](const XPythonString& s) { return s.value; })
        .def("__repr__", [](const XPythonString& s) { return py::repr(py::cast(s.value)); })
        .def("__eq__", [](const XPythonString& s, const XPythonString& o) { return s.value == o.value; })
        .def("__eq__", [](const XPythonString& s, const std::wstring& o) { return s.value == o; })
        .def("__eq__", [](const XPythonString&, const py::object&) { return false; })
        .def("__hash__", [](const XPythonString& s) { return py::hash(py::cast(s.value)); })
        .def("__len__", [](const XPythonString& s) { return s.value.size(); });
    emptyClass<XVector3>(m, "Vector3");
}

} // namespace KQX::python
