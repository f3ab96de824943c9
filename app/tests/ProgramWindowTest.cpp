/*
 * Drives the running program from outside, with keys and clicks sent through the X server and Lua
 * snippets sent through the remote, and judges the result from screen pictures and log lines.
 * Tests call startProgram() first, since the later steps use the viewport and screen rectangle it
 * fills in. An action is followed by a wait on the program's answer, and the next step starts from
 * that state. The free functions turn pictures into positions and colours, which the fixture's
 * methods then click on or compare. Helpers that return a value report failures with EXPECT and go
 * on, so their callers check what they get.
 */
#include "app/tests/ProgramWindowTest.h"
#include "app/tests/PlaybackScripts.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

namespace kalvora::test {

namespace fs = std::filesystem;

std::string currentTestName()
{
    // GoogleTest has a current test only while one runs. The fixture's program member calls this
    // as it is constructed, which already falls within that time.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

wxRect findCurveView(const wxImage& shown)
{
    // The slider's orange in the program's built-in scheme.
    constexpr Colour sliderOrange{240, 140, 40};
    // Columns are tried from the right edge until one holds more than 80 orange pixels. The bounds
    // are then taken from a strip of five columns ending there: a hit at x = 900 measures 896 to
    // 900.
    wxRect slider;
    for (int x = shown.GetWidth() - 1; x >= 0 && slider.IsEmpty(); --x)
        if (findColour(shown, sliderOrange, wxRect(x, 0, 1, shown.GetHeight()), 8).count > 80)
            slider = findColour(shown, sliderOrange, wxRect(std::max(0, x - 4), 0, 5, shown.GetHeight()), 8).bounds;
    // A default rectangle has height 0, so this also catches the scan that found no column.
    if (slider.height <= 80)
        return {};
    // The view's width is measured along this one row, halfway down the slider, by walking
    // outwards from the slider until a pixel is no longer a neutral grey of 50 to 100.
    const int row = slider.y + slider.height / 2;
    const auto viewGrey = [&](int x) {
        const int r = shown.GetRed(x, row), g = shown.GetGreen(x, row), b = shown.GetBlue(x, row);
        return r == g && g == b && r >= 50 && r <= 100;
    };
    int left = slider.x - 1;
    while (left > 0 && viewGrey(left - 1))
        --left;
    int right = slider.GetRight() + 1;
    while (right + 1 < shown.GetWidth() && viewGrey(right + 1))
        ++right;
    // Both ends belong to the view, hence the + 1: left 600 and right 999 give a width of 400.
    return wxRect(left, slider.y, right - left + 1, slider.height);
}

wxRect changedBounds(const wxImage& before, const wxImage& after)
{
    // Straight from both pictures' RGB bytes (the whole screen at every look
    // of a wait on a pane), one rectangle grown by the rows' first and last
    // changed pixels.
    const int width = std::min(before.GetWidth(), after.GetWidth());
    const int height = std::min(before.GetHeight(), after.GetHeight());
    // left starts past the last column so that the first changed pixel lowers it; top stays at -1
    // until a difference is found, which is how the end tells equal pictures apart.
    int left = width, top = -1, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        // Each picture's row offset uses its own width, three bytes a pixel, so pictures of
        // different sizes still line up over the part they share.
        const unsigned char* p = before.GetData() + static_cast<std::size_t>(y) * before.GetWidth() * 3;
        const unsigned char* q = after.GetData() + static_cast<std::size_t>(y) * after.GetWidth() * 3;
        for (int x = 0; x < width; ++x, p += 3, q += 3) {
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
                continue;
            if (top < 0)
                top = y;
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // The two-point rectangle includes both corners: a single changed pixel at (5, 7) gives a 1 by
    // 1 rectangle, not an empty one.
    return top < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

CurveViewRanges curveViewRanges(const ProgramRun& program, RemoteSnippets& remote)
{
    CurveViewRanges r;
    EXPECT_TRUE(remote("local s = app.scene():object('CurveEditorSettings')\n"
                       "app.log(string.format('RANGES %.5f %.5f %.5f %.5f',"
                       " s:attribute('HorizontalRangeStart'):get(), s:attribute('HorizontalRangeEnd'):get(),"
                       " s:attribute('VerticalRangeStart'):get(), s:attribute('VerticalRangeEnd'):get()))"));
    // The numbers come back rounded to five decimals. A field that cannot be read stays 0 and the
    // test goes on, marked as failed.
    EXPECT_EQ(std::sscanf(lastLogged(program, "RANGES ").c_str(), "%lf %lf %lf %lf", &r.hs, &r.he, &r.vs, &r.ve), 4);
    return r;
}

ColourPixels curveKeyAround(const wxImage& image, const wxPoint& at)
{
    // The key points' near-black of the built-in scheme.
    constexpr Colour keyPoint{20, 20, 20};
    // Four pixels each way plus the centre make the 9 by 9 square.
    return findColour(image, keyPoint, wxRect(at - wxPoint(4, 4), wxSize(9, 9)), 6);
}

int attributesSectionHeadingY(const wxRect& title, int index)
{
    // A closed section's heading lies this many pixels below the one above.
    constexpr int headingPitch = 22;
    // With the title's last row at 100, section 2 has its heading at 100 + 14 + 44 = 158, and
    // attributesFirstRowY() then gives 174.
    return title.GetBottom() + 14 + index * headingPitch;
}

Colour titleBarColour(int red, int green, int blue)
{
    // Each channel is cut down to a whole number: 255 gives 51.2 + 153 = 204, and 0 gives 51.
    return {int(128 * 0.4f + red * 0.6f), int(128 * 0.4f + green * 0.6f), int(128 * 0.4f + blue * 0.6f)};
}

void ProgramWindowTest::startProgram(bool withIcons)
{
    if (withIcons) {
        const fs::path icons = fs::path(KALVORA_STAGE_DIR) / "resources" / "Images";
        fs::create_directories(program.root() / "resources" / "Images");
        fs::copy(icons, program.root() / "resources" / "Images",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // The script has to be in place before the start, as the "REMOTE: up" line is waited for right
    // after it. A failed ASSERT leaves only this function; the calling test runs on unless it
    // checks HasFatalFailure().
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("REMOTE: up"));
    const wxImage screen = windowShown(program);
    screenRect = wxRect(0, 0, screen.GetWidth(), screen.GetHeight());
    viewport = findViewport(screen);
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
    sendMove(viewport.GetTopLeft() + wxPoint(10, 10));
    ASSERT_TRUE(sync(program));
}

void ProgramWindowTest::chooseMenu(char menu, char item)
{
    // This returns once the menu has closed, which says nothing yet about the command; the sync()
    // below waits for that.
    EXPECT_TRUE(chooseFromMenuBar(program, menu, item)) << "no menu opened with Alt+" << menu;
    EXPECT_TRUE(sync(program)) << "the program did not answer after the menu command";
}

bool ProgramWindowTest::startPlaying()
{
    // The tick handler goes in before Play, because playsOn() sees progress only through the ticks
    // it logs.
    if (!remote(kCountTicks))
        return false;
    chooseMenu('a', 'p');
    return playsOn(10);
}

bool ProgramWindowTest::playsOn(int ticks)
{
    // Counted from the latest tick, so earlier playing does not matter: from 37, five more ticks
    // means waiting for 42.
    const int from = lastTick(program);
    return waitUntil([&] { return lastTick(program) >= from + ticks; }, 60);
}

wxImage ProgramWindowTest::restingAboveTheTimeline()
{
    const wxRect above(0, 0, screenRect.width, viewport.GetBottom());
    wxImage last = screenImage();
    wxImage now = last;
    waitUntil([&] {
        sync(program);
        now = screenImage();
        // last moves on with every look, so only neighbouring pictures are compared. After 60
        // seconds without rest the newest picture is returned all the same.
        const bool rests = changedPixels(last, now, above) < 60;
        last = now;
        return rests;
    }, 60);
    return now;
}

bool ProgramWindowTest::createJointsFromTheMenu(int count)
{
    for (int i = 0; i < count; ++i)
        chooseMenu('c', 'j');
    // All joints of the scene are counted, not just the new ones, so the result is true only if
    // the scene held none before.
    if (!remote("local js = app.scene():objectsByType('Joint')\n"
                "for _, j in ipairs(js) do j:unparent() end\n"
                "app.log('JOINTS ' .. #js)"))
        return false;
    return logged("JOINTS ") == std::to_string(count);
}

Colour ProgramWindowTest::titleBarOf(const std::string& type)
{
    // Lua counts from 1, so [1] is the first object. Channels are scaled and floored: 0.5 becomes
    // 127, which titleBarColour() turns into 127 as well.
    EXPECT_TRUE(remote("local c = app.scene():objectsByType('" + type + "')[1]:attribute('Colour')\n"
                       "app.log('COLOUR ' .. math.floor(c:attribute('Red'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Green'):get() * 255) .. ' ' .."
                       " math.floor(c:attribute('Blue'):get() * 255))"));
    int red = 0, green = 0, blue = 0;
    EXPECT_EQ(std::sscanf(logged("COLOUR ").c_str(), "%d %d %d", &red, &green, &blue), 3) << logged("COLOUR ");
    return titleBarColour(red, green, blue);
}

ColourPixels ProgramWindowTest::titleBarShown(const Colour& bar, const wxRect& area, int pixels)
{
    // This picture may catch the bar half drawn, so it only ends the wait, and the pixels are
    // counted in a fresh one. If the bar never shows, the count stays low, which the caller has to
    // check.
    screenWhen([&](const wxImage& screen) { return findColour(screen, bar, area, 2).count > pixels; });
    return findColour(drawnScreen(program), bar, area, 2);
}

std::vector<std::string> ProgramWindowTest::windowMenu()
{
    EXPECT_TRUE(remote("app.logMenu('Window')"));
    std::vector<std::string> items;
    // Empty fields are dropped: "A*||B" gives "A*" and "B".
    std::istringstream in(logged("MENU Window "));
    for (std::string item; std::getline(in, item, '|');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

wxPoint ProgramWindowTest::uncoveredViewportPoint() const
{
    // The windows are listed once, and a grid of points 20 pixels apart is tested against that
    // list, row by row from the top.
    const std::vector<TopLevelWindow> windows = topLevelWindows();
    constexpr int step = 20;
    for (int y = viewport.y + 10; y < viewport.GetBottom(); y += step)
        for (int x = viewport.x + 10; x < viewport.GetRight(); x += step) {
            const TopLevelWindow* top = topLevelWindowAt(windows, wxPoint(x, y));
            if (top && top->title.rfind("Kalvora", 0) == 0)
                return {x, y};
        }
    return viewport.GetTopLeft() + wxPoint(10, 10);
}

void ProgramWindowTest::chooseWindowItem(int index, const std::function<void()>& afterClick)
{
    EXPECT_TRUE(clickAndSync(program, uncoveredViewportPoint()));
    if (afterClick)
        afterClick();
    // Counted before the keys are sent, so pop-ups already mapped are not mistaken for the Window
    // menu, and its closing means a return to this number.
    const int menus = popupCount();
    sendKey('w', wxMOD_ALT);
    ASSERT_TRUE(waitForPopup(menus)) << "no Window menu";
    // The opened menu is taken to start on its first item: index 0 needs no Down, index 2 needs
    // two.
    for (int i = 0; i < index; ++i)
        sendKey(WXK_DOWN);
    sendKey(WXK_RETURN);
    EXPECT_TRUE(waitForPopupsClosed(menus));
    EXPECT_TRUE(sync(program));
}

::testing::AssertionResult ProgramWindowTest::dialogTakesTheKeys(const std::string& title)
{
    // A loaded machine can take many seconds to build a file dialog.
    std::optional<TopLevelWindow> dialog;
    if (!waitUntil([&] { return (dialog = shownTopLevelWindow(title)).has_value(); }, 90))
        return ::testing::AssertionFailure() << "no \"" << title << "\" window on the screen";
    // The keys go to the window holding the focus or, where none holds it,
    // to the one under the pointer; the toolkit hands those of the window a
    // dialog belongs to on to the dialog.
    const auto keysReachIt = [&] {
        const unsigned long keys = keyboardTopLevelWindow();
        return keys != 0 && (keys == dialog->id || keys == dialog->owner);
    };
    if (!waitUntil(keysReachIt))
        return ::testing::AssertionFailure() << "the \"" << title << "\" window does not get what is typed";
    // Its contents drawn: the name field ready for the keys.
    stillScreen();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramWindowTest::answerFileDialog(const std::string& title, const std::string& path,
                                                               const std::string& shot)
{
    if (auto shown = dialogTakesTheKeys(title); !shown)
        return shown;
    // The pointer rests on the dialog's top-left corner, clear of the list
    // of completions its name field pops up below itself: hovering there
    // picks a completion for Return.
    sendMove(shownTopLevelWindow(title).value_or(TopLevelWindow{}).bounds.GetTopLeft() + wxPoint(16, 16));
    sendText(path);
    if (!shot.empty()) {
        stillScreen();
        saveScreenshot(shot + "-typed");
    }
    sendKey(WXK_RETURN);
    if (!waitUntil([&] { return !shownTopLevelWindow(title); }, 60)) {
        if (!shot.empty())
            saveScreenshot(shot + "-stayed");
        return ::testing::AssertionFailure() << "the \"" << title << "\" dialog stayed after Return";
    }
    // The window's going does not mean its work is done; what the program does with the path is
    // handled before this returns.
    if (!sync(program))
        return ::testing::AssertionFailure() << "the program did not answer after the \"" << title << "\" dialog";
    return ::testing::AssertionSuccess();
}

void ProgramWindowTest::openFromFileMenu(const wxPoint& first, const std::string& path)
{
    EXPECT_TRUE(clickAndSync(program, first));
    // chooseMenu() would also sync() here, but this command opens a dialog, so answerFileDialog()
    // does the waiting.
    ASSERT_TRUE(chooseFromMenuBar(program, 'f', 'o'));
    ASSERT_TRUE(answerFileDialog("Open", path)) << program.logTail();
}

std::string ProgramWindowTest::errorsSince(int from) const
{
    std::string errors;
    const std::vector<std::string> lines = program.logLines();
    // A line holding both texts is added once, and a start at or past the log's end gives an empty
    // string.
    for (std::size_t i = static_cast<std::size_t>(from); i < lines.size(); ++i)
        if (lines[i].find("(ERR)") != std::string::npos || lines[i].find("invalid object") != std::string::npos)
            errors += lines[i] + "\n";
    return errors;
}

void ProgramWindowTest::typeIntoAttributesRow(const std::string& type, int section, int row, const std::string& text)
{
    const ColourPixels title = titleBarShown(titleBarOf(type), screenRect);
    ASSERT_GT(title.count, 1000) << "no title bar in the colour of a " << type;
    const int heading = attributesSectionHeadingY(title.bounds, section);
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, heading))); // opens the section
    // Clicking the first row selects it, and its highlighted band gives the row pitch from which
    // the centre of the wanted row is worked out below.
    ASSERT_TRUE(clickAndSync(program, wxPoint(title.bounds.x + 30, attributesFirstRowY(heading))));
    const RowBand rows = selectedBand(drawnScreen(program), title.bounds.x + 3, heading + 6);
    ASSERT_GT(rows.pitch(), 10) << "no selected row";
    // Four fifths across the pane hits the row's value: a pane at x = 1000, 300 wide, is clicked
    // at 1240. Typing waits until the box is mapped, or the keys would go elsewhere.
    ASSERT_TRUE(clickOpeningAWindow(program, wxPoint(title.bounds.x + title.bounds.width * 4 / 5, rows.centreOf(row))))
        << "no box to type into";
    ASSERT_TRUE(typeAndSync(program, text));
    ASSERT_TRUE(keyAndSync(program, WXK_RETURN));
}

wxRect ProgramWindowTest::showPane(char menu, char item, const wxPoint& clickFirst, wxImage& before, wxImage& shown)
{
    EXPECT_TRUE(clickAndSync(program, clickFirst));
    // Taken after the click, so that whatever the click itself changes, such as the selection, is
    // not counted as part of the pane.
    before = drawnScreen(program);
    chooseMenu(menu, item);
    screenWhen([&](const wxImage& screen) { return !changedBounds(before, screen).IsEmpty(); });
    shown = drawnScreen(program);
    return changedBounds(before, shown);
}

} // namespace kalvora::test
