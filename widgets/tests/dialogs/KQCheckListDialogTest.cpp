// The check list dialog run modally and driven with real X clicks and
// typing: the select-all box following the rows, adding upper-cased
// entries, and what OK and Cancel leave behind.
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/dialogs/KQCheckListDialog.h"
#include "widgets/dialogs/KQSimpleMultiOptionDialog.h"
#include "widgets/list/KQListControl.h"
#include "widgets/tests/dialogs/DialogDriver.h"
#include "widgets/views/KQScrollPanel.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace wxUtils {
namespace kq_check_list_dialog_test {

using Strings = KQCheckListDialog::Strings;

// Runs the check list dialog modally over three fixed items and clicks through it from inside its
// own loop. Each test calls make(), declares a DialogStep holding the clicks, and only then calls
// ShowModal(), which returns once the step has closed the dialog. State that exists only while the
// dialog is open is copied into locals by the step and compared afterwards. The dialog object
// outlives its closing, so its results can still be read until destroyDialogs() destroys it.
class KQCheckListDialogTest : public test::DialogTest {
protected:
    void destroyDialogs() override
    {
        dialog->Destroy();
    }
    // A null chosen list starts with every row checked; a given list checks just the rows it
    // names. Call this first in a test, because destroyDialogs() uses the pointer without a null
    // check.
    void make(const Strings* chosen, long style)
    {
        dialog = new KQCheckListDialog(items, chosen);
        ASSERT_TRUE(dialog->Create(frame, wxID_ANY, "Channels", wxPoint(40, 40), wxSize(320, 240), style));
    }
    /// A real click on the check box of a row.
    void clickRowBox(int row)
    {
        KQListControl* list = dialog->getList();
        KQListItem_* item = list->getItemByIndex(row);
        const wxRect box = item->cells[0].checkBoxRect;
        KQScrollPanel* panel = list->getScrollablePanel();
        // The x comes from the cell's own box, the y from the row number: with rows 20 high, row 2
        // gives 2 * 20 + 10 = 50, the middle of that row. This is a position in the list's
        // content, so it must go through logicalToClient() before the click.
        const wxPoint logical(box.x + box.width / 2, row * list->getItemHeight() + list->getItemHeight() / 2);
        input.click(*panel, panel->logicalToClient(logical));
        test::settleFor(500); // no double click with the next
    }
    std::vector<bool> rowChecks() const
    {
        std::vector<bool> checks;
        for (int row = 0; row < dialog->getList()->getItemCount(); ++row)
            checks.push_back(dialog->getList()->isItemCheckedByIndex(row, 0));
        return checks;
    }

    Strings items{"Hips", "Spine", "Head"};
    KQCheckListDialog* dialog = nullptr;
};

TEST_F(KQCheckListDialogTest, TheSelectAllBoxFollowsTheRowsAndCancelKeepsTheFirstChoice)
{
    make(nullptr, 0);
    EXPECT_EQ(rowChecks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(dialog->getSelectAllBox()->getState(), KQCheckBox::Checked);
    EXPECT_EQ(dialog->getAddButton(), nullptr);
    std::vector<KQCheckBox::State> states;
    bool firstSelected = false;
    test::DialogStep step([&] {
        test::focusDialog(*dialog, input);
        firstSelected = dialog->getList()->getSelection() ==
                        KQListControl::Items{dialog->getList()->getFirstItem()};
        // Row 1 goes off while rows 0 and 2 stay on, which is the mixed state the select-all box
        // reports as Indeterminate.
        clickRowBox(1);
        states.push_back(dialog->getSelectAllBox()->getState());
        // These two clicks clear the last checked rows, so the select-all box must go from
        // Indeterminate to Unchecked.
        clickRowBox(2);
        clickRowBox(0);
        states.push_back(dialog->getSelectAllBox()->getState());
        test::saveScreenshot("KQCheckListDialog_none_checked");
        test::clickMiddle(input, *dialog->getSelectAllBox()); // all on again
        states.push_back(dialog->getSelectAllBox()->getState());
        // Leaves the rows different from the starting choice, so that the checks after Cancel can
        // tell the two apart.
        clickRowBox(2);
        test::clickMiddle(input, *dialog->FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(firstSelected);
    EXPECT_EQ(states, (std::vector<KQCheckBox::State>{KQCheckBox::Indeterminate, KQCheckBox::Unchecked,
                                                      KQCheckBox::Checked}));
    // Cancel does not roll the rows back: row 2 stays unchecked, while getChosenStrings() still
    // gives all three items.
    EXPECT_EQ(rowChecks(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(dialog->getChosenStrings(), items);
    EXPECT_TRUE(dialog->getItems().empty());
}

TEST_F(KQCheckListDialogTest, AddUpperCasesTheTypedTextAndOKKeepsTheCheckedRows)
{
    const Strings chosen{"Spine"};
    make(&chosen, KQCheckListDialog::KQCLD_EDITABLE | KQCheckListDialog::KQCLD_UPPERCASE);
    EXPECT_EQ(rowChecks(), (std::vector<bool>{false, true, false}));
    // Checked until the first check change, although one row only is.
    EXPECT_EQ(dialog->getSelectAllBox()->getState(), KQCheckBox::Checked);
    bool removeEnabledAtStart = false;
    wxString formField;
    test::DialogStep step([&] {
        removeEnabledAtStart = dialog->getRemoveButton()->isEnabled();
        // Declared before the click on Add, because that click opens a second modal form which
        // this inner step has to fill in and close. Its second lambda holds it back until the form
        // is modal.
        test::DialogStep typeInForm([&] {
            auto* form = test::shownDialog<KQSimpleMultiOptionDialog>();
            test::focusDialog(*form, input, form->getControl("text"));
            input.type("abc");
            // Read before the form's OK to show that the field keeps "abc" as typed; the
            // upper-casing shows only in the dialog's items.
            formField = static_cast<KQSimpleTextCtrl*>(form->getControl("text"))->getText();
            test::clickMiddle(input, *form->getOkButton());
        }, [] {
            auto* form = test::shownDialog<KQSimpleMultiOptionDialog>();
            return form && form->IsModal();
        });
        test::focusDialog(*dialog, input);
        test::clickMiddle(input, *dialog->getAddButton());
        test::settleFor(100);
        test::saveScreenshot("KQCheckListDialog_added");
        test::clickMiddle(input, *dialog->FindWindow(wxID_OK));
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(removeEnabledAtStart); // the first row is selected at the start
    EXPECT_EQ(formField, "abc");
    EXPECT_EQ(dialog->getItems(), (Strings{"Hips", "Spine", "Head", "ABC"}));
    // The added entry arrives checked, so it is chosen along with "Spine" without a click on its
    // row.
    EXPECT_EQ(dialog->getChosenStrings(), (Strings{"Spine", "ABC"}));
    // The 7 is there beforehand to show that the call appends: "Spine" at 1 and "ABC" at 3 come
    // after it.
    std::vector<int> indices{7};
    dialog->getChosenIndices(indices);
    EXPECT_EQ(indices, (std::vector<int>{7, 1, 3})); // appended, not cleared
}

} // namespace kq_check_list_dialog_test
} // namespace wxUtils
