// Members of the physics classes of the module `kqx`: `PhysicsBody`,
// `PhysicsCharacter`, `PhysicsConstraint`, `PhysicsJoint`,
// `PhysicsJointLimit`, `PhysicsMeshInstance` and `CollisionGroup`.
// `jointLimit` and `hasJointLimit` of `PhysicsJoint` and `repair` of
// `PhysicsJointLimit` hide their bases' methods of the same name.

#include "core/python/XPythonBindings.h"

#include "core/objects/XCharacterObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"
#include "core/values/XColour.h"

namespace KQX::python {

namespace {

// Binds `PhysicsBody` on top of Primitive, so it also has the methods of Shape, including
// transform(), and those of RenderObject and Object.
void exportBody(py::module_& m)
{
    using B = XPhysicsBody;
    auto body = classOf<B, XPrimitive>(m, "PhysicsBody");
    // Only autoSize passes Self; the other two are queries that return the core's answer.
    body.def("isPhysicsAnimated", &B::IsPhysicsAnimated).def("physicsJoint", &B::PhysicsJoint).def("autoSize", &B::AutoSize, Self);
    // All seven class values of Primitive are bound again in this list, mixed with new ones such
    // as DefaultDensity. If one of the seven were dropped, PhysicsBody.DefaultRadius, for example,
    // would still read without error but give Primitive's value.
    addStatic(body, "DefaultName", B::DefaultName);
    addStatic(body, "DefaultColour", B::DefaultColour);
    addStatic(body, "DefaultShape", B::DefaultShape);
    addStatic(body, "DefaultDensity", B::DefaultDensity);
    addStatic(body, "DefaultRestitution", B::DefaultRestitution);
    addStatic(body, "DefaultStaticFriction", B::DefaultStaticFriction);
    addStatic(body, "DefaultDynamicFriction", B::DefaultDynamicFriction);
    addStatic(body, "DefaultSkinWidth", B::DefaultSkinWidth);
    addStatic(body, "DefaultWidth", B::DefaultWidth);
    addStatic(body, "DefaultHeight", B::DefaultHeight);
    addStatic(body, "DefaultLength", B::DefaultLength);
    addStatic(body, "DefaultRadius", B::DefaultRadius);
    // Each shape has only the sizes it needs: three for the box, radius and length for capsule and
    // cylinder, radius alone for the sphere. There is thus no AutoSizeCapsuleHeight to read.
    addStatic(body, "AutoSizeBoxWidth", B::AutoSizeBoxWidth);
    addStatic(body, "AutoSizeBoxHeight", B::AutoSizeBoxHeight);
    addStatic(body, "AutoSizeBoxLength", B::AutoSizeBoxLength);
    addStatic(body, "AutoSizeCapsuleRadius", B::AutoSizeCapsuleRadius);
    addStatic(body, "AutoSizeCapsuleLength", B::AutoSizeCapsuleLength);
    addStatic(body, "AutoSizeCylinderRadius", B::AutoSizeCylinderRadius);
    addStatic(body, "AutoSizeCylinderLength", B::AutoSizeCylinderLength);
    addStatic(body, "AutoSizeSphereRadius", B::AutoSizeSphereRadius);
}

// Binds two classes that both derive from Transform, so each has the full set of translation,
// rotation and matrix methods besides the few listed here.
void exportCharacterAndConstraint(py::module_& m)
{
    using P = XPhysicsCharacter;
    auto character = classOf<P, XTransform>(m, "PhysicsCharacter");
    character.def("character", &P::Character).def("characterRoot", &P::CharacterRoot);
    addStatic(character, "DefaultName", P::DefaultName);

    using C = XPhysicsConstraint;
    auto constraint = classOf<C, XTransform>(m, "PhysicsConstraint");
    // physicsJoint() leads from a constraint to its joint; PhysicsJoint has physicsConstraint()
    // and physicsConstraints(out) for the other direction. connectTarget and disconnectTarget do
    // not pass Self, so they follow pybind11's default return policy.
    constraint.def("physicsJoint", &C::PhysicsJoint)
        .def("physicsConstraintTarget", &C::PhysicsConstraintTarget)
        .def("connectTarget", &C::ConnectTarget, py::arg("target"))
        .def("disconnectTarget", &C::DisconnectTarget);
    addStatic(constraint, "DefaultName", C::DefaultName);
    // Stiffness and damping come in separate translation and rotation values, and the limits as
    // one for force and one for torque; no combined name exists.
    addStatic(constraint, "DefaultMode", C::DefaultMode);
    addStatic(constraint, "DefaultTranslationStiffness", C::DefaultTranslationStiffness);
    addStatic(constraint, "DefaultRotationStiffness", C::DefaultRotationStiffness);
    addStatic(constraint, "DefaultTranslationDamping", C::DefaultTranslationDamping);
    addStatic(constraint, "DefaultRotationDamping", C::DefaultRotationDamping);
    addStatic(constraint, "DefaultForceLimit", C::DefaultForceLimit);
    addStatic(constraint, "DefaultTorqueLimit", C::DefaultTorqueLimit);
    addStatic(constraint, "DefaultRange", C::DefaultRange);
    addStatic(constraint, "DefaultColour", C::DefaultColour);
}

// Binds `PhysicsJoint` on top of Joint. pybind11 starts a new overload chain for a name bound
// again in a derived class, so Joint's forms of jointLimit and hasJointLimit are not tried as a
// fallback when the arguments do not fit.
void exportPhysicsJoint(py::module_& m)
{
    using J = XPhysicsJoint;
    auto joint = classOf<J, XJoint>(m, "PhysicsJoint");
    // physicsConstraint() and physicsConstraint(0) are two core overloads told apart by argument
    // count. The four calls with `out` are bound straight from the core and pass Self, without the
    // returnsSelf wrapper that Object's list methods use.
    joint.def("physicsConstraint", py::overload_cast<>(&J::PhysicsConstraint, py::const_))
        .def("physicsConstraint", py::overload_cast<int>(&J::PhysicsConstraint, py::const_), py::arg("index"))
        .def("childPhysicsJointCount", &J::ChildPhysicsJointCount)
        .def("physicsBodyCount", &J::PhysicsBodyCount)
        .def("physicsConstraintCount", &J::PhysicsConstraintCount)
        .def("hasPhysicsJointLimit", &J::HasPhysicsJointLimit)
        .def("hasJointLimit", &J::HasJointLimit)
        .def("isCharacterRootPhysicsJoint", &J::IsCharacterRootPhysicsJoint)
        .def("isIntermediatePhysicsJoint", &J::IsIntermediatePhysicsJoint)
        .def("isTerminatingPhysicsJoint", &J::IsTerminatingPhysicsJoint)
        .def("isPhysicsAnimated", &J::IsPhysicsAnimated)
        .def("isPhysicsBodyAnimated", &J::IsPhysicsBodyAnimated)
        .def("jointLimit", &J::JointLimit)
        .def("physicsJointLimit", &J::PhysicsJointLimit)
        .def("parentPhysicsJoint", &J::ParentPhysicsJoint)
        .def("physicsBody", &J::PhysicsBody)
        .def("childPhysicsJoints", &J::ChildPhysicsJoints, py::arg("out"), Self)
        .def("collisionGroups", &J::CollisionGroups, py::arg("out"), Self)
        .def("physicsBodies", &J::PhysicsBodies, py::arg("out"), Self)
        .def("physicsConstraints", &J::PhysicsConstraints, py::arg("out"), Self);
    // Three pairs or singles of similar name are distinct values: DefaultStiffness and
    // DefaultDamping, DefaultDriveStiffness and DefaultDriveDamping, and DefaultWorldDamping.
    // Match each string to its member when editing, since a mix-up still compiles.
    addStatic(joint, "DefaultName", J::DefaultName);
    addStatic(joint, "DefaultConstraintSuffix", J::DefaultConstraintSuffix);
    addStatic(joint, "DefaultTargetTransformSuffix", J::DefaultTargetTransformSuffix);
    addStatic(joint, "DefaultTargetHandleSuffix", J::DefaultTargetHandleSuffix);
    addStatic(joint, "DefaultTargetHandleFolder", J::DefaultTargetHandleFolder);
    addStatic(joint, "DefaultWorldDamping", J::DefaultWorldDamping);
    addStatic(joint, "DefaultHandleSize", J::DefaultHandleSize);
    addStatic(joint, "DefaultStiffness", J::DefaultStiffness);
    addStatic(joint, "DefaultDamping", J::DefaultDamping);
    addStatic(joint, "DefaultColour", J::DefaultColour);
    addStatic(joint, "DefaultBoneRadius", J::DefaultBoneRadius);
    addStatic(joint, "DefaultLocatorRadius", J::DefaultLocatorRadius);
    addStatic(joint, "DefaultBoneDisplayStyle", J::DefaultBoneDisplayStyle);
    addStatic(joint, "DefaultAxesDisplayStyle", J::DefaultAxesDisplayStyle);
    addStatic(joint, "DefaultLocatorDisplayStyle", J::DefaultLocatorDisplayStyle);
    addStatic(joint, "DefaultDriveStiffness", J::DefaultDriveStiffness);
    addStatic(joint, "DefaultDriveDamping", J::DefaultDriveDamping);
    addStatic(joint, "DefaultDriveBlendWeight", J::DefaultDriveBlendWeight);
}

// Binds `PhysicsJointLimit` on top of JointLimit. repair runs this class's own core method and
// passes Self.
void exportPhysicsJointLimit(py::module_& m)
{
    using L = XPhysicsJointLimit;
    auto limit = classOf<L, XJointLimit>(m, "PhysicsJointLimit");
    limit.def("isPhysicsJointLimitAnimated", &L::IsPhysicsJointLimitAnimated)
        .def("physicsJoint", &L::PhysicsJoint)
        .def("repair", &L::Repair, Self);
    addStatic(limit, "DefaultName", L::DefaultName);
    addStatic(limit, "DefaultSuffix", L::DefaultSuffix);
    addStatic(limit, "DefaultColour", L::DefaultColour);
    addStatic(limit, "DefaultSwingLimitAngle", L::DefaultSwingLimitAngle);
    addStatic(limit, "DefaultTwistAngle", L::DefaultTwistAngle);
    addStatic(limit, "DefaultTwistOffset", L::DefaultTwistOffset);
    addStatic(limit, "DefaultStiffness", L::DefaultStiffness);
    addStatic(limit, "DefaultDamping", L::DefaultDamping);
    addStatic(limit, "DefaultRestitution", L::DefaultRestitution);
    // The swing names contain `SoftLimit`, the twist names only `Soft`. Scripts must use them
    // exactly so: DefaultTwistSoftRatio exists, DefaultTwistSoftLimitRatio does not.
    addStatic(limit, "DefaultSwingSoftLimitStiffness", L::DefaultSwingSoftLimitStiffness);
    addStatic(limit, "DefaultSwingSoftLimitRatio", L::DefaultSwingSoftLimitRatio);
    addStatic(limit, "DefaultTwistSoftStiffness", L::DefaultTwistSoftStiffness);
    addStatic(limit, "DefaultTwistSoftRatio", L::DefaultTwistSoftRatio);
}

// Binds the last two classes of this group. They are unrelated: one derives from MeshInstance and
// gains only a name value, the other derives directly from Object.
void exportMeshInstanceAndCollisionGroup(py::module_& m)
{
    auto mesh = classOf<XPhysicsMeshInstance, XMeshInstance>(m, "PhysicsMeshInstance");
    addStatic(mesh, "DefaultName", XPhysicsMeshInstance::DefaultName);

    using G = XCollisionGroup;
    auto group = classOf<G, XObject>(m, "CollisionGroup");
    // collisionGroup(index) goes from group to group and physicsJoints(out) from a group to
    // joints; PhysicsJoint.collisionGroups(out) is the way back.
    group
        .def("collisionGroup", &G::CollisionGroup, py::arg("index"))
        .def("addCollisionGroup", &G::AddCollisionGroup)
        .def("physicsJoints", &G::PhysicsJoints, py::arg("out"), Self);
    // The same helper serves DisplayGroup, so both classes offer the same membership calls.
    addMembershipMethods<G>(group);
}

} // namespace

// Called by ExportPythonModule after the object and rig members. A helper added above must also be
// called here, or its members never reach Python.
void exportPhysicsMembers(py::module_& m)
{
    exportBody(m);
    exportCharacterAndConstraint(m);
    exportPhysicsJoint(m);
    exportPhysicsJointLimit(m);
    exportMeshInstanceAndCollisionGroup(m);
}

} // namespace KQX::python
