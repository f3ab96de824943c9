/*
 * Decides at each request who asks the user for a file: the installed chooser or, when there is
 * none, one shared object that opens modal wxFileDialogs. The installed pointer is only borrowed,
 * so its owner has to install null or another chooser before destroying it. The dialog versions
 * write the caller's output arguments only after the user has confirmed.
 */
#include "framework/scripteditor/ScriptFileChooser.h"

#include <wx/filedlg.h>

namespace VEK {

namespace {

/// The window system's dialogs.
class DialogFileChooser : public ScriptFileChooser {
public:
    bool chooseOpen(wxWindow* parent, const wxString& title, const wxString& wildcard, const wxString& startPath,
                    bool multiple, wxArrayString& files, wxString& dialogPath) override
    {
        wxFileDialog dialog(parent, title, wxString(), wxString(), wildcard,
                            wxFD_OPEN | (multiple ? wxFD_MULTIPLE : 0));
        if (!startPath.empty())
            dialog.SetPath(startPath);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        // Emptied only now: Add appends, and a cancelled dialog has to leave the caller's list as
        // it was.
        files.clear();
        // A dialog of several files answers GetPaths only.
        if (multiple)
            dialog.GetPaths(files);
        else
            files.Add(dialog.GetPath());
        dialogPath = files.empty() ? wxString() : files[0];
        return true;
    }

    bool chooseSave(wxWindow* parent, const wxString& title, const wxString& wildcard, const wxString& defaultFile,
                    wxString& path) override
    {
        // The editor asks about overwriting itself.
        wxFileDialog dialog(parent, title, wxString(), defaultFile, wildcard, wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = dialog.GetPath();
        return true;
    }
};

ScriptFileChooser* installedChooser = nullptr;

} // namespace

ScriptFileChooser& scriptFileChooser()
{
    // Built on the first call, even if a chooser is installed.
    static DialogFileChooser dialogs;
    return installedChooser ? *installedChooser : dialogs;
}

void installScriptFileChooser(ScriptFileChooser* chooser) { installedChooser = chooser; }

} // namespace VEK
