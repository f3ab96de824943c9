// KQX::XPythonStop: the watcher that ends a running Python script.

#include "core/python/XPythonStop.h"

#include "framework/script/ScriptStop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace KQX {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollInterval{100};

PyObject* g_stoppedType = nullptr; // the interpreter is never finalised

/// Shared between the script's thread and the watcher; `mutex` guards all
/// but `depth`, which only the script's thread touches.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread watcher;
    bool installed = false;
    bool quit = false;
    bool running = false;
    unsigned long runThread = 0;
    Clock::time_point runStart;
    /// The watcher is between leaving the mutex and handing the GIL back.
    bool inFlight = false;
    int depth = 0;
    /// The stop's trace function is set on the script's thread (its only
    /// reader and writer).
    bool tracing = false;
};

Watch& watch()
{
    static Watch* const instance = new Watch; // outlives every static destructor
    return *instance;
}

/// Sets the stop's exception (its constructor gives it the message).
void raiseStopped() { PyErr_SetNone(g_stoppedType); }

/// The trace function of a stopped run: every line and every call raises,
/// so that a script that catches BaseException still ends.
int raiseOnEveryLine(PyObject*, PyFrameObject*, int what, PyObject*)
{
    if (what != PyTrace_LINE && what != PyTrace_CALL)
        return 0;
    raiseStopped();
    return -1;
}

/// On the script's thread: raises now and from every line until the
/// outermost run returns.
int stopRun()
{
    Watch& w = watch();
    if (!w.tracing) {
        PyEval_SetTrace(&raiseOnEveryLine, nullptr);
        w.tracing = true;
    }
    raiseStopped();
    return -1;
}

/// A pending call on the script's thread: Escape held past the moment asks
/// for the stop, and a run with a stop requested stops.
int pollEscape(void*)
{
    if (watch().depth == 0)
        return 0;
    if (!VEK::ScriptStop::Requested())
        VEK::ScriptStop::PollEscape();
    if (!VEK::ScriptStop::Requested())
        return 0;
    return stopRun();
}

/// Takes the GIL (the running script gives it up) and acts on the run that
/// is still registered. Called with `lock` held; returns with it held.
void reachRun(std::unique_lock<std::mutex>& lock, bool stop)
{
    Watch& w = watch();
    w.inFlight = true;
    lock.unlock();
    const PyGILState_STATE gil = PyGILState_Ensure();
    lock.lock();
    if (w.running) {
        // The exception raised at once; the pending call (on the script's
        // thread) keeps raising until the run returns.
        if (stop)
            PyThreadState_SetAsyncExc(w.runThread, g_stoppedType);
        Py_AddPendingCall(&pollEscape, nullptr);
    }
    w.inFlight = false;
    w.changed.notify_all();
    lock.unlock();
    PyGILState_Release(gil);
    lock.lock();
}

void runWatcher()
{
    Watch& w = watch();
    std::unique_lock<std::mutex> lock(w.mutex);
    while (!w.quit) {
        if (!w.running) {
            w.changed.wait(lock);
            continue;
        }
        const bool stop = VEK::ScriptStop::Requested();
        if (stop || Clock::now() - w.runStart >= VEK::ScriptStop::kMoment)
            reachRun(lock, stop);
        // Woken early by a stop request, a run's end or quitting.
        if (!w.quit && w.running)
            w.changed.wait_for(lock, kPollInterval);
    }
}

/// The ScriptStop interrupter: called off the signal handler, never inside it.
void wakeWatcher()
{
    Watch& w = watch();
    const std::lock_guard<std::mutex> lock(w.mutex);
    w.changed.notify_all();
}

/// ScriptStopped's constructor, in C: made with no arguments (as a stop
/// raised by its type is) it carries the stop's message. Being no Python
/// function, it runs no frame under the stop's trace function, and the
/// traceback ends in the script's own line.
int initStopped(PyObject* self, PyObject* args, PyObject* keywords)
{
    const initproc baseInit = reinterpret_cast<PyTypeObject*>(PyExc_BaseException)->tp_init;
    if (PyTuple_GET_SIZE(args) != 0)
        return baseInit(self, args, keywords);
    PyObject* message = Py_BuildValue("(s)", VEK::ScriptStop::Message());
    if (!message)
        return -1;
    const int result = baseInit(self, message, keywords);
    Py_DECREF(message);
    return result;
}

PyObject* makeStoppedType()
{
    static PyType_Slot slots[] = {
        {Py_tp_init, reinterpret_cast<void*>(&initStopped)},
        {Py_tp_doc, const_cast<char*>("Ends a script that was stopped from outside it.")},
        {0, nullptr}};
    static PyType_Spec spec = {"kqx.ScriptStopped", static_cast<int>(sizeof(PyBaseExceptionObject)), 0,
                               Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE, slots}; // garbage collection from the base
    PyObject* bases = PyTuple_Pack(1, PyExc_BaseException);
    PyObject* type = bases ? PyType_FromSpecWithBases(&spec, bases) : nullptr;
    Py_XDECREF(bases);
    if (!type)
        PyErr_Print();
    return type;
}

} // namespace

void XPythonStop::Install()
{
    Watch& w = watch();
    if (w.installed)
        return;
    if (!g_stoppedType)
        g_stoppedType = makeStoppedType();
    if (!g_stoppedType)
        return;
    if (PyObject* module = PyImport_ImportModule("kqx")) {
        PyObject_SetAttrString(module, "ScriptStopped", g_stoppedType);
        Py_DECREF(module);
    } else {
        PyErr_Clear();
    }
    w.quit = false;
    w.watcher = std::thread(runWatcher);
    w.installed = true;
    VEK::ScriptStop::SetInterrupter(&wakeWatcher);
}

void XPythonStop::Uninstall()
{
    Watch& w = watch();
    if (!w.installed)
        return;
    VEK::ScriptStop::SetInterrupter(nullptr);
    {
        const std::lock_guard<std::mutex> lock(w.mutex);
        w.quit = true;
        w.changed.notify_all();
    }
    // The watcher may be waiting for the GIL this thread holds.
    PyThreadState* const saved = Py_IsInitialized() && PyGILState_Check() ? PyEval_SaveThread() : nullptr;
    w.watcher.join();
    if (saved)
        PyEval_RestoreThread(saved);
    w.installed = false;
}

PyObject* XPythonStop::StoppedType() { return g_stoppedType; }

XPythonStop::Run::Run()
{
    Watch& w = watch();
    if (w.depth++ > 0)
        return;
    const std::lock_guard<std::mutex> lock(w.mutex);
    w.running = true;
    w.runThread = PyThread_get_thread_ident();
    w.runStart = Clock::now();
    w.changed.notify_all();
}

XPythonStop::Run::~Run()
{
    Watch& w = watch();
    if (--w.depth > 0)
        return;
    if (w.tracing) {
        PyEval_SetTrace(nullptr, nullptr);
        w.tracing = false;
    }
    std::unique_lock<std::mutex> lock(w.mutex);
    w.running = false;
    // A stop that came as the script ended must not hit the next Python code.
    PyThreadState_SetAsyncExc(w.runThread, nullptr);
    if (!w.inFlight)
        return;
    // The watcher is on its way to the GIL: let it pass, or it would wait
    // for as long as this thread stays idle holding it.
    PyThreadState* const saved = PyEval_SaveThread();
    w.changed.wait(lock, [&w] { return !w.inFlight; });
    lock.unlock();
    PyEval_RestoreThread(saved);
}

} // namespace KQX
