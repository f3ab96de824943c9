// The program's filter of toolkit events: types the window manager marks
// are logged with a running number or blocked (logged, never handled).
#include "app/Kalvora.h"
#include "framework/tests/WindowManagerFixture.h"

#include <gtest/gtest.h>

#include <wx/event.h>

namespace event_filter_test {

class EventFilterTest : public VEK::testing::WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        // Runs after the base SetUp(), whose window manager it fills; the test's lookups by event
        // type rely on this registration.
        windows->registerWxEvents();
    }
};

TEST_F(EventFilterTest, LoggedTypesAreNumberedAndBlockedTypesStop)
{
    kalvora::Kalvora application(nullptr); // never run: only its filter is asked
    // The id 7 comes back in the expected log lines as id='7'.
    wxCommandEvent button(wxEVT_BUTTON, 7);
    wxCommandEvent menu(wxEVT_MENU, 8);
    ASSERT_NE(windows->lookupWxEventInfo(wxEVT_BUTTON), nullptr);
    ASSERT_NE(windows->lookupWxEventInfo(wxEVT_MENU), nullptr);
    // Taken from the registered entry, so the expected log text uses the same name as the filter.
    const std::string buttonName = wxString(windows->lookupWxEventInfo(wxEVT_BUTTON)->getName()).ToStdString();

    // In wxWidgets -1 lets the event go on to its handlers, while 0 ends its processing as
    // unhandled.
    EXPECT_EQ(application.FilterEvent(button), -1) << "neither logged nor blocked: handled normally";
    windows->enableWxEventLogging(wxEVT_BUTTON, true);
    EXPECT_EQ(application.FilterEvent(button), -1);
    EXPECT_EQ(application.FilterEvent(button), -1);
    windows->blockWxEvent(wxEVT_MENU, true);
    EXPECT_EQ(application.FilterEvent(menu), 0);

    const std::string menuName = wxString(windows->lookupWxEventInfo(wxEVT_MENU)->getName()).ToStdString();
    // Numbering starts at 0 with the first event after logging is enabled; the earlier unlogged
    // call used up no number.
    EXPECT_EQ(count(" (Info): (0) " + buttonName + " id='7' originator='unknown' trying handler 'unknown'"), 1);
    EXPECT_EQ(count(" (Info): (1) " + buttonName + " id='7' originator='unknown' trying handler 'unknown'"), 1);
    EXPECT_EQ(count(" (Info): Blocking event '" + menuName + "'"), 1);
}

} // namespace event_filter_test
