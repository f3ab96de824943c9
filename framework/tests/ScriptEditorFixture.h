#pragma once
// A script editor panel in a shown frame over a filled framework, with the
// message boxes and file dialogs answered by the test: each box is recorded
// and answered from a queue (Cancel when it runs dry), each file dialog
// records its title and answers the next queued choice (cancelled when none).

#include "framework/scripteditor/ScriptEditor.h"
#include "framework/scripteditor/ScriptFileChooser.h"
#include "framework/tests/FrameworkFixture.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/memconf.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class wxFrame;

namespace VEK::testing {

/// Records message boxes and answers them from a queue.
class AnsweringSink : public wxUtils::MessageBoxSink {
public:
    int show(const wxUtils::MessageBoxRequest& request) override;

    std::deque<int> answers;
    std::vector<wxUtils::MessageBoxRequest> shown;
};

/// Answers file dialogs from a queue of choices.
class QueuedChooser : public ScriptFileChooser {
public:
    bool chooseOpen(wxWindow* parent, const wxString& title, const wxString& wildcard, const wxString& startPath,
                    bool multiple, wxArrayString& files, wxString& dialogPath) override;
    bool chooseSave(wxWindow* parent, const wxString& title, const wxString& wildcard, const wxString& defaultFile,
                    wxString& path) override;

    /// One entry per dialog: the files chosen; an empty entry cancels.
    std::deque<wxArrayString> choices;
    std::vector<wxString> titles;
    std::vector<wxString> startPaths;
};

class ScriptEditorTest : public FrameworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Makes the frame and a panel of the style in it.
    ScriptEditor& makeEditor(long style = 0);
    ScriptEditor& editor() { return *m_editor; }
    /// The tab's text of the record's page.
    wxString tabText(const ScriptEditor::EditorData* data) const;
    /// Asks to close the record's page as its close box does; true when it went.
    bool closeTab(ScriptEditor::EditorData* data);
    /// Sends a command as the tool bar and the keys send it.
    void command(int id);
    /// A file of the test's folder with the content.
    wxString fileWith(const std::string& name, const std::string& content);
    /// Destroys the panel (it saves to its configuration first).
    void destroyEditor();

    /// A configuration that outlives every panel of the test.
    wxMemoryConfig config;
    AnsweringSink boxes;
    QueuedChooser chooser;
    wxFrame* frame = nullptr;

private:
    std::unique_ptr<wxUtils::ScopedMessageBoxSink> m_sinkScope;
    ScriptEditor* m_editor = nullptr;
};

} // namespace VEK::testing
