// The application and simulation script editors over the editors' test
// scene, docked in a layout whose pane can be shown and hidden: Run goes to
// the host of the scene's scripting language, highlighting follows that
// setting while shown, the open files come back after a restart; the three
// simulation scripts are written back when typing pauses (or is asked for),
// in one transient change, so a run of typing is one undo step, and read
// again on outside changes and loads while shown.
#include "editors/scripts/XScriptEditor.h"
#include "editors/scripts/XSimulationScriptEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "core/python/XPythonScript.h"
#include "editors/tests/EditorFixture.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/layouts/LayoutManager.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/script/TextControl.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/arrstr.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace script_editors_test {

using wxUtils::test::settleFor;
using wxUtils::test::settleUntil;

/// Records the scene changes it hears: whether each was transient and
/// whether it touched the scene settings.
class ChangeRecorder : public KQX::XSceneObserver {
public:
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override
    {
        if (change.IsTypeChanged(&KQX::XSceneSettings::Definition))
            settingsChanges.push_back(transient);
    }
    std::vector<bool> settingsChanges;
};

class ScriptEditorsTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "scripts", wxPoint(40, 40), wxSize(700, 500));
        layout.init(frame);
        host = new wxPanel(frame);
        ASSERT_TRUE(layout.addWindow(host, "Scripts"));
        ASSERT_TRUE(layout.showWindow("Scripts", true));
        frame->Show();
        settleFor(50);
    }
    void TearDown() override
    {
        // The docking lets its panes go while their windows live.
        layout.term();
        for (wxWindow* editor : {static_cast<wxWindow*>(application), static_cast<wxWindow*>(simulation)})
            if (editor)
                editor->Destroy();
        delete frame; // at once: the editors observe the application, which shuts down next
        settleFor(20);
        EditorFixture::TearDown();
    }

    KQXUI::XScriptEditor& makeApplicationEditor()
    {
        application = new KQXUI::XScriptEditor(scene());
        EXPECT_TRUE(application->Create(host, &layout, nullptr));
        fill(application);
        return *application;
    }
    KQXUI::XSimulationScriptEditor& makeSimulationEditor()
    {
        simulation = new KQXUI::XSimulationScriptEditor(scene());
        EXPECT_TRUE(simulation->Create(host, &layout, nullptr));
        fill(simulation);
        return *simulation;
    }
    void fill(wxWindow* editor)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        host->SetSizer(sizer);
        host->Layout();
        settleFor(50);
    }
    void showPane(bool shown) { ASSERT_TRUE(layout.showWindow("Scripts", shown)); }
    /// Clicks into the page, puts the caret at its end, presses Backspace
    /// `backspaces` times and types `text` (ASCII; a line feed is the
    /// Return key), as a user does.
    void typeAtEnd(int page, const wxString& text, int backspaces = 0)
    {
        simulation->Control()->activateScript(page);
        wxUtils::KQScriptControl& control = *simulation->Page(page)->control;
        wxUtils::test::UserInput input;
        input.click(control, wxPoint(control.GetClientSize().x - 20, 10));
        control.DocumentEnd();
        for (int press = 0; press < backspaces; ++press)
            input.simulator().Char(WXK_BACK);
        const wxArrayString lines = wxSplit(text, '\n', '\0');
        for (size_t line = 0; line < lines.size(); ++line) {
            if (line > 0)
                input.simulator().Char(WXK_RETURN);
            if (!lines[line].empty())
                input.simulator().Text(lines[line].utf8_str());
        }
        settleFor(100);
    }
    /// Pastes `text` with Ctrl+V into the focused page.
    void paste(const wxString& text)
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        wxUtils::test::UserInput().simulator().Char('V', wxMOD_CONTROL);
        settleFor(100);
    }

    KQX::XSceneSettings sceneSettings() { return scene().SceneSettings(); }
    void setLanguage(int language)
    {
        KQX::XChangeBlock block(scene(), L"language");
        sceneSettings().ScriptingLanguage().SetEnumeration(language);
    }
    /// Writes the three scripts in one change block (transient or not).
    void setScripts(const std::wstring& start, const std::wstring& update, const std::wstring& end,
                    bool transient = false)
    {
        scene().BeginChangeBlock(transient);
        sceneSettings().StartScript().SetString(start);
        sceneSettings().UpdateScript().SetString(update);
        sceneSettings().EndScript().SetString(end);
        scene().EndChangeBlock(L"scripts");
    }
    std::vector<std::wstring> storedScripts()
    {
        return {sceneSettings().StartScript().String(), sceneSettings().UpdateScript().String(),
                sceneSettings().EndScript().String()};
    }
    std::vector<wxString> pageTexts() const
    {
        std::vector<wxString> texts;
        for (int page = 0; page < 3; ++page)
            texts.push_back(simulation->Page(page)->control->GetText());
        return texts;
    }
    /// The names of the scene's joints.
    int jointCount()
    {
        int count = 0;
        for (const std::wstring& path : scenePaths())
            count += path.find(L"joint") != std::wstring::npos || path.find(L"Joint") != std::wstring::npos;
        return count;
    }

    wxFrame* frame = nullptr;
    wxPanel* host = nullptr;
    VEK::LayoutManager layout; // layouts in memory only
    KQXUI::XScriptEditor* application = nullptr;
    KQXUI::XSimulationScriptEditor* simulation = nullptr;
};

