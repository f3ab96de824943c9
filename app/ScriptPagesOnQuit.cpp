// The Script Editor's modified pages when the program quits.
#include "app/AppFolders.h"
#include "app/Kalvora.h"
#include "app/ProgramMessageSink.h"
#include "editors/scripts/XScriptEditor.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"

#include <wx/toplevel.h>

#include <vector>

namespace kalvora {

namespace {

/// The script editors below `window` (itself included).
void findScriptEditors(wxWindow* window, std::vector<KQXUI::XScriptEditor*>& found)
{
    if (auto* editor = dynamic_cast<KQXUI::XScriptEditor*>(window); editor && editor->Control())
        found.push_back(editor);
    for (wxWindow* child : window->GetChildren())
        findScriptEditors(child, found);
}

} // namespace

bool Kalvora::canCloseScripts()
{
    std::vector<KQXUI::XScriptEditor*> editors;
    for (wxWindow* window : wxTopLevelWindows)
        findScriptEditors(window, editors);
    const bool unattended = m_messageSink && m_messageSink->unattended();
    for (KQXUI::XScriptEditor* editor : editors) {
        if (!unattended) {
            if (!editor->Control()->askToSaveModifiedScripts())
                return false;
            continue;
        }
        // Nobody is there to answer: the pages' text goes to the state folder.
        const std::wstring folder = VEK::gVEK.envData ? userOutputFolder(*VEK::gVEK.envData) : std::wstring();
        for (const wxString& kept : editor->Control()->keepModifiedScripts(folder))
            logWarning(L"Kalvora:: Unsaved changes of a script kept in '" + kept.ToStdWstring() + L"'.");
    }
    return true;
}

} // namespace kalvora
