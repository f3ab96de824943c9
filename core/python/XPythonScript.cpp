// KQX::XPythonScript: start-up, runs, output and callbacks of the Python host.

#include "core/python/XPythonModule.h"
#include "core/python/XPythonScript.h"

#include <pybind11/eval.h>

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/python/XPythonChangeBlock.h"
#include "core/python/XPythonStop.h"
#include "database/streams/TextEncoding.h"

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>

namespace py = pybind11;

namespace KQX {

/// The host's references into the interpreter and its two captures. Hidden:
/// it holds Python objects, which no other library may see.
class __attribute__((visibility("hidden"))) XPythonScriptState {
public:
    XPythonScriptState() = default;
    XPythonScriptState(const XPythonScriptState&) = delete;
    XPythonScriptState& operator=(const XPythonScriptState&) = delete;
    ~XPythonScriptState()
    {
        // An interpreter that has ended (a plain Python's exit) has freed them.
        if (!Py_IsInitialized()) {
            mainModule.release();
            mainNamespace.release();
            for (py::object& callback : doNothing)
                callback.release();
        }
    }

    /// "__main__" and its namespace, fetched on first use.
    py::object& Namespace()
    {
        if (!mainNamespace) {
            mainModule = py::module_::import("__main__");
            mainNamespace = mainModule.attr("__dict__");
        }
        return mainNamespace;
    }

    /// `kqx.<name>` (null when there is none).
    py::object moduleMember(const std::string& name)
    {
        PyObject* module = PyDict_GetItemString(Namespace().ptr(), "kqx"); // borrowed
        PyObject* member = module ? PyObject_GetAttrString(module, name.c_str()) : nullptr;
        if (!member)
            PyErr_Clear();
        return py::reinterpret_steal<py::object>(member);
    }

    /// Keeps callback `index`, named `name`, as installed now.
    void noteInstalled(std::size_t index, const std::wstring& name)
    {
        doNothingNames[index] = db::UTF8FromWide(name);
        doNothing[index] = moduleMember(doNothingNames[index]);
    }

    /// Whether callback `index` is still the one noteInstalled kept.
    bool stillInstalled(std::size_t index)
    {
        return doNothing[index] && moduleMember(doNothingNames[index]).ptr() == doNothing[index].ptr();
    }

    py::object mainModule;
    py::object mainNamespace;
    /// The do-nothing callbacks InitCallbacks installed and their names, in
    /// CallBacks' order.
    py::object doNothing[2];
    std::string doNothingNames[2];
    std::string standardOutput;
    std::string standardError;
};

const wchar_t* const XPythonScript::CallBacks[2] = {L"OnSceneSelectionChanged", L"OnIdle"};

namespace {

constexpr const wchar_t* RunLabel = L"Execute Python Script";

/// Routes sys.stdout and sys.stderr into the captures.
constexpr const char* RedirectText =
#include "core/python/XPythonRedirect.inc"
    ;

constexpr const wchar_t* CallbacksText = L"def KQXNullFunction():\n"
                                         L"  def DoNothing():\n"
                                         L"    pass\n"
                                         L"  return DoNothing\n";

void logText(KQutils::BasicLogger::Level level, const std::wstring& text)
{
    if (XApplication* application = XApplication::Existing())
        application->Log(level, text);
}

} // namespace

XPythonScript::XPythonScript() : m_state(std::make_unique<XPythonScriptState>()) {}

XPythonScript::~XPythonScript()
{
    XPythonStop::Uninstall();
    m_state.reset();
    m_initialised = false;
}

// Start-up.

bool XPythonScript::Initialise()
{
    if (m_initialised)
        return false;
    if (!Py_IsInitialized() && !(RegisterKQX() && startInterpreter()))
        return false;
    m_initialised = Py_IsInitialized() != 0;
    if (!m_initialised)
        return false;
    XPythonStop::Install();
    RedirectStdoutStderr();
    RelativeAppendToPythonPath("python/");
    RelativeAppendToPythonPath("../common/python/");
    AppendSystemPackageFolders();
    InitCallbacks();
    InitPurePython();
    return true;
}

void XPythonScript::Finalise()
{
    XPythonStop::Uninstall();
    m_initialised = false;
}

bool XPythonScript::RegisterKQX()
{
    if (PyImport_AppendInittab("kqx", &KQX_InitKQXModule) == -1) {
        logText(KQutils::BasicLogger::ERR, L"Failed to register the kqx module with the interpreter");
        return false;
    }
    return true;
}

bool XPythonScript::startInterpreter()
{
    // Isolated: no PYTHON* environment variable, no user site folder, no
    // "site" (its .pth files run code); the system's package folders are
    // added by hand (AppendSystemPackageFolders). The program keeps its own
    // signal handlers.
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.install_signal_handlers = 0;
    config.site_import = 0;
    config.user_site_directory = 0;
    const PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        logText(KQutils::BasicLogger::ERR,
                L"The Python interpreter did not start: " +
                    db::wideFromUTF8(status.err_msg ? status.err_msg : "", status.err_msg ? strlen(status.err_msg) : 0));
        return false;
    }
    return true;
}

