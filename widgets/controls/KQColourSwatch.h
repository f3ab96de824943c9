#pragma once
/// \file
/// wxUtils::KQColourSwatch: a small field showing one colour with its alpha
/// (over a 0.6/0.4 grey checkerboard) or an unknown colour (a cross). A
/// click or Return opens the colour chooser; a confirmed choice keeps the
/// alpha and is reported once as wxUTILS_EVT_COLOURCHANGED (client data: the
/// swatch's user data), also when the colour did not change; the setters
/// send nothing. A swatch that is not editable opens nothing and takes no
/// focus.
///
/// The chooser is the platform colour dialog behind a replaceable function
/// (`setColourChooser`), so tests need no native dialog. It shares the
/// swatch's sixteen custom colours; the GTK chooser may hand back none, so
/// the swatch keeps its own where the dialog returns no valid colour. With
/// the style bit `ColourWheelStyle` the library's colour wheel opens instead.

#include "widgets/windows/KQWindow.h"

#include <wx/colordlg.h>

#include <array>
#include <cstdint>
#include <functional>

wxDECLARE_EVENT(wxUTILS_EVT_COLOURCHANGED, wxCommandEvent);

namespace wxUtils {

class KQColourSwatch : public KQWindow {
public:
    /// Shows a chooser for `data` over `parent`; answers the dialog's result
    /// (wxID_OK when confirmed) and leaves the choice in `data`.
    using ColourChooser = std::function<int(wxWindow* parent, wxColourData& data)>;
    /// Style bit: edit with the library's colour wheel instead of the chooser.
    static constexpr unsigned long ColourWheelStyle = 0x10;

    KQColourSwatch() = default;
    KQColourSwatch(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQColourSwatch");
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQColourSwatch");

    /// Channels ÷ 255; alpha as given.
    void setColour(const wxColour& colour, float alpha);
    /// Each component is stored only when it lies within 0..1.
    void setColour(float red, float green, float blue, float alpha);
    /// Red in bits 0–7, green 8–15, blue 16–23, alpha 24–31.
    void setColour(std::uint32_t rgba);
    void setColour(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
    void setUnknownColour();
    bool isUnknownColour() const { return m_unknown; }

    void getColour(float& red, float& green, float& blue, float& alpha) const;
    void getColour(wxColour& colour, float& alpha) const;
    void getColour(std::uint32_t& rgba) const;
    void getColour(unsigned char& red, unsigned char& green, unsigned char& blue, unsigned char& alpha) const;

    void setIsEditable(bool editable) { m_editable = editable; }
    bool getIsEditable() const { return m_editable; }
    /// Custom colours 0..15 of the chooser; other indices are ignored (white answered).
    void setDialogCustomColour(int index, const wxColour& colour);
    const wxColour& getDialogCustomColour(int index) const;

    /// Opens the chooser when editable; a confirmed choice sets the colour
    /// and sends the event.
    void editColour();
    /// Replaces the chooser of every swatch (null: the platform dialog).
    static void setColourChooser(ColourChooser chooser);

    bool AcceptsFocus() const override { return IsEnabled() && m_editable; }

protected:
    wxSize DoGetBestSize() const override { return wxSize(40, 14); }

private:
    void onPaint(wxPaintEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onChar(wxKeyEvent& event);
    /// The stored colour's channels × 255, truncated.
    wxColour colourBytes() const;
    void sendColourChanged();

    float m_red = 0.8f, m_green = 0.8f, m_blue = 0.8f, m_alpha = 1.0f;
    bool m_unknown = false;
    bool m_editable = true;
    std::array<wxColour, 16> m_customColours;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQColourSwatch);
};

} // namespace wxUtils
