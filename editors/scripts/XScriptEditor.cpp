#include "editors/scripts/XScriptEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XSceneSettings.h"
#include "core/python/XPythonScript.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "widgets/script/KQScriptControl.h"

#include <wx/sizer.h>

namespace KQXUI {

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

int XScriptEditor::EditorIndex = -1;

XScriptEditor::XScriptEditor(KQX::XScene& scene) : XEditor(scene), m_editorIndex(++EditorIndex)
{
    KQX::XApplication::Instance().AddSceneObserver(this);
}

XScriptEditor::~XScriptEditor()
{
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
    if (m_control) {
        m_control->Destroy();
        m_control = nullptr;
    }
}

bool XScriptEditor::Create(wxWindow* parent, VEK::LayoutManager* layoutManager, VEK::Logger* logger)
{
    XEditor::Create(parent, layoutManager);
    if (!wxUtils::KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel"))
        return false;
    m_control = new XApplicationScriptControl(this);
    m_control->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      VEK::ScriptEditor::NoCollapse | VEK::ScriptEditor::KeepScrollWidth |
                          VEK::ScriptEditor::NoOutputPane | VEK::ScriptEditor::OutputBeside,
                      "ScriptEditor");
    m_control->setLogger(logger);
    if (VEK::gVEK.envData)
        m_control->setConfig(VEK::gVEK.envData->getAppConfig(), ConfigKey, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_control, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_SCRIPT_EDITOR_RUN, &XScriptEditor::onRunScript, this);
    updateSyntaxHighlighting();
    return true;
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

int XScriptEditor::ActiveLanguage()
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application)
        return -1;
    // A scene between New and the binding of its fixed objects has none.
    const KQX::XSceneSettings settings = application->ActiveScene().SceneSettings();
    return settings.IsValid() ? settings.ScriptingLanguage().Enumeration() : -1;
}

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
    if (m_control)
        HighlightForActiveLanguage(*m_control);
}

void XScriptEditor::onRunScript(VEK::ScriptEditorEvent&)
{
    wxUtils::KQScriptControl* page = m_control ? m_control->getCurrentEditor() : nullptr;
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!page || !application)
        return;
    const std::wstring text = page->GetText().ToStdWstring();
    switch (ActiveLanguage()) {
    case Python:
        application->PythonScript().RunScript(text);
        break;
    case Lua:
        application->LuaScript().RunScript(text);
        break;
    default:
        break;
    }
}

void XScriptEditor::OnSceneLoaded(KQX::XScene*)
{
    if (IsVisible())
        updateSyntaxHighlighting();
}

void XScriptEditor::OnSceneChanged(const KQX::XSceneChange& change, bool)
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application || !IsVisible())
        return;
    const KQX::XSceneSettings settings = application->ActiveScene().SceneSettings();
    if (settings.IsValid() && change.IsAttributeChanged(settings.ScriptingLanguage()))
        updateSyntaxHighlighting();
}

} // namespace KQXUI
