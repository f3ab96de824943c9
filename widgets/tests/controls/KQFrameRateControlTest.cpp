// wxUtils::KQFrameRateControl: rates and format names set by the owner
// (clamping, the entry chosen by exact comparison, case-sensitive names,
// no events), rates typed and formats picked through real X input (one
// event per change, nothing on leaving an applied field), and enabling.
#include "widgets/controls/KQFrameRateControl.h"

#include "platform/kqutils/Time.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQComboBoxListCtrl.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <vector>

namespace wxUtils {
namespace kq_frame_rate_control_test {

// Checks that the rate, the format name and the field's text of a frame rate control agree,
// whichever of them is changed. The fixture starts the control at the NTSC rate, next to a plain
// text field that gives the focus somewhere else to go. A handler on their common panel records
// each text-enter event together with the control's state at that moment. Tests that set values by
// method calls expect this record to stay empty; those that type or pick from the list count its
// entries.
constexpr wxWindowID ControlId = 4321;

// The frame starts hidden, so show has to come before key, clickCentre or typeIntoField. The
// windows belong to the frame and go with it; the raw pointers here only refer to them.
class KQFrameRateControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "frame rate", wxPoint(50, 50), wxSize(420, 120));
        // The frame stretches its only child: the controls sit on a panel.
        panel = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        control = new KQFrameRateControl(panel, ControlId, KQutils::Time::NTSC);
        // The member's address serves as a recognisable pointer that should come back as the
        // event's client data; the integer itself is not used.
        control->setUserData(&userData);
        other = new KQSimpleTextCtrl(panel, wxID_ANY, "elsewhere");
        sizer->Add(control, 0, wxALL, 6);
        sizer->Add(other, 0, wxEXPAND | wxALL, 6);
        panel->SetSizer(sizer);
        // The owner hears the control's events as its parent would.
        panel->Bind(wxEVT_COMMAND_TEXT_ENTER, [this](wxCommandEvent& event) {
            // Rate and format are read while the event is being delivered, which proves that the
            // control already held its new state when it sent the event. The binding names no id,
            // so a Return passed on by the inner field would be recorded too and upset the counts.
            events.push_back({event.GetId(), event.GetEventObject(), event.GetClientData(), control->getFrameRate(),
                              control->getFrameRateFormat()});
        });
    }
    void TearDown() override
    {
        // Destroy on a top-level window only marks it for deletion in idle time. The short wait
        // lets that happen before the next test opens its own frame.
        frame->Destroy();
        test::settleFor(50);
    }
    void show()
    {
        frame->Show();
        frame->Layout();
        test::settleUntil([&] { return control->IsShownOnScreen(); });
        // Without a window manager nobody makes the frame the active window.
        gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
        test::settleFor(150);
    }
    void key(int code, int modifiers = wxMOD_NONE)
    {
        input.simulator().Char(code, modifiers);
        test::settleFor(100);
    }
    void clickCentre(const wxWindow& window)
    {
        input.click(window, wxPoint(window.GetClientSize().x / 2, window.GetClientSize().y / 2));
    }
    // Replaces the field's text as a user would: a click for the focus, Ctrl+A to select the old
    // text, then typing over it. The field must be enabled, which means the format is CUSTOM. The
    // ASSERT keeps the keys from going to another window, but it leaves only this helper, and the
    // calling test runs on.
    void typeIntoField(const wxString& text)
    {
        clickCentre(*control->getFrameRateField());
        ASSERT_EQ(wxWindow::FindFocus(), control->getFrameRateField());
        key('A', wxMOD_CONTROL);
        input.type(text);
    }

    // One recorded event. The two pointers are kept for comparing addresses.
    struct Sent {
        int id;
        wxObject* object;
        void* clientData;
        double rate;
        wxString format;
    };
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    KQFrameRateControl* control = nullptr;
    KQSimpleTextCtrl* other = nullptr;
    int userData = 0;
    std::vector<Sent> events;
    test::UserInput input;
};

