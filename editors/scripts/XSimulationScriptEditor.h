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
/// marker, an empty tool bar) of an XSimulationScriptControl.
///
/// Typing is written into the scene when it pauses, not at every key: a
/// keystroke only marks the pages as holding edits and restarts a short
/// timer. The pages are written, all three in one transient change (one
/// undo step), when the timer runs out (StorePause), when a page loses the
/// focus, when the editor goes, and whenever the scene's database asks its
/// holders of pending edits (db::PendingEdits): before an undo or redo, a
/// save, the save prompt of a close or quit, a recovery save and the start
/// of a simulation. So a run of typing is one undo step, and nothing that
/// reads or keeps the scene as a whole misses a typed character.
///
/// The pages are read again from the scene when a scene is loaded and when
/// a non-transient change touches the scene settings (undo, redo, a command,
/// a script), while the editor's pane is shown: on such a change a page
/// takes the scene's text only when its script differs from what the page
/// last wrote or read, so a change of other settings leaves the page, its
/// caret and its unwritten typing alone. Its own transient stores never
/// reload it, and a load or store that would start during another is
/// skipped. The pages follow the scene given at construction; their
/// highlighting is the active scene's scripting language when the editor is
/// made (0 Python, 1 Lua).
///
/// The control has no Lua state and its run event is not handled: the run
/// keys do nothing here; running the scripts is the simulation's affair.

#include "database/changes/PendingEdits.h"
#include "editors/base/XEditor.h"
#include "framework/scripteditor/ScriptEditor.h"
#include "widgets/windows/KQPanel.h"

#include <wx/timer.h>

#include <string>

namespace VEK {
class Logger;
}

namespace KQXUI {

class XSimulationScriptEditor;

/// The script editor panel of XSimulationScriptEditor: every insertion or
/// deletion is reported to its owner, which writes the pages when typing
/// pauses.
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
    /// Milliseconds without an edit after which typing is written.
    static constexpr int StorePause = 500;

    /// Takes the next editor index and observes the application's scenes.
    explicit XSimulationScriptEditor(KQX::XScene& scene);
    /// Writes the typing it still holds, leaves the scene observers; the
    /// control goes first.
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

    void OnSceneRegistered(KQX::XScene* scene) override;
    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;

private:
    friend class XSimulationScriptControl;

    /// Answers the database's request for held edits with storeScripts.
    class PendingStore final : public db::PendingEdits {
    public:
        explicit PendingStore(XSimulationScriptEditor& owner) : m_owner(owner) {}
        void applyPendingEdits() override;

    private:
        XSimulationScriptEditor& m_owner;
    };

    /// Which scripts loadScripts reads: all of them, or (for a change made
    /// elsewhere) only those the scene holds differently from the page.
    enum class Reload { All, Changed };
    /// The scene's scripts into the pages (their saved and shown text).
    void loadScripts(Reload which);
    /// When typing is held: the pages' texts into the scene's three
    /// scripts, one transient change.
    void storeScripts();
    /// An insertion or deletion in a page: held until typing pauses.
    void pageEdited();
    void updateSyntaxHighlighting();

    /// The index of the last simulation script editor made; -1 before the first.
    static int EditorIndex;

    int m_editorIndex;
    XSimulationScriptControl* m_control = nullptr; ///< a child window
    VEK::ScriptEditor::EditorData* m_pages[3] = {nullptr, nullptr, nullptr}; ///< the control's
    /// Each script as this editor last read it from or wrote it into the scene.
    std::wstring m_sceneTexts[3];
    bool m_busy = false;
    bool m_pending = false; ///< typing not written yet
    wxTimer m_pauseTimer;
    PendingStore m_pendingStore{*this};
};

} // namespace KQXUI
