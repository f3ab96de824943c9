// The colour editor panel and its name dialog, driven as the user drives
// them: buttons clicked, rows selected, a colour picked, the slider moved.
#include "framework/colours/AddRenameColourScheme.h"
#include "framework/colours/ColourEditor.h"
#include "framework/colours/ModelessColourEditor.h"
#include "framework/tests/ColourFixture.h"
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQColourSwatch.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSlider.h"
#include "widgets/controls/KQSliderPanels.h"
#include "widgets/list/KQListControl.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <functional>

namespace VEK::testing {
namespace colour_editor_test {

/// Answers every message box with `answer` and counts them.
class AnsweringSink : public wxUtils::MessageBoxSink {
public:
    // Stands in for the real message box, so a click that asks a question returns at once and does
    // not wait for a user. Only the latest text and style are kept.
    int show(const wxUtils::MessageBoxRequest& request) override
    {
        ++shown;
        lastText = request.text;
        lastStyle = request.style;
        return answer;
    }
    // Starts as No, so a test has to set wxYES before a question can lead to a destructive step.
    int answer = wxNO;
    int shown = 0;
    wxString lastText;
    long lastStyle = 0;
};

class ColourEditorTest : public ColourTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the observer and the colours used below belong to
        // it.
        ColourTest::SetUp();
        // The editors' items, as the program's colour observer adds them.
        observer.itemsToAdd = {{"Timeline", "Keys", 10, 20, 30}, {"Timeline", "Background", 1, 2, 3}};
        // The items have to be in the observer before this call, and the editor is created after
        // it, so that the panel finds its groups and items already present.
        colours->init();
        frame = new wxFrame(nullptr, wxID_ANY, "Colours");
        editor = new ColourEditor;
        ASSERT_TRUE(editor->Create(frame, wxID_ANY));
        frame->Show();
    }
    void TearDown() override
    {
        // wxWidgets deletes a destroyed top-level window later, not inside Destroy(). Processing
        // the pending events here lets that happen before the base fixture is torn down.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        // The chooser is set on the swatch class and not on one swatch, so without this it would
        // still be in place for the next test.
        wxUtils::KQColourSwatch::setColourChooser(nullptr);
        ColourTest::TearDown();
    }

