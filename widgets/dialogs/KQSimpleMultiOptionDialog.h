#pragma once
/// \file
/// wxUtils::KQSimpleMultiOptionDialog: a form of keyed options (text
/// fields, check boxes, directory fields, file name fields) built when it
/// is shown; the caller reads the values back by key after OK.
///
/// The stored values change only on OK, which first validates the fields
/// (a text option's validator reports its own failure and keeps the dialog
/// open); Cancel leaves them as they were. Every `ShowModal` builds the form
/// afresh from the stored values, so a second showing starts from what the
/// first one's OK kept. A key added twice shows both options; the key reads
/// and sets the first. Reading a key never added answers an empty value.

#include "widgets/windows/KQDialog.h"

#include <map>
#include <memory>
#include <vector>

namespace wxUtils {

class KQSimpleTextCtrlValidator;

class KQSimpleMultiOptionDialog : public KQDialog {
public:
    /// The kinds of options.
    enum OptionKind { TextOption = 1, BoolOption = 2, DirectoryOption = 3, FilenameOption = 4 };

    KQSimpleMultiOptionDialog(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE,
                              const wxPoint& pos = wxDefaultPosition);
    ~KQSimpleMultiOptionDialog() override;

    /// A text option; a non-zero validator style gives the field a
    /// KQSimpleTextCtrlValidator of that style.
    void addTextItem(const wxString& key, const wxString& label, const wxString& value, unsigned validatorStyle = 0);
    /// A text option with a copy of `validator`.
    void addTextItem(const wxString& key, const wxString& label, const wxString& value,
                     const KQSimpleTextCtrlValidator& validator);
    void addBoolItem(const wxString& key, const wxString& label, bool value);
    void addDirectoryItem(const wxString& key, const wxString& label, const wxString& directory);
    /// `extension` without "*.".
    void addFilenameItem(const wxString& key, const wxString& label, const wxString& extension,
                         const wxString& description, const wxString& filename);

    /// Store the value and show it in the control once the form exists.
    void setTextValue(const wxString& key, const wxString& text);
    void setBoolValue(const wxString& key, bool value);
    void setDirectoryItem(const wxString& key, const wxString& directory);
    void setFilenameItem(const wxString& key, const wxString& filename);

    /// The stored values (updated by OK).
    wxString getTextValue(const wxString& key) const;
    bool getBoolValue(const wxString& key) const;
    wxString getDirectoryValue(const wxString& key) const;
    wxString getFilenameValue(const wxString& key) const;

    /// The control of the key's option while the form exists, else null.
    wxWindow* getControl(const wxString& key) const;

    /// Builds the form and runs the modal loop; wxID_OK after OK.
    int ShowModal() override;

private:
    struct Option;

    Option& add(const wxString& key, const wxString& label, OptionKind kind);
    Option* find(const wxString& key) const;
    /// Makes the option's control and places it (with its label) in the sizer.
    void buildControl(Option& option, wxSizer& sizer);
    void addLabel(const Option& option, wxSizer& sizer);
    void onOK(wxCommandEvent& event);

    std::vector<std::unique_ptr<Option>> m_options;
    std::map<wxString, Option*> m_byKey;

    wxDECLARE_ABSTRACT_CLASS(KQSimpleMultiOptionDialog);
};

} // namespace wxUtils
