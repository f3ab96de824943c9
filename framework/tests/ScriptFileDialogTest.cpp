// Open Scripts through the window system's own file dialog: two files
// chosen there open as two pages, with no toolkit complaint on the way.

#include "framework/scripteditor/ScriptEditor.h"
#include "framework/scripteditor/ScriptFileChooser.h"
#include "framework/tests/ScriptEditorFixture.h"
#include "widgets/tests/GuiHarness.h"

#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/timer.h>

namespace VEK::testing {
namespace script_file_dialog_test {

/// The toolkit's shown file chooser dialog (wxWidgets keeps it out of its
/// own list of top-level windows); null while none is shown.
GtkWidget* shownFileDialog()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_visible(window))
            found = window;
    }
    g_list_free(windows);
    return found;
}

/// Chooses files in the shown dialog as a user does: every file of their
/// folder selected, a screenshot, then Open.
class DialogUser : public wxTimer {
public:
    DialogUser(wxString folder, wxArrayString files) : m_folder(std::move(folder)), m_files(std::move(files)) {}
    void Notify() override
    {
        GtkWidget* dialog = shownFileDialog();
        if (!dialog)
            return;
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        if (m_step == 0) {
            gtk_file_chooser_set_current_folder(chooser, m_folder.utf8_str());
            ++m_step;
            return;
        }
        // Ctrl+A in the folder, which holds the two files only; its listing
        // loads in the background, so until both are selected.
        gtk_file_chooser_select_all(chooser);
        GSList* chosen = gtk_file_chooser_get_filenames(chooser);
        selected = static_cast<int>(g_slist_length(chosen));
        g_slist_free_full(chosen, g_free);
        if (selected < static_cast<int>(m_files.size()) && ++m_step < 50)
            return;
        if (!m_drawn) { // one more tick: the list draws the selection
            m_drawn = true;
            return;
        }
        wxUtils::test::saveScreenshot("script-open-dialog-two-chosen");
        Stop();
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    }
    int selected = 0;

private:
    wxString m_folder;
    wxArrayString m_files;
    int m_step = 0;
    bool m_drawn = false;
};

TEST_F(ScriptEditorTest, OpenScriptsThroughTheFileDialogOpensEveryChosenFile)
{
    const wxString lua = fileWith("chain.lua", "print('lua')\n");
    const wxString python = fileWith("chain.py", "print('python')\n");
    ScriptEditor& panel = makeEditor();
    panel.setConfig(&config, "Dialog", false);
    installScriptFileChooser(nullptr); // the window system's dialog, not the fixture's queue
    wxArrayString both;
    both.Add(lua);
    both.Add(python);
    DialogUser user(wxFileName(lua).GetPath(), both);
    user.Start(200);
    panel.runCommand(ScriptEditor::CmdOpenScripts);
    user.Stop();
    EXPECT_EQ(user.selected, 2) << "both files chosen in the dialog";
    EXPECT_NE(panel.getEditorData(lua), nullptr);
    EXPECT_NE(panel.getEditorData(python), nullptr);
    EXPECT_EQ(panel.getEditorCount(), 3) << "the first empty page and the two files";
    EXPECT_EQ(shownFileDialog(), nullptr);
    wxString recent;
    EXPECT_TRUE(config.Read("Dialog/MostRecentScript", &recent));
    EXPECT_EQ(wxFileName(recent).GetPath(), wxFileName(lua).GetPath()) << "the next dialog starts in that folder";
}

} // namespace script_file_dialog_test
} // namespace VEK::testing
