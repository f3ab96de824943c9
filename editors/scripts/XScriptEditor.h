#pragma once
/// \file
/// KQXUI::XScriptEditor: the editor in which the user writes and runs
/// scripts against the object model, the window the program docks under
/// the name "XScriptEditor". It hosts one XApplicationScriptControl (the
/// framework's script editor panel: pages, files, tool bar, no output
/// pane), whose options and open files live in the program's configuration
/// under "XScriptEditor", so the files open at exit open again.
///
/// Running. The control has no Lua state of its own: its Run (F5,
/// Ctrl+Return, the tool bar) only raises wxEVT_SCRIPT_EDITOR_RUN, which
/// this panel handles by handing the selected page's text to the core's
/// host of the page's language under the page's name (its file's name, else
/// its title): messages say "chain.lua:3: ..." or `File "chain.py", line 3`,
/// and the line an error happened on is marked on the page. Each host runs
/// the text as one undo step and logs its output and errors; what the run
/// logs also shows in the control's output pane, beside the pages (errors
/// in the error style).
///
/// Language. Each page has its own: a file's type (".lua", ".py"), else
/// the user's choice in the list beside Run, else the active scene's
/// scripting language. The list shows the selected page's language;
/// choosing in it sets the page's, never the scene's (so no undo step).
/// Pages without a language of their own follow the scene's setting (0
/// Python, 1 Lua, others keep the current one) when the editor is made,
/// when a scene is loaded and when a change touches the setting, while the
/// editor's pane is shown; a hidden editor catches up at the next load
/// while shown.

#include "editors/base/XEditor.h"
#include "framework/scripteditor/ScriptEditor.h"
#include "widgets/windows/KQPanel.h"

namespace VEK {
class Logger;
}

namespace wxUtils {
class KQComboBox;
}

namespace KQXUI {

class XScriptEditor;

/// The script editor panel of XScriptEditor: a run of its own Lua state
/// (only when one was given) is one transient change block on the active
/// scene.
class XApplicationScriptControl : public VEK::ScriptEditor {
public:
    explicit XApplicationScriptControl(XScriptEditor* owner) : m_owner(owner) {}
    XScriptEditor* Owner() const { return m_owner; }

protected:
    void onPreRunScript() override;
    void onPostRunScript() override;
    /// The owner's language list.
    void addToolsBesideRun(wxUtils::KQToolBar& toolBar) override;
    /// The list shows the page's language.
    void onPageSelected(wxUtils::KQScriptControl* page) override;

private:
    XScriptEditor* m_owner;
};

class XScriptEditor : public wxUtils::KQPanel, public XEditor {
public:
    /// The window name the program's window factory makes it by.
    static constexpr const wchar_t* WindowName = L"XScriptEditor";
    /// The configuration key of its options and open files.
    static constexpr const wchar_t* ConfigKey = L"XScriptEditor";
    /// The scripting languages of the scene settings.
    enum Language : int { Python = 0, Lua = 1 };

    /// Takes the next editor index and observes the application's scenes.
    explicit XScriptEditor(KQX::XScene& scene);
    /// Leaves the scene observers; the control (which saves its
    /// configuration) goes first.
    ~XScriptEditor() override;

    /// The panel under `parent` with its script control, configured and
    /// highlighted; false, making nothing more, when the panel cannot be made.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager, VEK::Logger* logger);

    /// The editor panel itself: the program docks it as its pane, and an
    /// editor placed inside a named pane finds that pane among its ancestors.
    wxWindow* Window() const override { return const_cast<XScriptEditor*>(this); }
    int GetEditorIndex() const { return m_editorIndex; }
    /// Null until Create.
    XApplicationScriptControl* Control() const { return m_control; }
    /// The list beside Run showing the scripting language; null until Create.
    wxUtils::KQComboBox* LanguageList() const { return m_languageList; }
    /// Makes the language list on the control's tool bar (once).
    void AddLanguageList(wxUtils::KQToolBar& toolBar);
    /// The language of the page (Python, Lua), -1 for none or no page.
    int PageLanguage(const wxUtils::KQScriptControl* page) const;
    /// The list beside Run shows the page's language.
    void ShowPageLanguage(const wxUtils::KQScriptControl* page);
    /// Python for the Python lexer, Lua for Lua's, else -1.
    static int LanguageOfLexer(int lexer);
    /// The line of a Lua message that starts "name:<line>:"; 0 otherwise.
    static int ErrorLineIn(const std::wstring& message, const std::wstring& name);

    void outputMessage(const wxString& text);
    void outputErrorMessage(const wxString& text);

    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;

    /// The active scene's scripting language (the settings' enumeration);
    /// -1 without an application.
    static int ActiveLanguage();
    /// Sets the pages of `control` to the lexer of the active scene's
    /// scripting language (Python 2, Lua 15); other values change nothing.
    static void HighlightForActiveLanguage(VEK::ScriptEditor& control);

protected:
    /// Room for the tool bar, a page and the output beside it.
    wxSize DoGetBestSize() const override;
    /// Sets the lexer of the pages without a language of their own from the
    /// active scene's scripting language; the list shows the page's.
    void updateSyntaxHighlighting();
    void onLanguageChosen(wxCommandEvent& event);
    /// Runs the selected page through the host of the scripting language.
    void onRunScript(VEK::ScriptEditorEvent& event);

    /// The index of the last script editor made; -1 before the first.
    static int EditorIndex;

private:
    int m_editorIndex;
    XApplicationScriptControl* m_control = nullptr; ///< a child window
    wxUtils::KQComboBox* m_languageList = nullptr;  ///< on the control's tool bar
};

} // namespace KQXUI
