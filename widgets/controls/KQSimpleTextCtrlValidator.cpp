/*
 * Filters what is typed into a KQSimpleTextCtrl and checks its whole text on validation. Typed
 * characters pass through onChar, which consumes refused ones and shows a tip; Validate runs the
 * complete text through a rule table and reports a failure in a message box. Both paths are
 * steered by the same style flags and character lists, while the string lists count only for whole
 * texts. The transfer methods move the text between the field and an optional target string.
 */
#include "widgets/controls/KQSimpleTextCtrlValidator.h"

#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/utils/PathUtils.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/tipwin.h>

#include <algorithm>

namespace wxUtils {

namespace {
// Removes one entry at most: taking "a" from {a, b, a} leaves {b, a}. The comparison is
// case-sensitive whatever the style says.
void removeFirst(std::vector<wxString>& list, const wxString& text)
{
    const auto found = std::find(list.begin(), list.end(), text);
    if (found != list.end())
        list.erase(found);
}

bool isAsciiText(const wxString& text)
{
    return std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c.GetValue() < 128; });
}
} // namespace

KQSimpleTextCtrlValidator::KQSimpleTextCtrlValidator(long style, wxString* target) : m_style(style), m_target(target)
{
    Bind(wxEVT_CHAR, &KQSimpleTextCtrlValidator::onChar, this);
}

KQSimpleTextCtrlValidator::KQSimpleTextCtrlValidator(const KQSimpleTextCtrlValidator& other) : wxValidator()
{
    Copy(other);
    // Event bindings are not part of what Copy transfers, so each copy binds its own handler;
    // without this it would filter no typing.
    Bind(wxEVT_CHAR, &KQSimpleTextCtrlValidator::onChar, this);
}

// wxWidgets attaches a clone of a validator to the window, so a new setting must be added here or
// it gets lost on the way. The target is copied as a pointer: all copies write to the same string,
// which must outlive them.
bool KQSimpleTextCtrlValidator::Copy(const KQSimpleTextCtrlValidator& other)
{
    wxValidator::Copy(other);
    m_style = other.m_style;
    m_target = other.m_target;
    m_customError = other.m_customError;
    m_tipText = other.m_tipText;
    m_validStrings = other.m_validStrings;
    m_invalidStrings = other.m_invalidStrings;
    m_validCharacters = other.m_validCharacters;
    m_invalidCharacters = other.m_invalidCharacters;
    m_maxLength = other.m_maxLength;
    return true;
}

void KQSimpleTextCtrlValidator::RemoveValidString(const wxString& text)
{
    removeFirst(m_validStrings, text);
}

void KQSimpleTextCtrlValidator::RemoveInvalidString(const wxString& text)
{
    removeFirst(m_invalidStrings, text);
}

// True for an empty text, as no character breaks the rule.
bool KQSimpleTextCtrlValidator::IsStringValid(const wxString& text) const
{
    return std::all_of(text.begin(), text.end(), [this](wxUniChar c) { return IsCharacterValid(c); });
}

bool KQSimpleTextCtrlValidator::IsStringInvalid(const wxString& text) const
{
    return std::any_of(text.begin(), text.end(), [this](wxUniChar c) { return IsCharacterInvalid(c); });
}

// An empty list contains nothing, so KQFILTER_INCLUDE_LIST with no valid strings rejects every
// text.
bool KQSimpleTextCtrlValidator::stringListContains(const std::vector<wxString>& list, const wxString& text) const
{
    const bool ignoreCase = (m_style & KQFILTER_IGNORE_CASE) != 0;
    return std::any_of(list.begin(), list.end(), [&](const wxString& entry) {
        return ignoreCase ? entry.IsSameAs(text, false) : entry == text;
    });
}

// Null while no window is attached or when the window is of another class; callers test for this.
KQSimpleTextCtrl* KQSimpleTextCtrlValidator::field() const
{
    return dynamic_cast<KQSimpleTextCtrl*>(GetWindow());
}

bool KQSimpleTextCtrlValidator::CheckValidator() const
{
    return field() != nullptr;
}

bool KQSimpleTextCtrlValidator::ValidateTextBoxString(const wxString& text, wxString& format) const
{
    const wxString invalid = "'%s' is invalid";
    struct Check {
        long flag;
        bool fails;
        const char* message;
    };
    // All conditions are computed up front, but only those whose flag is set count. Table order
    // picks the message: with the include list and ASCII flags both set, an unlisted "é" is
    // reported as "'é' is invalid", not as non-ASCII. A null message selects that general wording.
    const Check rules[] = {
        {KQFILTER_INCLUDE_LIST, !stringListContains(m_validStrings, text), nullptr},
        {KQFILTER_EXCLUDE_LIST, stringListContains(m_invalidStrings, text), nullptr},
        {KQFILTER_ASCII, !isAsciiText(text), "'%s' should only contain ASCII characters."},
        {KQFILTER_ALPHA, !isAlpha(text), "'%s' should only contain alphabetic characters."},
        {KQFILTER_ALPHANUMERIC, !isAlphaNumeric(text), "'%s' should only contain alphabetic or numeric characters."},
        {KQFILTER_NUMERIC, !isNumeric(text), "'%s' should be numeric."},
        {KQFILTER_INCLUDE_CHAR_LIST, !IsStringValid(text), nullptr},
        {KQFILTER_EXCLUDE_CHAR_LIST, IsStringInvalid(text), nullptr},
    };
    for (const Check& rule : rules) {
        if ((m_style & rule.flag) && rule.fails) {
            format = rule.message ? wxString(rule.message) : invalid;
            return false;
        }
    }
    return true;
}

