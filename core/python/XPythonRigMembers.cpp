// Members of the rig classes of the module `kqx`: `Joint`, `JointLimit`,
// `IKHandle`, `IKSolver`, `PoleVector`, `KinematicsCharacter`,
// `KinematicsConstraint` and `Character` (`JointIKParams` and
// `AimConstraint` have their constructor only). Overloads of one name are
// listed last-choice first.

#include "core/python/XPythonBindings.h"

#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XColour.h"

#include <string>

namespace KQX::python {

namespace {

using Objects = KQutils::Vector<XObject>;

// Binds by plain member pointer, which compiles only while each of these names has a single
// overload in XJoint. Adding a second one makes the address ambiguous, and that entry then needs
// py::overload_cast, as in exportJointLimit.
void exportJoint(py::module_& m)
{
    using J = XJoint;
    // Kept in a variable because the addStatic calls after the chain need the class object again.
    auto joint = classOf<J, XTransform>(m, "Joint");
    // The strings are what scripts call, and each py::arg is a keyword they may use, as in
    // childJoints(out=found). The compiler checks the member pointers but not the strings, so
    // changing a string breaks scripts only when they run.
    joint.def("childJointCount", &J::ChildJointCount)
        .def("hasJointLimit", &J::HasJointLimit)
        .def("isCharacterRootJoint", &J::IsCharacterRootJoint)
        .def("isIntermediateJoint", &J::IsIntermediateJoint)
        .def("isTerminatingJoint", &J::IsTerminatingJoint)
        .def("parentJoint", &J::ParentJoint)
        .def("jointLimit", &J::JointLimit)
        .def("createJointLimit", &J::CreateJointLimit)
        .def("assignJointLimit", &J::AssignJointLimit, py::arg("limit"))
        .def("childJoints", &J::ChildJoints, py::arg("out"), Self)
        .def("clearJointLimit", &J::ClearJointLimit, Self)
        .def("deleteJointLimit", &J::DeleteJointLimit, Self);
    // Name and value are passed separately and nothing compares them: a string paired with the
    // wrong constant still compiles.
    addStatic(joint, "DefaultName", J::DefaultName);
    addStatic(joint, "DefaultBoneRadius", J::DefaultBoneRadius);
    addStatic(joint, "DefaultLocatorRadius", J::DefaultLocatorRadius);
    addStatic(joint, "DefaultBoneColour", J::DefaultBoneColour);
    addStatic(joint, "DefaultBoneDisplayStyle", J::DefaultBoneDisplayStyle);
    addStatic(joint, "DefaultAxesDisplayStyle", J::DefaultAxesDisplayStyle);
    addStatic(joint, "DefaultLocatorDisplayStyle", J::DefaultLocatorDisplayStyle);
}

void exportJointLimit(py::module_& m)
{
    using L = XJointLimit;
    auto limit = classOf<L, XTransform>(m, "JointLimit");
    // The two overloads differ in their first parameter, an XDirection or a wide string, and in
    // its keyword. A call with axis= can therefore match only the string form, and one with
    // direction= only the other. Without py::const_, overload_cast accepts only non-const members,
    // so making either method const stops this from compiling.
    limit.def("alignJointLimit", py::overload_cast<XDirection, XAlignmentMode>(&L::AlignJointLimit),
              py::arg("direction"), py::arg("mode"), Self)
        .def("alignJointLimit", py::overload_cast<const std::wstring&, XAlignmentMode>(&L::AlignJointLimit),
             py::arg("axis"), py::arg("mode"), Self)
        .def("isJointLimitAnimated", &L::IsJointLimitAnimated)
        .def("joint", &L::Joint)
        .def("copyJointLimit", &L::CopyJointLimit, py::arg("source"), Self)
        .def("ensureValidOrientation", &L::EnsureValidOrientation, Self)
        .def("repair", &L::Repair, Self);
    addStatic(limit, "DefaultName", L::DefaultName);
    addStatic(limit, "DefaultSuffix", L::DefaultSuffix);
    addStatic(limit, "DefaultColour", L::DefaultColour);
    addStatic(limit, "DefaultSwingSoftLimitRatio", L::DefaultSwingSoftLimitRatio);
    // Spelled without the "Limit" that the swing constant has; scripts must use each name exactly
    // as it stands here.
    addStatic(limit, "DefaultTwistSoftRatio", L::DefaultTwistSoftRatio);
    addStatic(limit, "DefaultSwingLimitAngle", L::DefaultSwingLimitAngle);
    addStatic(limit, "DefaultTwistAngle", L::DefaultTwistAngle);
    addStatic(limit, "DefaultTwistOffset", L::DefaultTwistOffset);
}

void exportIK(py::module_& m)
{
    using H = XIKHandle;
    auto handle = classOf<H, XTransform>(m, "IKHandle");
    handle.def("solver", &H::Solver).def("rootJoint", &H::RootJoint).def("endEffectorTransform", &H::EndEffectorTransform);
    addStatic(handle, "DefaultName", H::DefaultName);
    addStatic(handle, "DefaultSuffix", H::DefaultSuffix);
    addStatic(handle, "DefaultColour", H::DefaultColour);

    // Unlike the handle and the pole vector, this class is given without XTransform.
    auto solver = classOf<XIKSolver>(m, "IKSolver");
    solver.def("initialise", &XIKSolver::Initialise);
    addStatic(solver, "DefaultName", XIKSolver::DefaultName);

    using P = XPoleVector;
    // Adds constants only; no method of its own is bound here.
    auto pole = classOf<P, XTransform>(m, "PoleVector");
    addStatic(pole, "DefaultName", P::DefaultName);
    addStatic(pole, "DefaultControlPoleSuffix", P::DefaultControlPoleSuffix);
    addStatic(pole, "DefaultReferencePoleSuffix", P::DefaultReferencePoleSuffix);
    addStatic(pole, "DefaultReferentSuffix", P::DefaultReferentSuffix);
    addStatic(pole, "DefaultColour", P::DefaultColour);
}

void exportKinematics(py::module_& m)
{
    using K = XKinematicsCharacter;
    // No variable is kept, since no constants follow the chain.
    classOf<K, XTransform>(m, "KinematicsCharacter")
        .def("character", &K::Character)
        .def("characterRoot", &K::CharacterRoot);

    using C = XKinematicsConstraint;
    using T = const XTransform&;
    // Six forms of constrain: a vector of targets or a single one, each with no flag, translation,
    // or translation and rotation. A member pointer carries no C++ default arguments, so each
    // shorter call needs its own entry. The flags fill in order: constrain(a, b, False) sets
    // translation to False, while constrain(a, b, rotation=True) matches no form and raises
    // TypeError, because rotation is accepted only together with translation. The keyword is
    // targets for the vector and target for the single transform.
    classOf<C, XObject>(m, "KinematicsConstraint")
        .def("addTarget", &C::AddTarget, py::arg("target"), Self)
        .def("clearTargets", &C::ClearTargets, Self)
        .def("constrain", py::overload_cast<T, const Objects&>(&C::Constrain), py::arg("constrained"),
             py::arg("targets"), Self)
        .def("constrain", py::overload_cast<T, const Objects&, bool>(&C::Constrain), py::arg("constrained"),
             py::arg("targets"), py::arg("translation"), Self)
        .def("constrain", py::overload_cast<T, const Objects&, bool, bool>(&C::Constrain), py::arg("constrained"),
             py::arg("targets"), py::arg("translation"), py::arg("rotation"), Self)
        .def("constrain", py::overload_cast<T, T>(&C::Constrain), py::arg("constrained"), py::arg("target"), Self)
        .def("constrain", py::overload_cast<T, T, bool>(&C::Constrain), py::arg("constrained"), py::arg("target"),
             py::arg("translation"), Self)
        .def("constrain", py::overload_cast<T, T, bool, bool>(&C::Constrain), py::arg("constrained"),
             py::arg("target"), py::arg("translation"), py::arg("rotation"), Self);
}

void exportCharacter(py::module_& m)
{
    using C = XCharacter;
    auto character = classOf<C, XTransform>(m, "Character");
    // The mode is chosen by which method is called, as neither setter takes an argument. The three
    // onBegin methods are ordinary bound calls that take the transform concerned, so a script can
    // invoke them directly.
    character.def("equivalentKinematicsJoint", &C::EquivalentKinematicsJoint, py::arg("joint"))
        .def("equivalentPhysicsJoint", &C::EquivalentPhysicsJoint, py::arg("joint"))
        .def("isEnvironmentCharacter", &C::IsEnvironmentCharacter)
        .def("kinematicsCharacter", &C::KinematicsCharacter)
        .def("physicsCharacter", &C::PhysicsCharacter)
        .def("setSimulationMode", &C::SetSimulationMode, Self)
        .def("setInteractiveMode", &C::SetInteractiveMode, Self)
        .def("onBeginMove", &C::OnBeginMove, py::arg("transform"), Self)
        .def("onBeginRotate", &C::OnBeginRotate, py::arg("transform"), Self)
        .def("onBeginScale", &C::OnBeginScale, py::arg("transform"), Self);
    addStatic(character, "DefaultName", C::DefaultName);
}

} // namespace

// The only function here visible to other source files; the five helpers have internal linkage. A
// helper for a further class has to be called from here, or its members never reach the module.
void exportRigMembers(py::module_& m)
{
    // The steps share nothing but the module and pass no results on. Nothing is caught here, so an
    // exception in one step leaves the later classes without these members.
    exportJoint(m);
    exportJointLimit(m);
    exportIK(m);
    exportKinematics(m);
    exportCharacter(m);
}

} // namespace KQX::python
