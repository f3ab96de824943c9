#pragma once
/// \file
/// What the registration files of the module `kqx` share: a typed view of
/// a class that is already registered, and the registration steps.

#include <pybind11/pybind11.h>

namespace KQX::python {

namespace py = pybind11;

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

/// The 13 enumerations, in order.
void exportEnums(py::module_& module);
/// The 69 classes with their bases and constructors, in order, no members.
void exportClasses(py::module_& module);
/// Members of the value and container classes.
void exportValueMembers(py::module_& module);
/// Members of the application, database and scene classes.
void exportApplicationMembers(py::module_& module);

} // namespace KQX::python
