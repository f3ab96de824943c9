/*
 * Gives tests two ways into the Python host: a fixture that initialises it and then evaluates
 * expressions or catches exceptions directly through pybind11, and free functions that swap the
 * `kqx` callbacks for counters. Both work in the `__main__` namespace, which also holds the
 * counters' dictionary, so `startCountingPythonCallbacks` has to run before `pythonCallbackCalls`.
 */
#include "core/tests/PythonTestSupport.h"
#include <pybind11/eval.h>
#include "core/tests/PythonProbe.h"

namespace py = pybind11;

namespace KQX::test {

void PythonFixture::SetUp()
{
    CommandFixture::SetUp();
    ASSERT_TRUE(python().Initialise());
    logger.lines.clear();
}

py::object PythonFixture::eval(const std::string& expression)
{
    return py::eval(expression, py::module_::import("__main__").attr("__dict__"));
}

std::string PythonFixture::raisedBy(const std::string& statement)
{
    try {
        py::exec(statement, py::module_::import("__main__").attr("__dict__"));
    } catch (py::error_already_set& error) {
        // Gives the bare type name without message or module, so `int('x')` yields "ValueError".
        return py::str(error.type().attr("__name__")).cast<std::string>();
    }
    return "";
}

std::vector<std::wstring> PythonFixture::logLines() const
{
    // Indexed by the recorded level, so the order must follow the logger's numbering: level 2
    // reads "ERR".
    static const wchar_t* const levels[] = {L"Info", L"Warn", L"ERR", L"Debug", L"StdOut"};
    std::vector<std::wstring> lines;
    for (const RecordingLogger::Line& line : logger.lines)
        lines.push_back(std::wstring(levels[line.level]) + L" " + line.text);
    return lines;
}

} // namespace KQX::test

namespace KQX::test {

void startCountingPythonCallbacks()
{
    XPythonScript& host = XApplication::Instance().PythonScript();
    if (!host.IsInitialised())
        host.Initialise();
    // The outer function binds `name` separately for each counter.
    host.RunScript(L"import kqx\n"
                   L"callbackCalls = {'OnIdle': 0, 'OnSceneSelectionChanged': 0}\n"
                   L"def countingCallback(name):\n"
                   L"    def count():\n"
                   L"        callbackCalls[name] += 1\n"
                   L"    return count\n"
                   L"kqx.OnIdle = countingCallback('OnIdle')\n"
                   L"kqx.OnSceneSelectionChanged = countingCallback('OnSceneSelectionChanged')\n");
}

int pythonCallbackCalls(const char* callback)
{
    return py::module_::import("__main__").attr("callbackCalls")[callback].cast<int>();
}

} // namespace KQX::test