// ---- the application script editor ----

TEST_F(ScriptEditorsTest, RunHandsThePageToTheHostOfTheScenesLanguage)
{
    ASSERT_TRUE(app().PythonScript().IsInitialised() || app().PythonScript().Initialise());
    makeApplicationEditor();
    const struct {
        int language;
        const wchar_t* text;
        int jointsMade;
    } cases[] = {
        {KQXUI::XScriptEditor::Python, L"import kqx\nkqx.scene().createObject('Joint')\n", 1},
        {KQXUI::XScriptEditor::Lua, L"app.scene():createObject('Joint')\n", 1},
        // A setting of no language leaves the page in the one it had.
        {2, L"app.scene():createObject('Joint')\n", 1},
    };
    for (const auto& c : cases) {
        setLanguage(c.language);
        ASSERT_EQ(KQXUI::XScriptEditor::ActiveLanguage(), c.language);
        application->Control()->getCurrentEditor()->SetText(c.text);
        const int before = jointCount();
        application->Control()->runCommand(VEK::ScriptEditor::CmdRun);
        EXPECT_EQ(jointCount() - before, c.jointsMade) << "language " << c.language;
    }
}

// The list beside Run shows and sets the selected page's language: a
// file's type decides for its page, a new page takes the user's choice or
// else the scene's setting, and no choice is a change of the scene (Undo
// after a run takes back the run, not a language).
TEST_F(ScriptEditorsTest, TheListBesideRunShowsAndSetsThePagesLanguage)
{
    ASSERT_TRUE(app().PythonScript().IsInitialised() || app().PythonScript().Initialise());
    setLanguage(KQXUI::XScriptEditor::Python);
    const std::string base = KQutils::wstringToString(folder());
    std::ofstream(base + "chain.lua") << "app.scene():createObject('Joint')\n";
    std::ofstream(base + "chain.py") << "import kqx\nkqx.scene().createObject('Joint')\n";
    makeApplicationEditor();
    VEK::ScriptEditor& control = *application->Control();
    wxUtils::KQComboBox& list = *application->LanguageList();
    EXPECT_EQ(list.getSelectionString(), "Python") << "a new page: the scene's language";
    auto choose = [&](int index) {
        list.setSelectionIndex(index);
        wxCommandEvent closed(wxUtils::wxUTILS_EVT_CB_CHANGED, list.GetId());
        closed.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(closed);
    };
    const int steps = undoSteps();
    choose(KQXUI::XScriptEditor::Lua);
    EXPECT_EQ(KQXUI::XScriptEditor::ActiveLanguage(), KQXUI::XScriptEditor::Python) << "the scene's stays";
    EXPECT_EQ(undoSteps(), steps) << "no undo step";
    EXPECT_EQ(control.getCurrentEditor()->GetLexer(), wxSTC_LEX_LUA) << "the page is Lua";
    EXPECT_EQ(list.getSelectionString(), "Lua");

    // The unsaved Lua page runs as Lua; Undo takes the joint back and the
    // page stays Lua.
    control.getCurrentEditor()->SetText("app.scene():createObject('Joint')\n");
    const int joints = jointCount();
    control.runCommand(VEK::ScriptEditor::CmdRun);
    EXPECT_EQ(jointCount(), joints + 1);
    scene().SceneGraph()->undo();
    EXPECT_EQ(jointCount(), joints);
    EXPECT_EQ(list.getSelectionString(), "Lua");
    EXPECT_EQ(control.getCurrentEditor()->GetLexer(), wxSTC_LEX_LUA);
    EXPECT_EQ(KQXUI::XScriptEditor::ActiveLanguage(), KQXUI::XScriptEditor::Python);

    // Two files of one base name: each in its file's language, told apart in
    // their tabs; selecting a page shows its language.
    ASSERT_TRUE(control.openScript(wxString(base + "chain.lua")));
    ASSERT_TRUE(control.openScript(wxString(base + "chain.py")));
    VEK::ScriptEditor::EditorData* luaPage = control.getEditorData(wxString(base + "chain.lua"));
    VEK::ScriptEditor::EditorData* python = control.getEditorData(wxString(base + "chain.py"));
    EXPECT_EQ(control.getNotebook()->getTitle(luaPage->control), "chain.lua");
    EXPECT_EQ(control.getNotebook()->getTitle(python->control), "chain.py");
    EXPECT_EQ(list.getSelectionString(), "Python") << "the page opened last";
    EXPECT_EQ(python->control->GetLexer(), wxSTC_LEX_PYTHON);
    EXPECT_EQ(luaPage->control->GetLexer(), wxSTC_LEX_LUA);
    control.getNotebook()->selectWindow(luaPage->control);
    settleFor(20);
    EXPECT_EQ(list.getSelectionString(), "Lua");
    for (VEK::ScriptEditor::EditorData* page : {luaPage, python}) {
        control.getNotebook()->selectWindow(page->control);
        settleFor(20);
        const int before = jointCount();
        control.runCommand(VEK::ScriptEditor::CmdRun);
        EXPECT_EQ(jointCount(), before + 1) << page->path;
    }
    // A file's page keeps its file's language whatever the list says; the
    // scene's setting changes only the pages without a language of their own.
    choose(KQXUI::XScriptEditor::Lua);
    EXPECT_EQ(python->control->GetLexer(), wxSTC_LEX_PYTHON);
    EXPECT_EQ(list.getSelectionString(), "Python");
    setLanguage(KQXUI::XScriptEditor::Lua);
    EXPECT_EQ(python->control->GetLexer(), wxSTC_LEX_PYTHON);
    EXPECT_EQ(luaPage->control->GetLexer(), wxSTC_LEX_LUA);
}

