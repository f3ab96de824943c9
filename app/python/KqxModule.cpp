// The module `kqx` as an extension of a plain Python: the module's body,
// the core started headless on import and shut down at the interpreter's
// exit, and the scene file functions of a batch run.

#include "core/python/XPythonModule.h"

#include "app/python/HeadlessCore.h"

#include <pybind11/eval.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <string>

namespace py = pybind11;

namespace {

std::unique_ptr<kalvora::HeadlessCore>& headlessCore()
{
    static std::unique_ptr<kalvora::HeadlessCore> core;
    return core;
}

/// The folder above the one this extension lies in.
std::wstring installFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&installFolder), &info) || !info.dli_fname)
        return {};
    return std::filesystem::absolute(info.dli_fname).parent_path().parent_path().wstring() + L"/";
}

kalvora::HeadlessCore& core()
{
    if (!headlessCore())
        throw std::runtime_error("the kqx core has shut down");
    return *headlessCore();
}

} // namespace

PYBIND11_MODULE(kqx, module)
{
    KQX::ExportPythonModule(module);
    headlessCore() = std::make_unique<kalvora::HeadlessCore>(installFolder());
    module.def("openScene", [](const std::wstring& path) { return core().openScene(path); }, py::arg("path"),
               "Opens the scene file into the first scene; False when it cannot be read.");
    module.def("saveScene", [](const std::wstring& path) { return core().saveScene(path); }, py::arg("path"),
               "Saves the first scene to the file; False when it was not written whole.");
    // The script layer imports "kqx", which is this module before its
    // initialisation has returned: it is placed where the import finds it.
    py::module_::import("sys").attr("modules")["kqx"] = module;
    py::dict layerNames;
    layerNames["__builtins__"] = py::module_::import("builtins");
    py::exec(KQX::PurePythonLayerText(), layerNames);
    // Before the interpreter ends: the core still holds Python references.
    py::module_::import("atexit").attr("register")(py::cpp_function([] { headlessCore().reset(); }));
}
