/*
 * Runs a script editor panel for tests without a user: message boxes and file dialogs take queued
 * answers, and commands and tab closing arrive as events. SetUp puts both replacements in place
 * before a test makes its panel. TearDown destroys the panel and the frame first and removes the
 * replacements afterwards, so a question asked during shutdown still finds its answer. A test
 * calls makeEditor before it uses the helpers that reach into the panel.
 */
#include "framework/tests/ScriptEditorFixture.h"

#include "widgets/script/KQScriptControl.h"
#include "widgets/shell/KQNotebook.h"

#include <wx/app.h>
#include <wx/frame.h>

namespace VEK::testing {

int AnsweringSink::show(const wxUtils::MessageBoxRequest& request)
{
    // The request is recorded before the queue is looked at, so a box without a prepared answer
    // still shows up in the test's checks.
    shown.push_back(request);
    if (answers.empty())
        return 16;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

bool QueuedChooser::chooseOpen(wxWindow*, const wxString& title, const wxString&, const wxString& startPath, bool,
                               wxArrayString& files, wxString& dialogPath)
{
    titles.push_back(title);
    startPaths.push_back(startPath);
    // Both an empty queue and an empty entry cancel. The empty entry is used up, or it would
    // cancel the next dialog as well.
    if (choices.empty() || choices.front().empty()) {
        if (!choices.empty())
            choices.pop_front();
        return false;
    }
    files = choices.front();
    choices.pop_front();
    // The first chosen file doubles as the dialog's last path, which a test can then look for in
    // the next start path.
    dialogPath = files[0];
    return true;
}

bool QueuedChooser::chooseSave(wxWindow*, const wxString& title, const wxString&, const wxString&, wxString& path)
{
    titles.push_back(title);
    if (choices.empty() || choices.front().empty()) {
        if (!choices.empty())
            choices.pop_front();
        return false;
    }
    path = choices.front()[0];
    choices.pop_front();
    return true;
}

void ScriptEditorTest::SetUp()
{
    FrameworkTest::SetUp();
    m_sinkScope = std::make_unique<wxUtils::ScopedMessageBoxSink>(boxes);
    installScriptFileChooser(&chooser);
}

void ScriptEditorTest::TearDown()
{
    destroyEditor();
    if (frame)
        frame->Destroy();
    frame = nullptr;
    // Events still queued run here, while the chooser and the message box sink are in place.
    wxTheApp->ProcessPendingEvents();
    installScriptFileChooser(nullptr);
    m_sinkScope.reset();
    FrameworkTest::TearDown();
}

ScriptEditor& ScriptEditorTest::makeEditor(long style)
{
    // The pointers to an earlier frame and panel are overwritten, so a test that makes a second
    // panel destroys the first pair itself.
    frame = new wxFrame(nullptr, wxID_ANY, "Script editor", wxDefaultPosition, wxSize(700, 500));
    m_editor = new ScriptEditor(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
    frame->Show();
    frame->Layout();
    return *m_editor;
}

void ScriptEditorTest::destroyEditor()
{
    if (m_editor)
        m_editor->Destroy();
    // Clearing the pointer lets a test destroy the panel early and TearDown call this again
    // without harm.
    m_editor = nullptr;
}

wxString ScriptEditorTest::tabText(const ScriptEditor::EditorData* data) const
{
    return m_editor->getNotebook()->getTitle(data->control);
}

bool ScriptEditorTest::closeTab(ScriptEditor::EditorData* data)
{
    wxUtils::KQNotebook* notebook = m_editor->getNotebook();
    // The window is taken from the record first, because the record may be gone once the page has
    // closed.
    wxWindow* page = data->control;
    wxUtils::KQNotebookEvent closing(wxUtils::wxUTILS_EVT_NBK_CLOSING_WINDOW, notebook->GetId());
    closing.SetEventObject(notebook);
    closing.setTabWindow(page);
    notebook->GetEventHandler()->ProcessEvent(closing);
    // The handler can veto the event, as it does when the user cancels; the page is then left in
    // the notebook.
    if (closing.IsAllowed())
        notebook->remove(page);
    return !notebook->containsWindow(page);
}

void ScriptEditorTest::command(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(m_editor);
    m_editor->GetEventHandler()->ProcessEvent(event);
}

wxString ScriptEditorTest::fileWith(const std::string& name, const std::string& content)
{
    const std::filesystem::path path = folder / name;
    // The name may contain subfolders, which are made here first.
    std::filesystem::create_directories(path.parent_path());
    writeFile(path, content);
    return wxString(path.wstring());
}

} // namespace VEK::testing
