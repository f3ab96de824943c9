#pragma once
/// \file
/// KQXUI::XSimulationScriptEditor: the editor of a scene's three simulation
/// scripts, the window the program docks under the name
/// "XSimulationScriptEditor". The scripts are text attributes of the
/// scene's settings object (StartScript, UpdateScript, EndScript), so they
/// are saved and loaded with the scene and undone with it.
///
/// The editor shows them as three fixed pages (" Start Simulation ",
/// " Update Simulation ", " End Simulation ": not closable, no modified
/// marker, an empty tool bar) of an XSimulationScriptControl. Every
/// insertion or deletion in any page writes all three pages into the scene
/// in one transient change; the pages are read again from the scene when a
/// scene is loaded and when a non-transient change touches the scene
/// settings (undo, redo, a command, a script), while the editor's pane is
/// shown. Its own transient stores never reload it, and a load or store
/// that would start during another is skipped. The pages follow the scene
/// given at construction; their highlighting is the active scene's
/// scripting language when the editor is made (0 Python, 1 Lua).
///
/// The control has no Lua state and its run event is not handled: the run
/// keys do nothing here; running the scripts is the simulation's affair.

#include "editors/base/XEditor.h"
#include "framework/scripteditor/ScriptEditor.h"
#include "widgets/windows/KQPanel.h"

namespace VEK {
class Logger;
}

namespace KQXUI {

class XSimulationScriptEditor;

/// The script editor panel of XSimulationScriptEditor: every text change
/// is stored into the scene by its owner.
class XSimulationScriptControl : public VEK::ScriptEditor {
public:
    explicit XSimulationScriptControl(XSimulationScriptEditor* owner) : m_owner(owner) {}

protected:
    void onScintillaChanged(wxStyledTextEvent& event) override;
    void onPreRunScript() override {}
    void onPostRunScript() override {}

private:
    XSimulationScriptEditor* m_owner;
};

class XSimulationScriptEditor : public wxUtils::KQPanel, public XEditor {
public:
    /// The window name the program's window factory makes it by.
    static constexpr const wchar_t* WindowName = L"XSimulationScriptEditor";
    static const wxString StartSimulationScriptTitle;  ///< " Start Simulation "
    static const wxString UpdateSimulationScriptTitle; ///< " Update Simulation "
    static const wxString EndSimulationScriptTitle;    ///< " End Simulation "

    /// Takes the next editor index and observes the application's scenes.
    explicit XSimulationScriptEditor(KQX::XScene& scene);
    /// Leaves the scene observers; the control goes first.
    ~XSimulationScriptEditor() override;

    /// The panel under `parent` with the three pages holding the scene's
    /// scripts, the start page selected; false, making nothing more, when
    /// the panel cannot be made.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager, VEK::Logger* logger);

    /// The editor panel itself: the program docks it as its pane, and an
    /// editor placed inside a named pane finds that pane among its ancestors.
    wxWindow* Window() const override { return const_cast<XSimulationScriptEditor*>(this); }
    int GetEditorIndex() const { return m_editorIndex; }
    /// Null until Create.
    XSimulationScriptControl* Control() const { return m_control; }
    /// The pages in the order start, update, end; null until Create.
    VEK::ScriptEditor::EditorData* Page(int index) const { return m_pages[index]; }

    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;

private:
    friend class XSimulationScriptControl;

    /// The scene's three scripts into the pages (their saved and shown text).
    void loadScripts();
    /// The pages' texts into the scene's three scripts, one transient change.
    void storeScripts();
    void updateSyntaxHighlighting();

    /// The index of the last simulation script editor made; -1 before the first.
    static int EditorIndex;

    int m_editorIndex;
    XSimulationScriptControl* m_control = nullptr; ///< a child window
    VEK::ScriptEditor::EditorData* m_pages[3] = {nullptr, nullptr, nullptr}; ///< the control's
    bool m_busy = false;
};

} // namespace KQXUI
