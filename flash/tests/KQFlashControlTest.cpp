// The Flash control on a system without a Flash player: the movie's size
// is read, playing fails as "not installed", calls to the movie answer
// false, and the check for a player shows one message.
#include "flash/KQFlashControl.h"
#include "flash/KQFlashEvent.h"
#include "flash/tests/SwfTestFiles.h"
#include "framework/tests/FrameworkFixture.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/frame.h>
#include <wx/variant.h>

namespace KQFlashControlTest {

using namespace wxUtils;

// The expected log text, prefix included. The message box test below expects the same error
// sentence in another layout.
constexpr const char* kNotInstalled =
    " (ERR): This application requires the Adobe Flash 9 (or higher) ActiveX components to be installed - "
    "Failed to create instance of IShockwaveFlash. (Flash not installed?) [0x80040154]";

// Takes the place of real message boxes: it records the request and answers at once, so no test
// waits for a user.
class CountingSink : public MessageBoxSink {
public:
    int show(const MessageBoxRequest& request) override
    {
        requests.push_back(request);
        return wxOK;
    }
    // Kept in the order shown; the size tells how many boxes were asked for.
    std::vector<MessageBoxRequest> requests;
};

// Gives each test a new frame with a Flash control and a valid movie file of 550 x 400 pixels
// (11000 / 20 by 8000 / 20 twips).
class KQFlashControlTest : public VEK::testing::FrameworkTest {
protected:
    void SetUp() override
    {
        // The base's set-up comes first and its tear-down last, enclosing the creation of the
        // frame and the call that destroys it.
        FrameworkTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "flash");
        // The frame is the parent and deletes the control with itself, so TearDown destroys just
        // the frame.
        control = new KQFlashControl(frame, false);
        movie = wxString((folder / "movie.swf").wstring());
        swf_test::writeBytes(folder / "movie.swf", swf_test::swfFile("FWS", swf_test::rectBytes(15, 0, 11000, 0, 8000)));
    }
    void TearDown() override
    {
        frame->Destroy();
        FrameworkTest::TearDown();
    }

    wxFrame* frame = nullptr;
    KQFlashControl* control = nullptr;
    wxString movie;
};

// Two failing calls must leave two log lines: the failure is reported again on each attempt, not
// remembered and silenced.
TEST_F(KQFlashControlTest, PlayingLogsThatFlashIsNotInstalledEveryTime)
{
    EXPECT_EQ(control->GetName(), "KQFlashControl");
    // The best size before a movie has been read.
    EXPECT_EQ(control->GetBestSize(), wxSize(256, 256));
    EXPECT_FALSE(control->playSWF(movie));
    EXPECT_FALSE(control->playSWF(movie));
    EXPECT_EQ(count(kNotInstalled), 2);
    // After the failed start the state queries and the variable setter answer false instead of
    // failing harder.
    EXPECT_FALSE(control->isLoaded());
    EXPECT_FALSE(control->isPlaying());
    EXPECT_FALSE(control->hasFrameLoaded(0));
    EXPECT_FALSE(control->setVariable("score", "3"));
    // The movie's frame is the control's best size; a given size wins.
    EXPECT_EQ(control->GetBestSize(), wxSize(550, 400));
    // Playing fails here too, yet the size is taken over: sizing does not depend on a player.
    EXPECT_FALSE(control->playSWF(movie, wxSize(320, 200)));
    EXPECT_EQ(control->GetBestSize(), wxSize(320, 200));
}

