#pragma once
/// \file
/// The set-up the main window's program tests share: the program started in
/// its own installation with the remote script (and the tree's icons when a
/// test looks for them), its window drawn and the viewport found, the
/// pointer over it so that the window has the keyboard; and the steps they
/// repeat: a menu command chosen by its keys, joints made from the Create
/// menu, a pane shown from a menu and found where the screen changed, the
/// colour of an object's title bar.

#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kalvora::test {

/// The full name of the running test ("Suite.Name").
std::string currentTestName();

/// The bounds of the pixels that differ between the two pictures (a window
/// that appeared); empty when none do.
wxRect changedBounds(const wxImage& before, const wxImage& after);

/// The Curves pane's curve view in `shown`: its slider (the right-most tall
/// orange column; the Timeline's marker shares the colour and lies left of
/// it, as the pane docks right of the Timeline) runs from its top to its
/// bottom, and the view ends left and right where its greys end. Empty
/// when no such slider is on the screen.
wxRect findCurveView(const wxImage& shown);

/// The curve view's ranges as the scene's curve editor settings hold them,
/// and where a (frame, value) point of the view lies on the screen.
struct CurveViewRanges {
    double hs = 0, he = 0, vs = 0, ve = 0;
    wxPoint at(const wxRect& view, double frame, double value) const
    {
        return {view.x + static_cast<int>((frame - hs) / (he - hs) * view.width + 0.5),
                view.y + static_cast<int>((ve - value) / (ve - vs) * view.height + 0.5)};
    }
    /// What one pixel of the view spans on the value axis.
    double valuePerPixel(const wxRect& view) const { return (ve - vs) / view.height; }
};
/// The ranges, read from the running program.
CurveViewRanges curveViewRanges(const ProgramRun& program, RemoteSnippets& remote);
/// The pixels of a key of the curve view drawn around `at`.
ColourPixels curveKeyAround(const wxImage& image, const wxPoint& at);

/// The middle of the heading of section `index` of the Attributes pane
/// whose title bar is `title`, while the sections above it are closed.
int attributesSectionHeadingY(const wxRect& title, int index);
/// The first row of an opened section whose heading is at `heading`.
inline int attributesFirstRowY(int heading) { return heading + 16; }

/// The colour of the title bar of an object whose colour attribute holds
/// `red` `green` `blue` (0-255) in the editors: 60 % of it over mid grey.
Colour titleBarColour(int red, int green, int blue);

class ProgramWindowTest : public ::testing::Test {
protected:
    /// Starts the program and waits until its window is drawn; the
    /// viewport and the screen's size found. The tree's icons are copied
    /// from the staged resources when `withIcons`.
    void startProgram(bool withIcons = false);
    /// The text after `tag` of the last log line holding it.
    std::string logged(const std::string& tag) const { return lastLogged(program, tag); }
    /// A menu bar command by its keys, handled (it shows no dialog).
    void chooseMenu(char menu, char item);
    /// `count` joints from Create > Joint, each at top level; true when the
    /// scene then holds exactly that many.
    bool createJointsFromTheMenu(int count);
    /// The title-bar colour (titleBarColour) of the first object of `type`.
    Colour titleBarOf(const std::string& type);
    /// The pixels of an editor's title bar in `bar` within `area`, once at
    /// least `pixels` of them are on the screen and it is drawn.
    ColourPixels titleBarShown(const Colour& bar, const wxRect& area, int pixels = 1000);
    /// A pane shown by the menu command `menu`/`item` (the keyboard first
    /// taken by a click at `clickFirst`): where the screen changed once the
    /// program drew it; `before` and `shown` are the pictures compared.
    wxRect showPane(char menu, char item, const wxPoint& clickFirst, wxImage& before, wxImage& shown);
    /// The Window menu's items in order, "*" ending a checked (shown) one.
    std::vector<std::string> windowMenu();
    /// A point of the viewport that no floating pane covers (its top-left
    /// corner when all of it is covered).
    wxPoint uncoveredViewportPoint() const;
    /// The Window menu opened from the keyboard (the keyboard first taken by
    /// a click into the viewport where no floating pane covers it) and its
    /// item `index` (the separators not counted) chosen with Down and Return;
    /// `afterClick`, when given, runs between the click (which clears the
    /// selection) and the menu.
    void chooseWindowItem(int index, const std::function<void()>& afterClick = {});
    /// Waits until the window titled `title` (a dialog the last command
    /// opens) is on the screen, as a user waits to see it before typing
    /// (its title alone is set before the server maps it), and what is
    /// typed goes to it.
    ::testing::AssertionResult dialogTakesTheKeys(const std::string& title);
    /// The file dialog titled `title` that the last command opens: once it
    /// takes the keys, the pointer on it away from its name field's
    /// completions and `path` typed into that field (the screen saved
    /// as `shot` + "-typed" when given) and Return pressed. Success once the
    /// dialog has gone and the program handled what followed; else the step
    /// that failed (with the screen saved as `shot` + "-stayed").
    ::testing::AssertionResult answerFileDialog(const std::string& title, const std::string& path,
                                                const std::string& shot = {});
    /// File > Open from the menu bar, the scene at `path` typed into the
    /// file dialog; returns once the dialog is gone and the program idle
    /// (the keyboard first given to the main window by a click at `first`).
    void openFromFileMenu(const wxPoint& first, const std::string& path);
    /// The log's error lines from line `from` on.
    std::string errorsSince(int from) const;
    /// In the Attributes pane of the selected object of `type`: section
    /// `section` (0 the first, the sections above it closed) opened, `text`
    /// typed into its row `row` and entered.
    void typeIntoAttributesRow(const std::string& type, int section, int row, const std::string& text);
    /// A point of the Attributes pane, right of the viewport, away from its
    /// rows: a click there takes the keyboard from any editor page.
    wxPoint attributesPanePoint() const { return wxPoint(viewport.GetRight() + 100, viewport.y + 400); }
    /// Animate > Play with a handler that logs "TICK <n>" at every time
    /// change (kCountTicks); true once the scene's time moved ten times.
    bool startPlaying();
    /// Whether the scene's time moves on by `ticks` from now.
    bool playsOn(int ticks = 5);
    /// The screen once the part above the Timeline rests: the program
    /// answered between two pictures that differ by a text cursor at most
    /// there (the playing Timeline and Curves panes change on).
    wxImage restingAboveTheTimeline();

    ProgramRun program{currentTestName(), KALVORA_STAGE_DIR};
    RemoteSnippets remote{program};
    wxRect screenRect;
    wxRect viewport;
};

} // namespace kalvora::test
