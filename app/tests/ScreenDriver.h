#pragma once
/// \file
/// Drives the program's window from the test process as a user would: real
/// pointer and key events through the X server (XTest), pictures of the
/// whole X screen, and the pixels of a colour found in them. Lua snippets
/// reach the running program through its "inbox" (see remoteScript).

#include "app/tests/ProgramRun.h"

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kalvora::test {

using Colour = std::array<int, 3>;

/// A start-up script that runs, at idle moments, the Lua file "inbox.lua"
/// of the installation's root whenever one is there (then removes it), and
/// logs "REMOTE: up" once the program is up.
std::string remoteScript(const ProgramRun& program);
/// Hands `lua` to the running program without waiting for it.
void sendRemote(const ProgramRun& program, const std::string& lua);
/// Hands `lua` to the running program and waits until its log shows
/// `doneText` (which the snippet logs last); true when it did.
bool runRemote(const ProgramRun& program, const std::string& lua, const std::string& doneText, int seconds = 60);

/// The text after `tag` in the last line of the program's log that holds
/// it; empty when none does.
std::string lastLogged(const ProgramRun& program, const std::string& tag);

/// The number of the last "TICK <n>" line logged so far (0 when none), as
/// kCountTicks logs them.
int lastTick(const ProgramRun& program);

/// Copies the test scene `dataFile` (of the tests' data folder) into the
/// installation's root as `copied`, installs remoteScript and starts the
/// program; true once its inbox is up.
bool startWithSceneAndRemote(ProgramRun& program, const std::string& dataFile, std::filesystem::path& copied);

/// Runs Lua snippets in the program one after another, each ending with a
/// numbered mark of its own, so that a wait never takes an earlier
/// snippet's end for its own.
class RemoteSnippets {
public:
    explicit RemoteSnippets(const ProgramRun& program, int seconds = 60) : m_program(program), m_seconds(seconds) {}
    /// True when the snippet ran to its end within the time.
    bool operator()(const std::string& lua);

private:
    const ProgramRun& m_program;
    int m_seconds;
    int m_count = 0;
};

/// How a run chosen from the menu went: whether it started, the latest
/// scene time it reached and the scene's end time.
struct SimulatedRun {
    bool started = false;
    double latest = 0.0;
    double end = 0.0;
};
/// Chooses Simulation > Simulate from the menu bar with the pointer at
/// `pointer` (over the window, so that it has the keyboard) and waits (at
/// most `seconds`) until the run reaches the scene's end. The time is read
/// from "TIME <time> <end>" log lines that a scene handler writes, which
/// this installs first. A busy machine may show the menu late, so the keys
/// are tried again, as a user would, until the run starts.
SimulatedRun simulateFromTheMenu(const ProgramRun& program, const wxPoint& pointer, int seconds = 60);

/// The whole X screen.
wxImage screenImage();
/// Saves the X screen as build-test/tests/screenshots/<name>.png; false when it cannot.
bool saveScreenshot(const std::string& name);

/// The pixels within `tolerance` per channel of `colour` inside `area`.
struct ColourPixels {
    int count = 0;
    wxRect bounds;
    wxPoint nearestToCentre; ///< the pixel of the colour nearest the bounds' centre
    wxPoint centre() const { return wxPoint(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2); }
};
ColourPixels findColour(const wxImage& image, const Colour& colour, const wxRect& area, int tolerance = 3);
/// The viewport on the screen, found by its background grey (64, 64, 64).
/// A few pixels of the docked panes (edges, tree connectors, text) share
/// that grey: the viewport is as wide as the widest run of it on one row and
/// ends with the last row that is a quarter that grey.
wxRect findViewport(const wxImage& screen);
/// How many pixels of `area` differ between the two pictures.
int changedPixels(const wxImage& before, const wxImage& after, const wxRect& area);

/// A list's selected row on the screen, and the rows below it at the same
/// pitch.
struct RowBand {
    int top = -1;
    int bottom = -1;
    int pitch() const { return bottom - top + 1; }
    int centreOf(int rowsBelow) const { return (top + bottom) / 2 + rowsBelow * pitch(); }
};
/// The band of the selected row: the first run of strongly coloured
/// pixels down column `x` from `fromY`.
RowBand selectedBand(const wxImage& image, int x, int fromY);

// Input through the X server, each followed by a fixed pause: for a program
// without the inbox (remoteScript), and for the toolkit's own dialogs (a
// colour chooser, a message box), whose loops do not read the inbox. Where
// the program reads its inbox, ProgramWaits.h waits for its answer instead.
void moveMouse(const wxPoint& at);
void click(const wxPoint& at);
/// One key (a character or a WXK_ code) with modifiers (wxMOD_*).
void pressKey(int key, int modifiers = 0);
/// Holds the key named `keySymbol` (an X key symbol name, "Escape") down
/// for `milliseconds`, then releases it, straight through the X server (the
/// press is seen by the server at once, not with the next input sent).
void holdKey(const char* keySymbol, int milliseconds);
/// Types `text` (printable ASCII) as a fast typist does: the presses and
/// releases of all its keys (with Shift where a character needs it) go to
/// the X server at once, without a pause between keys. False when a
/// character has no key on the server's keyboard map (nothing is sent).
bool typeWithoutPauses(const std::string& text);
/// Asks the top-level window whose title starts with `titlePrefix` to
/// close, as a window manager does when its close box is clicked; false
/// when there is no such window.
bool clickCloseBox(const std::string& titlePrefix);
/// The whole title of the first top-level window whose title starts with
/// `titlePrefix`; empty when none.
std::string windowTitle(const std::string& titlePrefix);

/// A top-level window as the X server has it.
struct TopLevelWindow {
    unsigned long id = 0;
    wxRect bounds;            ///< on the screen
    std::string title;
    unsigned long owner = 0;  ///< WM_TRANSIENT_FOR: the window it belongs to (0: none)
};
/// The viewable top-level windows that are not pop-ups (menus, lists), as
/// stacked: the lowest first.
std::vector<TopLevelWindow> topLevelWindows();
/// The viewable top-level window whose title starts with `titlePrefix`
/// (its title is set before the server maps it); none when there is none.
std::optional<TopLevelWindow> shownTopLevelWindow(const std::string& titlePrefix);
/// The top-level window that what is typed now goes to: the one holding
/// the keyboard focus, or the one under the pointer when the focus follows
/// it (no window manager gave it to a window); 0 when there is none.
unsigned long keyboardTopLevelWindow();
/// The topmost of `windows` whose bounds hold `at`; null when none does.
const TopLevelWindow* topLevelWindowAt(const std::vector<TopLevelWindow>& windows, const wxPoint& at);
/// The main window's bounds on the screen (the top-level window whose
/// title starts with "Kalvora"); empty when none is mapped.
wxRect mainWindowBounds();
/// A point inside the status bar's Lua entry of the main window lying at
/// `mainWindow`: the entry is the bar's last field, its right half.
wxPoint scriptEntryPoint(const wxRect& mainWindow);
/// Does what a window manager does for windows that belong to another
/// (dialogs, floating tool windows): each one stacked below its owner is
/// raised above it. The X server of the tests runs no window manager, so
/// nothing else keeps them there when the owner is raised.
void raiseOwnedWindowsAsAWindowManagerDoes();

/// Lets the program handle what was sent.
void settle(int milliseconds = 600);

} // namespace kalvora::test
