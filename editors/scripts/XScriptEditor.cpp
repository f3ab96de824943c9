/*
 * Hosts the script pages, with a language list in their tool bar, and runs the current page as
 * Python or Lua. The page's lexer decides the language: a choice in the list sets the lexer,
 * ShowPageLanguage brings the list back in line with it, and a run asks PageLanguage. The scene's
 * own language setting is just a default handed to the control. During a run RunOutput copies the
 * log to the output pane, and the control's run hooks hold a change block open on the active
 * scene.
 */
#include "editors/scripts/XScriptEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XSceneSettings.h"
#include "core/python/XPythonScript.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/shell/KQToolBar.h"

#include <wx/sizer.h>

#include <cstdio>
#include <iterator>

namespace KQXUI {

namespace {

/// The names the language list shows, by the settings' enumeration.
constexpr const wchar_t* kLanguageNames[] = {L"Python", L"Lua"};
// Used as both least and greatest width, so the tool bar cannot stretch or squeeze the list.
constexpr int kLanguageListWidth = 70;
/// The least best size: the whole tool bar, a page of about 50 columns and
/// its output beside.
constexpr int kBestWidth = 600;
constexpr int kBestHeight = 420;

/// While it lives, shows what is logged in the control's output pane:
/// errors in the error style, everything else as normal output.
class RunOutput : public VEK::Logger::Listener {
public:
    // Listening starts with the last initializer, when m_control is already set for onLogged to
    // use.
    RunOutput(VEK::Logger* logger, VEK::ScriptEditor& control)
        : m_logger(logger), m_control(control), m_listening(logger, *this)
    {
    }
    /// Lua's print reaches the log through descriptor 1: what it wrote
    /// during the run is logged (and so shown) before the pane lets go.
    ~RunOutput() override
    {
        if (!m_logger)
            return;
        // The C library's buffer has to be emptied into the descriptor first; text still held in
        // it would miss the logger's flush.
        std::fflush(stdout);
        m_logger->flushStandardOutput();
    }
    // The logger is given this object itself as its listener, so a copy would not be the one
    // registered.
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;

