#include "editors/scripts/XSimulationScriptEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XSceneSettings.h"
#include "editors/scripts/XScriptEditor.h"
#include "widgets/script/KQScriptControl.h"

#include <wx/sizer.h>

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
    if (m_owner)
        m_owner->storeScripts();
}

const wxString XSimulationScriptEditor::StartSimulationScriptTitle = " Start Simulation ";
const wxString XSimulationScriptEditor::UpdateSimulationScriptTitle = " Update Simulation ";
const wxString XSimulationScriptEditor::EndSimulationScriptTitle = " End Simulation ";

int XSimulationScriptEditor::EditorIndex = -1;

XSimulationScriptEditor::XSimulationScriptEditor(KQX::XScene& scene)
    : XEditor(scene), m_editorIndex(++EditorIndex)
{
    KQX::XApplication::Instance().AddSceneObserver(this);
}

XSimulationScriptEditor::~XSimulationScriptEditor()
{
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
    for (int page = 0; page < 3; ++page)
        m_pages[page] = m_control->createNewScript(titles[page], false, false);
    // The page the panel made for itself goes, so the start page is first.
    m_control->closeScript(0);
    loadScripts();
    m_control->activateScript(0);
    updateSyntaxHighlighting();
    return true;
}

void XSimulationScriptEditor::loadScripts()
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
        const wxString text = scriptAttribute(settings, page).String();
        data->savedText = text;
        data->control->SetText(text);
    }
}

void XSimulationScriptEditor::storeScripts()
{
    const BusyGuard busy(m_busy);
    if (!busy.entered())
        return;
    KQX::XScene& scene = Scene();
    const KQX::XSceneSettings settings = scene.SceneSettings();
    if (!settings.IsValid())
        return;
    scene.BeginChangeBlock(true);
    for (int page = 0; page < 3; ++page)
        if (const VEK::ScriptEditor::EditorData* data = m_pages[page]; data && data->control)
            scriptAttribute(settings, page).SetString(data->control->GetText().ToStdWstring());
    scene.EndChangeBlock();
}

void XSimulationScriptEditor::updateSyntaxHighlighting()
{
    if (m_control)
        XScriptEditor::HighlightForActiveLanguage(*m_control);
}

void XSimulationScriptEditor::OnSceneLoaded(KQX::XScene*)
{
    if (IsVisible())
        loadScripts();
}

void XSimulationScriptEditor::OnSceneChanged(const KQX::XSceneChange& change, bool transient)
{
    if (IsVisible() && !transient && change.IsTypeChanged(&KQX::XSceneSettings::Definition))
        loadScripts();
}

} // namespace KQXUI
