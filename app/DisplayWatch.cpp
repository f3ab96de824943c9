/*
 * Hooks into Xlib, GLib and GTK give the program a last chance to act when its display or window
 * goes away, and a second thread lets Escape stop a running script. The hooks reach the program
 * through two process-wide function pointers, and the one set by watchDisplayLoss also serves the
 * toolkit message hook, which until then only logs. The Escape thread reads key presses on an X
 * connection of its own, so it works while the GUI thread is busy. It runs from startEscapeWatch
 * until stopEscapeWatch wakes it through a pipe and joins it.
 */
#include "app/DisplayWatch.h"

#include "framework/script/ScriptStop.h"

#include <wx/thread.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kalvora {

namespace {

void (*g_onLost)() = nullptr;
void (*g_onDestroyed)() = nullptr;
/// displayReachable()'s connection, kept while the toolkit opens its own.
Display* g_displayCheck = nullptr;

int onDisplayLost(Display*)
{
    // The Escape watch's own connection fails too: only the GUI thread
    // keeps the work; this thread waits for it to end the process.
    if (!wxIsMainThread())
        for (;;)
            ::pause();
    // Set before the callback runs, so a second connection error raised inside it goes straight to
    // _exit instead of entering it again.
    static bool lost = false;
    if (!lost && g_onLost) {
        lost = true;
        g_onLost();
    }
    ::_exit(kLostDisplayStatus);
}

/// The toolkit ends the process on an X error it did not expect (a request
/// on a window another client destroyed, say), right after its warning:
/// the work is kept first.
GLogWriterOutput onToolkitMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    static bool kept = false;
    // A negative length marks a null-terminated value in GLib's log fields; only such a value may
    // be given to strstr.
    for (gsize i = 0; i < count && !kept && g_onLost; ++i)
        if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0 &&
            std::strstr(static_cast<const char*>(fields[i].value), "X Window System error")) {
            kept = true;
            g_onLost();
        }
    return g_log_writer_default(level, fields, count, data);
}

gboolean onDestroyEvent(GtkWidget*, GdkEvent*, gpointer)
{
    if (g_onDestroyed)
        g_onDestroyed();
    // TRUE ends the signal's emission, so GTK's own handling does not destroy the widget.
    return TRUE; // the widget stays, for the frame's own orderly close
}

struct EscapeWatch {
    Display* display = nullptr;
    // The thread polls quit[0]; stopEscapeWatch writes to quit[1].
    int quit[2] = {-1, -1};
    std::thread thread;
};

EscapeWatch g_escape;

void readRawKeys(Display* display, int quit, int opcode)
{
    const unsigned escape = XKeysymToKeycode(display, XK_Escape);
    pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {quit, POLLIN, 0}};
    for (;;) {
        // Xlib may already hold events in its own queue, for which poll would not wake, so the
        // queue is emptied before each wait.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie& cookie = event.xcookie;
            // XGetEventData is tried last, so an event skipped here holds no data that would need
            // XFreeEventData.
            if (cookie.type != GenericEvent || cookie.extension != opcode || !XGetEventData(display, &cookie))
                continue;
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            if (cookie.evtype == XI_RawKeyPress && static_cast<unsigned>(raw->detail) == escape &&
                VEK::ScriptStop::Busy()) {
                VEK::ScriptStop::Request();
                VEK::ScriptStop::Interrupt();
            }
            XFreeEventData(display, &cookie);
        }
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        // Any result on the pipe ends the thread, a hang-up or error as well as the byte.
        if (waits[1].revents != 0)
            return;
    }
}

/// Calls `act` with each modal dialog of the toolkit's that is shown.
template <typename Act>
void forEachToolkitDialog(Act act)
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next)
        if (GTK_IS_DIALOG(at->data) && gtk_window_get_modal(GTK_WINDOW(at->data)) &&
            gtk_widget_get_visible(GTK_WIDGET(at->data)))
            act(GTK_DIALOG(at->data));
    g_list_free(windows);
}

} // namespace

bool displayReachable()
{
    if (!g_displayCheck)
        g_displayCheck = XOpenDisplay(nullptr);
    return g_displayCheck != nullptr;
}

void releaseDisplayCheck()
{
    if (g_displayCheck)
        XCloseDisplay(std::exchange(g_displayCheck, nullptr));
}

void cancelToolkitDialogs()
{
    forEachToolkitDialog([](GtkDialog* dialog) { gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL); });
}

bool toolkitDialogShown()
{
    bool shown = false;
    forEachToolkitDialog([&shown](GtkDialog*) { shown = true; });
    return shown;
}

// GLib accepts a writer function only once per process, so this must not be called again.
void watchToolkitMessages() { g_log_set_writer_func(&onToolkitMessage, nullptr, nullptr); }

void watchDisplayLoss(void (*onLost)())
{
    g_onLost = onLost;
    XSetIOErrorHandler(&onDisplayLost);
}

void watchWindowDestroyed(wxWindow& frame, void (*onDestroyed)())
{
    g_onDestroyed = onDestroyed;
    if (GtkWidget* widget = frame.GetHandle())
        g_signal_connect(widget, "destroy-event", G_CALLBACK(onDestroyEvent), nullptr);

}

bool startEscapeWatch()
{
    // A joinable thread means the watch is already running, so a repeated call succeeds without a
    // second connection.
    if (g_escape.thread.joinable())
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 0;
    // The pipe is made last, so a failure at any of these steps leaves only the connection to
    // close.
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || ::pipe2(g_escape.quit, O_CLOEXEC) != 0) {
        XCloseDisplay(display);
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    g_escape.display = display;
    // From here the connection is the thread's alone; this side touches it again only after the
    // join.
    g_escape.thread = std::thread(readRawKeys, display, g_escape.quit[0], opcode);
    return true;
}

void stopEscapeWatch()
{
    if (!g_escape.thread.joinable())
        return;
    const char quit = 'q';
    [[maybe_unused]] const ssize_t written = ::write(g_escape.quit[1], &quit, 1);
    // The thread uses the connection and the pipe until it returns, so both are closed only after
    // this.
    g_escape.thread.join();
    XCloseDisplay(g_escape.display);
    ::close(g_escape.quit[0]);
    ::close(g_escape.quit[1]);
    g_escape = EscapeWatch{};
}

} // namespace kalvora
