# Routes the interpreter's standard output and standard error into the
# host's captures, which the host passes to the log after each run. A
# stream also echoes to the process's own stream while `echo` is true; the
# program turns it off (its descriptor 1 is the log's pipe).
import sys
import kqx


class KQXStdOut(object):
    echo = True

    def write(self, msg):
        text = str(msg)
        if KQXStdOut.echo:
            try:
                sys.__stdout__.write(text)
            except Exception:
                pass
        kqx.Application.instance().pythonScript().writeStdOut(text)
        return len(text)

    def flush(self):
        kqx.Application.instance().pythonScript().flushStdOut()

    def isatty(self):
        return False


class KQXStdError(object):
    echo = True

    def write(self, msg):
        text = str(msg)
        if KQXStdError.echo:
            try:
                sys.__stderr__.write(text)
            except Exception:
                pass
        kqx.Application.instance().pythonScript().writeStdError(text)
        return len(text)

    def flush(self):
        # What was printed before the error reaches the log before it.
        host = kqx.Application.instance().pythonScript()
        host.flushStdOut()
        host.flushStdError()

    def isatty(self):
        return False


sys.stdout = KQXStdOut()
sys.stderr = KQXStdError()
