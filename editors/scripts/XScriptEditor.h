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
/// host of the active scene's scripting language: 0 the Python host, 1 the
/// Lua host, any other value nothing. Each host runs the text as one undo
/// step and logs its output and errors; what the run logs also shows in
/// the control's output pane, beside the pages (errors in the error style).
///
/// Language. Beside Run a list shows the active scene's scripting language
/// ("Python", "Lua"; another value leaves it as it was) and sets it: choosing the
/// other language writes the scene settings' ScriptingLanguage as one undo
/// step, after which the highlighting follows as below.
///
/// Highlighting follows the same setting (0 Python, 1 Lua, others keep the
/// current one) when the editor is made, when a scene is loaded and when a
/// change touches the setting, while the editor's pane is shown; a hidden
/// editor catches up at the next load while shown.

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
    /// Writes `language` into the active scene's settings as one undo step;
    /// nothing when it is already set or there is no scene settings object.
    static void SetActiveLanguage(int language);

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
    /// Sets the pages' lexer and the language list from the active scene's
    /// scripting language.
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
