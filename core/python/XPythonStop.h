#pragma once
/// \file
/// KQX::XPythonStop: ending a running Python script from outside it (a stop
/// signal, Escape held), the Python side of VEK::ScriptStop.
///
/// The embedded interpreter acts on a request from another thread only once
/// that thread holds the interpreter lock (GIL): a pending call or an
/// interrupt flagged from outside is not seen by a script that loops. So a
/// watcher thread, while a run lasts, takes the GIL (the running script
/// gives it up within the switch interval) and then either raises
/// `kqx.ScriptStopped` in the script's thread (a stop is requested) or
/// queues a call that reads Escape on the script's own thread.
///
/// Deadlock freedom. The GUI thread holds the GIL whenever it is idle (the
/// tests, the benchmarks and a host inside a plain Python use Python
/// directly, so the lock is not given up between runs); the watcher
/// therefore asks for the GIL only while a run is registered, and a run
/// that ends while the watcher is on its way to the GIL waits for it with
/// the GIL released (see Run). The watcher never waits for the GIL while
/// holding its own mutex.
///
/// `ScriptStopped` derives from BaseException: `except Exception` in a
/// script cannot swallow it. A script that catches BaseException meets it
/// again on its next line: once stopped, a trace function on the script's
/// thread raises it on every line until the outermost run returns.

#include <Python.h>

namespace KQX {

class XPythonStop {
public:
    /// Creates `kqx.ScriptStopped`, starts the watcher and lets stop
    /// requests reach it. The caller holds the GIL. Does nothing when
    /// installed.
    static void Install();
    /// Stops the watcher and detaches it from stop requests.
    static void Uninstall();

    /// The exception type a stopped script raises (null before Install).
    static PyObject* StoppedType();

    /// One script run on the calling thread, which holds the GIL; runs may
    /// nest. While the outermost lasts the watcher may stop it.
    class Run {
    public:
        Run();
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
    };
};

} // namespace KQX
