// wxUtils::DirectoryControl and FilenameControl typed into through real X
// input: Return applies an edited text once and otherwise opens the dialog,
// leaving the field applies once, the setters send nothing, Tab reaches the
// "..." button; the file filters and the file dialog's starting folder.
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/PathControls.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace path_controls_test {

// Types and clicks into a directory and a filename control and compares what they hold with the
// events they send. The fixture replaces the path dialogs with a provider that records its
// arguments and answers with a fixed path, so no dialog opens. Change events are collected in
// vectors, and a test compares these after each key or click. The provider is set for the whole
// PathControl class, so it is installed before the controls exist and cleared after the frame is
// destroyed.
class PathControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PathControl::setPathDialogProvider(
            {[this](wxWindow*, const wxString&, const wxString& start, wxString& chosen) {
                 starts.push_back(start);
                 chosen = "/picked/folder";
                 // The path is filled in even when the answer is false, so a cancelled dialog also
                 // shows that the control ignores the path then.
                 return confirm;
             },
             [this](wxWindow*, const wxString& prompt, const wxString& start, const wxString& wildcard,
                    wxString& chosen) {
                 starts.push_back(start);
                 prompts.push_back(prompt);
                 wildcards.push_back(wildcard);
                 chosen = "/picked/file.txt";
                 return confirm;
             }});
        frame = new wxFrame(nullptr, wxID_ANY, "paths", wxPoint(60, 60), wxSize(360, 140));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        directory = new DirectoryControl(frame, wxID_ANY, "/start");
        file = new FilenameControl;
        file->Create(frame, wxID_ANY);
        sizer->Add(directory, 0, wxEXPAND | wxALL, 4);
        sizer->Add(file, 0, wxEXPAND | wxALL, 4);
        frame->SetSizer(sizer);
        directory->Bind(wxUTILS_EVT_DC_DIRECTORY_CHANGED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), directory);
            // Records what the control holds when the event arrives, not the event's own text, so
            // the new value must be in place before the event is sent.
            directoryEvents.push_back(directory->getDirectory());
        });
        file->Bind(wxUTILS_EVT_FC_FILENAME_CHANGED, [this](wxCommandEvent&) { fileEvents.push_back(file->getFilename()); });
        frame->Show();
        frame->Layout();
        test::settleUntil([&] { return directory->IsShownOnScreen(); });
        test::settleFor(200);
    }
    void TearDown() override
    {
        frame->Destroy();
        // The provider's functions hold a pointer to this fixture, which is gone after the test,
        // so they must not stay installed.
        PathControl::setPathDialogProvider({});
    }
    // Clicks 10 pixels from the right edge of the field, away from the start of the text.
    void clickField(PathControl& control)
    {
        input.click(*control.getTextField(), wxPoint(control.getTextField()->GetSize().x - 10, 8));
    }
    void key(int code, int modifiers = wxMOD_NONE)
    {
        input.simulator().Char(code, modifiers);
        test::settleFor(80);
    }
    // Selecting everything first makes the typed text replace the old one instead of being
    // inserted into it.
    void selectAllAndType(PathControl& control, const wxString& text)
    {
        clickField(control);
        key('A', wxMOD_CONTROL);
        input.type(text);
    }
    wxFrame* frame = nullptr;
    DirectoryControl* directory = nullptr;
    FilenameControl* file = nullptr;
    std::vector<wxString> directoryEvents, fileEvents, starts, prompts, wildcards;
    bool confirm = true;
    test::UserInput input;
};

TEST_F(PathControlsTest, ReturnAppliesTypedFolderOnceThenOpensTheDialog)
{
    selectAllAndType(*directory, "/data");
    key(WXK_RETURN);
    EXPECT_EQ(directory->getDirectory(), "/data/");
    EXPECT_EQ(directoryEvents, std::vector<wxString>{"/data/"});
    EXPECT_TRUE(starts.empty());

    confirm = false;
    // The first Return applied the text, so the field no longer counts as edited and this one asks
    // the dialog. The start is still "/start": applying typed text did not move the default
    // directory.
    key(WXK_RETURN);
    EXPECT_EQ(starts, std::vector<wxString>{"/start"}) << "the dialog starts at the default directory";
    EXPECT_EQ(directoryEvents.size(), 1u) << "a cancelled dialog sends nothing";

    confirm = true;
    key(WXK_RETURN);
    EXPECT_EQ(directory->getDirectory(), "/picked/folder/");
    // A confirmed choice does move the default directory, which keeps the path as the dialog gave
    // it, while the directory itself gains a closing separator.
    EXPECT_EQ(directory->getDefaultDirectory(), "/picked/folder");
    EXPECT_EQ(directoryEvents.size(), 2u);
}

TEST_F(PathControlsTest, LeavingAfterTypingAppliesOnceAndSettersSendNothing)
{
    directory->setDirectory("/quiet");
    file->setFilename("/quiet.txt");
    EXPECT_TRUE(directoryEvents.empty());
    // A field left marked as edited by the setter would send an event on the next loss of focus.
    EXPECT_FALSE(directory->getTextField()->isModified());

    selectAllAndType(*directory, "/typed");
    clickField(*file);
    EXPECT_EQ(directoryEvents, std::vector<wxString>{"/typed/"});
    // Enters and leaves the field again without typing, so the count must stay at one.
    clickField(*directory);
    clickField(*file);
    EXPECT_EQ(directoryEvents.size(), 1u);
    // An emptied folder is applied as empty, without a separator.
    selectAllAndType(*directory, "x");
    // Typing a letter and deleting it leaves the field empty but edited, so Return applies the
    // empty text instead of opening the dialog.
    key(WXK_BACK);
    key(WXK_RETURN);
    EXPECT_EQ(directoryEvents.back(), "");
}

TEST_F(PathControlsTest, TabLeavesTheFieldForItsBrowseButton)
{
    clickField(*directory);
    ASSERT_EQ(wxWindow::FindFocus(), directory->getTextField());
    key(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), directory->getBrowseButton());
}

TEST_F(PathControlsTest, FileFiltersAndTheDialogsStartingFolder)
{
    file->addWildcard("txt", "Text files");
    file->addWildcard("xml", "XML files");
    // Each filter becomes "description (*.ext)|*.ext", and the filters are joined by a bar in the
    // order they were added.
    EXPECT_EQ(file->getWildcardString(), "Text files (*.txt)|*.txt|XML files (*.xml)|*.xml");
    file->setDefaultDirectory("/defaults");
    clickField(*file);
    key(WXK_RETURN); // nothing typed: the dialog
    // Stops the test here if no dialog was asked for, since the lines below index the recorded
    // lists. The provider fills all three together.
    ASSERT_EQ(wildcards.size(), 1u);
    EXPECT_EQ(wildcards[0], file->getWildcardString());
    EXPECT_EQ(prompts[0], "Choose a file");
    EXPECT_EQ(starts[0], "/defaults");
    EXPECT_EQ(file->getFilename(), "/picked/file.txt");
    EXPECT_EQ(fileEvents, std::vector<wxString>{"/picked/file.txt"});
    EXPECT_EQ(file->getDefaultDirectory(), "/defaults") << "unchanged by a file choice";
    // The picked name does not count as an edit, so Return opens the dialog again. It now starts
    // in "/picked", taken from "/picked/file.txt", and no longer in the default folder, which
    // served only while the field was empty.
    key(WXK_RETURN);
    EXPECT_EQ(starts[1], "/picked") << "the folder of the field's file";
}

} // namespace path_controls_test
} // namespace wxUtils
