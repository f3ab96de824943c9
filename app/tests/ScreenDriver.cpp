/*
 * Works on a running program from outside it, along three paths: Lua files, X events and screen
 * pictures. A snippet goes in as a file that the start-up script polls for, and its answer comes
 * back as a log line the caller waits for. Pointer and key events are followed by a fixed pause,
 * because the X server does not tell when the program has handled them. Pictures are searched as
 * raw RGB bytes in screen coordinates, so a place found in one can be clicked as it is. The window
 * queries open a display connection of their own per call and give an empty result when none
 * opens.
 */
#include "app/tests/ScreenDriver.h"
#include "app/tests/ServerInput.h"
#include "widgets/tests/ScreenCapture.h"

#include <wx/mousestate.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>

namespace kalvora::test {

namespace fs = std::filesystem;

namespace {

// The pixel loops below read the pictures' RGB bytes straight: they run on
// whole screens at every look of a screen wait, where a call per channel
// and pixel (wxImage::GetRed ...) cost tens of milliseconds a picture.

/// The RGB bytes of pixel (x, y), which lies inside `image`.
const unsigned char* pixelData(const wxImage& image, int x, int y)
{
    // Rows lie one after another without padding, three bytes a pixel: in a picture 1920 wide,
    // pixel (2, 1) starts at byte (1920 + 2) * 3 = 5766. The cast comes before the multiplication
    // so that the offset is computed in size_t, not int. Nothing is checked here; callers clip
    // their areas first.
    return image.GetData() + (static_cast<std::size_t>(y) * image.GetWidth() + x) * 3;
}

/// Whether the RGB `pixel` lies within `tolerance` per channel of `colour`.
bool nearColour(const unsigned char* pixel, const Colour& colour, int tolerance)
{
    // The bytes are promoted to int before the subtraction, so a darker pixel gives a negative
    // difference and not a wrapped one. With tolerance 3 a channel of 64 accepts 61 to 67.
    return std::abs(pixel[0] - colour[0]) <= tolerance && std::abs(pixel[1] - colour[1]) <= tolerance &&
           std::abs(pixel[2] - colour[2]) <= tolerance;
}

} // namespace

std::string remoteScript(const ProgramRun& program)
{
    // The path is pasted into a single-quoted Lua string without escaping, so the installation's
    // root must hold no quote or backslash.
    const std::string inbox = (program.root() / "inbox.lua").string();
    // The script removes the inbox after loading it and before running the chunk: a snippet that
    // fails is not run again at the next look, and one handed over during the run is not deleted
    // with it.
    return "local inbox = '" + inbox + "'\n" + R"(
local function poll()
  -- The next look first: a snippet that is stopped (Escape, a signal) ends
  -- this look with it, whatever catches its error.
  app.idleCallBack(poll)
  if app.fileExists(inbox) then
    local chunk, problem = loadfile(inbox)
    os.remove(inbox)
    if chunk then
      local ok, err = pcall(chunk)
      if not ok then app.log("REMOTE: failed " .. tostring(err)) end
    else
      app.log("REMOTE: failed " .. tostring(problem))
    end
  end
end
-- The first look comes at the idle moment after the one that says the
-- inbox is up: every snippet runs inside a look made by the idle callbacks
-- themselves (an error's place in its message does not depend on how soon
-- the test handed it).
app.idleCallBack(function() app.log("REMOTE: up") app.idleCallBack(poll) end)
)";
}

std::string lastLogged(const ProgramRun& program, const std::string& tag) { return program.lastLogged(tag); }

// With no tick logged the text is empty, which atoi turns into 0.
int lastTick(const ProgramRun& program) { return std::atoi(lastLogged(program, "TICK ").c_str()); }

void sendRemote(const ProgramRun& program, const std::string& lua)
{
    // The text is written under another name and then renamed within the same folder, so that a
    // poll finds either no inbox or a complete one. The unnamed stream is closed at the end of its
    // statement, before the rename. A snippet not yet picked up is replaced by the next one, so
    // callers wait between sends when both must run.
    const fs::path written = program.root() / "inbox.tmp";
    std::ofstream(written) << lua << "\n";
    fs::rename(written, program.root() / "inbox.lua");
}

