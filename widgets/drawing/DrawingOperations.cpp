// The GUI services' shared drawing operations: text, lines, frames, scroll
// bars, arrows and check boxes in the scheme's pens and brushes.

#include "widgets/GUIServices.h"

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/image.h>

namespace wxUtils {

// The text methods below all end here, each passing a scheme colour. The transparent background
// mode leaves what is already painted between the glyphs, so text can go over a filled rectangle.
// Mode and colour stay set on the device context: the methods here restore nothing, so each sets
// the pens and brushes it relies on.
void GUIServices::drawText(wxDC& dc, const wxString& text, const wxPoint& at, const wxColour& colour) const
{
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(colour);
    dc.DrawText(text, at);
}

void GUIServices::drawControlText(wxDC& dc, const wxString& text, const wxPoint& at) const
{
    drawText(dc, text, at, m_colours[ControlText]);
}

void GUIServices::drawControlTitleText(wxDC& dc, const wxString& text, const wxPoint& at) const
{
    drawText(dc, text, at, m_colours[DialogText]);
}

void GUIServices::drawDialogText(wxDC& dc, const wxString& text, const wxPoint& at) const
{
    drawText(dc, text, at, m_colours[DialogText]);
}

void GUIServices::drawControlSelectedText(wxDC& dc, const wxString& text, const wxPoint& at) const
{
    drawText(dc, text, at, m_colours[ControlSelectedText]);
}

void GUIServices::drawControlSelectedUnfocusedText(wxDC& dc, const wxString& text, const wxPoint& at) const
{
    drawText(dc, text, at, m_colours[ControlSelectedUnfocusedText]);
}

void GUIServices::drawControlDisabledText(wxDC& dc, const wxString& text, const wxPoint& at) const
{
    drawText(dc, text, at, m_colours[ControlDisabledText]);
}

void GUIServices::drawControlLine(wxDC& dc, const wxPoint& from, const wxPoint& to) const
{
    dc.SetPen(getPen(ControlDarkestTint));
    dc.DrawLine(from, to);
}

// With `etched` a lighter line follows one row lower, for example at y 11 below an edge at y 10,
// which gives a groove. The offset is purely vertical, so the effect is meant for horizontal
// lines.
void GUIServices::drawDialogLine(wxDC& dc, const wxPoint& from, const wxPoint& to, bool etched) const
{
    dc.SetPen(getPen(ControlEdge));
    dc.DrawLine(from, to);
    if (!etched)
        return;
    dc.SetPen(getPen(DialogLighterTint));
    dc.DrawLine(from + wxPoint(0, 1), to + wxPoint(0, 1));
}

// Unfilled, the outline is drawn as four lines, so the interior stays as it was and `brush` has no
// effect. The device context's current brush is left alone too.
void GUIServices::drawRect(wxDC& dc, const wxRect& rect, const wxBrush& brush, const wxPen& pen, bool filled) const
{
    if (filled) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetBrush(brush);
        dc.SetPen(pen);
        dc.DrawRectangle(rect);
        return;
    }
    dc.SetPen(pen);
    // `GetRight` and `GetBottom` are the last pixels inside the rectangle, and `DrawLine` leaves
    // out its end point. Going round in one direction, each line therefore starts on the corner
    // that the one before it left out, and the outline closes.
    const int l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
    dc.DrawLine(l, t, r, t);
    dc.DrawLine(r, t, r, b);
    dc.DrawLine(r, b, l, b);
    dc.DrawLine(l, b, l, t);
}

void GUIServices::drawControlTitleRect(wxDC& dc, const wxRect& rect, bool filled) const
{
    drawRect(dc, rect, getBrush(ControlDarkerTint), getPen(ControlDarkestTint), filled);
}

void GUIServices::drawControlRect(wxDC& dc, const wxRect& rect, bool filled) const
{
    drawRect(dc, rect, getBrush(ControlBackground), getPen(ControlDarkTint), filled);
}

