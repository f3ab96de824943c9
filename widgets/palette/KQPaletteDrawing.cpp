// Painting of the palette: the back buffer, the colours of selected items
// and the painter of each view.
#include "widgets/palette/KQPalette.h"

#include "widgets/GUIServices.h"
#include "widgets/drawing/KQFastBufferedDC.h"

#include <wx/dc.h>
#include <wx/tokenzr.h>

namespace wxUtils {

namespace {
/// A text drawn inside a rectangle, clipped to it, with the wx alignment;
/// a text wider than the rectangle breaks at its spaces.
void drawPaletteLabel(wxDC& dc, const wxString& text, const wxRect& rect, int alignment)
{
    // Cuts off whatever sticks out of the rectangle, and lifts the clipping again on return.
    const wxDCClipper clip(dc, rect);
    // Text without a space cannot be broken here, so it is drawn on one line and clipped if too
    // wide.
    if (dc.GetTextExtent(text).x <= rect.width || !text.Contains(" ")) {
        dc.DrawLabel(text, rect, alignment);
        return;
    }
    wxString lines, line;
    // This mode treats a run of spaces as one separator, so no empty words arrive.
    wxStringTokenizer words(text, " ", wxTOKEN_STRTOK);
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        const wxString longer = line.empty() ? word : line + " " + word;
        // Words are packed greedily. With room for 10 characters of equal width, "red green blue"
        // becomes "red green" and "blue". The test for an empty line keeps a single overlong word
        // from producing a blank line before it.
        if (!line.empty() && dc.GetTextExtent(longer).x > rect.width) {
            lines += line + "\n";
            line = word;
        } else {
            line = longer;
        }
    }
    // The last line is still pending when the loop ends, so it is appended here without a line
    // break.
    dc.DrawLabel(lines + line, rect, alignment);
}

constexpr int PaletteLabelLeftTop = wxALIGN_LEFT | wxALIGN_TOP;
} // namespace

void KQPalette::drawImage(wxDC& dc, const wxImage& image, const wxPoint& at)
{
    // An invalid image cannot be turned into a bitmap. The final argument of DrawBitmap applies
    // the mask, so masked pixels let the background show through.
    if (image.IsOk())
        dc.DrawBitmap(wxBitmap(image), at, true);
}

void KQPalette::onPaint(wxPaintEvent&)
{
    const GUIServices& look = *GUIServices::getInstance();
    KQScrollPanel* panel = getScrollablePanel();
    KQFastBufferedDC& dc = *m_bufferedDC;
    dc.start();
    dc.SetBackground(hasKQStyle(KQPALETTE_STANDARD_VIEWS) ? look.getControlBackgroundBrush()
                                                           : look.getDialogBackgroundBrush());
    dc.SetFont(look.getStandardFont());
    dc.Clear();
    // Shifts the origin by the scroll position, so the painters can use layout rectangles in
    // content coordinates directly. It follows Clear, which works on the unshifted buffer.
    panel->PrepareDC(dc);
    const bool focused = panel->HasFocus();
    // If this fails the list is empty, and only the background is painted.
    formatRenderList(m_view, &m_renderList);
    for (KQPaletteItem* item : m_renderList) {
        const bool selected = isSelectedItem(item);
        // Set afresh for each item, because all items share one device context and a selected item
        // would otherwise leave its colours to the next.
        if (!selected) {
            dc.SetTextForeground(look.getControlTextColour());
        } else if (focused) {
            dc.SetTextForeground(look.getControlSelectedTextColour());
            dc.SetTextBackground(look.getControlSelectedBackgroundColour());
        } else {
            dc.SetTextForeground(look.getControlSelectedUnfocusedColour());
            dc.SetTextBackground(look.getControlSelectedUnfocusedColour());
        }
        if (!hasKQStyle(KQPALETTE_STANDARD_VIEWS)) {
            paintCustomLayout(dc, item, selected);
            continue;
        }
        // Two views borrow a painter: details rows are drawn like list entries, and the custom
        // view like thumbnails, where paintThumbnails reads m_view again to pick the image kind.
        switch (m_view) {
        case KQPALETTE_VIEW_LIST:
        case KQPALETTE_VIEW_DETAILS: paintList(dc, item, selected, focused); break;
        case KQPALETTE_VIEW_ICONS: paintIcons(dc, item, selected, focused); break;
        case KQPALETTE_VIEW_THUMBNAILS:
        case KQPALETTE_VIEW_CUSTOM: paintThumbnails(dc, item, selected, focused); break;
        }
    }
    // Takes back the scroll shift before the buffer is copied to the window.
    dc.SetDeviceOrigin(0, 0);
    dc.blit();
}