bool runRemote(const ProgramRun& program, const std::string& lua, const std::string& doneText, int seconds)
{
    sendRemote(program, lua);
    // The program's idle moments come with its ticks; keep the pointer still.
    return program.waitForLog(doneText, seconds);
}

bool startWithSceneAndRemote(ProgramRun& program, const std::string& dataFile, fs::path& copied)
{
    // copy_file throws when the target exists, so a scene can be copied into one installation only
    // once. The start-up script has to be written before the start, since the wait below is for
    // the line it logs.
    copied = program.root() / dataFile;
    fs::copy_file(fs::path(KALVORA_APP_TEST_DATA) / dataFile, copied);
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    return program.start() && program.waitForLog("REMOTE: up");
}

bool RemoteSnippets::operator()(const std::string& lua)
{
    // The first call appends app.log('DONE 1'), the second 'DONE 2'. The line break before it
    // keeps a trailing Lua comment from swallowing the mark. A snippet that raises an error does
    // not reach its mark, so the call returns false only once the time is up.
    const std::string done = "DONE " + std::to_string(++m_count);
    return runRemote(m_program, lua + "\napp.log('" + done + "')", done, m_seconds);
}

SimulatedRun simulateFromTheMenu(const ProgramRun& program, const wxPoint& pointer, int seconds)
{
    SimulatedRun run;
    // Reads the whole log anew at each call; the maximum keeps the furthest time even if the scene
    // jumps back. In "TIME 2.500000 10.000000" the time starts five characters after the tag, and
    // the next space leads to the end time. Both numbers must be there, as the handler's format
    // writes them.
    const auto readTimes = [&] {
        for (const std::string& line : program.logLines())
            if (const std::size_t at = line.find("TIME "); at != std::string::npos) {
                run.started = true;
                run.latest = std::max(run.latest, std::atof(line.c_str() + at + 5));
                run.end = std::atof(line.c_str() + line.find(' ', at + 5));
            }
    };
    // The handler is in place before any key is sent; otherwise the first time changes of a short
    // run could go by unlogged.
    if (!runRemote(program,
                   "app.scene():addEventHandler('OnSceneTimeChanged', function()\n"
                   "  app.log(string.format('TIME %.6f %.6f', app.scene():time(), app.scene():endTime()))\n"
                   "end)\n"
                   "app.log('TIMES LOGGED')",
                   "TIMES LOGGED"))
        return run;
    moveMouse(pointer);
    for (int attempt = 0; attempt < 3 && !run.started; ++attempt) {
        // Escape first closes a menu that an earlier try may have left open, so that Alt+S starts
        // from the same state each time.
        pressKey(WXK_ESCAPE);
        pressKey('s', wxMOD_ALT);
        pressKey('s');
        // Each try waits up to 25 * 200 ms = 5 s for the first time line before the keys are sent
        // again.
        for (int wait = 0; wait < 25 && !run.started; ++wait) {
            settle(200);
            readTimes();
        }
    }
    // Two looks a second make seconds * 2 the limit. The margin allows for rounding: with an end
    // of 10 the wait is over from 9.999 on. A run that did not start skips this loop and is
    // returned with started false.
    for (int wait = 0; run.started && wait < seconds * 2 && run.latest < run.end - 1e-3; ++wait) {
        settle(500);
        readTimes();
    }
    return run;
}

wxImage screenImage()
{
    // Straight from the X server: the toolkit's screen device context of a
    // process whose own event loop does not run shows a stale picture.
    return wxUtils::test::captureXScreen();
}

bool saveScreenshot(const std::string& name)
{
    // The ending is appended to the string, not set with replace_extension, which would cut a name
    // such as "script-author-8-leg.lua" at its own dot.
    const fs::path file = fs::path(KALVORA_SCREENSHOT_DIR) / (name + ".png");
    fs::create_directories(file.parent_path());
    return wxUtils::test::savePicturePng(screenImage(), file.string());
}

