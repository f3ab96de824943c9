// The body of the module `kqx` and its built-in init function.

#include "core/python/XPythonModule.h"

#include "core/python/XPythonBindings.h"

namespace KQX {

void ExportPythonModule(pybind11::module_& module)
{
    // Docstrings hold the user's text and the Python signature of each
    // overload; every argument type is a module type by the time members are
    // added, so no native type name shows.
    pybind11::options options;
    options.enable_user_defined_docstrings();
    options.enable_function_signatures();
    python::exportEnums(module);
    python::exportClasses(module);
    python::exportValueMembers(module);
    python::exportApplicationMembers(module);
    python::exportObjectMembers(module);
    python::exportRigMembers(module);
    python::exportPhysicsMembers(module);
    python::exportAnimationMembers(module);
}

const char* PurePythonLayerText()
{
    return
#include "core/python/XPythonLayer.inc"
        ;
}

} // namespace KQX

extern "C" PyObject* KQX_InitKQXModule()
{
    static PyModuleDef definition{};
    auto module = pybind11::module_::create_extension_module("kqx", nullptr, &definition);
    try {
        KQX::ExportPythonModule(module);
    } catch (pybind11::error_already_set& error) {
        error.restore();
        return nullptr;
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_ImportError, error.what());
        return nullptr;
    }
    return module.release().ptr();
}