TEST_F(KQFrameRateControlTest, SetRatesAreClampedAndChooseTheirEntryByExactComparison)
{
    struct Case {
        double set;
        double stored;
        const char* format;
        const char* shown;
    };
    // Rates are held between 1 and 60 before an entry is looked for: 100 becomes 60, which matches
    // no named format and so gives CUSTOM.
    const Case cases[] = {
        {100.0, 60.0, "CUSTOM", "60"},
        {0.5, 1.0, "CUSTOM", "1"},
        {-3.0, 1.0, "CUSTOM", "1"},
        {KQutils::Time::PAL, 25.0, "PAL", "25"},
        {KQutils::Time::FILM, 24.0, "FILM", "24"},
        {KQutils::Time::NTSC, KQutils::Time::NTSC, "NTSC", "29.97"},
        {29.97, 29.97, "CUSTOM", "29.97"}, // near NTSC is not NTSC
        {24.0001, 24.0001, "CUSTOM", "24.0001"},
        {30.0, 30.0, "CUSTOM", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        control->setFrameRate(c.set);
        // The comparison is exact on purpose: the NTSC rate must be stored unrounded, although the
        // field shows it as 29.97.
        EXPECT_EQ(control->getFrameRate(), c.stored);
        EXPECT_EQ(control->getFrameRateFormat(), c.format);
        EXPECT_EQ(control->getFrameRateField()->getText(), c.shown);
        const bool custom = wxString(c.format) == "CUSTOM";
        EXPECT_EQ(control->getFrameRateField()->isEnabled(), custom);
        EXPECT_EQ(control->getFpsLabel()->isEnabled(), custom);
        // Text put in by the control must not count as a user's edit, since a modified field is
        // applied, with an event, when the focus leaves it.
        EXPECT_FALSE(control->getFrameRateField()->isModified());
    }
    EXPECT_FALSE(control->isModified());
    EXPECT_TRUE(events.empty()) << "the owner's changes send nothing";
}

TEST_F(KQFrameRateControlTest, FormatNamesAreCaseSensitiveAndCustomKeepsAUsableRate)
{
    struct Case {
        double before;
        const char* name;
        double rate;
        const char* format;
    };
    const Case cases[] = {
        {30.0, "PAL", 25.0, "PAL"},
        {30.0, "FILM", 24.0, "FILM"},
        {30.0, "NTSC", KQutils::Time::NTSC, "NTSC"},
        {30.0, "ntsc", 30.0, "CUSTOM"}, // lower case is no name: the rate stays
        {12.5, "CUSTOM", 12.5, "CUSTOM"},
        {25.0, "anything", 25.0, "CUSTOM"}, // a typed-in PAL rate stays CUSTOM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting rate picks an entry of its own. 25.0 first selects PAL and closes the
        // field; the unknown name then moves the control to CUSTOM, keeps 25 and opens the field
        // again.
        control->setFrameRate(c.before);
        control->setFrameRateFormat(c.name);
        EXPECT_EQ(control->getFrameRate(), c.rate);
        EXPECT_EQ(control->getFrameRateFormat(), c.format);
        EXPECT_EQ(control->getFrameRateField()->isEnabled(), wxString(c.format) == "CUSTOM");
    }
    EXPECT_TRUE(events.empty());

    // Made with an unknown name, the rate (still 0) is not usable: NTSC's is taken.
    KQFrameRateControl named(panel, wxID_ANY, wxString("Video"));
    // This control lives on the stack. Its destructor takes it off the panel before TearDown
    // destroys the frame, so it is not deleted twice.
    EXPECT_EQ(named.getFrameRate(), KQutils::Time::NTSC);
    EXPECT_EQ(named.getFrameRateFormat(), "CUSTOM");
    EXPECT_TRUE(named.getFrameRateField()->isEnabled());
    EXPECT_EQ(named.getFrameRateField()->getText(), "29.97");
    EXPECT_EQ(named.getFormatLabel()->GetLabel(), "Format");
    EXPECT_EQ(named.getFpsLabel()->GetLabel(), "FPS");
    // The order matters as well as the names: the test that picks formats with the arrow keys
    // counts its steps by it.
    EXPECT_EQ(named.getFormatComboBox()->getStringList(),
              wxArrayString(4, std::vector<wxString>{"NTSC", "PAL", "FILM", "CUSTOM"}.data()));
}

TEST_F(KQFrameRateControlTest, TypedRateWithReturnSendsOneEventAndLeavingSendsNoMore)
{
    // The control starts as NTSC with its field disabled, so CUSTOM is needed before anything can
    // be typed.
    control->setFrameRateFormat("CUSTOM");
    show();
    typeIntoField("24");
    EXPECT_TRUE(events.empty()) << "typing alone applies nothing";
    key(WXK_RETURN);
    EXPECT_EQ(control->getFrameRate(), 24.0);
    EXPECT_EQ(control->getFrameRateFormat(), "CUSTOM") << "a typed FILM rate stays CUSTOM";
    EXPECT_TRUE(control->isModified());
    ASSERT_EQ(events.size(), 1u) << "the field's own Return is not passed on";
    EXPECT_EQ(events[0].id, ControlId);
    EXPECT_EQ(events[0].object, control);
    EXPECT_EQ(events[0].clientData, &userData);
    EXPECT_EQ(events[0].rate, 24.0);
    test::settleFor(150);
    const wxImage shot = test::saveScreenshot("frame-rate-typed-24");
    ASSERT_TRUE(shot.IsOk());

    clickCentre(*other);
    ASSERT_EQ(wxWindow::FindFocus(), other);
    EXPECT_EQ(events.size(), 1u) << "the applied field is no longer modified";

    // An edit left without Return is applied on leaving; out-of-range and
    // non-numeric texts are clamped.
    struct Case {
        const char* typed;
        double stored;
        const char* shown;
    };
    // A leading number is enough, so "48fps" gives 48, while "abc" has none and ends at the lower
    // limit of 1.
    const Case cases[] = {{"12.5", 12.5, "12.5"}, {"240", 60.0, "60"}, {"abc", 1.0, "1"}, {"48fps", 48.0, "48"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = events.size();
        typeIntoField(c.typed);
        clickCentre(*other);
        EXPECT_EQ(control->getFrameRate(), c.stored);
        EXPECT_EQ(control->getFrameRateField()->getText(), c.shown);
        EXPECT_EQ(events.size(), before + 1);
    }
}

TEST_F(KQFrameRateControlTest, PickingAFormatInTheListTakesItsRateAndSendsOneEvent)
{
    show();
    // The key presses below are counted from this entry: one step down from NTSC is PAL, and two
    // more pass FILM and reach CUSTOM.
    ASSERT_EQ(control->getFrameRateFormat(), "NTSC");
    KQComboBox& combo = *control->getFormatComboBox();
    input.click(*combo.getButton(), wxPoint(6, 6));
    // Keys sent before the list is open would not reach it.
    test::settleUntil([&] { return combo.isDropDownListShown(); });
    key(WXK_DOWN);
    key(WXK_RETURN);
    EXPECT_EQ(control->getFrameRateFormat(), "PAL");
    EXPECT_EQ(control->getFrameRate(), KQutils::Time::PAL);
    EXPECT_FALSE(control->getFrameRateField()->isEnabled());
    EXPECT_TRUE(control->isModified());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].format, "PAL");

    // CUSTOM keeps the rate and opens the field.
    input.click(*combo.getButton(), wxPoint(6, 6));
    test::settleUntil([&] { return combo.isDropDownListShown(); });
    key(WXK_DOWN);
    key(WXK_DOWN);
    key(WXK_RETURN);
    EXPECT_EQ(control->getFrameRateFormat(), "CUSTOM");
    EXPECT_EQ(control->getFrameRate(), 25.0);
    EXPECT_TRUE(control->getFrameRateField()->isEnabled());
    EXPECT_TRUE(control->getFpsLabel()->isEnabled());
    EXPECT_EQ(events.size(), 2u);
    control->resetModifiedFlag();
    EXPECT_FALSE(control->isModified());
}