wxRect findViewport(const wxImage& screen)
{
    constexpr Colour background{64, 64, 64};
    // Docked panes hold a few pixels of the same grey (edges, a tree's
    // connectors, the edges of text): the viewport spans the widest run of it
    // on one row, reaches as high as the grey does between that run's ends,
    // and ends with the last row a quarter of which is its grey (the
    // horizon's dense grid lines may thin it out higher up).
    int bestLeft = 0, bestWidth = 0;
    for (int y = 0; y < screen.GetHeight(); ++y) {
        const unsigned char* pixel = pixelData(screen, 0, y);
        // The run starts at 0 on each row, so grey at the end of one row does not join grey at the
        // start of the next.
        for (int x = 0, run = 0; x < screen.GetWidth(); ++x, pixel += 3) {
            run = nearColour(pixel, background, 3) ? run + 1 : 0;
            // Only a longer run replaces the best one, so the topmost of equal runs stays. For
            // grey at x = 300 to 309 the last step has run 10 and gives left = 309 - 10 + 1 = 300.
            if (run > bestWidth) {
                bestWidth = run;
                bestLeft = x - run + 1;
            }
        }
    }
    if (bestWidth == 0)
        return {};
    // Searching the full height of the run's columns finds the top; the width stays that of the
    // run, since its own row fills it from end to end.
    wxRect viewport = findColour(screen, background, wxRect(bestLeft, 0, bestWidth, screen.GetHeight())).bounds;
    int bottom = viewport.y;
    // For a viewport 800 wide a row counts from 201 grey pixels on. The widest run's row passes
    // this test, so bottom is set at least once.
    for (int y = viewport.y; y <= viewport.GetBottom(); ++y)
        if (findColour(screen, background, wxRect(viewport.x, y, viewport.width, 1)).count * 4 > viewport.width)
            bottom = y;
    viewport.SetBottom(bottom);
    return viewport;
}

