// The log view window: levels shown and hidden, clearing, reloading the
// log file, the type column, and the rows' colours from the colour scheme
// (pixels, in the program's own scheme).
#include "plugins/logsight/LogViewWindow.h"
#include "plugins/logsight/tests/LogsightFixture.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/list/KQListControl.h"
#include "widgets/shell/KQToolBar.h"
#include "widgets/GUIServices.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/ScreenCapture.h"
#include "widgets/views/KQScrollPanel.h"

#include <wx/image.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <filesystem>

namespace LogViewWindowTest {

using namespace logsight;

// Checks the log view window by feeding it messages, working its tools and reading back the list's
// rows, its scroll bar and the pixels on the screen. The fixture puts the window in the shown
// frame, and the tests compare rows written as type and text. Tool clicks are sent as events
// straight to the window, while one test uses a real mouse click. The drawing tests capture the
// screen, so they repaint and let events settle first. They also save pictures of the frame for a
// person to look at.
class LogViewWindowTest : public logsight::testing::LogsightFixture {
protected:
    // The base SetUp comes first because it makes and shows the frame that becomes the window's
    // parent. Nothing here deletes the window: it goes with the frame in TearDown.
    void SetUp() override
    {
        LogsightFixture::SetUp();
        window = new LogViewWindow;
        ASSERT_TRUE(window->Create(frame, 52));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window, 1, wxEXPAND);
        frame->SetSizer(sizer);
        // The frame is already on screen, so a new sizer alone moves nothing until the next
        // resize; this gives the window its size now.
        frame->Layout();
    }
    /// The list's rows as "<type>|<text>".
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        wxUtils::KQListControl& list = window->getList();
        // One entry per row, not per message: a second line has an empty type and comes out as
        // "|w2".
        for (int i = 0; i < list.getItemCount(); ++i)
            out.push_back((list.getItemTextByIndex(i, 0) + "|" + list.getItemTextByIndex(i, 1)).utf8_string());
        return out;
    }
    /// One message of each level, the Warn one of two lines.
    void addOneOfEach()
    {
        window->addMessage(LevelInfo, "i");
        window->addMessage(LevelWarn, "w1\nw2");
        window->addMessage(LevelError, "e");
        window->addMessage(LevelDebug, "d");
        window->addMessage(LevelStdOut, "s");
    }
    /// Clicks the tool `id` as the tool bar reports a click.
    void clickTool(int id)
    {
        // ProcessEvent runs the handlers before it returns, so a test can check the result
        // straight after the call without an event loop.
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetEventObject(&window->getToolBar());
        window->GetEventHandler()->ProcessEvent(click);
    }

    LogViewWindow* window = nullptr;
};

TEST_F(LogViewWindowTest, RowsShowTheLevelOnTheFirstLineOfAMessageOnly)
{
    addOneOfEach();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Info|i", "Warning|w1", "|w2", "ERROR|e", "Debug|d", "StdOut|s"}));
    // The tab does not reach the list as a character: "a\tb" is expected with two spaces in its
    // place.
    window->addMessage(LevelInfo, "a\tb");
    EXPECT_EQ(rows().back(), "Info|a  b");
}

// A row measures and draws its whole text: a line of megabytes took the
// program's memory and never returned. It is cut to what a row can show;
// lines of a message around it stay as they are.
TEST_F(LogViewWindowTest, AHugeLineIsShownCutAndDrawn)
{
    const std::size_t length = 5'000'000;
    // Three lines here and one below make the four rows expected, with the huge one between two
    // short ones.
    window->addMessage(LevelWarn, "before\n" + wxString(length, 'x') + "\nafter");
    // Exactly at the limit, so this line must come through without the cut's note.
    window->addMessage(LevelInfo, wxString(MaxShownLineLength, 'y'));
    // Refresh only marks the frame for painting; Update paints at once, so the cut row is really
    // drawn within the test.
    frame->Refresh();
    frame->Update();
    const std::vector<std::string> shown = rows();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "Warning|before");
    // The note gives the number of characters left out, so that number and MaxShownLineLength add
    // up to 5,000,000.
    const std::string cut = "|" + std::string(MaxShownLineLength, 'x') + " \u2026 (" +
                            std::to_string(length - MaxShownLineLength) + " more characters in the log file)";
    EXPECT_EQ(shown[1], cut);
    EXPECT_EQ(shown[2], "|after");
    EXPECT_EQ(shown[3], "Info|" + std::string(MaxShownLineLength, 'y')) << "a line that fits is kept whole";

    LogMessages read;
    // A line read from a file is cut in the same way as one added directly; only the lengths are
    // compared.
    ASSERT_TRUE(appendLogFileLine("20260101120000 (Info): " + wxString(length, 'z'), read));
    EXPECT_EQ(read.back().text.length(), shownLogLine(wxString(length, 'z')).length()) << "lines read back alike";
}

