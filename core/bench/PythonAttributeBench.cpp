// Attribute access and array iteration from Python, each beside the same
// work through the C++ API in the same run. Each iteration runs inside one
// change block, for the Python loops and their references alike.
// - PythonSetFloat: 100,000 `attr.setFloat(v)` in a Python loop (reference
//   PythonRefSetFloatCpp: XAttribute::SetFloat 100,000 times).
// - PythonFloat: 100,000 `attr.float()` (reference PythonRefFloatCpp:
//   XAttribute::Float).
// - PythonSugarSetFloat / PythonSugarFloat: the same loops through the
//   script layer, `obj.Weight = v` and `obj.Weight()`: each access looks the
//   attribute up by name, then calls the setter or getter.
// - PythonIterateArray: a `for` over a 10,000-object ObjectArray
//   (reference PythonAtArray: `at(i)` for each index in a Python loop).

#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XJoint.h"
#include "core/python/XPythonScript.h"

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <benchmark/benchmark.h>

#include <string>

namespace py = pybind11;

namespace {

constexpr int PythonAccesses = 100000;
constexpr int PythonArrayObjects = 10000;

/// The application with its Python host started, a joint with the
/// float attribute "Weight" (stored capitalised) bound as `obj` and `attr` in the main namespace.
class PythonAttributeScope : public KQX::bench::ApplicationScope {
public:
    PythonAttributeScope()
    {
        KQX::XApplication::Instance().PythonScript().Initialise();
        names = py::module_::import("__main__").attr("__dict__");
        scene().CoreModule().Register(new KQX::XJointDef);
        const KQX::XChangeBlock setUp(scene(), L"bench set-up");
        py::exec("import kqx\n"
                 "obj = kqx.Joint(kqx.scene().createObject('Joint'))\n"
                 "attr = obj.addFloatAttribute('Weight', 0.0)\n"
                 "assert attr.isValid()\n",
                 names);
        attribute = names["attr"].cast<KQX::XAttribute>();
    }
    static std::string pythonLoop(int count, const std::string& body)
    {
        return "for i in range(" + std::to_string(count) + "):\n    " + body + "\n";
    }

    py::object names;
    KQX::XAttribute attribute;
};

template <class Body>
void inPythonBenchBlocks(benchmark::State& state, PythonAttributeScope& scope, Body body)
{
    for (auto _ : state) {
        KQX::XChangeBlock block(scope.scene(), L"bench", true);
        body();
    }
}

void PythonSetFloat(benchmark::State& state)
{
    PythonAttributeScope scope;
    const std::string loop = PythonAttributeScope::pythonLoop(PythonAccesses, "attr.setFloat(i)");
    inPythonBenchBlocks(state, scope, [&] { py::exec(loop, scope.names); });
}
BENCHMARK(PythonSetFloat)->Unit(benchmark::kMillisecond);

void PythonSugarSetFloat(benchmark::State& state)
{
    PythonAttributeScope scope;
    const std::string loop = PythonAttributeScope::pythonLoop(PythonAccesses, "obj.Weight = i");
    inPythonBenchBlocks(state, scope, [&] { py::exec(loop, scope.names); });
}
BENCHMARK(PythonSugarSetFloat)->Unit(benchmark::kMillisecond);

void PythonRefSetFloatCpp(benchmark::State& state)
{
    PythonAttributeScope scope;
    inPythonBenchBlocks(state, scope, [&] {
        for (int i = 0; i < PythonAccesses; ++i)
            scope.attribute.SetFloat(static_cast<float>(i));
    });
}
BENCHMARK(PythonRefSetFloatCpp)->Unit(benchmark::kMillisecond);

void PythonFloat(benchmark::State& state)
{
    PythonAttributeScope scope;
    const std::string loop = PythonAttributeScope::pythonLoop(PythonAccesses, "attr.float()");
    inPythonBenchBlocks(state, scope, [&] { py::exec(loop, scope.names); });
}
BENCHMARK(PythonFloat)->Unit(benchmark::kMillisecond);

void PythonSugarFloat(benchmark::State& state)
{
    PythonAttributeScope scope;
    const std::string loop = PythonAttributeScope::pythonLoop(PythonAccesses, "obj.Weight()");
    inPythonBenchBlocks(state, scope, [&] { py::exec(loop, scope.names); });
}
BENCHMARK(PythonSugarFloat)->Unit(benchmark::kMillisecond);

void PythonRefFloatCpp(benchmark::State& state)
{
    PythonAttributeScope scope;
    inPythonBenchBlocks(state, scope, [&] {
        for (int i = 0; i < PythonAccesses; ++i)
            benchmark::DoNotOptimize(scope.attribute.Float());
    });
}
BENCHMARK(PythonRefFloatCpp)->Unit(benchmark::kMillisecond);

/// A 10,000-object array in `objects`: the joint and 9,999 more.
void fillPythonObjectArray(PythonAttributeScope& scope)
{
    const KQX::XChangeBlock copies(scope.scene(), L"bench copies");
    py::exec("objects = kqx.ObjectArray()\n"
             "for i in range(" + std::to_string(PythonArrayObjects - 1) + "):\n"
             "    kqx.scene().createObject('Joint')\n"
             "kqx.scene().objects('Joint', kqx.IsObjectType, objects)\n"
             "assert len(objects) == " + std::to_string(PythonArrayObjects) + ", len(objects)\n",
             scope.names);
}

void PythonIterateArray(benchmark::State& state)
{
    PythonAttributeScope scope;
    fillPythonObjectArray(scope);
    inPythonBenchBlocks(state, scope, [&] { py::exec("for o in objects:\n    pass\n", scope.names); });
}
BENCHMARK(PythonIterateArray)->Unit(benchmark::kMillisecond);

void PythonAtArray(benchmark::State& state)
{
    PythonAttributeScope scope;
    fillPythonObjectArray(scope);
    inPythonBenchBlocks(state, scope, [&] { py::exec("for i in range(len(objects)):\n    objects.at(i)\n", scope.names); });
}
BENCHMARK(PythonAtArray)->Unit(benchmark::kMillisecond);

} // namespace