ColourPixels findColour(const wxImage& image, const Colour& colour, const wxRect& area, int tolerance)
{
    ColourPixels found;
    // The limits start inside out, so the first matching pixel sets all four of them.
    int left = area.GetRight(), top = area.GetBottom(), right = area.x - 1, bottom = area.y - 1;
    // Clipping keeps pixelData's precondition when the area sticks out of the picture. An area
    // wholly outside becomes empty, the loops do not run and the count stays 0.
    const wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = inside.y; y <= inside.GetBottom(); ++y) {
        const unsigned char* pixel = pixelData(image, inside.x, y);
        for (int x = inside.x; x <= inside.GetRight(); ++x, pixel += 3) {
            if (!nearColour(pixel, colour, tolerance))
                continue;
            ++found.count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (found.count == 0)
        return found;
    // This constructor takes both corners as inside: x from 10 to 14 makes a width of 5.
    found.bounds = wxRect(wxPoint(left, top), wxPoint(right, bottom));
    // The centre is known only after the first pass, hence a second one. The centre itself may lie
    // on another colour, as in a ring or a line of text, so a click meant for the colour needs
    // nearestToCentre.
    const wxPoint centre = found.centre();
    long best = -1;
    for (int y = top; y <= bottom; ++y) {
        const unsigned char* pixel = pixelData(image, left, y);
        for (int x = left; x <= right; ++x, pixel += 3) {
            if (!nearColour(pixel, colour, tolerance))
                continue;
            // Squared distances order the pixels as well as real ones do. On a tie the pixel met
            // first stays: the upper one, then the left one.
            const long distance = long(x - centre.x) * (x - centre.x) + long(y - centre.y) * (y - centre.y);
            if (best < 0 || distance < best) {
                best = distance;
                found.nearestToCentre = wxPoint(x, y);
            }
        }
    }
    return found;
}

// Compares exactly, without a tolerance, and counts a pixel once however many of its channels
// differ. The area is in the pictures' own coordinates: for cut-out pictures it has to start at
// (0, 0).
int changedPixels(const wxImage& before, const wxImage& after, const wxRect& area)
{
    // Pictures of one screen: only the part of `area` on it is compared.
    const wxRect inBoth = area.Intersect(
        wxRect(0, 0, std::min(before.GetWidth(), after.GetWidth()), std::min(before.GetHeight(), after.GetHeight())));
    int changed = 0;
    for (int y = inBoth.y; y <= inBoth.GetBottom(); ++y) {
        const unsigned char* p = pixelData(before, inBoth.x, y);
        const unsigned char* q = pixelData(after, inBoth.x, y);
        for (int x = 0; x < inBoth.width; ++x, p += 3, q += 3)
            changed += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
    }
    return changed;
}

// The column must lie inside the picture, as it is not clipped. Without a coloured row both ends
// stay -1 and pitch() gives 1, so check top before using the band. A band from 100 to 119 has
// pitch 20, and centreOf(2) is 109 + 40 = 149.
RowBand selectedBand(const wxImage& image, int x, int fromY)
{
    RowBand band;
    for (int y = fromY; y < image.GetHeight(); ++y) {
        const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
        // The spread between the channels tells colour from grey: (64, 64, 64) and white give 0,
        // while (0, 120, 215) gives 215 and counts.
        const bool coloured = std::max({r, g, b}) - std::min({r, g, b}) > 60;
        if (coloured && band.top < 0)
            band.top = y;
        if (coloured)
            band.bottom = y;
        else if (band.top >= 0)
            break;
    }
    return band;
}

// Blocks the test process and checks nothing in the program. The time must not be negative, as the
// cast would make it a huge one.
void settle(int milliseconds) { wxMilliSleep(static_cast<unsigned long>(milliseconds)); }

void moveMouse(const wxPoint& at)
{
    server_input::movePointer(at);
    settle(150);
}

void click(const wxPoint& at)
{
    server_input::movePointer(at);
    // The pauses let the program take in the pointer's new place before the press, and the press
    // before the release.
    settle(150);
    server_input::button(wxMOUSE_BTN_LEFT, true);
    settle(100);
    server_input::button(wxMOUSE_BTN_LEFT, false);
    settle();
}

void pressKey(int key, int modifiers)
{
    server_input::type(key, modifiers);
    settle();
}

void holdKey(const char* keySymbol, int milliseconds)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keySymbol));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    // Xlib buffers requests. Without this flush the press would wait in the buffer during the
    // pause and reach the server together with the release.
    XFlush(display);
    settle(milliseconds);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    settle();
}

bool typeWithoutPauses(const std::string& text) { return server_input::typeAtOnce(text); }

namespace {

/// The window below `window` (itself included) titled `prefix`...; 0 when none.
Window findTitled(Display* display, Window window, const std::string& prefix)
{
    // Depth first, the window before its children, so a title set on a window inside another one's
    // frame is found too. An empty prefix matches the first window that has a title.
    XTextProperty name{};
    if (XGetWMName(display, window, &name) && name.value) {
        const std::string title(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
        if (title.rfind(prefix, 0) == 0)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // Stops at the first match. The server lists children from the lowest up, so among siblings
    // with fitting titles the lowest one wins.
    for (unsigned i = 0; i < count && !found; ++i)
        found = findTitled(display, children[i], prefix);
    if (children)
        XFree(children);
    return found;
}

} // namespace

bool clickCloseBox(const std::string& titlePrefix)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = findTitled(display, DefaultRootWindow(display), titlePrefix);
    if (window) {
        // This is the WM_DELETE_WINDOW message of the window manager protocol, a request the
        // program may answer with a question or refuse. True therefore means that the window was
        // found and asked, not that it has closed.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server hands the event to the client that created the
        // window.
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    settle();
    return window != 0;
}

std::string windowTitle(const std::string& titlePrefix)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    std::string title;
    XTextProperty name{};
    if (const Window window = findTitled(display, DefaultRootWindow(display), titlePrefix);
        window && XGetWMName(display, window, &name) && name.value) {
        title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
    }
    XCloseDisplay(display);
    return title;
}

wxRect mainWindowBounds()
{
    // A dialog may bear the program's name in its title too; having an owner tells it from the
    // main window.
    for (const TopLevelWindow& window : topLevelWindows())
        if (window.title.rfind("Kalvora", 0) == 0 && !window.owner)
            return window.bounds;
    return {};
}

wxPoint scriptEntryPoint(const wxRect& mainWindow)
{
    // Three quarters across is the middle of the right half: a window at x = 0, 1200 wide with its
    // bottom at 799, gives (900, 789).
    return wxPoint(mainWindow.x + mainWindow.width * 3 / 4, mainWindow.GetBottom() - 10);
}

std::vector<TopLevelWindow> topLevelWindows()
{
    std::vector<TopLevelWindow> windows;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return windows;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            // Menus and drop-down lists set override_redirect to bypass a window manager, which is
            // how they are told apart here.
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.override_redirect ||
                attributes.map_state != IsViewable)
                continue;
            // A window without a title is listed as well, with an empty one, so the size of the
            // list can be used to notice that a dialog came or went.
            TopLevelWindow window;
            window.id = children[i];
            // The position is relative to the parent, which here is the root window, and so is a
            // place on the screen.
            window.bounds = wxRect(attributes.x, attributes.y, attributes.width, attributes.height);
            XTextProperty name{};
            if (XGetWMName(display, children[i], &name) && name.value) {
                window.title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
                XFree(name.value);
            }
            Window owner = 0;
            if (XGetTransientForHint(display, children[i], &owner))
                window.owner = owner;
            windows.push_back(window);
        }
    }
    if (children)
        XFree(children);
    XCloseDisplay(display);
    return windows;
}