TEST_F(KQFrameRateControlTest, EnablingReopensTheFieldOnlyForCustom)
{
    for (const char* format : {"PAL", "CUSTOM"}) {
        SCOPED_TRACE(format);
        control->setFrameRateFormat(format);
        control->enable(false);
        EXPECT_FALSE(control->isEnabled());
        for (const KQWindow* child : {static_cast<KQWindow*>(control->getFormatLabel()),
                                      static_cast<KQWindow*>(control->getFormatComboBox()),
                                      static_cast<KQWindow*>(control->getFpsLabel()),
                                      static_cast<KQWindow*>(control->getFrameRateField())})
            EXPECT_FALSE(child->isEnabled()) << child->GetName();
        // Enabling must not simply switch on every child. With PAL the format label and the combo
        // box come back, but the rate field and its FPS label stay off because the format fixes
        // the rate.
        control->enable(true);
        const bool custom = wxString(format) == "CUSTOM";
        EXPECT_TRUE(control->getFormatLabel()->isEnabled());
        EXPECT_TRUE(control->getFormatComboBox()->isEnabled());
        EXPECT_EQ(control->getFpsLabel()->isEnabled(), custom);
        EXPECT_EQ(control->getFrameRateField()->isEnabled(), custom);
    }
}

} // namespace kq_frame_rate_control_test
} // namespace wxUtils
