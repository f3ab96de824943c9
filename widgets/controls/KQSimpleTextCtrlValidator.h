#pragma once
/// \file
/// wxUtils::KQSimpleTextCtrlValidator: the validator of KQSimpleTextCtrl.
/// It filters typed characters (refusals show a tip window above the
/// field), checks the whole text when the dialog validates (failures in a
/// message box "Invalid field"), and transfers the text to and from a
/// string of the caller's. The rule flags are wx's text-validator filter
/// bits, plus KQFILTER_IGNORE_CASE for the two string lists.
///
/// Messages that quote the user's text put it in as an argument of our own
/// format, never as the format.

#include <wx/validate.h>

#include <vector>

namespace wxUtils {

class KQSimpleTextCtrl;

class KQSimpleTextCtrlValidator : public wxValidator {
public:
    enum Rule : long {
        KQFILTER_ASCII = 0x1,
        KQFILTER_ALPHA = 0x2,
        KQFILTER_ALPHANUMERIC = 0x4,
        KQFILTER_NUMERIC = 0x8,
        KQFILTER_INCLUDE_LIST = 0x10,
        KQFILTER_EXCLUDE_LIST = 0x20,
        KQFILTER_INCLUDE_CHAR_LIST = 0x40,
        KQFILTER_EXCLUDE_CHAR_LIST = 0x80,
        KQFILTER_IGNORE_CASE = 0x100,
    };

    /// `target` (not owned, may be null) receives and supplies the text.
    explicit KQSimpleTextCtrlValidator(long style = 0, wxString* target = nullptr);
    KQSimpleTextCtrlValidator(const KQSimpleTextCtrlValidator& other);
    KQSimpleTextCtrlValidator& operator=(const KQSimpleTextCtrlValidator&) = delete;
    wxObject* Clone() const override { return new KQSimpleTextCtrlValidator(*this); }
    bool Copy(const KQSimpleTextCtrlValidator& other);

    long GetStyle() const { return m_style; }
    void SetStyle(long style) { m_style = style; }
    void SetValidStrings(const std::vector<wxString>& strings) { m_validStrings = strings; }
    void AddValidString(const wxString& text) { m_validStrings.push_back(text); }
    /// Removes the first exactly equal entry.
    void RemoveValidString(const wxString& text);
    std::vector<wxString>& GetValidStrings() { return m_validStrings; }
    void SetInvalidStrings(const std::vector<wxString>& strings) { m_invalidStrings = strings; }
    void AddInvalidString(const wxString& text) { m_invalidStrings.push_back(text); }
    void RemoveInvalidString(const wxString& text);
    std::vector<wxString>& GetInvalidStrings() { return m_invalidStrings; }
    void SetValidCharacters(const wxString& characters) { m_validCharacters = characters; }
    wxString& GetValidCharacters() { return m_validCharacters; }
    void SetInvalidCharacters(const wxString& characters) { m_invalidCharacters = characters; }
    wxString& GetInvalidCharacters() { return m_invalidCharacters; }
    /// -1: no limit.
    void SetMaxLength(int length) { m_maxLength = length; }
    int GetMaxLength() const { return m_maxLength; }
    /// Replaces every failure message when not empty.
    void SetCustomErrorMessage(const wxString& message) { m_customError = message; }
    /// The tip shown for a refused character (none when empty).
    void SetTipWindowText(const wxString& text) { m_tipText = text; }

    bool IsCharacterValid(wxUniChar c) const { return m_validCharacters.Find(c) != wxNOT_FOUND; }
    bool IsCharacterInvalid(wxUniChar c) const { return m_invalidCharacters.Find(c) != wxNOT_FOUND; }
    /// Every character valid (true for an empty text).
    bool IsStringValid(const wxString& text) const;
    /// At least one invalid character.
    bool IsStringInvalid(const wxString& text) const;

    /// False without a KQSimpleTextCtrl; true for a disabled field; else the
    /// rules, reporting a failure.
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    /// The first failing rule's message format ("%s" for the text).
    virtual bool ValidateTextBoxString(const wxString& text, wxString& format) const;
    virtual void OnInvalidCharacter(wxUniChar c);
    virtual void OnMaxLengthExceeded();
    /// Focus to the field, then the message box.
    virtual void OnValidationFailed(const wxString& text, const wxString& format);
    /// A tip just above the field; nothing for an empty text.
    virtual void ShowTipWindow(const wxString& text);

protected:
    bool stringListContains(const std::vector<wxString>& list, const wxString& text) const;
    bool CheckValidator() const;
    KQSimpleTextCtrl* field() const;

private:
    void onChar(wxKeyEvent& event);
    /// Whether the rules refuse one typed character.
    bool refuses(int keyCode, wxUniChar c) const;

    long m_style = 0;
    wxString* m_target = nullptr;
    std::vector<wxString> m_validStrings;
    std::vector<wxString> m_invalidStrings;
    wxString m_validCharacters;
    wxString m_invalidCharacters;
    wxString m_customError;
    wxString m_tipText;
    int m_maxLength = -1;
};

} // namespace wxUtils