    void click(wxUtils::KQButton* button)
    {
        // The event below goes straight to the handler and would run even for a disabled button,
        // which a user could not click. The check keeps the tests honest about that.
        ASSERT_TRUE(button->IsEnabled());
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    /// Clicks Add or Rename; `inDialog` runs inside the name dialog's loop.
    void clickAndName(wxUtils::KQButton* button, std::function<void(AddRenameColourScheme&)> inDialog)
    {
        // Queued before the click, because the click does not return until the name dialog closes;
        // the dialog's own event loop then runs the callback. The dialog is fetched only at that
        // moment, when it exists. A callback must therefore close the dialog, for example with
        // pressOK, or the click never ends.
        wxTheApp->CallAfter([this, inDialog] { inDialog(*editor->getAddRenameDialog()); });
        click(button);
    }
    static void type(AddRenameColourScheme& dialog, const wxString& text)
    {
        // The text event is sent by hand after the text is set, so the dialog checks the new name
        // as it does after a key press.
        dialog.getNameField()->setText(text);
        wxCommandEvent changed(wxEVT_TEXT, dialog.getNameField()->GetId());
        dialog.getNameField()->GetEventHandler()->ProcessEvent(changed);
    }
    static bool okEnabled(AddRenameColourScheme& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }
    static void pressOK(AddRenameColourScheme& dialog)
    {
        // Sent to the dialog and not to the button, so it takes effect whether or not OK is
        // enabled. Tests that care about a refused name have to ask okEnabled as well.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);
    }
    wxString selectedGroup() const { return editor->getGroupsList()->getItemTextByIndex(selectedRow(true)); }
    int selectedRow(bool groups) const
    {
        // The list hands out item handles, which are turned into a row index here; rows count from
        // 0 in display order.
        const wxUtils::KQListControl* list = groups ? editor->getGroupsList() : editor->getItemsList();
        return list->getItemIndex(list->getFirstSelectedItem());
    }
    /// Selects a row as a click does.
    void selectRow(wxUtils::KQListControl* list, const wxString& text) { list->selectExclusively(list->findItem(text)); }

    // Parent of the editor, which is deleted together with it; the tests never delete the editor
    // themselves.
    wxFrame* frame = nullptr;
    ColourEditor* editor = nullptr;
};

TEST_F(ColourEditorTest, ShowsTheSchemesGroupsAndTheFirstItemOfTheFirstGroupInTheShippedScheme)
{
    EXPECT_EQ(editor->getSchemeComboBox()->getSelectionString(), "Standard");
    // Groups once each, in name order.
    std::vector<wxString> groups;
    for (int i = 0; i < editor->getGroupsList()->getItemCount(); ++i)
        groups.push_back(editor->getGroupsList()->getItemTextByIndex(i));
    // Timeline appears once although the observer adds two items to it.
    EXPECT_EQ(groups, (std::vector<wxString>{"Application", "Script Editors", "Timeline"}));
    EXPECT_EQ(selectedRow(true), 0);
    EXPECT_EQ(selectedRow(false), 0);
    const wxString first = editor->getItemsList()->getItemTextByIndex(0);
    wxColour shown;
    float alpha = 0;
    editor->getSwatch()->getColour(shown, alpha);
    // The expected colour is looked up under the name shown in the first row, so the test does not
    // depend on which item that is.
    EXPECT_EQ(shown, colours->getActiveDisplayItemColour("Application", first));
    EXPECT_FALSE(editor->getUndoButton()->IsEnabled());
    EXPECT_FALSE(editor->getRedoButton()->IsEnabled());
}

TEST_F(ColourEditorTest, AddCopiesTheActiveSchemeActivatesItAndOneUndoTakesItAway)
{
    EXPECT_FALSE(editor->getRemoveButton()->IsEnabled()); // one scheme
    // Gives the active scheme a colour other than the default, so that a copy can be told from a
    // freshly made scheme.
    colours->setActiveDisplayItemColour("Timeline", "Keys", wxColour(200, 100, 50));
    // Clears away the step the colour change may have left, so the undo below can only concern the
    // added scheme.
    colours->clearUndoHistory();

    // Filled inside the dialog's loop and compared after it has closed.
    wxString proposed;
    wxString title;
    clickAndName(editor->getAddButton(), [&](AddRenameColourScheme& dialog) {
        proposed = dialog.getNameField()->getText();
        title = dialog.GetTitle();
        EXPECT_EQ(dialog.getNameField()->getSelectionString(), proposed); // all selected
        pressOK(dialog);
    });
    EXPECT_EQ(proposed, "Copy of Standard");
    EXPECT_EQ(title, "Add Scheme");
    ASSERT_EQ(colours->getColourSchemeCount(), 2);
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Copy of Standard");
    EXPECT_EQ(colours->getActiveDisplayItemColour("Timeline", "Keys"), wxColour(200, 100, 50));
    EXPECT_EQ(editor->getSchemeComboBox()->getSelectionString(), "Copy of Standard");
    EXPECT_TRUE(editor->getRemoveButton()->IsEnabled());
    EXPECT_TRUE(editor->getUndoButton()->IsEnabled());

    // A single undo has to take back both the creation and the activation; otherwise the count or
    // the active name below would be wrong.
    click(editor->getUndoButton());
    EXPECT_EQ(colours->getColourSchemeCount(), 1);
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Standard");
    EXPECT_FALSE(editor->getRemoveButton()->IsEnabled());
    EXPECT_TRUE(editor->getRedoButton()->IsEnabled());
    // Redo makes it again.
    click(editor->getRedoButton());
    EXPECT_EQ(colours->getColourSchemeCount(), 2);
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Copy of Standard");
    EXPECT_TRUE(editor->getUndoButton()->IsEnabled());
}

TEST_F(ColourEditorTest, TheNameDialogTakesOnlyNewNonEmptyNames)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    // "standard" is accepted while "Standard" is taken, so names are compared with regard to case.
    const Case cases[] = {{"", false}, {"Standard", false}, {"standard", true}, {"Night", true}};
    clickAndName(editor->getAddButton(), [&](AddRenameColourScheme& dialog) {
        for (const Case& c : cases) {
            type(dialog, c.name);
            EXPECT_EQ(okEnabled(dialog), c.accepted) << c.name;
        }
        // The loop ends with "Night" in the field, so the name to be used has to be typed again.
        type(dialog, "standard");
        pressOK(dialog);
    });
    EXPECT_EQ(colours->getColourSchemeIndex("standard"), 1);

