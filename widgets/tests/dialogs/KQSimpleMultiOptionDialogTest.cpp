// The multi-option form with real X input: values kept only on OK, a
// validator refusing OK, keys added twice, Tab order, and a second showing.
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"
#include "widgets/controls/PathControls.h"
#include "widgets/dialogs/KQSimpleMultiOptionDialog.h"
#include "widgets/tests/dialogs/DialogDriver.h"
#include "widgets/windows/KQMessageBox.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_simple_multi_option_dialog_test {

/// Answers every message box with OK and keeps what it was asked.
class RecordingSink : public MessageBoxSink {
public:
    // Returns at once without opening a box, so a test needs no second step to close it. The
    // request is stored for checking after the dialog has closed.
    int show(const MessageBoxRequest& request) override
    {
        requests.push_back(request);
        return wxOK;
    }
    std::vector<MessageBoxRequest> requests;
};

// Gives each test an empty form. The test adds its options by key, shows the form, and reads the
// kept values back by the same keys once ShowModal() has returned.
class KQSimpleMultiOptionDialogTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        dialog = new KQSimpleMultiOptionDialog(frame, "New layout", wxDEFAULT_DIALOG_STYLE, wxPoint(40, 40));
    }
    void destroyDialogs() override
    {
        dialog->Destroy();
    }
    // The cast is unchecked, so the key must belong to an option added with addBoolItem(). Look
    // the control up anew in each showing, because a showing's controls do not outlast it.
    KQCheckBox* box(const char* key) const { return static_cast<KQCheckBox*>(dialog->getControl(key)); }
    // The same holds here: only keys added with addTextItem() may be passed, as the path options
    // have controls of another type.
    KQSimpleTextCtrl* field(const char* key) const
    {
        return static_cast<KQSimpleTextCtrl*>(dialog->getControl(key));
    }

    KQSimpleMultiOptionDialog* dialog = nullptr;
};

TEST_F(KQSimpleMultiOptionDialogTest, ATickedBoxReadsTrueOnlyAfterOK)
{
    dialog->addTextItem("LayoutName", "", "Mine");
    dialog->addBoolItem("Lock", "Create locked layout", false);
    struct Case {
        const char* what;
        int closingButton;
        bool lockAfter;
        wxString nameAfter;
    };
    // Cancel runs first on purpose. If it kept the typed text, the second showing would start from
    // "Mine2" and end as "Mine22" instead of "Mine2".
    const Case cases[] = {{"cancel", wxID_CANCEL, false, "Mine"}, {"ok", wxID_OK, true, "Mine2"}};
    for (const Case& c : cases) {
        // Starts as true, the opposite of the expected value, so the check fails if the step never
        // runs.
        bool readDuring = true;
        test::DialogStep step([&] {
            test::focusDialog(*dialog, input, field("LayoutName"));
            // Moves the caret behind the existing text, so that the "2" is appended and not put
            // elsewhere or typed over a selection.
            input.simulator().Char(WXK_END);
            input.type("2");
            test::clickMiddle(input, *box("Lock"));
            // The box is already ticked here but the value still reads false, because values are
            // taken from the controls only on OK.
            readDuring = dialog->getBoolValue("Lock");
            EXPECT_TRUE(box("Lock")->isChecked()) << c.what;
            test::clickMiddle(input, *static_cast<wxWindow*>(dialog->FindWindow(c.closingButton)));
        });
        EXPECT_EQ(dialog->ShowModal(), c.closingButton) << c.what;
        EXPECT_FALSE(readDuring) << c.what;
        EXPECT_EQ(dialog->getBoolValue("Lock"), c.lockAfter) << c.what;
        EXPECT_EQ(dialog->getTextValue("LayoutName"), c.nameAfter) << c.what;
    }
}

TEST_F(KQSimpleMultiOptionDialogTest, ANumericFieldHoldingLettersRefusesOKWithTheValidatorsMessage)
{
    dialog->addTextItem("Value", "Value", "12x", KQSimpleTextCtrlValidator::KQFILTER_NUMERIC);
    RecordingSink sink;
    // Must come after sink, so that it is destroyed first and message boxes are never routed to a
    // sink that is gone.
    const ScopedMessageBoxSink scoped(sink);
    bool stayedOpen = false;
    test::DialogStep step([&] {
        test::focusDialog(*dialog, input);
        // The field starts as "12x", so this OK raises the validator's message, which the sink
        // answers, and the form stays modal.
        test::clickMiddle(input, *dialog->getOkButton());
        stayedOpen = dialog->IsModal();
        // Changes the field of the open form, so the second OK passes and ends the loop.
        dialog->setTextValue("Value", "125");
        test::clickMiddle(input, *dialog->getOkButton());
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(stayedOpen);
    // Exactly one message proves that the second OK raised none. It also guards the indexing
    // below.
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].caption, "Invalid field");
    EXPECT_EQ(sink.requests[0].text, "'12x' should be numeric.");
    EXPECT_EQ(dialog->getTextValue("Value"), "125");
}

