#pragma once
/// \file
/// Stand-in for the Python host the application owns, until the Python host
/// is built. It keeps the state the application relies on and records the
/// calls it receives, so that tests can see them.
///
/// - XPythonScript: counts idle notifications and records the sources it
///   is asked to run (the interpreter is never started here).

#include <string>
#include <vector>

namespace KQX {

class XScene;

class XPythonScript {
public:
    XPythonScript() = default;
    XPythonScript(const XPythonScript&) = delete;
    XPythonScript& operator=(const XPythonScript&) = delete;

    /// The interpreter is never initialised here: counts the call only.
    void NotifyIdle() { ++idleNotifications; }
    /// The Python layer's selection handler: counts the call only.
    void NotifySceneSelectionChanged(XScene*) { ++selectionNotifications; }
    /// Records the source it was given; nothing runs. Answers 0.
    int RunScript(const wchar_t* source)
    {
        scriptsRun.emplace_back(source);
        return 0;
    }

    int idleNotifications = 0;
    int selectionNotifications = 0;
    /// The sources handed to RunScript, in order.
    std::vector<std::wstring> scriptsRun;
};

} // namespace KQX