// A run error marks the line it happened on, for both languages; the
// output pane wraps long messages.
TEST_F(ScriptEditorsTest, RunErrorsMarkTheirLineAndNameThePage)
{
    ASSERT_TRUE(app().PythonScript().IsInitialised() || app().PythonScript().Initialise());
    const std::string base = KQutils::wstringToString(folder());
    std::ofstream(base + "chain.lua") << "local root = app.scene():createObject('Joint')\nlocal n = 2\n"
                                         "local knee = n + nothing\n";
    std::ofstream(base + "chain.py") << "import kqx\nn = 2\nknee = n + nothing\n";
    std::ofstream(base + "long.py") << "a = 1\n\nraise RuntimeError('x' * 400)\n";
    makeApplicationEditor();
    VEK::ScriptEditor& control = *application->Control();
    // (The messages themselves are the hosts' and are tested there.)
    for (const char* file : {"chain.lua", "chain.py", "long.py"}) {
        ASSERT_TRUE(control.openScript(wxString(base + file)));
        wxUtils::KQScriptControl* page = control.getCurrentEditor();
        control.runCommand(VEK::ScriptEditor::CmdRun);
        EXPECT_EQ(page->getMarkedLine(), 2) << file << ": line 3 marked";
        // Put right, the next run clears the mark.
        page->SetText("x = 1\n");
        control.runCommand(VEK::ScriptEditor::CmdRun);
        EXPECT_EQ(page->getMarkedLine(), -1) << file;
    }
    wxUtils::TextControl& pane = *control.getOutputPane();
    EXPECT_EQ(pane.GetWrapMode(), wxSTC_WRAP_WORD);
}

TEST_F(ScriptEditorsTest, ARunInTheControlsOwnLuaStateIsOneUndoStep)
{
    makeApplicationEditor();
    VEK::ScriptEditor& control = *application->Control();
    control.setLuaState(lua.operator->());
    control.getCurrentEditor()->SetText("app.scene():createObject('Joint') app.scene():createObject('Joint')");
    const int steps = undoSteps();
    const int joints = jointCount();
    control.runCommand(VEK::ScriptEditor::CmdRun);
    EXPECT_EQ(jointCount() - joints, 2);
    EXPECT_EQ(undoSteps() - steps, 1) << "both joints in the one block around the run";
    control.deInitializeLuaState();
}