void GUIServices::drawDialogRect(wxDC& dc, const wxRect& rect) const
{
    drawRect(dc, rect, getBrush(DialogLighterTint), getPen(DialogDarkTint), false);
}

void GUIServices::drawDialogHighlightRect(wxDC& dc, const wxRect& rect) const
{
    drawRect(dc, rect, getBrush(DialogDarkTint), getPen(DialogDarkestTint), true);
}

// Draws a raised frame in three tints, the shadow two pixels thick. For a 10 x 10 rectangle at 0,0
// the lightest tint takes column 0 and row 0, the darker one column 8 and row 8, and the darkest
// column 9 and row 9. Later lines paint over earlier ones where they meet, so the order of the
// pens matters.
void GUIServices::drawDialog3DRect(wxDC& dc, const wxRect& rect) const
{
    const int l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetPen(getPen(DialogLightestTint));
    dc.DrawLine(l, b - 1, l, t);
    dc.DrawLine(l, t, r - 1, t);
    dc.SetPen(getPen(DialogDarkerTint));
    dc.DrawLine(r - 1, t, r - 1, b);
    dc.DrawLine(l + 1, b - 1, r, b - 1);
    dc.SetPen(getPen(DialogDarkestTint));
    dc.DrawLine(l, b, r, b);
    // Ends at `t - 1` because the end point is not drawn; this way the top right pixel is still
    // covered.
    dc.DrawLine(r, b, r, t - 1);
}

// A frame one pixel thick. Sunken and raised differ by swapping the two tints: dark at the top
// left looks pressed in, light at the top left looks raised.
void GUIServices::drawShallowRect(wxDC& dc, const wxRect& rect, bool sunken) const
{
    const int l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
    dc.SetPen(getPen(sunken ? DialogDarkerTint : DialogLightestTint));
    dc.DrawLine(l, b - 1, l, t);
    dc.DrawLine(l, t, sunken ? r - 1 : r, t);
    dc.SetPen(getPen(sunken ? DialogLightestTint : DialogDarkerTint));
    dc.DrawLine(l, b, r, b);
    dc.DrawLine(r, b, r, t - 1);
}

void GUIServices::drawColourSwatch(wxDC& dc, wxColour colour, const wxRect& rect) const
{
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(getPen(ControlEdge));
    dc.DrawRectangle(rect);
}