void XPythonScript::RedirectStdoutStderr()
{
    try {
        py::exec(RedirectText, m_state->Namespace());
        if (!m_echo)
            py::exec("KQXStdOut.echo = KQXStdError.echo = False", m_state->Namespace());
    } catch (py::error_already_set& error) {
        logText(KQutils::BasicLogger::ERR, L"Unable to redirect python stdout and stderror");
        error.discard_as_unraisable("redirecting the output");
    }
}

void XPythonScript::RelativeAppendToPythonPath(const std::string& relative)
{
    XApplication* application = XApplication::Existing();
    if (!application || application->ExecutableDir().empty())
        return;
    std::string folder = db::UTF8FromWide(application->ExecutableDir());
    if (folder.back() != '/')
        folder += '/';
    AppendToPythonPath(folder + relative);
}

void XPythonScript::AppendSystemPackageFolders()
{
    // Debian's own packages (python3-numpy and the like) and those pip put
    // beside them, after the install's folders so that these come first.
    const std::string version = std::to_string(PY_MAJOR_VERSION) + "." + std::to_string(PY_MINOR_VERSION);
    for (const std::string& folder : {"/usr/local/lib/python" + version + "/dist-packages",
                                      "/usr/lib/python" + std::to_string(PY_MAJOR_VERSION) + "/dist-packages"}) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
            AppendToPythonPath(folder);
    }
}

void XPythonScript::AppendToPythonPath(const std::string& path)
{
    try {
        py::module_::import("sys").attr("path").attr("append")(py::str(path));
    } catch (py::error_already_set& error) {
        error.discard_as_unraisable("extending the module search path");
    }
}

void XPythonScript::InitCallbacks()
{
    RunScript(CallbacksText);
    for (std::size_t i = 0; i < std::size(CallBacks); ++i) {
        RunScript(L"kqx." + std::wstring(CallBacks[i]) + L" = KQXNullFunction()");
        m_state->noteInstalled(i, CallBacks[i]);
    }
}

void XPythonScript::InitPurePython()
{
    const char* layer = PurePythonLayerText();
    // Named, so that a traceback through the layer says where it went.
    if (!RunScript(db::wideFromUTF8(layer, strlen(layer)), L"kqx_layer.py", nullptr))
        logText(KQutils::BasicLogger::ERR, L"Unable to execute the pure python initialization script");
}

// Runs.

bool XPythonScript::RunScript(const std::wstring& text) { return RunScript(text.c_str()); }

bool XPythonScript::RunScript(const wchar_t* text)
{
    if (!text || !*text)
        return true;
    if (!Py_IsInitialized())
        return false;
    return runInBlock(text);
}

bool XPythonScript::RunScript(const std::wstring& text, const std::wstring& name, int* errorLine)
{
    if (errorLine)
        *errorLine = 0;
    if (text.empty())
        return true;
    if (!Py_IsInitialized())
        return false;
    return runInBlock(text, name, errorLine);
}

namespace {

/// The line of the text called `name` that the pending exception came
/// from: a syntax error's own line, else the innermost frame of that text
/// in the traceback; 0 when none. The exception stays pending.
int errorLineIn(const std::string& name)
{
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    int line = 0;
    {
        const py::handle error(value);
        if (value && PyErr_GivenExceptionMatches(type, PyExc_SyntaxError) && py::hasattr(error, "filename") &&
            py::str(error.attr("filename")).cast<std::string>() == name && py::isinstance<py::int_>(error.attr("lineno")))
            line = error.attr("lineno").cast<int>();
        // The traceback runs from the outermost frame in; the last frame of
        // the text is the innermost.
        int innermost = 0;
        for (py::handle frame(traceback); frame && !frame.is_none(); frame = frame.attr("tb_next"))
            if (py::str(frame.attr("tb_frame").attr("f_code").attr("co_filename")).cast<std::string>() == name)
                innermost = frame.attr("tb_lineno").cast<int>();
        if (line == 0)
            line = innermost;
    }
    PyErr_Restore(type, value, traceback);
    return line;
}

} // namespace

