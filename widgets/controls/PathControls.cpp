/*
 * Builds a path entry from a text field and a "..." button, with a directory and a file name
 * variant. Typed text and dialog choices both end in the variant's apply, which clears the field's
 * modified flag and fires the change event. The dialogs come from one provider shared by all path
 * controls, which can be replaced. The other methods use the field directly, so createParts must
 * have succeeded before they are called.
 */
#include "widgets/controls/PathControls.h"

#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/utils/PathUtils.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

wxDEFINE_EVENT(wxUTILS_EVT_DC_DIRECTORY_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxUTILS_EVT_FC_FILENAME_CHANGED, wxCommandEvent);

namespace wxUtils {

namespace {

bool toolkitDirectoryDialog(wxWindow* parent, const wxString& prompt, const wxString& start, wxString& chosen)
{
    wxDirDialog dialog(parent, prompt, start, wxDD_DEFAULT_STYLE);
    // On cancel `chosen` stays untouched and the result is false, which the callers take as no
    // change; a replacement dialog has to keep to the same contract.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    chosen = dialog.GetPath();
    return true;
}

bool toolkitFileDialog(wxWindow* parent, const wxString& prompt, const wxString& start, const wxString& wildcard,
                       wxString& chosen)
{
    wxFileDialog dialog(parent, prompt, start, wxString(), wildcard, wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    chosen = dialog.GetPath();
    return true;
}

PathDialogProvider& provider()
{
    // Created on first use, so it is ready even when asked for during static initialisation.
    static PathDialogProvider current{toolkitDirectoryDialog, toolkitFileDialog};
    return current;
}

/// The "..." button's look: attached to the field.
constexpr unsigned long AttachedButtonStyle = 0x200;

} // namespace

void PathControl::setPathDialogProvider(PathDialogProvider replacement)
{
    // An empty function falls back to the toolkit dialog, so both entries can always be called
    // without a check. Passing an empty provider restores the defaults.
    provider().chooseDirectory =
        replacement.chooseDirectory ? std::move(replacement.chooseDirectory) : toolkitDirectoryDialog;
    provider().chooseFile = replacement.chooseFile ? std::move(replacement.chooseFile) : toolkitFileDialog;
}

const PathDialogProvider& PathControl::dialogs() { return provider(); }

bool PathControl::createParts(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                              const wxSize& size, long style, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, static_cast<unsigned long>(style), name))
        return false;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_field = new KQSimpleTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                   "KQSimpleTextCtrl");
    // Proportion 1 gives the field all the spare width, while the button keeps its 16 pixels and
    // takes its height from the field.
    sizer->Add(m_field, 1);
    m_button = new KQButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(16, m_field->GetBestSize().y),
                            AttachedButtonStyle);
    sizer->Add(m_button, 0);
    SetSizer(sizer);
    m_button->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [this](wxCommandEvent&) { showDialog(); });
    m_field->Bind(wxEVT_COMMAND_TEXT_ENTER, &PathControl::onTextEnter, this);
    // The toolkit sends no child-focus notification: the field's own loss of focus stands for it.
    m_field->Bind(wxEVT_KILL_FOCUS, &PathControl::onFieldKillFocus, this);
    return true;
}

void PathControl::onTextEnter(wxCommandEvent&)
{
    // Enter confirms typed text; on text that is already applied it opens the dialog instead.
    // Since apply clears the flag, pressing Enter twice does first the one, then the other.
    if (m_field->isModified())
        apply();
    else
        showDialog();
}

void PathControl::onFieldKillFocus(wxFocusEvent& event)
{
    // Applies text that was typed but not confirmed. After Enter the flag is already clear, so
    // leaving the field fires no second event.
    if (m_field->isModified())
        apply();
    // Lets the field do its own focus-loss handling as well.
    event.Skip();
}

