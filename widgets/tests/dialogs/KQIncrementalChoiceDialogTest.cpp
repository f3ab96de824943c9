// The incremental choice dialog with real X typing: the list narrowed and
// sorted as the user types, the arrows steering the list from the field,
// and the choice taken by Return, OK or not at all.
#include "widgets/controls/KQButton.h"
#include "widgets/dialogs/KQIncrementalChoiceDialog.h"
#include "widgets/list/KQListControl.h"
#include "widgets/tests/dialogs/DialogDriver.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace wxUtils {
namespace kq_incremental_choice_dialog_test {

using Strings = KQIncrementalChoiceDialog::Strings;

// Shows the incremental choice dialog modally, sends it real key presses and reads back the rows
// and the selection they lead to. SetUp() makes one dialog for each test, setItems() fills it
// before a showing, and a DialogStep declared before ShowModal() sends the keys, the last of which
// closes the dialog. The chosen text and index are read after ShowModal() returns, while the
// dialog object still exists.
class KQIncrementalChoiceDialogTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        dialog = new KQIncrementalChoiceDialog;
        EXPECT_TRUE(dialog->Create(frame, wxID_ANY, "Pick", wxPoint(40, 40), wxSize(260, 300)));
    }
    void destroyDialogs() override
    {
        dialog->Destroy();
    }
    /// The rows shown, top to bottom, and the selected one's text.
    Strings rows() const
    {
        Strings shown;
        for (int row = 0; row < dialog->getList()->getItemCount(); ++row)
            shown.push_back(dialog->getList()->getItemTextByIndex(row, 0));
        return shown;
    }
    wxString selected() const
    {
        const KQListControl::Items& selection = dialog->getList()->getSelection();
        return selection.size() == 1 ? dialog->getList()->getItemText(selection.front(), 0) : wxString("<none>");
    }
    void typeInField(const wxString& text)
    {
        input.type(text);
        // Lets the typed keys take effect before the caller reads the rows.
        test::settleFor(50);
    }
    void clearField()
    {
        // The limit of ten presses ends the loop even if Backspace has no effect; it is ample for
        // the one or two letters typed here.
        for (int i = 0; i < 10 && !dialog->getSearchField()->getText().empty(); ++i)
            test::pressKey(input, WXK_BACK);
    }

    KQIncrementalChoiceDialog* dialog = nullptr;
};

TEST_F(KQIncrementalChoiceDialogTest, TypingNarrowsTheSortedListAndTheArrowsMoveItsSelection)
{
    // Given unsorted and in mixed case on purpose: a plain character comparison would put "apple"
    // last, after the capitals, but it must come first.
    dialog->setItems({"Banana", "apple", "Cherry"});
    EXPECT_EQ(rows(), (Strings{"apple", "Banana", "Cherry"}));
    EXPECT_EQ(selected(), "apple");
    struct Seen {
        Strings rows;
        wxString selected;
    };
    std::vector<Seen> seen;
    wxString textAfterDown;
    test::DialogStep step([&] {
        test::focusDialog(*dialog, input, dialog->getSearchField());
        // "an" occurs only inside "Banana", so a match need not be at the start of the text.
        typeInField("an");
        seen.push_back({rows(), selected()});
        clearField();
        // Upper-case "CH" must still find "Cherry", which shows that case is ignored.
        typeInField("CH");
        seen.push_back({rows(), selected()});
        clearField();
        // Matches "apple" and "Banana" but not "Cherry", leaving two rows so that Down has
        // somewhere to go.
        typeInField("a");
        seen.push_back({rows(), selected()});
        // The focus stays in the search field, yet the list's selection moves from "apple" to
        // "Banana" and the field's text remains "a".
        test::pressKey(input, WXK_DOWN);
        seen.push_back({rows(), selected()});
        textAfterDown = dialog->getSearchField()->getText();
        test::saveScreenshot("KQIncrementalChoiceDialog_down");
        test::pressKey(input, WXK_RETURN);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    // Stops the test here if a step was missed, since the lines below index seen up to 3.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].rows, (Strings{"Banana"}));
    EXPECT_EQ(seen[0].selected, "Banana");
    EXPECT_EQ(seen[1].rows, (Strings{"Cherry"}));
    EXPECT_EQ(seen[1].selected, "Cherry");
    EXPECT_EQ(seen[2].rows, (Strings{"apple", "Banana"}));
    EXPECT_EQ(seen[2].selected, "apple");
    EXPECT_EQ(seen[3].selected, "Banana");
    EXPECT_EQ(textAfterDown, "a");
    EXPECT_EQ(dialog->getChosenItem(), "Banana");
    EXPECT_EQ(dialog->getChosenItemIndex(), 0); // its place in the items given
}

TEST_F(KQIncrementalChoiceDialogTest, CancelChoosesNothingAndEqualTextsGiveTheFirstIndex)
{
    struct Case {
        const char* what;
        Strings items;
        int downs;     ///< Down presses in the field before the closing key
        int closeKey;  ///< Return, or Escape for Cancel
        int result;
        wxString text;
        int index;
    };
    // "Wave", "Hop", "Wave" is shown as Hop, Wave, Wave with Hop selected. Two Downs reach the
    // second Wave row, but the index reported is 0, the first place of that text in the items
    // given. With no Downs, Hop is taken and gives 1.
    const Case cases[] = {
        {"cancel", {"Banana", "apple"}, 0, WXK_ESCAPE, wxID_CANCEL, "", -1},
        {"second of two equal", {"Wave", "Hop", "Wave"}, 2, WXK_RETURN, wxID_OK, "Wave", 0},
        {"unique", {"Wave", "Hop", "Wave"}, 0, WXK_RETURN, wxID_OK, "Hop", 1},
    };
    // One dialog serves all the cases, so each showing also follows an earlier result and must
    // replace it, as when "Wave" at 0 follows the empty text and -1 of the cancelled case.
    for (const Case& c : cases) {
        dialog->setItems(c.items);
        test::DialogStep step([&] {
            test::focusDialog(*dialog, input, dialog->getSearchField());
            for (int i = 0; i < c.downs; ++i)
                test::pressKey(input, WXK_DOWN);
            test::pressKey(input, c.closeKey);
        });
        EXPECT_EQ(dialog->ShowModal(), c.result) << c.what;
        EXPECT_EQ(dialog->getChosenItem(), c.text) << c.what;
        EXPECT_EQ(dialog->getChosenItemIndex(), c.index) << c.what;
    }
}

} // namespace kq_incremental_choice_dialog_test
} // namespace wxUtils
