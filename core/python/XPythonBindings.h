#pragma once
/// \file
/// What the registration files of the module `kqx` share: a typed view of
/// a class that is already registered, and the registration steps.

#include <pybind11/pybind11.h>

#include <string>
#include <utility>

namespace KQX::python {

namespace py = pybind11;

/// The result of a method that hands its receiver back: the receiver's own
/// Python object, kept alive by the result.
constexpr auto Self = py::return_value_policy::reference_internal;

/// The registered class `name` of the module, to add members to.
template <class... ClassArgs>
py::class_<ClassArgs...> classOf(py::module_& module, const char* name)
{
    return py::reinterpret_borrow<py::class_<ClassArgs...>>(module.attr(name));
}

/// A getter for a static property: the value of `value` at each read.
template <class T>
auto staticValue(const T& value)
{
    return [&value](const py::object&) { return value; };
}

/// A static property `<class>_<name>` of `cls`, read-only on the class and
/// its instances, answering the core constant at each read.
template <class Class, class T>
void addStatic(Class& cls, const std::string& name, const T& value)
{
    const std::string full = py::str(cls.attr("__name__")).template cast<std::string>() + "_" + name;
    cls.def_property_readonly_static(full.c_str(), staticValue(value));
}

/// A core method that answers nothing or a view of another type, bound so
/// that it answers its receiver (`Receiver`, the Python class's core type)
/// and calls chain.
template <class Receiver, class R, class C, class... Args>
auto returnsSelf(R (C::*method)(Args...))
{
    return [method](Receiver& receiver, Args... args) -> Receiver& {
        (receiver.*method)(std::forward<Args>(args)...);
        return receiver;
    };
}

template <class Receiver, class R, class C, class... Args>
auto returnsSelf(R (C::*method)(Args...) const)
{
    return [method](Receiver& receiver, Args... args) -> Receiver& {
        (receiver.*method)(std::forward<Args>(args)...);
        return receiver;
    };
}

/// The membership methods of a typed group (display, selection, collision):
/// each adds or removes under the group kind's own policy.
template <class Group, class Class>
void addMembershipMethods(Class& cls)
{
    using Object = typename Group::XObject;
    cls.def("addObject", [](Group& g, const Object& o) -> Group& { return g.AddObject(o); }, py::arg("object"), Self)
        .def("removeObject", [](Group& g, const Object& o) -> Group& { return g.RemoveObject(o); }, py::arg("object"),
             Self)
        .def("addObjectsFromSelection", [](Group& g) -> Group& { return g.AddObjectsFromSelection(); }, Self)
        .def("removeObjectsFromSelection", [](Group& g) -> Group& { return g.RemoveObjectsFromSelection(); }, Self);
}

/// The 13 enumerations, in order.
void exportEnums(py::module_& module);
/// The 69 classes with their bases and constructors, in order, no members.
void exportClasses(py::module_& module);
/// Members of the value and container classes.
void exportValueMembers(py::module_& module);
/// Members of the application, database and scene classes.
void exportApplicationMembers(py::module_& module);
/// Members of the object and scene-object classes.
void exportObjectMembers(py::module_& module);
/// Members of the rig classes.
void exportRigMembers(py::module_& module);
/// Members of the physics classes.
void exportPhysicsMembers(py::module_& module);
/// Members of the attribute and animation classes.
void exportAnimationMembers(py::module_& module);

} // namespace KQX::python
