// What becomes of the modified pages when the program quits.
#include "framework/scripteditor/ScriptEditor.h"
#include "framework/scripteditor/ScriptEditorHelpers.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/defs.h>
#include <wx/filename.h>

namespace VEK {

bool ScriptEditor::askToSaveModifiedScripts()
{
    // Pages already saved stay saved when a later answer stops the loop; a page answered No stays
    // modified.
    for (int index = 0; index < getEditorCount(); ++index) {
        EditorData* data = m_scripts[index].get();
        if (!data->control || !data->isModified())
            continue;
        activateScript(index);
        const int answer = wxUtils::KQMessageBox(
            wxString::Format("The script \"%s\" has unsaved changes. Save them before quitting?", data->title),
            scripttools::appDisplayName(), wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
        if (answer == wxNO)
            continue;
        // Cancel, or any answer other than Yes and No, stops the quit.
        if (answer != wxYES)
            return false;
        if (!saveScript(data)) {
            reportSaveFailure(*data);
            return false;
        }
        // saveScript also answers true when nothing was written, so only comparing with the saved
        // text shows whether the save took place.
        if (data->isModified())
            return false; // "Save as" cancelled or the overwrite refused
    }
    return true;
}

std::vector<wxString> ScriptEditor::keepModifiedScripts(const wxString& folder) const
{
    std::vector<wxString> kept;
    for (const std::unique_ptr<EditorData>& data : m_scripts) {
        if (!data->control || !data->isModified())
            continue;
        wxFileName file(folder, data->title + ".unsaved");
        // Two pages can share a title, and the folder may already hold such a file, so a taken
        // name gets a number: with init.unsaved present the next is init-2.unsaved. SetName leaves
        // the extension alone.
        for (int n = 2; file.FileExists(); ++n)
            file.SetName(wxString::Format("%s-%d", data->title, n));
        if (scriptfiles::writeUtf8(file.GetFullPath(), data->control->GetText()))
            kept.push_back(file.GetFullPath());
    }
    return kept;
}

} // namespace VEK