TEST_F(ScriptEditorsTest, HighlightingFollowsTheLanguageWhileShownAndCatchesUpAtTheNextLoad)
{
    setLanguage(KQXUI::XScriptEditor::Python);
    makeApplicationEditor();
    VEK::ScriptEditor& control = *application->Control();
    control.createNewScript(wxString(), true, true);
    auto lexers = [&] {
        std::vector<int> all;
        for (int i = 0; i < control.getEditorCount(); ++i)
            all.push_back(control.getEditorDataAt(i)->control->GetLexer());
        return all;
    };
    EXPECT_EQ(lexers(), (std::vector<int>{wxSTC_LEX_PYTHON, wxSTC_LEX_PYTHON}));

    setLanguage(KQXUI::XScriptEditor::Lua);
    EXPECT_EQ(lexers(), (std::vector<int>{wxSTC_LEX_LUA, wxSTC_LEX_LUA})) << "every page, while shown";

    showPane(false);
    setLanguage(KQXUI::XScriptEditor::Python);
    scene().NotifySceneLoaded();
    EXPECT_EQ(lexers(), (std::vector<int>{wxSTC_LEX_LUA, wxSTC_LEX_LUA})) << "hidden: unchanged";

    showPane(true);
    scene().NotifySceneLoaded();
    EXPECT_EQ(lexers(), (std::vector<int>{wxSTC_LEX_PYTHON, wxSTC_LEX_PYTHON})) << "the next load while shown";
}

