#pragma once
/// \file
/// KQX::XPythonScript: the core's Python host. The application makes one
/// during Startup and deletes it in Shutdown; the program calls Initialise
/// once after the core has started and Finalise at shutdown.
///
/// Interpreter. Initialise registers the built-in module `kqx` and starts an
/// isolated interpreter (no environment variable, no user site folder, no
/// signal handlers, no "site" import), whose module search path is its own
/// standard library followed by `<exe>/python/` and `<exe>/../common/python/`.
/// When the process already runs an interpreter (the module imported from a
/// plain Python, or a second host in one process) the host uses that one.
/// The interpreter is never finalised: the host's references stay valid.
///
/// Runs. RunScript runs one text in the shared main namespace inside one
/// transient change block "Execute Python Script" on the active scene (one
/// undo step, or part of an open block). The text is handed to Python as
/// UTF-8, whatever its length. What the script printed reaches the log when
/// the run ends: standard output as one Info entry, standard error (the
/// traceback of an unhandled exception) as one ERR entry after it. A script
/// that calls `sys.exit()` ends its run, not the program: the exit is
/// logged at ERR and the run answers false. Change blocks a run opened
/// through `kqx.ChangeBlock` and left open close when the run ends, so a
/// block kept alive by a global or a traceback cannot keep the scene from
/// committing.
///
/// Stopping. A run can be ended from outside (a stop signal, Escape held):
/// it raises `kqx.ScriptStopped`, a BaseException, logged as its traceback,
/// and answers false (see XPythonStop).
///
/// Callbacks. The module attributes `kqx.OnSceneSelectionChanged` and
/// `kqx.OnIdle` start as do-nothing functions; scripts replace them. Each
/// notification is a full run of its own. After Finalise the notifications
/// do nothing while RunScript still runs text.
///
/// GUI thread only; the host takes no lock.

#include <cstddef>
#include <memory>
#include <string>

namespace KQX {

/// The host's Python references (main module and namespace) and its output
/// captures; defined beside the host.
class XPythonScriptState;
class XDatabase;

class XPythonScript {
public:
    /// Names of the two module callbacks: "OnSceneSelectionChanged", "OnIdle".
    static const wchar_t* const CallBacks[2];

    /// Touches nothing of Python.
    XPythonScript();
    /// Releases the host's references; the interpreter stays alive.
    ~XPythonScript();
    XPythonScript(const XPythonScript&) = delete;
    XPythonScript& operator=(const XPythonScript&) = delete;

    /// Starts the interpreter and the module, redirects the output, extends
    /// the search path and installs the callbacks. False when already
    /// initialised or when the interpreter or the module cannot start.
    bool Initialise();
    /// Clears the initialised flag only: the callbacks stop, runs go on.
    void Finalise();
    bool IsInitialised() const { return m_initialised; }
    XPythonScriptState* State() const { return m_state.get(); }

    /// Runs the text (see the file comment). True for an empty text or a run
    /// to its end; false for an unhandled exception, `sys.exit()`, or when
    /// no interpreter runs.
    bool RunScript(const std::wstring& text);
    bool RunScript(const wchar_t* text);
    /// As RunScript, the text going by `name` in tracebacks (`File "name",
    /// line 3`, where a plain run says "<string>"). After a run that did
    /// not end, `errorLine` gets the line of the text the exception came
    /// from (the innermost frame of the text, or a syntax error's line), 0
    /// when none is known.
    bool RunScript(const std::wstring& text, const std::wstring& name, int* errorLine);

    /// Append UTF-8 text to the output or error capture (no size limit).
    void WriteStdOut(const char* text);
    void WriteStdError(const char* text);
    /// Pass a non-empty capture to the log (Info, ERR) and empty it.
    void FlushStdOut();
    void FlushStdError();

    /// Call `kqx.OnSceneSelectionChanged()` or `kqx.OnIdle()` as one run;
    /// nothing unless initialised.
    void NotifySceneSelectionChanged();
    void NotifyIdle();

    /// Whether printed text is also written to the process's own standard
    /// output and error (on by default). The program turns it off before
    /// Initialise: its descriptor 1 feeds the log, which would log twice.
    void SetEchoToProcessStreams(bool echo) { m_echo = echo; }

protected:
    /// Adds "kqx" to the interpreter's built-in modules; false (logged) when
    /// the interpreter refuses.
    bool RegisterKQX();
    /// Routes sys.stdout and sys.stderr into the captures.
    void RedirectStdoutStderr();
    /// Appends the executable's folder followed by `relative` to sys.path.
    void RelativeAppendToPythonPath(const std::string& relative);
    void AppendToPythonPath(const std::string& path);
    /// Appends the system's package folders of this Python version that
    /// exist (/usr/local/lib/python3.X/dist-packages, /usr/lib/python3/dist-packages).
    void AppendSystemPackageFolders();
    /// Defines the do-nothing callbacks on the module.
    void InitCallbacks();
    /// Runs the module's script layer (indexing and iteration of the
    /// arrays, attribute access by name, `kqx.scene()`, `kqx.app`...) in the
    /// main namespace; a failure is logged after its traceback.
    void InitPurePython();

private:
    bool startInterpreter();
    bool runInBlock(const std::wstring& text, const std::wstring& name = L"<string>", int* errorLine = nullptr);
    /// After a run: closes the blocks it left open on `target` above the
    /// depths it started from, with a logged warning.
    void closeLeftBlocks(XDatabase& target, std::size_t blocksBefore, int depthBefore);
    /// Runs `kqx.<CallBacks[index]>()` unless it is still the do-nothing
    /// callback InitCallbacks installed.
    void runCallback(std::size_t index);

    bool m_initialised = false;
    bool m_echo = true;
    std::unique_ptr<XPythonScriptState> m_state;
};

} // namespace KQX
