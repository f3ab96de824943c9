#pragma once
/// \file
/// wxUtils::KQFrameRateControl: a row of a "Format" label, a combo box of
/// the rate names "NTSC", "PAL", "FILM" and "CUSTOM", an "FPS" label and a
/// number field that is enabled only for "CUSTOM". The rate is kept in
/// [1, 60]; the field shows it with "%g".
///
/// `setFrameRate` picks the entry from the number (exact comparison with
/// the named rates); `setFrameRateFormat` picks it by name (case counts;
/// any other name is "CUSTOM", keeping a rate in [1, 60], else taking
/// NTSC). Neither sends anything. Every change by the user (a combo
/// selection, Return in the field, leaving an edited field) sets the
/// modified flag and sends one wxEVT_COMMAND_TEXT_ENTER under the control's
/// id (event object: the control; client data: its user data). A typed rate
/// keeps "CUSTOM" selected even when it equals a named rate.

#include "widgets/windows/KQPanel.h"

namespace wxUtils {

class KQComboBox;
class KQSimpleTextCtrl;
class KQStaticText;

class KQFrameRateControl : public KQPanel {
public:
    /// Combo indices of the formats.
    enum Format { NtscIndex = 0, PalIndex = 1, FilmIndex = 2, CustomIndex = 3 };

    KQFrameRateControl() = default;
    KQFrameRateControl(wxWindow* parent, wxWindowID id, double frameRate, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                       const wxString& name = "KQFrameRateControl");
    KQFrameRateControl(wxWindow* parent, wxWindowID id, const wxString& format, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                       const wxString& name = "KQFrameRateControl");

    /// False when the panel cannot be made; else the children, then
    /// `setFrameRate`.
    bool Create(wxWindow* parent, wxWindowID id, double frameRate, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQFrameRateControl");
    /// False when the panel cannot be made; else the children, then
    /// `setFrameRateFormat`.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& format, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQFrameRateControl");

    double getFrameRate() const { return m_frameRate; }
    void setFrameRate(double frameRate);
    /// The selected entry's text.
    wxString getFrameRateFormat() const;
    void setFrameRateFormat(const wxString& format);

    bool isModified() const { return m_modified; }
    void resetModifiedFlag() { m_modified = false; }

    /// The labels and the combo follow; the FPS label and the field are
    /// enabled only when enabling with "CUSTOM" selected.
    void enable(bool enable) override;

    KQComboBox* getFormatComboBox() const { return m_combo; }
    KQSimpleTextCtrl* getFrameRateField() const { return m_field; }
    KQStaticText* getFormatLabel() const { return m_formatLabel; }
    KQStaticText* getFpsLabel() const { return m_fpsLabel; }

private:
    bool createChildren(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        unsigned long kqStyle, const wxString& name);
    /// Clamps to [1, 60], keeps it and shows it in the field (whose
    /// modified flag is reset).
    void storeFrameRate(double frameRate);
    void selectFormat(int index);
    /// Reads the field (text that is not a number counts as 0), stores it
    /// and sends the event.
    void applyTypedRate();
    bool sendChanged();
    void onFormatChanged(wxCommandEvent& event);
    void onFieldEnter(wxCommandEvent& event);
    void onFieldKillFocus(wxFocusEvent& event);

    KQStaticText* m_formatLabel = nullptr;
    KQComboBox* m_combo = nullptr;
    KQStaticText* m_fpsLabel = nullptr;
    KQSimpleTextCtrl* m_field = nullptr;
    double m_frameRate = 0.0;
    bool m_modified = false;

    wxDECLARE_ABSTRACT_CLASS(KQFrameRateControl);
};

} // namespace wxUtils