TEST_F(ScriptEditorsTest, OpenFilesComeBackAfterARestart)
{
    // A configuration of the test's own, as the program's environment makes it.
    const std::optional<std::string> previous =
        std::getenv("XDG_CONFIG_HOME") ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME")) : std::nullopt;
    const std::string base = KQutils::wstringToString(folder());
    setenv("XDG_CONFIG_HOME", (base + "config").c_str(), 1);
    std::vector<wchar_t*> argv;
    auto env = std::make_unique<VEK::EnvData>(nullptr, "kalvora", "Kalvora", 0, argv.data(), 3, 0, 0, 1, L"",
                                              "kalvora", "Corvantis", 1000UL, wxString(base + "bin/kalvora"));
    VEK::gVEK.envData = env.get();

    const std::string script = base + "walk.lua";
    std::ofstream(script) << "print('walk')\n";
    makeApplicationEditor();
    ASSERT_TRUE(application->Control()->openScript(wxString(script)));
    application->Destroy(); // the program closes: the control saves its configuration
    application = nullptr;

    makeApplicationEditor();
    VEK::ScriptEditor& control = *application->Control();
    ASSERT_TRUE(control.isFileOpen(wxString(script)));
    EXPECT_EQ(control.getEditorData(wxString(script))->title, "walk");
    EXPECT_EQ(control.getEditorData(wxString(script))->control->GetText(), "print('walk')\n");

    application->Destroy();
    application = nullptr;
    VEK::gVEK.envData = nullptr;
    env.reset();
    if (previous)
        setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// ---- the simulation script editor ----

TEST_F(ScriptEditorsTest, SimulationPagesAreFixedAndHoldTheScenesScripts)
{
    setScripts(L"start()", L"update()", L"finish()");
    makeSimulationEditor();
    VEK::ScriptEditor& control = *simulation->Control();

    ASSERT_EQ(control.getEditorCount(), 3) << "the panel's own first page is gone";
    const wxString titles[] = {" Start Simulation ", " Update Simulation ", " End Simulation "};
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(control.getEditorDataAt(page)->title, titles[page]);
    EXPECT_EQ(pageTexts(), (std::vector<wxString>{"start()", "update()", "finish()"}));
    EXPECT_EQ(control.getCurrentEditorData(), simulation->Page(0)) << "the start page is selected";

    // Typing never marks a tab, and a tab cannot be closed.
    control.activateScript(1);
    simulation->Page(1)->control->AppendText("x");
    wxUtils::KQNotebook& notebook = *control.getNotebook();
    ASSERT_EQ(notebook.numberOfWindows(), 3);
    for (int page = 0; page < 3; ++page) {
        wxWindow* window = notebook.getNthWindow(page);
        EXPECT_EQ(notebook.getTitle(window), titles[page]);
        EXPECT_FALSE(notebook.getCanBeClosed(window)) << page;
        EXPECT_FALSE(notebook.getCanBeHidden(window)) << page;
    }
}

TEST_F(ScriptEditorsTest, ARunOfTypingIsWrittenOnceAllThreeScriptsInOneTransientChange)
{
    setScripts(L"s", L"u", L"e");
    makeSimulationEditor();
    setScripts(L"elsewhere", L"u", L"e", true); // transient: the editor keeps its pages
    ASSERT_EQ(pageTexts()[0], "s");
    ChangeRecorder recorder;
    app().AddSceneObserver(&recorder);

    typeAtEnd(1, "xyz");
    settleUntil([&] { return storedScripts()[1] == L"uxyz"; });
    app().RemoveSceneObserver(&recorder);

    EXPECT_EQ(pageTexts()[1], "uxyz");
    EXPECT_EQ(storedScripts(), (std::vector<std::wstring>{L"s", L"uxyz", L"e"})) << "all three pages written";
    EXPECT_EQ(recorder.settingsChanges, std::vector<bool>{true}) << "one transient change for the run";
    EXPECT_EQ(simulation->Page(1)->savedText, "u") << "its own store does not reload the pages";
}

// Undo after typing takes the whole run back, whether typing has paused
// (and was written) or not; redo brings it back; a second run after a pause
// is a step of its own.
TEST_F(ScriptEditorsTest, UndoAndRedoTakeARunOfTypingAsOneStep)
{
    setScripts(L"s", L"u", L"e");
    makeSimulationEditor();

    typeAtEnd(1, "ab");
    scene().Undo(); // at once, before typing has paused
    EXPECT_EQ(pageTexts()[1], "u");
    EXPECT_EQ(storedScripts(), (std::vector<std::wstring>{L"s", L"u", L"e"})) << "only the typing was undone";
    scene().Redo();
    EXPECT_EQ(pageTexts()[1], "uab");
    EXPECT_EQ(storedScripts()[1], L"uab");

    typeAtEnd(1, "cd");
    settleUntil([&] { return storedScripts()[1] == L"uabcd"; }); // typing paused
    typeAtEnd(1, "ef");
    scene().Undo();
    EXPECT_EQ(pageTexts()[1], "uabcd") << "the second run alone";
    scene().Undo();
    EXPECT_EQ(pageTexts()[1], "uab");
    scene().Undo();
    EXPECT_EQ(pageTexts()[1], "u");
    EXPECT_EQ(storedScripts(), (std::vector<std::wstring>{L"s", L"u", L"e"}));
}

// Whenever typing has to be in the scene, the scene holds what the pages
// show, for insertions, deletions and text beyond ASCII.
TEST_F(ScriptEditorsTest, TheSceneHoldsThePagesTextWhenFocusLeavesTheSceneAsksOrTheEditorGoes)
{
    enum class Moment { FocusLeaves, SceneAsks, EditorGoes };
    struct Case {
        const char* name;
        Moment moment;
        int page;
        int backspaces; // pressed before typing
        const char* typed;  // ASCII, typed
        const char* pasted; // UTF-8, pasted after the typing
        const char* expected;
    };
    const Case cases[] = {
        {"the focus leaves the page", Moment::FocusLeaves, 0, 0, " -- ", "déjà €", "start -- déjà €"},
        {"a save or a simulation's start asks", Moment::SceneAsks, 2, 2, "nd", "\n𝄞 ", "end\n𝄞 "},
        {"the editor goes", Moment::EditorGoes, 1, 0, "\nx = 1\n", "", "update\nx = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setScripts(L"start", L"update", L"end");
        makeSimulationEditor();
        auto* field = new wxTextCtrl(host, wxID_ANY);
        host->GetSizer()->Add(field, 0, wxEXPAND);
        host->Layout();
        settleFor(50);

        typeAtEnd(c.page, c.typed, c.backspaces);
        if (*c.pasted)
            paste(wxString::FromUTF8(c.pasted));
        const std::vector<wxString> shown = pageTexts();
        ASSERT_EQ(shown[c.page], wxString::FromUTF8(c.expected)) << "the typing reached the page";

        switch (c.moment) {
        case Moment::FocusLeaves:
            wxUtils::test::UserInput().click(*field, wxPoint(field->GetClientSize().x / 2, field->GetClientSize().y / 2));
            break;
        case Moment::SceneAsks:
            scene().ApplyPendingEdits();
            break;
        case Moment::EditorGoes:
            delete simulation;
            simulation = nullptr;
            break;
        }
        std::vector<wxString> stored;
        for (const std::wstring& text : storedScripts())
            stored.emplace_back(text);
        EXPECT_EQ(stored, shown);

        delete simulation;
        simulation = nullptr;
        delete field;
        host->SetSizer(nullptr);
    }
}

// Held typing meets changes made elsewhere: a change of other settings
// leaves it alone, a change of its script replaces it, a load drops it;
// nothing stale is written afterwards.
TEST_F(ScriptEditorsTest, ChangesMadeElsewhereWhileTypingIsHeld)
{
    setScripts(L"s", L"u", L"e");
    makeSimulationEditor();

    typeAtEnd(1, "ab");
    setLanguage(KQXUI::XScriptEditor::Python); // another setting, not transient
    EXPECT_EQ(pageTexts()[1], "uab") << "the page keeps its typing";
    settleUntil([&] { return storedScripts()[1] == L"uab"; });
    EXPECT_EQ(storedScripts()[1], L"uab") << "and writes it when typing pauses";

    typeAtEnd(1, "cd");
    setScripts(L"s", L"from a script", L"e");
    EXPECT_EQ(pageTexts()[1], "from a script") << "the script's new text wins";

    typeAtEnd(0, "!");
    setScripts(L"loaded", L"scene", L"scripts", true);
    scene().NotifySceneLoaded();
    settleFor(KQXUI::XSimulationScriptEditor::StorePause + 200);
    EXPECT_EQ(storedScripts(), (std::vector<std::wstring>{L"loaded", L"scene", L"scripts"}));
    EXPECT_EQ(pageTexts(), (std::vector<wxString>{"loaded", "scene", "scripts"}));
}

TEST_F(ScriptEditorsTest, OutsideChangesAndLoadsReloadThePagesOnlyWhileShown)
{
    setScripts(L"a", L"b", L"c");
    makeSimulationEditor();

    setScripts(L"undo-like", L"b", L"c"); // a non-transient change made elsewhere
    EXPECT_EQ(pageTexts(), (std::vector<wxString>{"undo-like", "b", "c"}));

    setScripts(L"loaded", L"scene", L"scripts", true);
    scene().NotifySceneLoaded();
    EXPECT_EQ(pageTexts(), (std::vector<wxString>{"loaded", "scene", "scripts"})) << "a load while shown";

    showPane(false);
    setScripts(L"hidden", L"change", L"made");
    scene().NotifySceneLoaded();
    EXPECT_EQ(pageTexts(), (std::vector<wxString>{"loaded", "scene", "scripts"})) << "hidden: the old text stays";

    showPane(true);
    scene().NotifySceneLoaded();
    EXPECT_EQ(pageTexts(), (std::vector<wxString>{"hidden", "change", "made"}));
}

// The program docks each editor itself as its pane; a scene being made new
// has no settings object for a moment, which the editors pass over quietly.
TEST_F(ScriptEditorsTest, EditorsDockedAsTheirOwnPanesFollowThatPaneAndPassOverANewScene)
{
    setScripts(L"a", L"b", L"c");
    simulation = new KQXUI::XSimulationScriptEditor(scene());
    ASSERT_TRUE(simulation->Create(frame, &layout, nullptr));
    ASSERT_TRUE(layout.addWindow(simulation, "Simulation Scripts"));
    ASSERT_TRUE(layout.showWindow("Simulation Scripts", false));
    EXPECT_FALSE(simulation->IsVisible()) << "its own pane is hidden";
    setScripts(L"hidden", L"b", L"c");
    EXPECT_EQ(pageTexts()[0], "a");
    ASSERT_TRUE(layout.showWindow("Simulation Scripts", true));
    scene().NotifySceneLoaded();
    EXPECT_EQ(pageTexts()[0], "hidden");

    makeApplicationEditor();
    logger.lines.clear();
    newScene();
    scene().NotifySceneLoaded();
    for (const auto& line : logger.lines)
        EXPECT_NE(line.level, KQutils::BasicLogger::ERR) << KQutils::wstringToString(line.text);
    EXPECT_EQ(pageTexts(), (std::vector<wxString>{"", "", ""})) << "the new scene's scripts";
    simulation = nullptr; // a page of the docking's notebook now: it goes with the frame
}

} // namespace script_editors_test