bool KQSimpleTextCtrlValidator::Validate(wxWindow*)
{
    KQSimpleTextCtrl* control = field();
    if (!control)
        return false;
    // A disabled field passes unchecked, so it cannot block a dialog the user has no way to
    // correct.
    if (!control->isEnabled())
        return true;
    wxString format;
    if (ValidateTextBoxString(control->getText(), format))
        return true;
    OnValidationFailed(control->getText(), format);
    return false;
}

void KQSimpleTextCtrlValidator::OnValidationFailed(const wxString& text, const wxString& format)
{
    KQSimpleTextCtrl* control = field();
    if (control)
        control->SetFocus();
    wxString message = m_customError;
    // The custom error is shown as it stands, without formatting. Otherwise the format must hold
    // exactly one %s for the text; an empty text gets its own wording instead of a pair of bare
    // quotes.
    if (message.empty())
        message = text.empty() ? wxString("An empty string is invalid") : wxString::Format(format, text);
    KQMessageBox(message, "Invalid field", wxOK | wxICON_EXCLAMATION, control ? control->GetParent() : nullptr);
}

bool KQSimpleTextCtrlValidator::TransferToWindow()
{
    KQSimpleTextCtrl* control = field();
    if (!control)
        return false;
    // Having no target still counts as success, since wxWidgets takes false as a failed transfer.
    if (m_target)
        control->setText(*m_target);
    return true;
}

bool KQSimpleTextCtrlValidator::TransferFromWindow()
{
    KQSimpleTextCtrl* control = field();
    if (!control)
        return false;
    if (m_target)
        *m_target = control->getText();
    return true;
}

// Judges a single character, so the string lists are left out: a half-typed entry would not match
// them yet.
bool KQSimpleTextCtrlValidator::refuses(int keyCode, wxUniChar c) const
{
    const wxString one(c);
    if ((m_style & KQFILTER_INCLUDE_CHAR_LIST) && !IsCharacterValid(c))
        return true;
    if ((m_style & KQFILTER_EXCLUDE_CHAR_LIST) && IsCharacterInvalid(c))
        return true;
    if ((m_style & KQFILTER_ASCII) && keyCode > 127)
        return true;
    if ((m_style & KQFILTER_ALPHA) && !isAlpha(one))
        return true;
    if ((m_style & KQFILTER_ALPHANUMERIC) && !isAlphaNumeric(one))
        return true;
    return (m_style & KQFILTER_NUMERIC) && !isNumeric(one);
}

void KQSimpleTextCtrlValidator::onChar(wxKeyEvent& event)
{
    KQSimpleTextCtrl* control = field();
    const int key = event.GetKeyCode();
    // Control codes such as Backspace (8) and Return (13), Delete (127) and codes above 300, such
    // as the arrows, go on unfiltered, so editing still works in a full field.
    if (!control || key < 32 || key > 300 || key == 127) {
        event.Skip();
        return;
    }
    // Tested before insertion: with a limit of 5, the fifth character passes at length 4 and the
    // next is refused. A negative limit means none. Returning without Skip consumes the key.
    if (m_maxLength >= 0 && control->getTextLength() >= m_maxLength) {
        OnMaxLengthExceeded();
        return;
    }
    const wxUniChar c = event.GetUnicodeKey() != WXK_NONE ? wxUniChar(event.GetUnicodeKey()) : wxUniChar(key);
    if (refuses(key, c)) {
        OnInvalidCharacter(c);
        return;
    }
    event.Skip();
}

void KQSimpleTextCtrlValidator::OnMaxLengthExceeded()
{
    ShowTipWindow(wxString::Format("Maximum length is %d characters", m_maxLength));
}

void KQSimpleTextCtrlValidator::OnInvalidCharacter(wxUniChar)
{
    ShowTipWindow(m_tipText);
}

void KQSimpleTextCtrlValidator::ShowTipWindow(const wxString& text)
{
    KQSimpleTextCtrl* control = field();
    // With no tip text set, an invalid character is refused silently.
    if (text.empty() || !control)
        return;
    wxPoint at = control->ClientToScreen(wxPoint(0, 0));
    at.y -= control->GetSize().y;
    auto* tip = new wxTipWindow(control->GetParent(), text, 100);
    // wxTipWindow first places itself by the mouse pointer, hence the move to one field height
    // above the field. It destroys itself when dismissed, so nothing here deletes it.
    tip->Move(at);
}

} // namespace wxUtils
