#include "core/commands/XFileChooser.h"

#include <wx/app.h>
#include <wx/filedlg.h>

namespace KQX {

namespace {

/// The window system's file dialog, modal, without a parent window.
class DialogFileChooser : public XFileChooser {
public:
    bool Choose(const std::wstring& title, const std::wstring& wildcard, bool save, std::wstring& path) override
    {
        // A save asks before it replaces a file that exists: exporting over
        // a file must not lose it silently.
        const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
        wxFileDialog dialog(nullptr, title, wxString(), wxString(), gtkWildcard(wildcard), style);
        const bool chosen = dialog.ShowModal() == wxID_OK;
        path = dialog.GetPath().ToStdWstring();
        // Let the dialog leave the screen before the work starts.
        if (wxApp* app = wxTheApp)
            app->Yield(true);
        return chosen;
    }

private:
    /// GTK matches "*.*" only against names with a full stop; "All Files"
    /// must list every file, so its pattern becomes "*".
    static wxString gtkWildcard(const std::wstring& wildcard)
    {
        static const std::wstring allFiles = L"All Files (*.*)|*.*";
        std::wstring text = wildcard;
        if (text.rfind(allFiles, 0) == 0)
            text.replace(0, allFiles.size(), L"All Files (*.*)|*");
        return text;
    }
};

XFileChooser*& installedChooser()
{
    static XFileChooser* chooser = nullptr;
    return chooser;
}

} // namespace

XFileChooser& FileChooser()
{
    static DialogFileChooser dialog;
    XFileChooser* chooser = installedChooser();
    return chooser ? *chooser : dialog;
}

void InstallFileChooser(XFileChooser* chooser) { installedChooser() = chooser; }

} // namespace KQX
