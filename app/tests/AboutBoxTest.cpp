// The about box: its lines by build kind, no box without its picture, the
// text starting again from below once the last line has left the band, and
// the box shown for real: the text stays inside its band and Escape, typed
// through the X server, closes it.
#include "app/AboutBox.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace about_box_test {

using kalvora::AboutBox;
using kalvora::AboutFacts;

AboutFacts facts(bool developmentBuild, const wxString& resourcesDir = KALVORA_APP_RESOURCES_DIR)
{
    // The resourcesDir default is the folder with the real picture, so a test passes its own
    // folder only to take the picture away.
    AboutFacts made;
    made.productName = "Kalvora";
    made.version = "3.0";
    made.resourcesDir = resourcesDir;
    made.developmentBuild = developmentBuild;
    return made;
}

std::vector<wxString> texts(const std::vector<AboutBox::Line>& lines)
{
    // Keeps the order and count, so an index into the texts is also an index into the lines.
    std::vector<wxString> out;
    for (const AboutBox::Line& line : lines)
        out.push_back(line.text);
    return out;
}

TEST(AboutBoxTest, ProductDetailsOnlyInAReleaseBuild)
{
    struct Case {
        bool developmentBuild;
        // The index of the "Product Details" line, counted from 0 at the product name.
        int detailsAt; // -1: none
        // The text expected ten lines below "Product Details", so at index 14 in the release case.
        // The development case never reads it.
        const char* creditsHeadingAfter;
    };
    for (const Case& entry : {Case{true, -1, ""}, Case{false, 4, "Build Stamp Version: -1"}}) {
        const std::vector<AboutBox::Line> lines = AboutBox::makeLines(facts(entry.developmentBuild));
        const std::vector<wxString> text = texts(lines);
        EXPECT_EQ(lines.front(), (AboutBox::Line{"Kalvora 3.0", true}));
        EXPECT_EQ(text[1], "Made by the Kalvora project");
        EXPECT_TRUE(text[2].EndsWith(" "));
        const auto details = std::find(text.begin(), text.end(), "Product Details");
        if (entry.detailsAt < 0) {
            // With find() at the end, no line at all has this exact text.
            EXPECT_EQ(details, text.end());
            // The credits follow the release line after one empty line.
            EXPECT_EQ(text[3], "");
            EXPECT_EQ(lines[4], (AboutBox::Line{"Programming", true}));
        } else {
            // An ASSERT, because the offsets below count from this index: with 4, the revision is
            // at 5, the build stamp at 14 and "Programming" at 17.
            ASSERT_EQ(details - text.begin(), entry.detailsAt);
            EXPECT_TRUE(lines[entry.detailsAt].heading);
            EXPECT_EQ(text[entry.detailsAt + 1], "Software Revision: -1");
            EXPECT_EQ(text[entry.detailsAt + 10], entry.creditsHeadingAfter);
            EXPECT_EQ(text[entry.detailsAt + 13], "Programming");
        }
        // Six credit sections of 1, 1, 1, 1, 3 and 2 names, then two contact headings.
        EXPECT_TRUE(lines.back().heading);
        EXPECT_TRUE(lines[lines.size() - 2].heading);
        // Only whole lines match, so "Made by the Kalvora project" at index 1 is not counted.
        const long projectLines = std::count(text.begin(), text.end(), "The Kalvora project");
        EXPECT_EQ(projectLines, 6);
    }
}

class AboutBoxWindowTest : public ::testing::Test {
protected:
    AboutBoxWindowTest()
    {
        // The frame is the parent of each box the tests create and stays shown until the fixture
        // is destroyed.
        frame = new wxFrame(nullptr, wxID_ANY, "about", wxPoint(0, 0), wxSize(300, 200));
        frame->Show();
        wxTheApp->SetTopWindow(frame);
    }
    ~AboutBoxWindowTest() override
    {
        // Destroy() only queues a top-level window for deletion, so the wait afterwards gives the
        // event loop time to do it.
        frame->Destroy();
        wxUtils::test::settleFor(50);
    }
    wxFrame* frame = nullptr;
};

TEST_F(AboutBoxWindowTest, NoPictureNoBox)
{
    // The process id keeps runs at the same time apart. The closing slash matters, as file names
    // are put straight after the folder.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() /
                                           ("kalvora-about-none-" + std::to_string(::getpid()) + "/");
    std::filesystem::create_directories(empty);
    AboutBox box(facts(true, wxString(empty.string())));
    // A missing picture must come back as false from Create(), so the caller can tell before
    // ShowModal().
    EXPECT_FALSE(box.Create(frame, wxID_ANY, "About..."));
    std::filesystem::remove_all(empty);
}