    // Rename proposes the active name, which is taken and so refused.
    clickAndName(editor->getRenameButton(), [&](AddRenameColourScheme& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Rename Scheme");
        EXPECT_EQ(dialog.getNameField()->getText(), "standard");
        EXPECT_FALSE(okEnabled(dialog));
        type(dialog, "Dusk");
        pressOK(dialog);
    });
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Dusk");
    // Index 1 as before: renaming keeps the scheme's place in the list.
    EXPECT_EQ(editor->getSchemeComboBox()->getStringIndex("Dusk"), 1);
}

TEST_F(ColourEditorTest, APickedColourIsStoredWithTheCustomColoursAndTheUserFileIsRewritten)
{
    // The group comes first, because the second list shows only the items of the selected group.
    selectRow(editor->getGroupsList(), "Timeline");
    selectRow(editor->getItemsList(), "Keys");
    // Selecting rows must not write the file; the later check would prove nothing if it existed
    // already.
    ASSERT_FALSE(std::filesystem::exists(userFile()));
    // Replaces the colour dialog. It writes its choice into the data it is given and reports
    // wxID_OK, as if the user had confirmed.
    wxUtils::KQColourSwatch::setColourChooser([](wxWindow*, wxColourData& data) {
        data.SetColour(wxColour(12, 34, 56));
        data.SetCustomColour(3, wxColour(255, 0, 0));
        return wxID_OK;
    });
    // A double click on the item opens the picker.
    wxUtils::KQListEvent activated(wxUtils::wxUTILS_EVT_LC_ITEM_ACTIVATED, editor->getItemsList()->GetId());
    activated.setItem(editor->getItemsList()->findItem("Keys"));
    editor->getItemsList()->GetEventHandler()->ProcessEvent(activated);

    EXPECT_EQ(colours->getActiveDisplayItemColour("Timeline", "Keys"), wxColour(12, 34, 56));
    EXPECT_EQ(colours->getSwatchCustomColour(3), wxColour(255, 0, 0));
    EXPECT_TRUE(editor->getUndoButton()->IsEnabled());
    EXPECT_TRUE(std::filesystem::exists(userFile()));
    EXPECT_NE(readFile(userFile()).find("Keys"), std::string::npos);
    // One undo step takes colour and custom colours back.
    click(editor->getUndoButton());
    // Back to 10, 20, 30, the colour the observer gave the item in SetUp.
    EXPECT_EQ(colours->getActiveDisplayItemColour("Timeline", "Keys"), wxColour(10, 20, 30));
    // And Redo puts the picked colour back.
    ASSERT_TRUE(editor->getRedoButton()->IsEnabled());
    click(editor->getRedoButton());
    EXPECT_EQ(colours->getActiveDisplayItemColour("Timeline", "Keys"), wxColour(12, 34, 56));
}

TEST_F(ColourEditorTest, TheGammaChangesOnlyWhenTheThumbIsReleased)
{
    wxUtils::KQFloatSlider* slider = editor->getGammaSlider();
    const float before = colours->getGammaCorrection();
    slider->SetValue(1.6f);
    // Events go to the inner slider, since that is the control that sends them when a user drags
    // the thumb.
    wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, slider->getSlider()->GetId());
    track.SetEventObject(slider->getSlider());
    slider->getSlider()->GetEventHandler()->ProcessEvent(track);
    // The slider already stands at 1.6, yet neither the stored gamma nor the file may change while
    // the thumb is held.
    EXPECT_FLOAT_EQ(colours->getGammaCorrection(), before);
    EXPECT_FALSE(std::filesystem::exists(userFile()));

    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, slider->getSlider()->GetId());
    release.SetEventObject(slider->getSlider());
    slider->getSlider()->GetEventHandler()->ProcessEvent(release);
    // Leaves room for rounding on the way through the slider: anything from 1.55 to 1.65 passes.
    EXPECT_NEAR(colours->getGammaCorrection(), 1.6f, 0.05f);
    EXPECT_TRUE(std::filesystem::exists(userFile()));
}

