// wxUtils::KQComboBox: entries (sorted, unique, inserting, deleting),
// selection and field text, layout and best size, the keys of the field
// (Return, Space) by real X input, and the panel builder's maker.
#include "widgets/controls/KQComboBox.h"

#include "widgets/controls/KQComboBoxListCtrl.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <vector>

namespace wxUtils {
namespace kq_combo_box_test {

// Each test gets a new frame with one combo on a panel. The frame owns both through wx, so
// TearDown destroys just the frame.
class KQComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "combo", wxPoint(40, 40), wxSize(300, 200));
        // The frame stretches its only child: the combo sits on a panel.
        panel = new wxPanel(frame);
        // The id is an arbitrary but recognisable number; the test of Return expects it back in
        // the event, which tells the combo's id from the field's.
        combo = new KQComboBox(panel, 4711, wxPoint(10, 10), wxSize(150, 22));
    }
    void TearDown() override
    {
        frame->Destroy();
        test::settleFor(50);
    }
    // Needed before tests that use real input: the frame must be on the screen and have the focus,
    // or clicks and keys would not reach the combo.
    void show()
    {
        frame->Show();
        test::settleUntil([&] { return combo->IsShownOnScreen(); });
        // Without a window manager nobody makes the frame the active window.
        gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
        test::settleFor(150);
    }
    // Goes through addString, so the combo's sorting applies as the texts are added and the order
    // given here need not be the order stored.
    void fill(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            combo->addString(text);
    }
    // Copies the entries into a plain vector, so that a test can compare the whole order in one
    // check.
    std::vector<wxString> texts() const
    {
        std::vector<wxString> all;
        for (const wxString& text : combo->getStringList())
            all.push_back(text);
        return all;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    KQComboBox* combo = nullptr;
    test::UserInput input;
};

TEST_F(KQComboBoxTest, ANewComboIsAnEmptyDropDownListWithItsPartsLaidOut)
{
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->getSelectionIndex(), -1);
    EXPECT_EQ(combo->getSelectionString(), "");
    EXPECT_EQ(combo->getDropDownSize(), 12);
    EXPECT_TRUE(combo->getTextControl()->AcceptsFocus()) << "the field takes the focus though not editable";
    // A combo on the stack with the panel as its parent: it is destroyed at the end of the test
    // body, before TearDown destroys the frame, and a wx window takes itself off its parent's list
    // of children when it goes.
    KQComboBox unsized(panel, wxID_ANY);
    EXPECT_EQ(unsized.GetBestSize(), wxSize(120, unsized.GetCharHeight() + 4));
    EXPECT_EQ(combo->getButton()->GetName(), "KQComboButton");
    EXPECT_EQ(combo->getTextControl()->GetName(), "KQComboBoxTextCtrl");
    EXPECT_EQ(combo->getListControl()->GetName(), "KQComboBoxListCtrl");
    EXPECT_FALSE(combo->isDropDownListShown());

    combo->SetSize(200, 24);
    // The button is a square as high as the combo, and the field gets the rest: 200 - 24 = 176.
    EXPECT_EQ(combo->getTextControl()->GetRect(), wxRect(0, 0, 176, 24));
    EXPECT_EQ(combo->getButton()->GetRect(), wxRect(176, 0, 24, 24));
}

TEST_F(KQComboBoxTest, SortedEntriesIgnoreCaseAndKeepTheAddingOrderOfEqualTexts)
{
    combo->setIsSorted(true);
    fill({"b", "A", "a"});
    // "A" and "a" count as equal when sorting, so "A" stays first because it was added first.
    EXPECT_EQ(texts(), (std::vector<wxString>{"A", "a", "b"}));

    // Inserting ignores the order; sorting a filled list again restores it.
    EXPECT_TRUE(combo->insertString("z", 0));
    EXPECT_EQ(combo->getString(0), "z");
    // Sorting is already on, but setting it again still sorts the entries, which is what moves "z"
    // from the front to the end.
    combo->setIsSorted(true);
    EXPECT_EQ(texts(), (std::vector<wxString>{"A", "a", "b", "z"}));

    KQComboBox unsorted(panel, wxID_ANY);
    for (const char* text : {"b", "A", "a"})
        unsorted.addString(text);
    EXPECT_EQ(unsorted.getString(0), "b");
    EXPECT_EQ(unsorted.getString(2), "a");
}

