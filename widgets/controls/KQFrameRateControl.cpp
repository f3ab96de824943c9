/*
 * Keeps one frame rate in step with the combo selection and the number field. Program calls and
 * user input share two helpers: selectFormat sets the selection and whether the field can be
 * edited, and storeFrameRate clamps the number and rewrites the field. User input also sets
 * m_modified and ends in sendChanged, after the state is stored, so a handler that queries the
 * control sees the new rate. The children have to exist before either helper runs.
 */
#include "widgets/controls/KQFrameRateControl.h"

#include "platform/kqutils/Time.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQStaticText.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQFrameRateControl, KQPanel);

namespace {

constexpr double LowestFrameRate = 1.0;
constexpr double HighestFrameRate = 60.0;

struct NamedRate {
    const char* name;
    double rate;
};
/// At the combo indices 0 to 2; "CUSTOM" follows at 3.
constexpr NamedRate NamedRates[] = {
    {"NTSC", KQutils::Time::NTSC}, {"PAL", KQutils::Time::PAL}, {"FILM", KQutils::Time::FILM}};
constexpr const char* CustomName = "CUSTOM";

/// The leading number of the text, in the C locale, as atof reads it:
/// leading blanks skipped, trailing text ignored, 0 when there is none.
double leadingNumber(const wxString& text)
{
    const std::string utf8 = text.utf8_string();
    const char* first = utf8.data();
    const char* const last = first + utf8.size();
    while (first != last && (*first == ' ' || *first == '\t'))
        ++first;
    // from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    // A number outside the range of double also counts as 0. For "24.5 fps" parsing stops at the
    // blank and yields 24.5.
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0.0;
    return value;
}

/// "%g" in the C locale: six significant digits, no trailing zeros.
wxString formatRate(double rate)
{
    char buffer[32];
    // to_chars writes no terminating null, so the length is passed on. A rate of 23.97602 comes
    // out as 23.976, so the field can show fewer digits than m_frameRate holds.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::general, 6).ptr;
    return wxString::FromUTF8(buffer, static_cast<size_t>(end - buffer));
}

} // namespace

KQFrameRateControl::KQFrameRateControl(wxWindow* parent, wxWindowID id, double frameRate, const wxPoint& pos,
                                       const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, frameRate, pos, size, kqStyle, name);
}

KQFrameRateControl::KQFrameRateControl(wxWindow* parent, wxWindowID id, const wxString& format, const wxPoint& pos,
                                       const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, format, pos, size, kqStyle, name);
}

bool KQFrameRateControl::Create(wxWindow* parent, wxWindowID id, double frameRate, const wxPoint& pos,
                                const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!createChildren(parent, id, pos, size, kqStyle, name))
        return false;
    setFrameRate(frameRate);
    return true;
}

bool KQFrameRateControl::Create(wxWindow* parent, wxWindowID id, const wxString& format, const wxPoint& pos,
                                const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!createChildren(parent, id, pos, size, kqStyle, name))
        return false;
    setFrameRateFormat(format);
    return true;
}

bool KQFrameRateControl::createChildren(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                        unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_formatLabel = new KQStaticText(this, wxID_ANY, "Format", wxDefaultPosition, wxDefaultSize, 0,
                                     KQStaticText::Standard, "KQStaticText");
    m_combo = new KQComboBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQComboBox");
    m_fpsLabel = new KQStaticText(this, wxID_ANY, "FPS");
    m_field = new KQSimpleTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   KQSimpleTextCtrl::KQTE_NARROW, wxDefaultValidator, "KQSimpleTextCtrl");
    wxWindow* const row[] = {m_formatLabel, m_combo, m_fpsLabel, m_field};
    for (wxWindow* window : row) {
        if (window != row[0])
            sizer->AddSpacer(5);
        sizer->Add(window, 0, wxALIGN_CENTER_VERTICAL);
    }
    // The entries must be added in the order of NamedRates with the custom one last, because a
    // combo index is used directly as a Format value and as an index into NamedRates.
    for (const NamedRate& named : NamedRates)
        m_combo->addString(named.name);
    m_combo->addString(CustomName);
    SetSizerAndFit(sizer);

    m_combo->Bind(wxUTILS_EVT_CB_CHANGED, &KQFrameRateControl::onFormatChanged, this);
    m_field->Bind(wxEVT_COMMAND_TEXT_ENTER, &KQFrameRateControl::onFieldEnter, this);
    // The toolkit sends no child-focus notification: the field's own loss of focus stands for it.
    m_field->Bind(wxEVT_KILL_FOCUS, &KQFrameRateControl::onFieldKillFocus, this);
    return true;
}

