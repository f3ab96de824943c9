/*
 * Paints a title in layers: `paint` measures and cuts both labels through `layoutText`, fills the
 * area with the dialog background, has `drawBar` lay the rounded bar on it, and draws the texts
 * last. Labels and colour are read afresh at each paint, so a new label shows with the next
 * repaint, such as the one a resize asks for. The fonts come from one shared pair, copied at
 * construction.
 */
#include "editors/attributes/XAttributeListTitle.h"

#include "widgets/GUIServices.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace KQXUI {

const KQX::XColour XAttributeListTitle::DefaultColour(1.0f, 1.0f, 1.0f, 1.0f);

namespace {

/// The theme's sans face at 11 pixels, the stand-in of the 11-pixel Tahoma.
/// The size that gives 11 pixels is found by measuring text at several
/// sizes (milliseconds a font), so the pair is measured once for each face
/// the theme names.
const wxFont& titleFont(bool bold)
{
    struct Measured {
        wxString face;
        wxFont regular;
        wxFont bold;
    };
    static Measured measured;
    const wxString face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    // `IsOk` is false on the first call, which therefore measures; later calls measure again only
    // when the theme names another face. Titles already made keep their copies of the old fonts.
    if (!measured.regular.IsOk() || measured.face != face) {
        measured.face = face;
        measured.regular = wxFont(wxFontInfo(wxSize(0, 11)).Family(wxFONTFAMILY_SWISS).FaceName(face));
        measured.bold = measured.regular.Bold();
    }
    return bold ? measured.bold : measured.regular;
}

/// A component in [0, 1] times 255, truncated, keeping its low 8 bits.
unsigned char titleChannel(float component)
{
    // The cast drops the fraction: 0.5 gives 127.5 and so 127, while 1.0 gives 255.
    return static_cast<unsigned char>(static_cast<int>(component * 255.0f) & 0xff);
}

} // namespace

XAttributeListTitle::XAttributeListTitle(wxWindow* parent)
    : wxUtils::KQPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel")
    , m_regularFont(titleFont(false))
    , m_boldFont(titleFont(true))
{
    // With this style the background is not erased before painting, so `paint` has to fill the
    // area outside the rounded corners itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &XAttributeListTitle::onPaint, this);
    Bind(wxEVT_SIZE, &XAttributeListTitle::onSize, this);
    SetMinSize(wxSize(-1, Height));
    SetSize(wxSize(-1, Height));
}

XAttributeListTitle::~XAttributeListTitle() = default;

wxColour XAttributeListTitle::barColour(const KQX::XColour& colour)
{
    const wxColour c(titleChannel(colour.Red), titleChannel(colour.Green), titleChannel(colour.Blue));
    return wxUtils::GUIServices::alphaBlend(wxColour(128, 128, 128), c, 0.6f);
}

XAttributeListTitle::TextLayout XAttributeListTitle::layoutText(wxDC& dc, const wxSize& size) const
{
    TextLayout layout;
    layout.top = VerticalPadding;
    const int left = HorizontalPadding;
    const int width = size.GetWidth() - 2 * HorizontalPadding;
    if (width <= 0)
        return layout;

    dc.SetFont(m_boldFont);
    layout.name = wxControl::Ellipsize(m_nameLabel, dc, wxELLIPSIZE_END, width);
    layout.nameX = left;
    // The type takes what is right of the whole name and a gap of the padding.
    const int nameWidth = m_nameLabel.empty() ? 0 : dc.GetTextExtent(m_nameLabel).GetWidth();
    // This is the width of the uncut name: a name too long for the bar makes `typeRoom` negative,
    // and the type is dropped instead of overlapping it.
    layout.nameWidth = nameWidth;
    // In a bar 200 wide, `width` is 184. A name 60 wide gives `typeLeft` 76 and `typeRoom` 116; a
    // type 40 wide then starts at 8 + 184 - 40 = 152 and ends at 192, the right padding.
    const int typeLeft = left + nameWidth + HorizontalPadding;
    const int typeRoom = width - nameWidth - HorizontalPadding;
    if (m_typeLabel.empty() || typeRoom <= 0)
        return layout;
    dc.SetFont(m_regularFont);
    layout.type = wxControl::Ellipsize(m_typeLabel, dc, wxELLIPSIZE_END, typeRoom);
    layout.typeWidth = layout.type.empty() ? 0 : dc.GetTextExtent(layout.type).GetWidth();
    // Right-aligned in the room left, never further left than its start.
    layout.typeX = std::max<double>(typeLeft, left + width - layout.typeWidth);
    return layout;
}

void XAttributeListTitle::drawBar(wxGraphicsContext& gc, const wxSize& size) const
{
    const double x = 0.0;
    const double y = 0.0;
    // One less than the size, so that the outline drawn at `x + w` and `y + h` stays inside the
    // client area.
    const double w = size.GetWidth() - 1;
    const double h = Height - 1;
    const double d = 2 * Radius;

    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(barColour(m_colour)));
    gc.DrawEllipse(x, y, d, d);
    gc.DrawEllipse(x + w - d, y, d, d);
    gc.DrawEllipse(x + w - d, y + h - d, d, d);
    gc.DrawEllipse(x, y + h - d, d, d);
    // The two rectangles form a cross that leaves the corners to the circles above: with `h` 21
    // and `d` 12, this one is 9 high and starts at 6.
    gc.DrawRectangle(x, y + Radius, w, h - d);
    gc.DrawRectangle(x + Radius, y, w - d, h);

    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.StrokeLine(x + Radius, y, x + w - Radius, y);
    gc.StrokeLine(x + w, y + Radius, x + w, y + h - Radius);
    gc.StrokeLine(x + w - Radius, y + h, x + Radius, y + h);
    gc.StrokeLine(x, y + h - Radius, x, y + Radius);
    // The corner arcs: quarter circles of the d x d boxes at the corners.
    struct Corner {
        double cx, cy, from;
    };
    // Angles grow clockwise because y points down. The first arc runs from pi, the point (0, 6),
    // to 1.5 pi, the point (6, 0), where the top line begins.
    const Corner corners[] = {{x + Radius, y + Radius, M_PI},
                              {x + w - Radius, y + Radius, 1.5 * M_PI},
                              {x + w - Radius, y + h - Radius, 0.0},
                              {x + Radius, y + h - Radius, 0.5 * M_PI}};
    for (const Corner& corner : corners) {
        wxGraphicsPath arc = gc.CreatePath();
        arc.AddArc(corner.cx, corner.cy, Radius, corner.from, corner.from + 0.5 * M_PI, true);
        gc.StrokePath(arc);
    }
}

void XAttributeListTitle::paint(wxDC& dc, const wxSize& size) const
{
    const TextLayout layout = layoutText(dc, size);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc)
        return;
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(wxUtils::GUIServices::getInstance()->getDialogBackgroundColour()));
    gc->DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    drawBar(*gc, size);
    if (!layout.name.empty()) {
        gc->SetFont(m_boldFont, *wxBLACK);
        gc->DrawText(layout.name, layout.nameX, layout.top);
    }
    if (!layout.type.empty()) {
        gc->SetFont(m_regularFont, *wxBLACK);
        gc->DrawText(layout.type, layout.typeX, layout.top);
    }
}

void XAttributeListTitle::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    paint(dc, GetClientSize());
}

void XAttributeListTitle::onSize(wxSizeEvent& event)
{
    // The type is right-aligned and moves with the width, so the whole bar is repainted, not just
    // the newly exposed strip.
    Refresh(true);
    event.Skip();
}

} // namespace KQXUI