void PathControl::setIsIndeterminate(bool indeterminate)
{
    KQPanel::setIsIndeterminate(indeterminate);
    m_field->setIsIndeterminate(indeterminate);
}

// The tip is set on the field, not on the panel or the button.
void PathControl::SetToolTip(const wxString& tip) { m_field->SetToolTip(tip); }

void PathControl::takeChosenPath(const wxString& path)
{
    m_field->setText(path);
    m_field->setInsertionPointLast();
}

void PathControl::sendEvent(wxEventType type)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    // Handlers run before this returns. The event carries no path, so they read it from the
    // control, whose text must be final by now.
    GetEventHandler()->ProcessEvent(event);
}

DirectoryControl::DirectoryControl(wxWindow* parent, wxWindowID id, const wxString& directory, const wxPoint& pos,
                                   const wxSize& size, long style, const wxString& name)
    : PathControl(wxString(), wxString())
{
    Create(parent, id, directory, pos, size, style, name);
}

bool DirectoryControl::Create(wxWindow* parent, wxWindowID id, const wxString& directory, const wxPoint& pos,
                              const wxSize& size, long style, const wxString& name)
{
    // The initial directory serves both as the field's text and as the place where the first
    // dialog opens.
    setDefaultDirectory(directory);
    return createParts(parent, id, directory, pos, size, style, name);
}

wxString DirectoryControl::getDirectory() const { return getTextField()->getText(); }
void DirectoryControl::setDirectory(const wxString& directory) { getTextField()->setText(directory); }

void DirectoryControl::showDialog()
{
    wxString chosen;
    // Opens at the default directory, which follows the last choice made here and not what was
    // typed into the field.
    if (!dialogs().chooseDirectory(this, getPrompt(), getDefaultDirectory(), chosen))
        return;
    takeChosenPath(chosen);
    // Set before apply, so that a handler of the change event already sees the new default.
    setDefaultDirectory(chosen);
    apply();
}

void DirectoryControl::apply()
{
    wxString directory = getTextField()->getText();
    EnsureTrailingPathSeparator(directory);
    // The adjusted text is written back before the event, so getDirectory returns it inside a
    // handler. The flag is cleared after setText, whatever that call does to it.
    getTextField()->setText(directory);
    getTextField()->resetModifiedFlag();
    FireDirectoryChangedEvent();
}

bool FilenameControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
{
    return createParts(parent, id, wxString(), pos, size, style, name);
}

wxString FilenameControl::getFilename() const { return getTextField()->getText(); }
void FilenameControl::setFilename(const wxString& filename) { getTextField()->setText(filename); }

void FilenameControl::addWildcard(const wxString& extension, const wxString& description)
{
    m_wildcards.emplace_back(extension, description);
}

wxString FilenameControl::getWildcardString() const
{
    wxString wildcard;
    // Extensions are given without star or dot: "txt" with "Text" and "cpp" with "Source" give
    // "Text (*.txt)|*.txt|Source (*.cpp)|*.cpp". Without entries the result is empty.
    for (const auto& [extension, description] : m_wildcards)
        wildcard += (wildcard.empty() ? "" : "|") + description + " (*." + extension + ")|*." + extension;
    return wildcard;
}

void FilenameControl::showDialog()
{
    const wxString text = getTextField()->getText();
    // Starts in the folder of the current file, drive included: on Windows "C:\docs\a.txt" gives
    // "C:\docs". The default directory counts only while the field is empty, so it needs no update
    // after a choice.
    const wxString start = text.empty() ? getDefaultDirectory() : wxFileName(text).GetPath(wxPATH_GET_VOLUME);
    wxString chosen;
    if (!dialogs().chooseFile(this, getPrompt(), start, getWildcardString(), chosen))
        return;
    takeChosenPath(chosen);
    apply();
}

void FilenameControl::apply()
{
    getTextField()->resetModifiedFlag();
    FireFilenameChangedEvent();
}

} // namespace wxUtils
