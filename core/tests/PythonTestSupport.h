#pragma once
/// \file
/// A started application whose settings know every command and whose
/// Python host is initialised, with the log emptied; helpers to run
/// scripts through the host and to read Python values and errors directly.

#include "core/tests/CommandFixture.h"

#include "core/python/XPythonScript.h"

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace KQX::test {

class PythonFixture : public CommandFixture {
protected:
    void SetUp() override;

    XPythonScript& python() { return app().PythonScript(); }
    /// Runs the text through the host.
    bool runPython(const std::wstring& text) { return python().RunScript(text); }
    /// The value of a Python expression in the host's main namespace.
    pybind11::object eval(const std::string& expression);
    /// The name of the exception a statement raises, "" when it raises none.
    std::string raisedBy(const std::string& statement);
    /// The log lines since the set-up, as "<level> <text>".
    std::vector<std::wstring> logLines() const;
};

} // namespace KQX::test