TEST_F(KQComboBoxTest, AddingAndInsertingFollowIndexAndUniquenessRules)
{
    // The combo's own style is passed separately from the wx style; it makes the combo refuse a
    // text that it already holds.
    KQComboBox unique(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, KQComboBox::KQCB_UNIQUE);
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        bool (*action)(KQComboBox&);
        bool result;
        int count;
    };
    // The cases build on one another, and `count` is the number of entries after the action.
    // Uniqueness respects case, unlike sorting. An index equal to the count is refused, so
    // inserting cannot append: with two entries, 2 fails and 1 succeeds.
    const Case cases[] = {
        {"first text", [](KQComboBox& c) { return c.addString("Apple"); }, true, 1},
        {"same text again", [](KQComboBox& c) { return c.addString("Apple"); }, false, 1},
        {"differs only in case", [](KQComboBox& c) { return c.addString("apple"); }, true, 2},
        {"insert at the count", [](KQComboBox& c) { return c.insertString("Pear", 2); }, false, 2},
        {"insert a known text", [](KQComboBox& c) { return c.insertString("apple", 0); }, false, 2},
        {"insert at a valid index", [](KQComboBox& c) { return c.insertString("Pear", 1); }, true, 3},
        {"insert at -1", [](KQComboBox& c) { return c.insertString("Plum", -1); }, false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.action(unique), c.result) << c.name;
        EXPECT_EQ(unique.getCount(), c.count) << c.name;
    }
    // The order is now Apple, Pear, apple: the new text took index 1 and pushed the old entry
    // there to 2.
    EXPECT_EQ(unique.getString(1), "Pear");

    // An empty combo cannot be inserted into at all.
    EXPECT_FALSE(combo->insertString("x", 0));
}

TEST_F(KQComboBoxTest, LookupsAndInvalidIndexes)
{
    // The two elements serve as distinct addresses for client data; their values play no part.
    int data[2] = {};
    combo->addString("One", &data[0], 3);
    combo->addString("one", &data[1]);
    combo->addString("One");
    EXPECT_EQ(combo->getStringIndex("one"), 1) << "case counts";
    EXPECT_EQ(combo->getStringIndex("On"), -1);
    EXPECT_EQ(combo->getStringIndex("One"), 0) << "the first of equal texts";
    // Looking up by the entry object instead of its text finds the third entry itself, although
    // the first one has the same text.
    EXPECT_EQ(combo->getStringIndex(combo->getStrings()[2].get()), 2);
    EXPECT_EQ(combo->getStringIndexFromClientData(&data[1]), 1);
    // Null is looked up like any other value and finds the first entry added without client data.
    EXPECT_EQ(combo->getStringIndexFromClientData(nullptr), 2);
    EXPECT_EQ(combo->getImage(0), 3);
    EXPECT_EQ(combo->getImage(1), -1);

    EXPECT_EQ(combo->getString(3), "");
    EXPECT_EQ(combo->getClientData(-1), nullptr);
    // An index out of range gives 0, whereas a valid entry without an image gives -1, so the two
    // results should not be confused.
    EXPECT_EQ(combo->getImage(7), 0);
    // Each change with an invalid index or an unknown text returns false and leaves the selection
    // at none.
    EXPECT_FALSE(combo->setString(3, "x"));
    EXPECT_FALSE(combo->setClientData(3, nullptr));
    EXPECT_FALSE(combo->setImage(-1, 0));
    EXPECT_FALSE(combo->deleteString(3));
    EXPECT_FALSE(combo->deleteString("none"));
    EXPECT_FALSE(combo->setSelectionIndex(3));
    EXPECT_EQ(combo->getSelectionIndex(), -1);
}