TEST_F(ColourEditorTest, ResetAnsweredNoChangesNothingYesLeavesStandardAndTheObserversItems)
{
    // The proposed name is new, so OK can be pressed without typing. This gives a second scheme
    // whose survival or loss shows what Reset did.
    clickAndName(editor->getAddButton(), [&](AddRenameColourScheme& dialog) { pressOK(dialog); });
    colours->setActiveDisplayItemColour("Timeline", "Keys", wxColour(9, 9, 9));
    ASSERT_TRUE(std::filesystem::exists(userFile()));

    AnsweringSink sink;
    // Declared after the sink, so it is destroyed first and never refers to a sink that is gone.
    const wxUtils::ScopedMessageBoxSink installed(sink);
    sink.answer = wxNO;
    click(editor->getResetButton());
    EXPECT_EQ(sink.shown, 1);
    EXPECT_EQ(sink.lastText, "Are you sure?\n\nThis command will remove all your schemes.");
    // The style is a set of bits; this one makes No the default button, so a hasty Enter removes
    // nothing.
    EXPECT_TRUE(sink.lastStyle & wxNO_DEFAULT);
    EXPECT_EQ(colours->getColourSchemeCount(), 2);
    EXPECT_EQ(colours->getActiveDisplayItemColour("Timeline", "Keys"), wxColour(9, 9, 9));

    sink.answer = wxYES;
    // Goes through the same sink with the other answer, so the only difference between the two
    // clicks is the reply.
    click(editor->getResetButton());
    EXPECT_EQ(colours->getColourSchemeCount(), 1);
    EXPECT_EQ(colours->getActiveColourSchemeName(), "Standard");
    // The observer's items came back with their defaults.
    EXPECT_EQ(colours->getActiveDisplayItemColour("Timeline", "Keys"), wxColour(10, 20, 30));
    EXPECT_EQ(editor->getSchemeComboBox()->getCount(), 1);
    EXPECT_FALSE(editor->getRemoveButton()->IsEnabled());
}

TEST_F(ColourEditorTest, RemoveAsksAndAnotherGroupSelectsItsFirstItem)
{
    // Remove is disabled while there is just one scheme, so a second one is needed before it can
    // be clicked.
    clickAndName(editor->getAddButton(), [&](AddRenameColourScheme& dialog) { pressOK(dialog); });
    AnsweringSink sink;
    const wxUtils::ScopedMessageBoxSink installed(sink);
    sink.answer = wxYES;
    click(editor->getRemoveButton());
    EXPECT_EQ(sink.lastText, "Are you sure you want to remove the active scheme?");
    EXPECT_EQ(colours->getColourSchemeCount(), 1);

    selectRow(editor->getGroupsList(), "Timeline");
    selectRow(editor->getItemsList(), "Keys"); // the second row ("Background" first)
    EXPECT_EQ(selectedRow(false), 1);
    // Starts from row 1 of Timeline, so row 0 afterwards shows that the selection was reset and
    // not carried over.
    selectRow(editor->getGroupsList(), "Application");
    EXPECT_EQ(selectedGroup(), "Application");
    EXPECT_EQ(selectedRow(false), 0);
    // A scheme switch keeps group and item.
    selectRow(editor->getItemsList(), editor->getItemsList()->getItemTextByIndex(2));
    // Row 2 was chosen because falling back to the first row would then be noticed. The scheme is
    // changed on the colours directly and not through the panel, so the editor has to follow a
    // change it did not make.
    colours->addColourScheme("Other");
    colours->setActiveColourScheme("Other");
    EXPECT_EQ(selectedGroup(), "Application");
    EXPECT_EQ(selectedRow(false), 2);
}

TEST_F(ColourEditorTest, TheModelessDialogHoldsOnePanelAndIsAsLargeAsAsked)
{
    auto* dialog = new ModelessColourEditor;
    ASSERT_TRUE(dialog->Create(frame, wxID_ANY, "Colours", wxDefaultPosition, wxSize(340, 540),
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX));
    EXPECT_EQ(dialog->GetName(), "ColourEditorDialog");
    ASSERT_NE(dialog->getEditor(), nullptr);
    EXPECT_EQ(dialog->getEditor()->GetName(), "ColourEditor");
    // The style passed above does not contain this flag; the dialog adds it itself.
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
    // The size asked for is a lower limit: the dialog may be larger, but not smaller.
    EXPECT_GE(dialog->GetSize().x, 340);
    EXPECT_GE(dialog->GetSize().y, 540);
    dialog->Destroy();
}

} // namespace colour_editor_test
} // namespace VEK::testing