// The transparent brush matters: `DrawRectangle` fills with the current brush, which would wipe
// out the contents the focus frame surrounds.
void GUIServices::drawFocusRect(wxDC& dc, const wxRect& rect) const
{
    dc.SetPen(getPen(ControlFocus));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

void GUIServices::drawBGFocusRect(wxDC& dc, const wxRect& rect) const
{
    dc.SetPen(getPen(DialogFocus));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

void GUIServices::drawScrollbarThumb(wxDC& dc, const wxRect& rect, bool vertical, bool enabled, bool highlighted,
                                     bool grip, bool cornerDots) const
{
    dc.SetPen(getPen(ControlEdge));
    // Disabled wins over highlighted, so a disabled thumb shows no highlight and takes the
    // dialog's background.
    dc.SetBrush(getBrush(!enabled ? DialogBackground : highlighted ? ControlScrollbarHighlight : ControlScrollbar));
    dc.DrawRectangle(rect);
    const int l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
    if (cornerDots)
        for (const wxPoint& dot : {wxPoint(l + 1, t + 1), wxPoint(r - 1, t + 1), wxPoint(l + 1, b - 1),
                                   wxPoint(r - 1, b - 1)})
            dc.DrawPoint(dot);
    const int w = rect.width, h = rect.height;
    // A thumb of 10 pixels or less along the bar has no room for the grip, which takes 7 pixels in
    // that direction.
    if (!grip || (vertical ? h <= 10 : w <= 10))
        return;
    dc.SetPen(getPen(ControlDarkerTint));
    // The grip is four lines two pixels apart, 7 pixels in all, and 30% of the thumb's thickness
    // across. A vertical thumb of 15 x 40 gets `gw` 4, `px` 5 and `py` 16, so its lines lie 16,
    // 18, 20 and 22 pixels below its top.
    const int gw = vertical ? static_cast<int>(w * 0.3f) : 7;
    const int gh = vertical ? 7 : static_cast<int>(h * 0.3f);
    int px = static_cast<int>((w - gw) * 0.5f), py = static_cast<int>((h - gh) * 0.5f);
    for (int line = 0; line < 4; ++line) {
        if (vertical) {
            dc.DrawLine(rect.x + px, rect.y + py, rect.x + px + gw, rect.y + py);
            py += 2;
        } else {
            dc.DrawLine(rect.x + px, rect.y + py, rect.x + px, rect.y + py + gh);
            px += 2;
        }
    }
}

// Paints back to front: the trough, both buttons, then the thumb, which must come last to lie on
// top. This variant is vertical and uses the arrow bitmaps, while `drawScrollBarOfDirection`
// strokes its arrows.
void GUIServices::drawScrollbar(wxDC& dc, const wxRect& whole, const wxRect& up, const wxRect& down,
                                const wxRect& thumb, bool enabled) const
{
    dc.SetPen(getPen(ControlEdge));
    dc.SetBrush(getBrush(DialogBackground));
    dc.DrawRectangle(whole);
    const auto button = [&](const wxRect& rect, const wxBitmap& arrow) {
        dc.SetPen(getPen(ControlEdge));
        dc.SetBrush(getBrush(ControlBackground));
        dc.DrawRectangle(rect);
        // Centred across the whole bar's width, with the added 1 rounding a half pixel up: a bar
        // 16 wide and an arrow 7 wide give 5. Down the button the half pixel is dropped.
        dc.DrawBitmap(arrow, rect.x + static_cast<int>((whole.width - arrow.GetWidth() + 1) * 0.5f),
                      rect.y + static_cast<int>((rect.height - arrow.GetHeight()) * 0.5f), true);
    };
    button(up, getArrowUp());
    button(down, getArrowDown());
    drawScrollbarThumb(dc, thumb, true, enabled, false, true, false);
}

namespace {

/// The thumb of a scroll bar with buttons overlaps the edges by a pixel.
wxRect thumbOverEdges(wxRect thumb, bool buttons, bool vertical)
{
    if (!buttons)
        return thumb;
    // A thumb at y 20 and 30 high becomes y 19 and 32 high, so its frame falls on the neighbouring
    // edge instead of doubling it. A length of 0 or 1 is left alone, or an empty thumb would grow
    // into a visible one.
    if (vertical && thumb.height > 1) {
        thumb.y -= 1;
        thumb.height += 2;
    } else if (!vertical && thumb.width > 1) {
        thumb.x -= 1;
        thumb.width += 2;
    }
    return thumb;
}

} // namespace

void GUIServices::drawVerticalScrollBar(wxDC& dc, const wxRect& whole, const wxRect& first, const wxRect& second,
                                        const wxRect& thumb, int state) const
{
    drawScrollBarOfDirection(dc, whole, first, second, thumb, state, true);
}

void GUIServices::drawHorizontalScrollBar(wxDC& dc, const wxRect& whole, const wxRect& first, const wxRect& second,
                                          const wxRect& thumb, int state) const
{
    drawScrollBarOfDirection(dc, whole, first, second, thumb, state, false);
}

// `state` is a set of bits: 0x01 first button pressed, 0x02 second button pressed, 0x10 thumb
// highlighted, 0x20 enabled, 0x40 no grip, 0x80 corner dots. So 0x21 is an enabled bar with its
// first button held down. Note that 0x40 takes something away, while the others add.
void GUIServices::drawScrollBarOfDirection(wxDC& dc, const wxRect& whole, const wxRect& first, const wxRect& second,
                                           const wxRect& thumb, int state, bool vertical) const
{
    dc.SetBrush(getBrush(ControlEdge));
    dc.SetPen(getPen(ControlEdge));
    dc.DrawRectangle(whole);
    // Both bars compare heights: the arrows of a horizontal bar are 7 high.
    const wxBitmap& firstArrow = vertical ? getArrowUp() : getArrowLeft();
    const wxBitmap& secondArrow = vertical ? getArrowDown() : getArrowRight();
    // Either both buttons get an arrow or neither does. With an arrow 7 high each button must be
    // at least 10 high. The bitmaps serve here just for their height.
    const bool arrows = first.height > firstArrow.GetHeight() + 2 && second.height > secondArrow.GetHeight() + 2;
    const auto button = [&](const wxRect& rect, int pressedBit,
                            void (GUIServices::*arrow)(wxDC&, const wxRect&, bool) const) {
        dc.SetPen(getPen(ControlEdge));
        dc.SetBrush(getBrush(state & pressedBit ? ControlScrollbarHighlight : ControlScrollbar));
        dc.DrawRectangle(rect);
        if (arrows)
            (this->*arrow)(dc, rect, (state & pressedBit) != 0);
    };
    button(first, 0x01, vertical ? &GUIServices::drawUpArrow : &GUIServices::drawLeftArrow);
    button(second, 0x02, vertical ? &GUIServices::drawDownArrow : &GUIServices::drawRightArrow);
    // Buttons count as present when either has a length along the bar; two empty rectangles mean a
    // bar without buttons, whose thumb is then not extended.
    const bool buttons = vertical ? first.height != 0 || second.height != 0 : first.width != 0 || second.width != 0;
    // Drawn after the buttons, because the extended thumb has to cover the button frames it
    // overlaps.
    drawScrollbarThumb(dc, thumbOverEdges(thumb, buttons, vertical), vertical, state & 0x20, state & 0x10,
                       !(state & 0x40), state & 0x80);
}

namespace {

/// Draws an arrow as three strokes from the tip to both ends, each moved one
/// pixel by `step`, then the base between the ends moved back one step in
/// the button's fill pen.
void drawArrowStrokes(wxDC& dc, wxPoint tip, wxPoint end1, wxPoint end2, const wxPoint& step, const wxPen& basePen)
{
    for (int stroke = 0; stroke < 3; ++stroke) {
        dc.DrawLine(tip, end1);
        dc.DrawLine(tip, end2);
        tip += step;
        end1 += step;
        end2 += step;
    }
    // After the loop the ends stand three steps from their start; one step back puts them on the
    // last stroke. The base line there, in the fill colour, trims the back of the arrow straight.
    end1 -= step;
    end2 -= step;
    dc.SetPen(basePen);
    dc.DrawLine(end1, end2);
}

} // namespace

// For a 17 x 17 button at 0,0 the area is 3,3 to 13,13, `half` is 5 and `cy` 8. The tip starts at
// 5,8 and the ends at 9,3 and 9,13, and the strokes move right, into the arrow. `Deflate` changes
// its rectangle in place, hence the copy.
void GUIServices::drawLeftArrow(wxDC& dc, const wxRect& button, bool pressed) const
{
    const wxRect area = wxRect(button).Deflate(3);
    const int half = static_cast<int>(area.height * 0.5f), cy = area.y + half;
    dc.SetPen(getPen(ControlEdge));
    drawArrowStrokes(dc, {area.GetLeft() + 2, cy}, {area.GetRight() - 4, cy - half}, {area.GetRight() - 4, cy + half},
                     {1, 0}, getPen(pressed ? ControlScrollbarHighlight : ControlScrollbar));
}

// The mirror image of `drawLeftArrow`: in the same button the tip starts at 11,8, the ends at 7,3
// and 7,13, and the strokes move left.
void GUIServices::drawRightArrow(wxDC& dc, const wxRect& button, bool pressed) const
{
    const wxRect area = wxRect(button).Deflate(3);
    const int half = static_cast<int>(area.height * 0.5f), cy = area.y + half;
    dc.SetPen(getPen(ControlEdge));
    drawArrowStrokes(dc, {area.GetRight() - 2, cy}, {area.GetLeft() + 4, cy - half}, {area.GetLeft() + 4, cy + half},
                     {-1, 0}, getPen(pressed ? ControlScrollbarHighlight : ControlScrollbar));
}

// `drawLeftArrow` with the axes exchanged: the width gives `half`, and in a 17 x 17 button the tip
// starts at 8,5 with the ends at 3,9 and 13,9.
void GUIServices::drawUpArrow(wxDC& dc, const wxRect& button, bool pressed) const
{
    const wxRect area = wxRect(button).Deflate(3);
    const int half = static_cast<int>(area.width * 0.5f), cx = area.x + half;
    dc.SetPen(getPen(ControlEdge));
    drawArrowStrokes(dc, {cx, area.GetTop() + 2}, {cx - half, area.GetBottom() - 4}, {cx + half, area.GetBottom() - 4},
                     {0, 1}, getPen(pressed ? ControlScrollbarHighlight : ControlScrollbar));
}

// The up arrow mirrored: the tip starts two pixels above the area's bottom and the strokes move
// up.
void GUIServices::drawDownArrow(wxDC& dc, const wxRect& button, bool pressed) const
{
    const wxRect area = wxRect(button).Deflate(3);
    const int half = static_cast<int>(area.width * 0.5f), cx = area.x + half;
    dc.SetPen(getPen(ControlEdge));
    drawArrowStrokes(dc, {cx, area.GetBottom() - 2}, {cx - half, area.GetTop() + 4}, {cx + half, area.GetTop() + 4},
                     {0, -1}, getPen(pressed ? ControlScrollbarHighlight : ControlScrollbar));
}

// Draws just the mark, centred in the 13 x 13 square that the fuller overload frames; a mark 9
// wide starts 2 pixels in.
void GUIServices::drawCheckBox(wxDC& dc, const wxPoint& at) const
{
    const wxBitmap& mark = getCheckMark();
    dc.DrawBitmap(mark, at.x + static_cast<int>((13 - mark.GetWidth()) * 0.5f),
                  at.y + static_cast<int>((13 - mark.GetHeight()) * 0.5f), true);
}

void GUIServices::drawCheckBox(wxDC& dc, const wxPoint& at, bool checked, bool mixed, bool enabled, bool focused,
                               bool highlighted, bool frame) const
{
    if (frame) {
        // The first state that applies decides the fill: disabled, then mixed, then highlighted.
        // As `mixed` is looked at nowhere else, it shows only together with `frame`.
        dc.SetBrush(getBrush(!enabled       ? DialogBackground
                             : mixed        ? ControlMixedBackground
                             : highlighted  ? ControlLighterTint
                                            : ControlBackground));
        dc.SetPen(getPen(ControlEdge));
        dc.DrawRectangle(at.x, at.y, 13, 13);
    }
    if (checked) {
        const wxBitmap& mark = enabled ? getCheckMark() : getCheckMarkDisabled();
        dc.DrawBitmap(mark, at.x + static_cast<int>((13 - mark.GetWidth()) * 0.5f),
                      at.y + static_cast<int>((13 - mark.GetHeight()) * 0.5f), true);
    }
    // The frame takes pixels 0 and 12 of the square, so the focus rectangle of 11 from pixel 1
    // lies directly inside it. It comes last so that the mark cannot cover it.
    if (focused)
        drawFocusRect(dc, wxRect(at.x + 1, at.y + 1, 11, 11));
}

// Returns false for a null array or a null first string and then leaves `cursor` untouched.
bool constructCursorFromXPM(const char* const* xpm, wxCursor& cursor)
{
    if (!xpm || !xpm[0])
        return false;
    cursor = wxCursor(wxBitmap(xpm).ConvertToImage());
    return true;
}

} // namespace wxUtils