TEST_F(KQComboBoxTest, TheFieldShowsTheSelectionOfADropDownList)
{
    fill({"Red", "Green", "Blue"});
    EXPECT_TRUE(combo->setSelectionIndex(1));
    EXPECT_EQ(combo->getSelectionString(), "Green");

    // An unknown text keeps the selection, and the field shows it again.
    EXPECT_EQ(combo->setSelectionString("Purple"), 1);
    EXPECT_EQ(combo->getSelectionString(), "Green");
    EXPECT_EQ(combo->setSelectionString("Blue"), 2);
    EXPECT_EQ(combo->getSelectionString(), "Blue");
    EXPECT_EQ(combo->setSelectionString(""), 2) << "without the wx style bit 0x100";

    // The entry changed here is the selected one, so the field has to take over the new text.
    EXPECT_TRUE(combo->setString(2, "Navy"));
    EXPECT_EQ(combo->getSelectionString(), "Navy");
    // Removing entry 0 moves the selected "Navy" from index 2 to 1, and the selection moves with
    // it.
    EXPECT_TRUE(combo->deleteString(0));
    EXPECT_EQ(combo->getSelectionIndex(), 1) << "the selection follows its entry";
    EXPECT_TRUE(combo->deleteString("Navy"));
    EXPECT_EQ(combo->getSelectionIndex(), -1);
    EXPECT_EQ(combo->getSelectionString(), "") << "deleting the selected entry empties the field";

    // Something is selected first, so that clear has both a selection and a field text to remove.
    combo->setSelectionIndex(0);
    combo->clear();
    EXPECT_EQ(combo->getCount(), 0);
    EXPECT_EQ(combo->getSelectionIndex(), -1);
    EXPECT_EQ(combo->getSelectionString(), "");
}

TEST_F(KQComboBoxTest, AnEditableFieldKeepsFreeTextWithoutChangingTheSelection)
{
    fill({"Red", "Green"});
    combo->setIsEditable(true);
    EXPECT_TRUE(combo->isEditable());
    combo->setSelectionIndex(0);
    // In an editable combo the selection and the field may disagree: the index stays at "Red"
    // while the field shows the free text.
    EXPECT_EQ(combo->setSelectionString("Crimson"), 0);
    EXPECT_EQ(combo->getSelectionString(), "Crimson");
    // In a combo that is not editable, the field would show the selected entry again; here that
    // would overwrite what the user typed.
    combo->deleteString(1);
    EXPECT_EQ(combo->getSelectionString(), "Crimson") << "an editable field is not refreshed";

    auto* empties = new KQComboBox(panel, wxID_ANY);
    // The bit belongs to the wx window style, not to the combo's own style flags, so it is added
    // to the existing flags to keep the others.
    empties->SetWindowStyleFlag(empties->GetWindowStyleFlag() | 0x100);
    empties->addString("Only");
    empties->setSelectionIndex(0);
    EXPECT_EQ(empties->setSelectionString(""), -1) << "style bit 0x100: an empty text selects none";
}