    void onLogged(KQutils::BasicLogger::Level level, const std::wstring& text) override
    {
        // Debug messages stay in the log and do not reach the pane.
        if (level == KQutils::BasicLogger::Debug)
            return;
        wxString shown = text;
        // The log's own tags: the message starts with the page's name.
        if (!shown.StartsWith("LUA_ALERT: ", &shown))
            shown.StartsWith("LUA _ALERT: ", &shown);
        m_control.showOutput(shown, level == KQutils::BasicLogger::ERR ? VEK::ScriptEditor::OutputError
                                                                       : VEK::ScriptEditor::OutputNormal);
    }

private:
    VEK::Logger* m_logger;
    VEK::ScriptEditor& m_control;
    VEK::Logger::ListenerScope m_listening; ///< last: lets go after the flush
};

} // namespace

// The block stays open until onPostRunScript ends it, so the two calls have to come in pairs.
void XApplicationScriptControl::onPreRunScript()
{
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->ActiveScene().BeginChangeBlock(true);
}

void XApplicationScriptControl::onPostRunScript()
{
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->ActiveScene().EndChangeBlock();
}

void XApplicationScriptControl::addToolsBesideRun(wxUtils::KQToolBar& toolBar) { m_owner->AddLanguageList(toolBar); }

void XApplicationScriptControl::onPageSelected(wxUtils::KQScriptControl* page) { m_owner->ShowPageLanguage(page); }

// Counted up before use: the first editor gets index 0, the second 1. The destructor does not
// count down, so an index is not handed out twice.
int XScriptEditor::EditorIndex = -1;

XScriptEditor::XScriptEditor(KQX::XScene& scene) : XEditor(scene), m_editorIndex(++EditorIndex)
{
    KQX::XApplication::Instance().AddSceneObserver(this);
}

XScriptEditor::~XScriptEditor()
{
    // Unregistered first, so that no scene notification arrives while the control is being taken
    // down.
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
    if (m_control) {
        // Destroyed here rather than by the base window, which would delete its children only
        // after this class's members are gone, while the control's hooks still point to this
        // editor.
        m_control->Destroy();
        m_control = nullptr;
    }
}

bool XScriptEditor::Create(wxWindow* parent, VEK::LayoutManager* layoutManager, VEK::Logger* logger)
{
    XEditor::Create(parent, layoutManager);
    if (!wxUtils::KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel"))
        return false;
    // The pointer is set before the control's own Create, so a hook called during that step
    // already finds it through the owner.
    m_control = new XApplicationScriptControl(this);
    m_control->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      VEK::ScriptEditor::NoCollapse | VEK::ScriptEditor::KeepScrollWidth |
                          VEK::ScriptEditor::OutputBeside,
                      "ScriptEditor");
    m_control->setLogger(logger);
    if (VEK::gVEK.envData)
        m_control->setConfig(VEK::gVEK.envData->getAppConfig(), ConfigKey, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_control, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_SCRIPT_EDITOR_RUN, &XScriptEditor::onRunScript, this);
    // Comes last because it needs the finished control: it sets the default language and brings
    // the list in line with the current page.
    updateSyntaxHighlighting();
    return true;
}

wxSize XScriptEditor::DoGetBestSize() const
{
    wxSize size = wxUtils::KQPanel::DoGetBestSize();
    // Width and height are raised separately: a panel asking for 800 by 300 gets 800 by 420.
    size.IncTo(wxSize(kBestWidth, kBestHeight));
    return size;
}

void XScriptEditor::AddLanguageList(wxUtils::KQToolBar& toolBar)
{
    // One list per editor: a further call, for the same or another tool bar, adds nothing.
    if (m_languageList)
        return;
    m_languageList = new wxUtils::KQComboBox(&toolBar, wxID_ANY);
    for (const wchar_t* name : kLanguageNames)
        m_languageList->addString(name);
    m_languageList->SetMinSize(wxSize(kLanguageListWidth, -1));
    m_languageList->SetMaxSize(wxSize(kLanguageListWidth, -1));
    toolBar.addControl(m_languageList, "Language of the page: Run runs the page in it", 0, wxALIGN_CENTER_VERTICAL);
    m_languageList->Bind(wxUtils::wxUTILS_EVT_CB_CHANGED, &XScriptEditor::onLanguageChosen, this);
}

// The result doubles as an index into the language list. For a lexer of neither language it is -1,
// which leaves the list as it is and makes a run do nothing.
int XScriptEditor::LanguageOfLexer(int lexer)
{
    switch (lexer) {
    case wxUtils::KQScriptControl::PythonLexer:
        return Python;
    case wxUtils::KQScriptControl::LuaLexer:
        return Lua;
    default:
        return -1;
    }
}

int XScriptEditor::PageLanguage(const wxUtils::KQScriptControl* page) const
{
    if (!m_control || !page)
        return -1;
    return LanguageOfLexer(m_control->pageLexer(m_control->getEditorData(page->GetId())));
}

void XScriptEditor::ShowPageLanguage(const wxUtils::KQScriptControl* page)
{
    if (!m_languageList)
        return;
    const int language = PageLanguage(page);
    // A page of another kind keeps the last selection showing, and a selection that is already
    // right is not set again.
    if (language >= 0 && m_languageList->getSelectionIndex() != language)
        m_languageList->setSelectionIndex(language);
}

void XScriptEditor::onLanguageChosen(wxCommandEvent&)
{
    // The choice is the page's own: nothing of the scene changes. A page
    // saved as ".lua" or ".py" keeps its file's language.
    const int chosen = m_languageList->getSelectionIndex();
    // The index is checked against the names, so an empty selection changes no page.
    if (m_control && chosen >= 0 && chosen < static_cast<int>(std::size(kLanguageNames)))
        m_control->choosePageLexer(m_control->getCurrentEditorData(), chosen == Lua
                                                                          ? wxUtils::KQScriptControl::LuaLexer
                                                                          : wxUtils::KQScriptControl::PythonLexer);
    // Read back from the page: if it kept its file's language, the list returns to that one
    // instead of showing the refused choice.
    ShowPageLanguage(m_control ? m_control->getCurrentEditor() : nullptr);
}

void XScriptEditor::outputMessage(const wxString& text)
{
    if (m_control)
        m_control->outputMessage(text);
}

void XScriptEditor::outputErrorMessage(const wxString& text)
{
    if (m_control)
        m_control->outputErrorMessage(text);
}

// Asks the application's active scene, not the scene this editor was constructed with; -1 means
// there is no language to go by.
int XScriptEditor::ActiveLanguage()
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application)
        return -1;
    // A scene between New and the binding of its fixed objects has none.
    const KQX::XSceneSettings settings = application->ActiveScene().SceneSettings();
    return settings.IsValid() ? settings.ScriptingLanguage().Enumeration() : -1;
}

