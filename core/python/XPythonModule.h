#pragma once
/// \file
/// The module `kqx`: its body and the init function of the interpreter's
/// table of built-in modules. The program's interpreter gets the module as a
/// built-in one (XPythonScript::RegisterKQX); a plain interpreter imports
/// the same body from the extension staged in `python/`.
///
/// The body registers the 13 enumerations, then the 69 classes in their
/// fixed order (a base before the classes derived from it, otherwise
/// alphabetical, the containers, `String` and `Vector3` last), each with its
/// base and its one constructor or none; then the members of each class.
/// Members come after every class exists so that each docstring's signature
/// names module types only, never a native one. Overloads of one name are
/// registered from the last listed to the first: the module's binding tries
/// the first registered first, the listed order tries the last first.

#include <pybind11/pybind11.h>

namespace KQX {

/// Fills `module` with the enumerations and classes of `kqx`. Throws (a
/// binding error) only on a registration fault of our own. Exported by
/// name: the binding library's types are hidden, which would hide it too.
__attribute__((visibility("default"))) void ExportPythonModule(pybind11::module_& module);

/// The module's script layer, Python source run once after the module is
/// made: indexing and iteration of the arrays, attribute access by name,
/// typed creation, `kqx.scene()` and `kqx.app`. It imports "kqx".
__attribute__((visibility("default"))) const char* PurePythonLayerText();

} // namespace KQX

/// The built-in module's init function: a new module "kqx" with the body
/// run on it, or null with the Python error set.
extern "C" PyObject* KQX_InitKQXModule();