void KQFrameRateControl::storeFrameRate(double frameRate)
{
    m_frameRate = std::clamp(frameRate, LowestFrameRate, HighestFrameRate);
    m_field->setText(formatRate(m_frameRate));
    // Once stored, the text no longer counts as edited; otherwise leaving the field after Return
    // would apply it and notify a second time.
    m_field->resetModifiedFlag();
}

void KQFrameRateControl::selectFormat(int index)
{
    m_combo->setSelectionIndex(index);
    const bool custom = index == CustomIndex;
    m_fpsLabel->Enable(custom);
    m_field->Enable(custom);
}

void KQFrameRateControl::setFrameRate(double frameRate)
{
    storeFrameRate(frameRate);
    int index = CustomIndex;
    for (int named = NtscIndex; named < CustomIndex; ++named) {
        // Compares the clamped rate, not the argument: 100 is stored as 60, and 60 is looked up.
        if (m_frameRate == NamedRates[named].rate) {
            index = named;
            break;
        }
    }
    selectFormat(index);
}

wxString KQFrameRateControl::getFrameRateFormat() const { return m_combo->getSelectionString(); }

void KQFrameRateControl::setFrameRateFormat(const wxString& format)
{
    for (int named = NtscIndex; named < CustomIndex; ++named) {
        if (format == NamedRates[named].name) {
            selectFormat(named);
            storeFrameRate(NamedRates[named].rate);
            return;
        }
    }
    selectFormat(CustomIndex);
    // A new control still has rate 0, which lies outside the range, so it starts from NTSC; a
    // control at 48 keeps 48.
    const bool kept = m_frameRate >= LowestFrameRate && m_frameRate <= HighestFrameRate;
    storeFrameRate(kept ? m_frameRate : KQutils::Time::NTSC);
}

void KQFrameRateControl::enable(bool enable)
{
    // Every child follows first; the FPS label and the field then keep to the format.
    KQPanel::enable(enable);
    const bool custom = enable && m_combo->getSelectionIndex() == CustomIndex;
    m_fpsLabel->Enable(custom);
    m_field->Enable(custom);
    Refresh(true);
}

bool KQFrameRateControl::sendChanged()
{
    // This is the same event type as the field's Return, but onFieldEnter is bound to the field
    // itself and so does not receive it again. The result tells whether a handler processed the
    // event; the callers here ignore it.
    wxCommandEvent event(wxEVT_COMMAND_TEXT_ENTER, GetId());
    event.SetEventObject(this);
    event.SetClientData(getUserData());
    return GetEventHandler()->ProcessEvent(event);
}

void KQFrameRateControl::onFormatChanged(wxCommandEvent&)
{
    m_modified = true;
    const int index = m_combo->getSelectionIndex();
    // The custom entry, or an index outside the list, keeps the current rate: going from FILM to
    // CUSTOM leaves the film rate in the field as the starting point for editing.
    const bool named = index >= NtscIndex && index < CustomIndex;
    selectFormat(named ? index : CustomIndex);
    storeFrameRate(named ? NamedRates[index].rate : m_frameRate);
    sendChanged();
}

void KQFrameRateControl::applyTypedRate()
{
    m_modified = true;
    // Text such as "abc" reads as 0 and is stored as 1, and "75" is stored as 60; the field is
    // rewritten to match. The combo selection is not touched.
    storeFrameRate(leadingNumber(m_field->getText()));
    sendChanged();
}

void KQFrameRateControl::onFieldEnter(wxCommandEvent&)
{
    // Not skipped: the owner hears of the change only through the control's own event.
    applyTypedRate();
}

void KQFrameRateControl::onFieldKillFocus(wxFocusEvent& event)
{
    // Without this test, merely passing through the field would replace the rate by its rounded
    // text and send an event.
    if (m_field->isModified())
        applyTypedRate();
    // Focus events need Skip so that the native control also does its own focus handling.
    event.Skip();
}

} // namespace wxUtils