TEST_F(AboutBoxWindowTest, TheTextStartsAgainFromBelowAfterTheLastLineLeftTheBand)
{
    AboutBox box(facts(false));
    ASSERT_TRUE(box.Create(frame, wxID_ANY, "About..."));
    EXPECT_EQ(box.GetClientSize(), wxSize(582, 440)) << "the picture's size";
    const int last = static_cast<int>(box.getLines().size()) - 1;
    // GetBottom() is the last row inside the band, so a greater top means that no row of the line
    // shows yet.
    EXPECT_GT(box.lineTop(0), AboutBox::TextClip.GetBottom()) << "the text starts below the band";
    // One line height for each line, since last + 1 is the line count, plus 442. Each scroll()
    // adds 1 to the offset, and this is the largest value it reaches.
    const int restartAfter = AboutBox::LineHeight * (last + 1) + 442;
    for (int step = 0; step < restartAfter; ++step)
        box.scroll();
    EXPECT_EQ(box.getScrollOffset(), restartAfter);
    EXPECT_LT(box.lineTop(last) + AboutBox::LineHeight, AboutBox::TextClip.y) << "the last line has left the band";
    // One call more goes back to 0 instead of restartAfter + 1, so a full round takes restartAfter
    // + 1 calls.
    box.scroll();
    EXPECT_EQ(box.getScrollOffset(), 0);
    EXPECT_GT(box.lineTop(0), AboutBox::TextClip.GetBottom());
}

TEST_F(AboutBoxWindowTest, ShownTheTextStaysInItsBandAndEscapeClosesIt)
{
    AboutBox box(facts(true));
    ASSERT_TRUE(box.Create(frame, wxID_ANY, "About..."));
    // Half the first heading's way up the band, then shown for real.
    for (int step = 0; step < 120; ++step)
        box.scroll();
    // The same picture read separately, as the reference for the pixels on the screen.
    wxImage picture(KALVORA_APP_RESOURCES_DIR "kalvoraAbout.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(picture.IsOk());
    // Neither -1 passes the checks at the end, so a callback that never ran cannot look like a
    // success.
    int headingPixels = -1;
    int frameChanges = -1;
    bool escapeSent = false;
    // Queued before ShowModal(), which blocks: the modal loop then runs this while the box is up.
    wxTheApp->CallAfter([&] {
        wxUtils::test::settleFor(800);
        const wxImage screen = wxUtils::test::saveScreenshot("about-box");
        // Client and picture share their top-left corner, so picture pixel (x, y) is at origin +
        // (x, y) on the screen.
        const wxPoint origin = box.ClientToScreen(wxPoint(0, 0));
        headingPixels = 0;
        frameChanges = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x) {
                const wxColour shown = wxUtils::test::pixelAt(screen, origin.x + x, origin.y + y);
                const bool same = shown == wxUtils::test::pixelAt(picture, x, y);
                // Inside the band, a pixel counts as heading when red is 41 to 119 and equals
                // blue. Outside it, any difference from the picture counts as a change.
                if (AboutBox::TextClip.Contains(x, y))
                    headingPixels += std::abs(shown.Red() - 80) < 40 && shown.Red() == shown.Blue() ? 1 : 0;
                else
                    frameChanges += same ? 0 : 1;
            }
        // The box raised itself and took the keyboard when it showed.
        wxUIActionSimulator input;
        input.MouseMove(box.ClientToScreen(wxPoint(300, 60)));
        wxUtils::test::settleFor(50);
        // Set before the key goes out, so false after ShowModal() means the callback never got
        // this far.
        escapeSent = true;
        input.Char(WXK_ESCAPE);
        wxUtils::test::settleFor(100);
    });
    wxTimer giveUp;
    // Ends a box that Escape did not close, so the test cannot hang. wxID_ABORT differs from the
    // expected wxID_CANCEL, so giving up still fails.
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { box.EndModal(wxID_ABORT); });
    // Well beyond the 950 ms of fixed waits in the callback.
    giveUp.StartOnce(8000);
    const int result = box.ShowModal();
    EXPECT_TRUE(escapeSent);
    EXPECT_EQ(result, wxID_CANCEL) << "Escape closed the box";
    EXPECT_GT(headingPixels, 20) << "the text is drawn in its band";
    EXPECT_EQ(frameChanges, 0) << "nothing is drawn over the picture outside the band";
}

TEST_F(AboutBoxWindowTest, AClickOnTheBoxClosesIt)
{
    AboutBox box(facts(true));
    ASSERT_TRUE(box.Create(frame, wxID_ANY, "About..."));
    bool clicked = false;
    wxTheApp->CallAfter([&] {
        // Screen coordinates are of use only once the box is up, so the click waits for that
        // first.
        wxUtils::test::settleUntil([&] { return box.IsShownOnScreen(); });
        wxUtils::test::settleFor(300);
        wxUIActionSimulator input;
        // A point inside the 582 by 440 client area, near its lower left.
        input.MouseMove(box.ClientToScreen(wxPoint(100, 380)));
        wxUtils::test::settleFor(50);
        clicked = true;
        input.MouseClick();
        wxUtils::test::settleFor(100);
    });
    wxTimer giveUp;
    // The same way out as in the Escape test: a click without effect ends in wxID_ABORT.
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { box.EndModal(wxID_ABORT); });
    giveUp.StartOnce(8000);
    const int result = box.ShowModal();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(result, wxID_CANCEL) << "the click closed the box";
}

} // namespace about_box_test