// Changes the device context without restoring it, so callers use it right before drawing the box
// and label; onPaint sets the text colour again for the next item.
void KQPalette::setSelectionLook(wxDC& dc, bool focused) const
{
    const GUIServices& look = *GUIServices::getInstance();
    if (focused) {
        dc.SetPen(look.getControlSelectedBackgroundPen());
        dc.SetBrush(look.getControlSelectedBackgroundBrush());
        dc.SetTextForeground(look.getControlSelectedTextColour());
    } else {
        const wxColour unfocused = look.getControlSelectedUnfocusedColour();
        // Pen and brush share one colour, so the box shows no separate outline.
        dc.SetPen(wxPen(unfocused, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(unfocused, wxBRUSHSTYLE_SOLID));
        dc.SetTextForeground(look.getControlSelectedUnfocusedTextColour());
    }
}

void KQPalette::paintList(wxDC& dc, KQPaletteItem* item, bool selected, bool focused)
{
    const wxImage* image = getItemImage(item, KQPALETTE_ICON_SMALL);
    if (!image)
        return;
    const wxRect r = getItemRect(item);
    const int w = image->GetWidth();
    drawImage(dc, *image, r.GetTopLeft());
    if (!labels())
        return;
    if (selected) {
        const wxSize text = dc.GetTextExtent(item->getLabel());
        setSelectionLook(dc, focused);
        // The box follows the text, not the column. With a 16 wide image at x 10 and a label of 50
        // by 13, it starts at x 26 and measures 56 by 18, with the text starting at 28.
        dc.DrawRectangle(r.x + w, r.y - 1, text.x + 6, text.y + 5);
        drawPaletteLabel(dc, item->getLabel(), wxRect(r.x + w + 2, r.y, r.width - w - 2, text.y + 5), PaletteLabelLeftTop);
    } else {
        drawPaletteLabel(dc, item->getLabel(), wxRect(r.x + w + 2, r.y, r.width - w - 2, r.height), PaletteLabelLeftTop);
    }
}

void KQPalette::paintIcons(wxDC& dc, KQPaletteItem* item, bool selected, bool focused)
{
    const wxImage* image = getItemImage(item, KQPALETTE_ICON_LARGE);
    const wxRect r = getItemRect(item);
    // 48 is also the size the layout assumes for a missing image; the two must agree or the label
    // shifts against its rectangle.
    const int w = image ? image->GetWidth() : 48;
    if (image)
        drawImage(dc, *image, r.GetTopLeft());
    if (!labels())
        return;
    const int th = dc.GetTextExtent(item->getLabel()).y;
    // Centres a band two text lines high: with height 32 and a line of 13, it starts 3 below the
    // top.
    const int top = r.y + (r.height - 2 * th) / 2;
    if (selected) {
        setSelectionLook(dc, focused);
        dc.DrawRectangle(r.x + w + 8, top, r.width - w - 4, 2 * th);
    }
    drawPaletteLabel(dc, item->getLabel(), wxRect(r.x + w + 10, top, r.width - w - 6, th), PaletteLabelLeftTop);
}

void KQPalette::paintThumbnails(wxDC& dc, KQPaletteItem* item, bool selected, bool focused)
{
    const KQPaletteIconType kind = m_view == KQPALETTE_VIEW_CUSTOM ? KQPALETTE_ICON_OWN : KQPALETTE_ICON_THUMBNAIL;
    const wxImage* image = getItemImage(item, kind);
    const wxRect r = getItemRect(item);
    const wxSize size = image ? image->GetSize() : wxSize(48, 48);
    if (image)
        drawImage(dc, *image, r.GetTopLeft());
    if (!labels())
        return;
    const int th = dc.GetTextExtent(item->getLabel()).y;
    const int W = r.width;
    if (selected) {
        // Works on a copy, because the wrapping writes its line breaks into the string it is
        // given.
        wxString wrapped = item->getLabel();
        const wxRect fitted = wrapTextInMultiLineRect(dc, wrapped, W + W / 2, 3 * th);
        // The wrapped label may be half as wide again as the item, and is centred on it. With W 64
        // the limit is 96; a fitted width of 80 starts the box 8 left of the item, so it can reach
        // over its neighbours.
        const wxRect box(r.x + (W - fitted.width) / 2, r.y + size.y + 2, fitted.width + 2, fitted.height + 2);
        setSelectionLook(dc, focused);
        dc.DrawRectangle(box);
        drawPaletteLabel(dc, wrapped, wxRect(box.x + 2, box.y, fitted.width + 2, fitted.height + 2),
                        wxALIGN_CENTRE_HORIZONTAL | wxALIGN_TOP);
    } else {
        // An unselected label gets one line's height below the image, as wide as the image, and
        // the rest is clipped; selecting the item allows up to three lines.
        drawPaletteLabel(dc, item->getLabel(), wxRect(r.x + 2, r.y + size.y + 2, size.x, th + 2), wxALIGN_CENTRE);
    }
}

void KQPalette::paintCustomLayout(wxDC& dc, KQPaletteItem* item, bool selected)
{
    const GUIServices& look = *GUIServices::getInstance();
    // The picture the free layout measured.
    const wxImage* image = getItemImage(item, KQPALETTE_ICON_OWN);
    const wxRect r = getItemRect(item);
    if (!image) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        if (labels())
            dc.DrawRectangle(r);
        dc.DrawLabel("No Image", r, wxALIGN_CENTRE);
        return;
    }
    drawImage(dc, *image, r.GetTopLeft());
    // Compares pointers, not pictures: it holds when neither the item nor its type supplied an own
    // image. The label is then written over the shared picture to tell such items apart.
    if (image == m_defaultImages[KQPALETTE_ICON_OWN].get()) {
        // Colour and font are put back afterwards because the description below uses them, and
        // onPaint sets the font only once for the whole list.
        const wxColour text = dc.GetTextForeground();
        const wxFont font = dc.GetFont();
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(look.getSmallFont());
        drawPaletteLabel(dc, item->getLabel(), r, wxALIGN_CENTRE);
        dc.SetFont(font);
        dc.SetTextForeground(text);
    }
    if (selected) {
        // The frame is drawn after the picture, so a filled brush would cover it.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(look.getDialogSelectedBackgroundPen());
        dc.DrawRoundedRectangle(r.x - 1, r.y - 1, r.width + 2, r.height + 2, 3);
    }
    if (labels()) {
        // Reaches 13 below the item's rectangle: with height 32 it ends at r.y + 45. Bottom
        // alignment then puts the description at the lower edge of that area.
        const wxRect below(r.x - 1, r.y + 1, r.width + 1, r.height + 12);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(below);
        drawPaletteLabel(dc, item->getDescription(), below, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_BOTTOM);
    }
}

} // namespace wxUtils
