#pragma once
/// \file
/// wxUtils::DirectoryControl and wxUtils::FilenameControl: a text field and
/// a narrow "..." button. The user types a path or picks one in the
/// toolkit's folder or file dialog; Return with an edited text, or leaving
/// the field after typing, applies it: the directory control appends a "/"
/// and sends wxUTILS_EVT_DC_DIRECTORY_CHANGED, the file control sends
/// wxUTILS_EVT_FC_FILENAME_CHANGED. Return without typing opens the dialog.
/// The setters send nothing. No path is tested for existence.
///
/// The dialogs sit behind a replaceable provider (`setPathDialogProvider`),
/// so tests need no native dialog.

#include "widgets/controls/KQButton.h"
#include "widgets/windows/KQPanel.h"

#include <functional>
#include <utility>
#include <vector>

wxDECLARE_EVENT(wxUTILS_EVT_DC_DIRECTORY_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxUTILS_EVT_FC_FILENAME_CHANGED, wxCommandEvent);

namespace wxUtils {

class KQSimpleTextCtrl;

/// Shows the folder or file dialog; true with `chosen` set when confirmed.
struct PathDialogProvider {
    std::function<bool(wxWindow* parent, const wxString& prompt, const wxString& start, wxString& chosen)>
        chooseDirectory;
    std::function<bool(wxWindow* parent, const wxString& prompt, const wxString& start, const wxString& wildcard,
                       wxString& chosen)>
        chooseFile;
};

/// The field and button shared by both controls.
class PathControl : public KQPanel {
public:
    const wxString& getPrompt() const { return m_prompt; }
    void setPrompt(const wxString& prompt) { m_prompt = prompt; }
    const wxString& getDefaultDirectory() const { return m_defaultDirectory; }
    void setDefaultDirectory(const wxString& directory) { m_defaultDirectory = directory; }
    void setIsIndeterminate(bool indeterminate);
    /// The tool tip of the text field.
    using KQPanel::SetToolTip;
    void SetToolTip(const wxString& tip);
    KQSimpleTextCtrl* getTextField() const { return m_field; }
    KQButton* getBrowseButton() const { return m_button; }

    /// Replaces the dialogs of every path control (empty members: the toolkit's).
    static void setPathDialogProvider(PathDialogProvider provider);

protected:
    PathControl(const wxString& prompt, const wxString& defaultDirectory)
        : m_prompt(prompt), m_defaultDirectory(defaultDirectory)
    {
    }
    bool createParts(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name);
    static const PathDialogProvider& dialogs();
    /// Puts a chosen path into the field with the caret at its end.
    void takeChosenPath(const wxString& path);
    void sendEvent(wxEventType type);

    virtual void showDialog() = 0;
    virtual void apply() = 0;

private:
    void onTextEnter(wxCommandEvent& event);
    void onFieldKillFocus(wxFocusEvent& event);

    wxString m_prompt;
    wxString m_defaultDirectory;
    KQSimpleTextCtrl* m_field = nullptr;
    KQButton* m_button = nullptr;
};

class DirectoryControl : public PathControl {
public:
    DirectoryControl() : PathControl(wxString(), wxString()) {}
    DirectoryControl(wxWindow* parent, wxWindowID id, const wxString& directory,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                     const wxString& name = "Directory control");
    /// The directory becomes the field's text and the default directory.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& directory, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "Directory control");
    wxString getDirectory() const;
    void setDirectory(const wxString& directory);
    void FireDirectoryChangedEvent() { sendEvent(wxUTILS_EVT_DC_DIRECTORY_CHANGED); }

protected:
    void showDialog() override;
    void apply() override;
};

class FilenameControl : public PathControl {
public:
    explicit FilenameControl(const wxString& prompt = "Choose a file", const wxString& defaultDirectory = wxString())
        : PathControl(prompt, defaultDirectory)
    {
    }
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "Filename control");
    wxString getFilename() const;
    void setFilename(const wxString& filename);
    void FireFilenameChangedEvent() { sendEvent(wxUTILS_EVT_FC_FILENAME_CHANGED); }
    /// Appends a filter: the extension without "*." and its description.
    void addWildcard(const wxString& extension, const wxString& description);
    /// "Text files (*.txt)|*.txt|XML files (*.xml)|*.xml"; empty without filters.
    wxString getWildcardString() const;

protected:
    void showDialog() override;
    void apply() override;

private:
    std::vector<std::pair<wxString, wxString>> m_wildcards;
};

} // namespace wxUtils