TEST_F(KQComboBoxTest, ReturnAndSpaceInTheField)
{
    fill({"Red", "Green"});
    // Event type and window id in order of arrival, so that the counts below also show that no
    // other of the three events came in between.
    std::vector<std::pair<wxEventType, int>> events;
    wxObject* enterObject = nullptr;
    // One handler serves all three types. They are listed by address because the event types are
    // objects, and Bind takes the object itself.
    for (const auto* type : {&wxEVT_COMMAND_TEXT_ENTER, &wxUTILS_EVT_CB_EXPANDING, &wxUTILS_EVT_CB_CHANGED})
        frame->Bind(*type, [&](wxCommandEvent& event) {
            events.emplace_back(event.GetEventType(), event.GetId());
            if (event.GetEventType() == wxEVT_COMMAND_TEXT_ENTER)
                enterObject = event.GetEventObject();
        });
    combo->setIsEditable(true);
    show();
    combo->getTextControl()->SetFocus();
    test::settleFor(50);

    input.simulator().Char(WXK_RETURN);
    test::settleFor(100);
    ASSERT_EQ(events.size(), 1u);
    // The event carries the combo's id, but its event object is the inner text field, so a handler
    // must not take that object for the combo.
    EXPECT_EQ(events[0], std::make_pair(wxEventType(wxEVT_COMMAND_TEXT_ENTER), 4711));
    EXPECT_EQ(enterObject, combo->getTextControl());
    EXPECT_FALSE(combo->isDropDownListShown());

    // Space opens the list even in an editable combo; no space is typed.
    input.simulator().Char(' ');
    test::settleUntil([&] { return combo->isDropDownListShown(); });
    EXPECT_TRUE(combo->isDropDownListShown());
    EXPECT_EQ(combo->getSelectionString(), "");
    // The list announces itself with the expanding event before it opens; closing it by Escape
    // then adds the changed event as the third.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, wxUTILS_EVT_CB_EXPANDING);
    input.simulator().Char(WXK_ESCAPE);
    test::settleUntil([&] { return !combo->isDropDownListShown(); });
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].first, wxUTILS_EVT_CB_CHANGED);

    // Not editable: Return opens the list.
    combo->setIsEditable(false);
    combo->getTextControl()->SetFocus();
    test::settleFor(50);
    input.simulator().Char(WXK_RETURN);
    test::settleUntil([&] { return combo->isDropDownListShown(); });
    EXPECT_TRUE(combo->isDropDownListShown());
    input.simulator().Char(WXK_ESCAPE);
    test::settleUntil([&] { return !combo->isDropDownListShown(); });
    EXPECT_EQ(events.back().first, wxUTILS_EVT_CB_CHANGED);
}

TEST_F(KQComboBoxTest, ADisabledButtonLetsThePressPassAndOpensNothing)
{
    fill({"Red"});
    show();
    // This is the combo's own enable method. With it off, neither the button nor the field may
    // open the list.
    combo->enable(false);
    input.click(*combo->getButton(), wxPoint(5, 5));
    EXPECT_FALSE(combo->isDropDownListShown());
    input.click(*combo->getTextControl(), wxPoint(5, 5));
    EXPECT_FALSE(combo->isDropDownListShown());
    // The same click on the same spot must now work, which shows that the earlier ones failed
    // because of the disabled state and not because they missed the button.
    combo->enable(true);
    input.click(*combo->getButton(), wxPoint(5, 5));
    test::settleUntil([&] { return combo->isDropDownListShown(); });
    EXPECT_TRUE(combo->isDropDownListShown());
}

TEST(PanelBuilderComboTest, TheMakerPlacesANamedComboInTheCurrentSizer)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "builder combo", wxPoint(30, 30), wxSize(300, 200));
    auto* panel = new wxWindow(frame, wxID_ANY);
    // The 5 is the builder's border, which is expected again on the combo's sizer item below.
    PanelBuilder builder(panel, 5);
    // The combo goes into the sizer that is open at that moment, so addComboBox has to stand
    // between beginVSizer and endSizer.
    builder.beginVSizer(1, wxEXPAND);
    KQComboBox* combo = builder.addComboBox(0, wxEXPAND, wxSize(140, 22), KQComboBox::KQCB_UNIQUE);
    builder.endSizer();
    EXPECT_EQ(combo->GetName(), "KQComboBox");
    EXPECT_EQ(combo->GetParent(), panel);
    EXPECT_TRUE(combo->hasKQStyle(KQComboBox::KQCB_UNIQUE));
    EXPECT_FALSE(combo->isEditable());
    // The search goes into nested sizers too, so the test does not depend on how deep the builder
    // places the combo. The result is null if it is not found, hence the assertion before it is
    // used.
    wxSizerItem* item = panel->GetSizer()->GetItem(combo, true);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetBorder(), 5);
    frame->Destroy();
}

} // namespace kq_combo_box_test
} // namespace wxUtils
