#pragma once
/// \file
/// KQXUI::XAttributeListTitle: the painted bar above the lists of one object
/// type in the attribute editor: a rounded bar in the object's colour
/// (blended 60 % over mid grey), outlined in black, with the object's name
/// on the left in bold and its type right-aligned in the regular face. The
/// type only takes what the name leaves; both are cut with an ellipsis when
/// the bar is too narrow. Drawn anti-aliased through wxGraphicsContext in
/// the theme's sans face at 11 pixels.

#include "core/values/XColour.h"
#include "widgets/windows/KQPanel.h"

#include <wx/font.h>
#include <wx/geometry.h>

class wxDC;
class wxGraphicsContext;

namespace KQXUI {

class XAttributeListTitle : public wxUtils::KQPanel {
public:
    static constexpr int Radius = 6;
    static constexpr int Height = 22;
    static constexpr int HorizontalPadding = 8;
    static constexpr int VerticalPadding = 4;
    /// Opaque white.
    static const KQX::XColour DefaultColour;

    /// Where the two labels go in a bar: each text as drawn (ellipsized)
    /// and its left edge; an empty text is not drawn.
    struct TextLayout {
        wxString name;
        double nameX = 0.0;
        double nameWidth = 0.0; ///< of the whole name, which the type stays right of
        wxString type;
        double typeX = 0.0;
        double typeWidth = 0.0;
        double top = 0.0;
    };

    /// A child of `parent`, 22 pixels high and as wide as its sizer makes it.
    explicit XAttributeListTitle(wxWindow* parent);
    ~XAttributeListTitle() override;
    XAttributeListTitle(const XAttributeListTitle&) = delete;
    XAttributeListTitle& operator=(const XAttributeListTitle&) = delete;

    // The setters store the value and do not repaint.
    void SetColour(const KQX::XColour& colour) { m_colour = colour; }
    void SetTypeLabel(const wxString& label) { m_typeLabel = label; }
    void SetNameLabel(const wxString& label) { m_nameLabel = label; }
    const KQX::XColour& GetColour() const { return m_colour; }
    const wxString& GetTypeLabel() const { return m_typeLabel; }
    const wxString& GetNameLabel() const { return m_nameLabel; }
    /// The bold face of the name and the regular one of the type.
    const wxFont& GetNameFont() const { return m_boldFont; }
    const wxFont& GetTypeFont() const { return m_regularFont; }

    /// The bar's fill: each component times 255 truncated to its low 8 bits,
    /// blended 0.6 over (128, 128, 128).
    static wxColour barColour(const KQX::XColour& colour);
    /// The label layout in a bar of client size `size`, measured and
    /// ellipsized (wxControl::Ellipsize) with the title's fonts on `dc`.
    TextLayout layoutText(wxDC& dc, const wxSize& size) const;
    /// Paints the whole bar of client size `size` on `dc` through a graphics
    /// context over it (the paint handler and off-screen renders share it).
    void paint(wxDC& dc, const wxSize& size) const;

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void drawBar(wxGraphicsContext& gc, const wxSize& size) const;

    wxString m_typeLabel;
    wxString m_nameLabel;
    KQX::XColour m_colour = DefaultColour;
    wxFont m_regularFont;
    wxFont m_boldFont;
};

} // namespace KQXUI