std::optional<TopLevelWindow> shownTopLevelWindow(const std::string& titlePrefix)
{
    // The list lives only as long as this loop, so the window is returned as a copy. With several
    // matches the lowest in the stack is taken.
    for (const TopLevelWindow& window : topLevelWindows())
        if (window.title.rfind(titlePrefix, 0) == 0)
            return window;
    return std::nullopt;
}

unsigned long keyboardTopLevelWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const Window root = DefaultRootWindow(display);
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    // PointerRoot is a marker and not a window, so its tree cannot be queried. The root's child
    // under the pointer takes its place, or 0 when the pointer is over the bare root.
    if (window == PointerRoot) {
        Window pointerRoot = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned buttons = 0;
        window = 0;
        XQueryPointer(display, root, &pointerRoot, &window, &rootX, &rootY, &x, &y, &buttons);
    }
    // Up to the root's child that holds the focused window.
    while (window != None && window != root) {
        Window top = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &top, &parent, &children, &count)) {
            window = None;
            break;
        }
        if (children)
            XFree(children);
        // From a focused text field the walk goes through its panels to the frame, whose parent is
        // the root, and stops there with window still the frame.
        if (parent == root)
            break;
        window = parent;
    }
    XCloseDisplay(display);
    // A focus on the root itself belongs to no top-level window.
    return window == root ? 0 : window;
}

const TopLevelWindow* topLevelWindowAt(const std::vector<TopLevelWindow>& windows, const wxPoint& at)
{
    // The list has the lowest window first, so it is searched from its end. The answer points into
    // the caller's vector: keep that vector alive and unchanged while using it, and do not pass a
    // temporary.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if (window->bounds.Contains(at))
            return &*window;
    return nullptr;
}

void raiseOwnedWindowsAsAWindowManagerDoes()
{
    const std::vector<TopLevelWindow> windows = topLevelWindows();
    // A window's level is its index in the list taken above, 0 being the lowest. An owner that is
    // not listed gets -1, which no level is below, so its windows are left alone. With a dialog at
    // 0 and its owner at 1, 0 < 1 raises the dialog.
    const auto level = [&](unsigned long id) {
        const auto found = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.id == id; });
        return found == windows.end() ? -1 : static_cast<int>(found - windows.begin());
    };
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    // Bottom first, so that owned windows keep their order among themselves.
    for (const TopLevelWindow& window : windows)
        if (window.owner && level(window.id) < level(window.owner))
            XRaiseWindow(display, window.id);
    // Waits until the server has carried out the raises, so that a later look through another
    // connection sees the new order.
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace kalvora::test
