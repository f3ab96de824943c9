#include "editors/scripts/XSimulationScriptEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "editors/scripts/XScriptEditor.h"
#include "widgets/script/KQScriptControl.h"

#include <wx/sizer.h>
#include <wx/stc/stc.h>

namespace KQXUI {

namespace {

/// The scene settings' attribute of each page, in page order.
KQX::XAttribute scriptAttribute(const KQX::XSceneSettings& settings, int page)
{
    switch (page) {
    case 0:
        return settings.StartScript();
    case 1:
        return settings.UpdateScript();
    default:
        return settings.EndScript();
    }
}

/// Sets `flag` for its lifetime; false when it was already set (the work
/// is then skipped).
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~BusyGuard()
    {
        if (m_entered)
            m_flag = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    bool entered() const { return m_entered; }

private:
    bool& m_flag;
    bool m_entered;
};

} // namespace

void XSimulationScriptControl::onScintillaChanged(wxStyledTextEvent& event)
{
    VEK::ScriptEditor::onScintillaChanged(event);
    if (m_owner && (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        m_owner->pageEdited();
}

void XSimulationScriptEditor::PendingStore::applyPendingEdits() { m_owner.storeScripts(); }

const wxString XSimulationScriptEditor::StartSimulationScriptTitle = " Start Simulation ";
const wxString XSimulationScriptEditor::UpdateSimulationScriptTitle = " Update Simulation ";
const wxString XSimulationScriptEditor::EndSimulationScriptTitle = " End Simulation ";

int XSimulationScriptEditor::EditorIndex = -1;

XSimulationScriptEditor::XSimulationScriptEditor(KQX::XScene& scene)
    : XEditor(scene), m_editorIndex(++EditorIndex), m_pauseTimer(this)
{
    KQX::XApplication::Instance().AddSceneObserver(this);
}

XSimulationScriptEditor::~XSimulationScriptEditor()
{
    m_pauseTimer.Stop();
    // The scene graph lets its holders go when it goes first: the scene is
    // still there exactly when the store is still joined.
    if (m_pendingStore.pendingEditsDatabase())
        storeScripts();
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
    if (m_control) {
        m_control->Destroy();
        m_control = nullptr;
    }
}

bool XSimulationScriptEditor::Create(wxWindow* parent, VEK::LayoutManager* layoutManager, VEK::Logger* logger)
{
    XEditor::Create(parent, layoutManager);
    if (!wxUtils::KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel"))
        return false;
    m_control = new XSimulationScriptControl(this);
    m_control->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      VEK::ScriptEditor::NoCollapse | VEK::ScriptEditor::KeepScrollWidth |
                          VEK::ScriptEditor::NoOutputPane | VEK::ScriptEditor::OutputBeside |
                          VEK::ScriptEditor::EmptyToolBar | VEK::ScriptEditor::NoModifiedMarker,
                      "ScriptEditor");
    m_control->setLogger(logger);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_control, 1, wxEXPAND);
    SetSizer(sizer);

    const wxString titles[3] = {StartSimulationScriptTitle, UpdateSimulationScriptTitle, EndSimulationScriptTitle};
    for (int page = 0; page < 3; ++page) {
        m_pages[page] = m_control->createNewScript(titles[page], false, false);
        if (m_pages[page] && m_pages[page]->control)
            m_pages[page]->control->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
                event.Skip();
                storeScripts();
            });
    }
    // The page the panel made for itself goes, so the start page is first.
    m_control->closeScript(0);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { storeScripts(); }, m_pauseTimer.GetId());
    m_pendingStore.holdPendingEditsOf(Scene().SceneGraph());
    loadScripts(Reload::All);
    m_control->activateScript(0);
    updateSyntaxHighlighting();
    return true;
}

void XSimulationScriptEditor::loadScripts(Reload which)
{
    const BusyGuard busy(m_busy);
    if (!busy.entered())
        return;
    const KQX::XSceneSettings settings = Scene().SceneSettings();
    if (!settings.IsValid()) // a scene between New and the binding of its fixed objects
        return;
    for (int page = 0; page < 3; ++page) {
        VEK::ScriptEditor::EditorData* data = m_pages[page];
        if (!data || !data->control)
            continue;
        std::wstring text = scriptAttribute(settings, page).String();
        if (which == Reload::Changed && text == m_sceneTexts[page])
            continue; // changed elsewhere: other settings, not this script
        m_sceneTexts[page] = std::move(text);
        data->savedText = m_sceneTexts[page];
        data->control->SetText(m_sceneTexts[page]);
    }
}

void XSimulationScriptEditor::storeScripts()
{
    if (!m_pending)
        return;
    const BusyGuard busy(m_busy);
    if (!busy.entered())
        return;
    KQX::XScene& scene = Scene();
    const KQX::XSceneSettings settings = scene.SceneSettings();
    if (!settings.IsValid())
        return;
    m_pending = false;
    m_pauseTimer.Stop();
    scene.BeginChangeBlock(true);
    for (int page = 0; page < 3; ++page)
        if (const VEK::ScriptEditor::EditorData* data = m_pages[page]; data && data->control) {
            m_sceneTexts[page] = data->control->GetText().ToStdWstring();
            scriptAttribute(settings, page).SetString(m_sceneTexts[page]);
        }
    scene.EndChangeBlock();
}

void XSimulationScriptEditor::pageEdited()
{
    if (m_busy) // the pages being loaded, or their text written
        return;
    m_pending = true;
    m_pauseTimer.StartOnce(StorePause);
}

void XSimulationScriptEditor::updateSyntaxHighlighting()
{
    if (m_control)
        XScriptEditor::HighlightForActiveLanguage(*m_control);
}

void XSimulationScriptEditor::OnSceneRegistered(KQX::XScene* scene)
{
    // A scene registered again has a new scene graph.
    if (scene == &Scene())
        m_pendingStore.holdPendingEditsOf(Scene().SceneGraph());
}

void XSimulationScriptEditor::OnSceneLoaded(KQX::XScene*)
{
    // Typing still held belonged to the scene the load replaced (the
    // document's save prompt has asked for it before the load).
    m_pending = false;
    m_pauseTimer.Stop();
    if (IsVisible())
        loadScripts(Reload::All);
}

void XSimulationScriptEditor::OnSceneChanged(const KQX::XSceneChange& change, bool transient)
{
    if (IsVisible() && !transient && change.IsTypeChanged(&KQX::XSceneSettings::Definition))
        loadScripts(Reload::Changed);
}

} // namespace KQXUI