bool XPythonScript::runInBlock(const std::wstring& text, const std::wstring& name, int* errorLine)
{
    // Before the application has a scene the block falls on the undefined
    // database, where it does nothing.
    XApplication* application = XApplication::Existing();
    XDatabase& target = application && application->SceneCount() > 0 ? application->ActiveScene() : XDatabase::Undefined;
    XChangeBlock block(target, RunLabel, true);
    const std::size_t blocksBefore = XPythonChangeBlock::OpenCount();
    const int depthBefore = target.SceneGraph() ? target.SceneGraph()->getChangeBlockDepth() : 0;
    const std::string source = db::UTF8FromWide(text);
    py::object& names = m_state->Namespace();
    PyObject* result = nullptr;
    {
        const XPythonStop::Run run;
        const std::string fileName = db::UTF8FromWide(name);
        if (PyObject* code = Py_CompileStringExFlags(source.c_str(), fileName.c_str(), Py_file_input, nullptr, -1)) {
            result = PyEval_EvalCode(code, names.ptr(), names.ptr());
            Py_DECREF(code);
        }
        if (!result && errorLine)
            *errorLine = errorLineIn(fileName);
    }
    const bool ranToEnd = result != nullptr;
    if (ranToEnd) {
        Py_DECREF(result);
    } else if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
        // PyErr_Print would end the process, unsaved work and all.
        const py::error_already_set exit;
        WriteStdError(("The script called sys.exit(" + py::repr(exit.value().attr("code")).cast<std::string>() +
                       "); the program keeps running.\n")
                          .c_str());
    } else {
        PyErr_Print();
    }
    closeLeftBlocks(target, blocksBefore, depthBefore);
    FlushStdOut();
    FlushStdError();
    return ranToEnd;
}

void XPythonScript::closeLeftBlocks(XDatabase& target, std::size_t blocksBefore, int depthBefore)
{
    // Blocks the script opened and left open (kqx.ChangeBlock objects still
    // alive, beginChangeBlock without its endChangeBlock) close with the run,
    // innermost first: the scene commits again and undo takes the run back.
    std::size_t closed = XPythonChangeBlock::CloseAbove(blocksBefore);
    while (target.SceneGraph() && target.SceneGraph()->getChangeBlockDepth() > depthBefore) {
        target.EndChangeBlock();
        ++closed;
    }
    if (closed > 0)
        logText(KQutils::BasicLogger::Warn,
                L"The script left " + std::to_wstring(closed) + L" change block" + (closed == 1 ? L"" : L"s") +
                    L" open; closed at the end of its run.");
}

// Output.

void XPythonScript::WriteStdOut(const char* text) { m_state->standardOutput += text ? text : ""; }

void XPythonScript::WriteStdError(const char* text) { m_state->standardError += text ? text : ""; }

void XPythonScript::FlushStdOut()
{
    std::string& capture = m_state->standardOutput;
    if (capture.empty())
        return;
    const std::wstring text = db::wideFromUTF8(capture.data(), capture.size());
    capture.clear();
    logText(KQutils::BasicLogger::Info, text);
}

void XPythonScript::FlushStdError()
{
    std::string& capture = m_state->standardError;
    if (capture.empty())
        return;
    const std::wstring text = db::wideFromUTF8(capture.data(), capture.size());
    capture.clear();
    logText(KQutils::BasicLogger::ERR, text);
}

// Callbacks.

void XPythonScript::NotifySceneSelectionChanged() { runCallback(0); }

void XPythonScript::NotifyIdle() { runCallback(1); }

void XPythonScript::runCallback(std::size_t index)
{
    const wchar_t* name = CallBacks[index];
    if (!m_initialised || !Py_IsInitialized())
        return;
    // The idle callback comes at every idle moment and tick: while it is the
    // one installed at start, which does nothing, nothing is compiled or run.
    if (m_state->stillInstalled(index))
        return;
    RunScript(L"kqx." + std::wstring(name) + L"()");
}

} // namespace KQX