// The file is checked first: a missing file and a bad header have their own messages, and the
// player is not tried.
TEST_F(KQFlashControlTest, FilesThatAreNoMovieAreReportedBeforeThePlayer)
{
    EXPECT_FALSE(control->playSWF(wxString((folder / "missing.swf").wstring())));
    EXPECT_EQ(count(" (ERR): KQFlashControl: Could not find SWF movie requested (" + (folder / "missing.swf").string() +
                    ")"),
              1);
    // The rectangle is well formed, so the wrong third letter of the signature alone causes the
    // refusal.
    swf_test::writeBytes(folder / "bad.swf", swf_test::swfFile("FWX", swf_test::rectBytes(15, 0, 1, 0, 1)));
    EXPECT_FALSE(control->playSWF(wxString((folder / "bad.swf").wstring())));
    EXPECT_EQ(count(" (ERR): KQFlashControl: SWF movie specified seems to have an invalid header, cannot load (" +
                    (folder / "bad.swf").string() + ")"),
              1);
    // Zero shows that both calls returned before reaching the player; the best size also stays at
    // its initial value.
    EXPECT_EQ(count(kNotInstalled), 0);
    EXPECT_EQ(control->GetBestSize(), wxSize(256, 256));
}

// A caller's result string is left as it was on failure, both for a proper call and for one whose
// name breaks the naming rule.
TEST_F(KQFlashControlTest, CallsToTheMovieAnswerFalseAndLeaveTheResult)
{
    swf::CommandInvoke call(L"setScore");
    call.addIntArgument(3);
    wxString result = "unchanged";
    EXPECT_FALSE(control->callFunction(call, result));
    EXPECT_EQ(result, "unchanged");
    EXPECT_FALSE(control->callFunction(swf::CommandInvoke(L"x\" y=\""), result));
    EXPECT_EQ(result, "unchanged");
}

TEST_F(KQFlashControlTest, CheckForAPlayerShowsOneMessage)
{
    CountingSink sink;
    // Declared after the sink and so destroyed before it: the sink outlives the scope that refers
    // to it.
    const ScopedMessageBoxSink scope(sink);
    EXPECT_FALSE(KQFlashControl::checkValidFlashInstalled("Movie player"));
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].caption, "Movie player");
    EXPECT_EQ(sink.requests[0].text,
              "This application requires the Adobe Flash 9 (or higher) ActiveX components to be installed.\n\n\n"
              "ERROR: Failed to create instance of IShockwaveFlash. (Flash not installed?) [0x80040154]");
    // Tests the icon bit alone, as the style may carry other flags.
    EXPECT_TRUE(sink.requests[0].style & wxICON_ERROR);
}

// Feeds onPlayerEvent directly, which lets the conversion from variants to arguments be tested
// without a player.
TEST_F(KQFlashControlTest, MovieCallsBecomeFlashEventsWithTypedArguments)
{
    std::vector<swf::Argument> heard;
    int events = 0;
    control->Bind(wxUTILS_EVT_FLASH_EVENT, [&](KQFlashEvent& event) {
        ++events;
        EXPECT_EQ(event.GetEventObject(), control);
        // The arguments are copied out so that they can be checked once the event is gone.
        heard.assign(event.begin(), event.end());
    });
    control->onPlayerEvent({wxVariant(wxString("go")), wxVariant(true), wxVariant(2.5), wxVariant(7L)});
    // The count is already 1 here, so the event is handled before onPlayerEvent returns.
    EXPECT_EQ(events, 1);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_TRUE(heard[0].matchesStringExact("go"));
    EXPECT_TRUE(heard[1].getBool());
    EXPECT_TRUE(heard[2].isType(swf::Argument::Float));
    EXPECT_FLOAT_EQ(heard[2].getFloat(), 2.5f);
    // Bool and double keep their kind (double as Float), but a long arrives as a string: 7 becomes
    // "7".
    EXPECT_TRUE(heard[3].matchesStringExact("7"));

    KQFlashEvent original(wxUTILS_EVT_FLASH_EVENT, 3, 1);
    // Clone returns a new object that belongs to the caller, hence the unique_ptr. The id is
    // carried over and an event without arguments stays without.
    const std::unique_ptr<wxEvent> clone(original.Clone());
    EXPECT_EQ(static_cast<KQFlashEvent*>(clone.get())->getNumArgs(), 0);
    EXPECT_EQ(clone->GetId(), 3);
}

} // namespace KQFlashControlTest
