#pragma once
/// \file
/// VEK::ScriptFileChooser: how the script editor and the script tools ask
/// the user for files. The program uses the window system's file dialogs;
/// tests install a chooser of their own, so the panel's file commands run
/// as a user drives them without a modal dialog in the way.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

namespace VEK {

class ScriptFileChooser {
public:
    ScriptFileChooser() = default;
    ScriptFileChooser(const ScriptFileChooser&) = delete;
    ScriptFileChooser& operator=(const ScriptFileChooser&) = delete;
    virtual ~ScriptFileChooser() = default;

    /// Files to open, starting at `startPath` (may be empty). False when
    /// cancelled; otherwise the chosen files and the dialog's path.
    virtual bool chooseOpen(wxWindow* parent, const wxString& title, const wxString& wildcard,
                            const wxString& startPath, bool multiple, wxArrayString& files, wxString& dialogPath) = 0;
    /// A file to write, proposing `defaultFile`. False when cancelled.
    virtual bool chooseSave(wxWindow* parent, const wxString& title, const wxString& wildcard,
                            const wxString& defaultFile, wxString& path) = 0;
};

/// The installed chooser, else the window system's file dialogs.
ScriptFileChooser& scriptFileChooser();
/// Installs `chooser` (not owned; null brings the dialogs back).
void installScriptFileChooser(ScriptFileChooser* chooser);

} // namespace VEK