TEST_F(LogViewWindowTest, HidingAndShowingLevelsKeepsEveryMessageInOrder)
{
    addOneOfEach();
    // Relies on the tools' ids running in the same order as the levels, without gaps. All levels
    // start shown, so one click on each hides it.
    for (int level = 0; level < LevelCount; ++level)
        clickTool(LogViewWindow::ShowInfoId + level);
    EXPECT_TRUE(rows().empty());
    for (int level = 0; level < LevelCount; ++level) {
        EXPECT_FALSE(window->isLevelShown(level));
        EXPECT_FALSE(window->getToolBar().isChecked(LogViewWindow::ShowInfoId + level));
    }
    // Set directly this time, not by clicks. The rows must come back from the stored messages, as
    // nothing is added again.
    for (int level = 0; level < LevelCount; ++level)
        window->setLevelShown(level, true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Info|i", "Warning|w1", "|w2", "ERROR|e", "Debug|d", "StdOut|s"}));

    window->setLevelShown(LevelWarn, false);
    EXPECT_FALSE(window->getToolBar().isChecked(LogViewWindow::ShowWarningsId));
    // Added while its level is hidden: it must be stored without a row, and appear once warnings
    // are shown again.
    window->addMessage(LevelWarn, "later");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Info|i", "ERROR|e", "Debug|d", "StdOut|s"}));
    window->setLevelShown(LevelWarn, true);
    EXPECT_EQ(rows().back(), "Warning|later");
    // Messages are stored one per line: addOneOfEach gives six, as "w1\nw2" counts twice, and
    // "later" makes seven.
    EXPECT_EQ(window->getMessages().size(), 7u);
    // Every level is shown at this point, so false can only mean that a number outside the levels
    // is accepted and answered with no.
    EXPECT_FALSE(window->isLevelShown(7));
}

TEST_F(LogViewWindowTest, ClearEmptiesAndTypeColumnFollowsItsButton)
{
    addOneOfEach();
    clickTool(LogViewWindow::ClearId);
    EXPECT_TRUE(rows().empty());
    // The stored messages go as well as the rows; otherwise showing a level again would bring them
    // back.
    EXPECT_TRUE(window->getMessages().empty());

    EXPECT_TRUE(window->isTypeColumnShown());
    EXPECT_TRUE(window->getToolBar().isChecked(LogViewWindow::ShowTypesId));
    clickTool(LogViewWindow::ShowTypesId);
    EXPECT_FALSE(window->isTypeColumnShown());
    EXPECT_FALSE(window->getToolBar().isChecked(LogViewWindow::ShowTypesId));
    window->showTypeColumn(true);
    EXPECT_TRUE(window->isTypeColumnShown());
}

TEST_F(LogViewWindowTest, ReloadReadsTheLogFileUnlessLoggingIsOffOrTheFileIsMissing)
{
    // Goes to the log file only, as no plug-in passes logged lines to this window. The next
    // message is the reverse: in the window, not in the file.
    logger().log(KQutils::BasicLogger::Warn, L"from the file\nsecond");
    window->addMessage(LevelInfo, "kept");

    // With logging off, a reload must leave the present rows alone instead of emptying the list.
    logger().enableLogging(0);
    clickTool(LogViewWindow::ReloadId);
    EXPECT_EQ(rows(), std::vector<std::string>{"Info|kept"});

    // Logging is on again, so the missing file is the only reason left for the reload to change
    // nothing.
    logger().enableLogging(VEK::Logger::LogToFile | VEK::Logger::RaiseEvents);
    logger().setFilename((folder / "missing_log.txt").wstring());
    clickTool(LogViewWindow::ReloadId);
    EXPECT_EQ(rows(), std::vector<std::string>{"Info|kept"});

    logger().setFilename(logFile.wstring());
    // A successful reload replaces the rows: "kept" is gone, and the file's message returns as two
    // rows with the type on the first.
    clickTool(LogViewWindow::ReloadId);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Warning|from the file", "|second"}));
}

/// How many pixels of `image` inside `band` lie within `tolerance` of `colour` in every channel.
int pixelsNear(const wxImage& image, const wxRect& band, const wxColour& colour, int tolerance = 24)
{
    int count = 0;
    // The band is clipped to the image, so no pixel outside it is read. GetBottom is the last row
    // inside the band, hence the + 1: y 0 and height 10 give rows 0 to 9.
    for (int y = std::max(band.y, 0); y < std::min(band.GetBottom() + 1, image.GetHeight()); ++y)
        for (int x = std::max(band.x, 0); x < std::min(band.GetRight() + 1, image.GetWidth()); ++x)
            count += std::abs(image.GetRed(x, y) - colour.Red()) <= tolerance &&
                     std::abs(image.GetGreen(x, y) - colour.Green()) <= tolerance &&
                     std::abs(image.GetBlue(x, y) - colour.Blue()) <= tolerance;
    return count;
}

TEST_F(LogViewWindowTest, RowsTakeTheSchemeColoursAndFollowAChange)
{
    // Row i has level LevelWarn + i, and items[i] below must name the colour of that same level.
    // The long run of wide letters gives enough pixels to count.
    for (int i = 0; i < 4; ++i)
        window->addMessage(LevelWarn + i, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    const wxString items[] = {VEK::HIGHLIGHT_WARNING_TEXT, VEK::HIGHLIGHT_ERROR_TEXT, VEK::HIGHLIGHT_DEBUG_TEXT,
                              VEK::HIGHLIGHT_STANDARD_OUT_TEXT};
    wxUtils::KQListControl& list = window->getList();
    // In screen coordinates, because the capture is of the whole screen. Row 2 starts two item
    // heights below the panel's top, which holds only while the list is not scrolled.
    const auto rowBand = [&list](int row) {
        const wxRect panel = list.getScrollablePanel()->GetScreenRect();
        return wxRect(panel.x, panel.y + row * list.getItemHeight(), panel.width, list.getItemHeight());
    };
    // An ASSERT in here leaves only the lambda, not the test.
    const auto check = [&](const char* when) {
        frame->Refresh();
        frame->Update();
        // The condition never holds, so this waits as long as settleUntil allows and lets pending
        // painting finish before the capture.
        wxUtils::test::settleUntil([] { return false; });
        const wxImage screen = wxUtils::test::captureXScreen();
        ASSERT_TRUE(screen.IsOk());
        // The list's background, where no row reaches.
        const wxRect last = rowBand(3);
        // Below the fourth row and just inside the right edge; the panel must be taller than four
        // rows for this to hit bare background.
        const wxPoint empty(last.GetRight() - 4, last.GetBottom() + 20);
        const wxColour background(screen.GetRed(empty.x, empty.y), screen.GetGreen(empty.x, empty.y),
                                  screen.GetBlue(empty.x, empty.y));
        for (int row = 0; row < 4; ++row) {
            // Asked for on each call, so the second check expects the changed colours.
            const wxColour want = colours->getActiveDisplayItemColour(VEK::APPLICATION_GROUP, items[row]);
            // Text drawn in the colour: some pixels of the row, not its whole background.
            const int drawn = pixelsNear(screen, rowBand(row), want);
            EXPECT_GT(drawn, 20) << when << " row " << row << " " << want.GetAsString();
            // An upper bound too: a band of 800 by 20 has 16,000 pixels, so 8,000 or more in this
            // colour would mean a filled row, not text.
            EXPECT_LT(drawn, rowBand(row).width * rowBand(row).height / 2) << when << " row " << row;
            // Readable on the list's background.
            EXPECT_GT(std::abs(wxUtils::GUIServices::getLuminescence(want) -
                               wxUtils::GUIServices::getLuminescence(background)),
                      0.4f)
                << when << " row " << row << " " << want.GetAsString() << " on " << background.GetAsString();
        }
        // GetSubImage needs a rectangle inside the image, and the frame may reach past the screen.
        const wxRect shown = frame->GetScreenRect().Intersect(wxRect(screen.GetSize()));
        screen.GetSubImage(shown).SaveFile(wxString(KALVORA_SCREENSHOT_DIR) + "/logview-colours-" + when + ".png",
                                           wxBITMAP_TYPE_PNG);
    };
    std::filesystem::create_directories(KALVORA_SCREENSHOT_DIR);
    // Without the image handlers the pictures could not be saved as PNG.
    wxInitAllImageHandlers();
    check("standard");

    const wxColour changed[] = {wxColour(0, 200, 0), wxColour(0, 0, 255), wxColour(255, 0, 255), wxColour(0, 160, 160)};
    for (int i = 0; i < 4; ++i)
        colours->setActiveDisplayItemColour(VEK::APPLICATION_GROUP, items[i], changed[i]);
    // The messages are not added again: rows already in the list must take the new colours.
    wxUtils::GUIServices::getInstance()->changeColourScheme(frame);
    check("changed");
}

TEST_F(LogViewWindowTest, ManyRowsScrollToTheLastOneAndDrawIt)
{
    std::filesystem::create_directories(KALVORA_SCREENSHOT_DIR);
    wxInitAllImageHandlers();
    window->releaseHeldError(); // the user has looked at the list: nothing is held
    // Sixty lines of each of five levels. Errors are among them, and a held one would keep the
    // list from following its end.
    for (int i = 0; i < 300; ++i)
        window->addMessage(i % 5, wxString::Format("line %d of a long log", i));
    // Hiding and showing a level changes the rows twice; the list must still stand at its end
    // afterwards.
    window->setLevelShown(LevelInfo, false);
    window->setLevelShown(LevelInfo, true);
    frame->Refresh();
    frame->Update();
    wxUtils::test::settleUntil([] { return false; });
    const wxImage screen = wxUtils::test::captureXScreen();
    ASSERT_TRUE(screen.IsOk());
    const wxRect list = window->getList().getScrollablePanel()->GetScreenRect().Intersect(wxRect(screen.GetSize()));
    screen.GetSubImage(frame->GetScreenRect().Intersect(wxRect(screen.GetSize())))
        .SaveFile(wxString(KALVORA_SCREENSHOT_DIR) + "/logview-many-rows.png", wxBITMAP_TYPE_PNG);
    // Info rows are black text on the list's background.
    EXPECT_GT(pixelsNear(screen, list, *wxBLACK, 60), 100) << "rows drawn";
    // Scrolled to the end: the last row is in view.
    const wxUtils::KQScrollBar* bar = window->getList().getVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->getScrollPosition(), 0);
    // At the end, position and thumb together fill the range: with a range of 300 and a thumb of
    // 15, the position is 285.
    EXPECT_EQ(bar->getScrollPosition() + bar->getScrollThumbSize(), bar->getScrollRange());
}

// A start-up script's error, logged before the many lines of the rest of
// the start: it stays in view until the user clicks the list.
TEST_F(LogViewWindowTest, TheFirstErrorStaysInViewUntilTheUserLooks)
{
    for (int i = 0; i < 3; ++i)
        window->addMessage(LevelInfo, wxString::Format("starting %d", i));
    // The fourth message, so its index is 3, the value getHeldError must give below.
    window->addMessage(LevelError, "user.lua:3: '=' expected near 'end'");
    for (int i = 0; i < 300; ++i)
        window->addMessage(LevelInfo, wxString::Format("line %d after it", i));
    // A second error must not take the place of the one already held.
    window->addMessage(LevelError, "a second error");
    frame->Layout();
    wxUtils::test::settleUntil([] { return false; });
    EXPECT_EQ(window->getHeldError(), 3);
    window->addMessage(LevelInfo, "one more");
    wxUtils::test::settleUntil([] { return false; });
    const wxUtils::KQScrollBar* bar = window->getList().getVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    // If all rows fitted, the position would be 0 anyway and the checks below would prove nothing.
    ASSERT_GT(bar->getScrollRange(), bar->getScrollThumbSize()) << "more rows than fit";
    // Back up to the error's row, the fourth, instead of the end.
    EXPECT_LT(bar->getScrollPosition(), bar->getScrollRange() / 50) << "the error's row in view";
    // There are 306 rows by now, so the fiftieth allowed above is about six rows from the top;
    // this confirms the list is not at its end.
    EXPECT_LT(bar->getScrollPosition() + bar->getScrollThumbSize(), bar->getScrollRange());

    // A click in the list: from then on the list follows its end again.
    frame->Raise();
    wxUtils::test::UserInput user;
    user.click(*window->getList().getScrollablePanel(), wxPoint(20, 10));
    // The click arrives through the event loop, so the release is waited for, not expected at
    // once.
    wxUtils::test::settleUntil([&] { return window->getHeldError() < 0; });
    EXPECT_EQ(window->getHeldError(), -1);
    window->addMessage(LevelInfo, "followed");
    // Once the user has looked, even a new error does not stop the list from following its end.
    window->addMessage(LevelError, "a later error");
    wxUtils::test::settleUntil([] { return false; });
    EXPECT_EQ(bar->getScrollPosition() + bar->getScrollThumbSize(), bar->getScrollRange());
}

} // namespace LogViewWindowTest