// Without a known language the control keeps the highlighting it has.
void XScriptEditor::HighlightForActiveLanguage(VEK::ScriptEditor& control)
{
    switch (ActiveLanguage()) {
    case Python:
        control.setSyntaxHighlighting(wxUtils::KQScriptControl::PythonLexer);
        break;
    case Lua:
        control.setSyntaxHighlighting(wxUtils::KQScriptControl::LuaLexer);
        break;
    default:
        break;
    }
}

void XScriptEditor::updateSyntaxHighlighting()
{
    // The scene's language is the one of pages without a file type or a
    // choice of their own.
    if (m_control)
        HighlightForActiveLanguage(*m_control);
    // The new default may have altered the current page's lexer, so the list is brought up to date
    // afterwards.
    ShowPageLanguage(m_control ? m_control->getCurrentEditor() : nullptr);
}

void XScriptEditor::onRunScript(VEK::ScriptEditorEvent&)
{
    wxUtils::KQScriptControl* page = m_control ? m_control->getCurrentEditor() : nullptr;
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!page || !application)
        return;
    // Text and name are copied before the run, so the script works on the page as it was when Run
    // was pressed.
    const std::wstring text = page->GetText().ToStdWstring();
    // Errors name the page and mark the line they happened on.
    const std::wstring name = m_control->pageName(m_control->getCurrentEditorData()).ToStdWstring();
    page->markErrorAt(0);
    int errorLine = 0;
    {
        // The inner scope ends the listening, with its last flush of output, before the error line
        // is marked.
        const RunOutput output(m_control->getLogger(), *m_control);
        switch (PageLanguage(page)) {
        case Python:
            application->PythonScript().RunScript(text, name, &errorLine);
            break;
        case Lua: {
            std::wstring error;
            // Python hands over the line itself; Lua gives only a status and a message, from which
            // the line has to be read.
            if (application->LuaScript().RunScript(text, name, &error) != 0)
                errorLine = ErrorLineIn(error, name);
            break;
        }
        default:
            break;
        }
    }
    if (errorLine > 0)
        page->markErrorAt(errorLine);
}

// For the name "page", "page:12: oops" gives 12: reading starts behind "page:", takes 1 and then
// 12, and stops at the colon. A message that starts otherwise, or has no colon right after the
// digits, gives 0.
int XScriptEditor::ErrorLineIn(const std::wstring& message, const std::wstring& name)
{
    // "name:3: message"
    const std::wstring place = name + L":";
    // A search from the end limited to position 0 is a test of the start: the name further inside
    // the message does not count.
    if (message.rfind(place, 0) != 0)
        return 0;
    std::size_t end = place.size();
    int line = 0;
    // The limit keeps the number within an int: reading stops at eight significant digits at most,
    // and a ninth digit, not being a colon, makes the result 0.
    while (end < message.size() && message[end] >= L'0' && message[end] <= L'9' && line < 10000000)
        line = line * 10 + (message[end++] - L'0');
    return end < message.size() && message[end] == L':' ? line : 0;
}

void XScriptEditor::OnSceneLoaded(KQX::XScene*)
{
    // The loaded scene's pointer is not needed, since the language is read from the active scene.
    if (IsVisible())
        updateSyntaxHighlighting();
}

void XScriptEditor::OnSceneChanged(const KQX::XSceneChange& change, bool)
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application || !IsVisible())
        return;
    const KQX::XSceneSettings settings = application->ActiveScene().SceneSettings();
    // Scene changes of other kinds pass by, so ordinary edits do not set the highlighting anew.
    if (settings.IsValid() && change.IsAttributeChanged(settings.ScriptingLanguage()))
        updateSyntaxHighlighting();
}

} // namespace KQXUI