TEST_F(KQSimpleMultiOptionDialogTest, AKeyAddedTwiceShowsBothAndReadsTheFirstAndTabWalksTheForm)
{
    dialog->addTextItem("name", "Name", "first");
    dialog->addTextItem("name", "Name again", "second");
    dialog->addBoolItem("flag", "Flag", true);
    dialog->addDirectoryItem("folder", "Folder", "/tmp");
    dialog->addFilenameItem("file", "File", "lua", "Lua scripts", "/tmp/a.lua");
    std::vector<wxString> texts;
    std::vector<wxWindow*> focusOrder;
    std::vector<wxWindow*> controls;
    test::DialogStep step([&] {
        // Only direct children are looked at, so text parts nested inside the path fields are not
        // counted; both "name" fields appear in the order added.
        for (wxWindow* child : dialog->GetChildren())
            if (auto* text = dynamic_cast<KQSimpleTextCtrl*>(child))
                texts.push_back(text->getText());
        // getControl("name") gives the first of the two fields, so the second has no entry here
        // and is recognised below by its type.
        controls = {dialog->getControl("name"), dialog->getControl("flag"), dialog->getControl("folder"),
                    dialog->getControl("file")};
        test::focusDialog(*dialog, input, dialog->getControl("name"));
        // Collects the five options in Tab order. Eight presses allow for path fields that take
        // more than one Tab, and the limit ends the loop if the focus stops moving.
        for (int press = 0; press < 8 && focusOrder.size() < 5; ++press) {
            // The option whose control holds the focus (a path field's parts count as the field).
            wxWindow* focus = wxWindow::FindFocus();
            while (focus && focus->GetParent() != dialog)
                focus = focus->GetParent();
            // Records an option only when the focus enters it, so several Tab stops within one
            // path field add a single entry.
            if (focusOrder.empty() || focusOrder.back() != focus)
                focusOrder.push_back(focus);
            test::pressKey(input, WXK_TAB);
        }
        test::saveScreenshot("KQSimpleMultiOptionDialog_form");
        dialog->EndModal(wxID_CANCEL);
    });
    dialog->ShowModal();
    EXPECT_EQ(texts, (std::vector<wxString>{"first", "second"}));
    ASSERT_EQ(focusOrder.size(), 5u);
    EXPECT_EQ(focusOrder[0], controls[0]);
    // The second "name" field comes next, then the box and the two path fields.
    EXPECT_TRUE(dynamic_cast<KQSimpleTextCtrl*>(focusOrder[1]) && focusOrder[1] != controls[0]);
    EXPECT_EQ(focusOrder[2], controls[1]);
    EXPECT_EQ(focusOrder[3], controls[2]);
    EXPECT_EQ(focusOrder[4], controls[3]);
    EXPECT_EQ(dialog->getTextValue("name"), "first");
    EXPECT_EQ(dialog->getDirectoryValue("folder"), "/tmp");
    EXPECT_EQ(dialog->getFilenameValue("file"), "/tmp/a.lua");
    EXPECT_TRUE(dialog->getBoolValue("flag"));
    // An unknown key reads as false and is not an error.
    EXPECT_EQ(dialog->getBoolValue("never added"), false);
}

TEST_F(KQSimpleMultiOptionDialogTest, ASecondShowingStartsFromTheValuesTheFirstKept)
{
    dialog->addTextItem("Value", "Value", "0");
    // The text grows from one showing to the next: "0" becomes "07" on the first OK, and the
    // second form opens with "07" and ends as "078".
    for (const char* typed : {"7", "8"}) {
        test::DialogStep step([&] {
            test::focusDialog(*dialog, input, field("Value"));
            input.simulator().Char(WXK_END);
            input.type(typed);
            test::clickMiddle(input, *dialog->getOkButton());
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    }
    EXPECT_EQ(dialog->getTextValue("Value"), "078");
    // One form at a time: the first showing's controls are gone.
    int fields = 0;
    // The cast gives null for other kinds of children, so each text field adds 1. A control left
    // over from the first showing would make the count 2.
    for (wxWindow* child : dialog->GetChildren())
        fields += dynamic_cast<KQSimpleTextCtrl*>(child) != nullptr;
    EXPECT_EQ(fields, 1);
}

} // namespace kq_simple_multi_option_dialog_test
} // namespace wxUtils
