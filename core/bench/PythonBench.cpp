// The Python host, each beside a plain reference in the same run:
// - PythonRunScript: 10,000 runs of "x = 1" through the host, each in its
//   change block with its output flushed (reference PythonRunStringPlain:
//   the interpreter's own PyRun_String of the same text in the same
//   namespace). Ratio = the first over the second.
// - PythonIdlePass: one idle pass with the default `kqx.OnIdle`; the
//   counter cpu_share_250Hz is the share of one core that 250 passes a
//   second take (250 x the time of one pass).
// - PythonVector3Add: 100,000 `Vector3.add` calls from a Python loop
//   (reference Vector3AddPlain: XVector3::Add 100,000 times in C++).

#include "core/bench/BenchApplication.h"
#include "core/python/XPythonScript.h"
#include "core/values/XVector3.h"

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <benchmark/benchmark.h>

namespace py = pybind11;

namespace {

constexpr int Runs = 10000;
constexpr int Adds = 100000;

/// The application with its Python host started.
class PythonScope : public KQX::bench::ApplicationScope {
public:
    PythonScope() { host().Initialise(); }
    KQX::XPythonScript& host() { return KQX::XApplication::Instance().PythonScript(); }
};

void PythonRunScript(benchmark::State& state)
{
    PythonScope scope;
    for (auto _ : state)
        for (int i = 0; i < Runs; ++i)
            benchmark::DoNotOptimize(scope.host().RunScript(L"x = 1"));
}
BENCHMARK(PythonRunScript)->Unit(benchmark::kMillisecond);

void PythonRunStringPlain(benchmark::State& state)
{
    PythonScope scope;
    const py::object names = py::module_::import("__main__").attr("__dict__");
    for (auto _ : state)
        for (int i = 0; i < Runs; ++i) {
            PyObject* result = PyRun_String("x = 1\n", Py_file_input, names.ptr(), names.ptr());
            Py_XDECREF(result);
        }
}
BENCHMARK(PythonRunStringPlain)->Unit(benchmark::kMillisecond);

void PythonIdlePass(benchmark::State& state)
{
    PythonScope scope;
    for (auto _ : state)
        scope.host().NotifyIdle();
    // CPU seconds over (passes / 250): the share of one core that 250
    // passes a second take (shown as a time: 4 ms reads 0.4 %).
    state.counters["cpu_share_250Hz"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 250.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PythonIdlePass)->Unit(benchmark::kMicrosecond);

void PythonVector3Add(benchmark::State& state)
{
    PythonScope scope;
    const py::object names = py::module_::import("__main__").attr("__dict__");
    py::exec("import kqx\na = kqx.Vector3(1, 2, 3)\nb = kqx.Vector3(0.5, 0.25, 0.125)", names);
    const std::string loop = "for _ in range(" + std::to_string(Adds) + "):\n    a.add(b)\n";
    for (auto _ : state)
        py::exec(loop, names);
}
BENCHMARK(PythonVector3Add)->Unit(benchmark::kMillisecond);

void Vector3AddPlain(benchmark::State& state)
{
    KQX::XVector3 a(1.0f, 2.0f, 3.0f);
    const KQX::XVector3 b(0.5f, 0.25f, 0.125f);
    for (auto _ : state)
        for (int i = 0; i < Adds; ++i) {
            a.Add(b);
            benchmark::DoNotOptimize(a);
        }
}
BENCHMARK(Vector3AddPlain)->Unit(benchmark::kMillisecond);

} // namespace
