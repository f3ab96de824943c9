/*
 * Draws the tabs, background and buttons of a wxAUI notebook with fonts and colours read from
 * GUIServices at draw time. The button pictures are the exception: onColourSchemeChanged turns the
 * bit patterns into bitmaps ahead of time, and DrawButton only picks one of them. Each instance,
 * clones included, registers itself with the colour manager when there is one, so that its bitmaps
 * follow the scheme. GetTabSize gives the tab measure that both DrawTab and GetBestTabCtrlSize
 * build on.
 */
#include "framework/layouts/TabArt.h"

#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "widgets/GUIServices.h"

#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/image.h>

namespace VEK {

namespace {

// The button patterns: 16 x 16, two bytes a row, the lowest bit of a byte
// the leftmost pixel; a clear bit is drawn, a set bit is background.
const unsigned char kClosePattern[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xe7, 0xf3, 0xcf,
                                         0xf9, 0x9f, 0xfc, 0x3f, 0xfe, 0x3f, 0xfe, 0x9f, 0xfc, 0xcf, 0xf9,
                                         0xe7, 0xf3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const unsigned char kLeftPattern[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe, 0x7f, 0xfe, 0x3f,
                                        0xfe, 0x1f, 0xfe, 0x0f, 0xfe, 0x1f, 0xfe, 0x3f, 0xfe, 0x7f, 0xfe,
                                        0xff, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const unsigned char kRightPattern[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xdf, 0xff, 0x9f, 0xff, 0x1f,
                                         0xff, 0x1f, 0xfe, 0x1f, 0xfc, 0x1f, 0xfe, 0x1f, 0xff, 0x9f, 0xff,
                                         0xdf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const unsigned char kWindowListPattern[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                              0xff, 0x0f, 0xf8, 0xff, 0xff, 0x0f, 0xf8, 0x1f, 0xfc, 0x3f, 0xfe,
                                              0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
constexpr int kButtonSize = 16;

// Two bytes make a row, so the pixel at x 10, y 3 is bit 2 of byte 3 * 2 + 1 = 7.
bool isBackgroundBit(const unsigned char* pattern, int x, int y) { return (pattern[y * 2 + x / 8] >> (x % 8)) & 1; }

/// The pattern in `foreground`; its background transparent when
/// `background` is not valid, else painted in it.
wxBitmap buttonBitmap(const unsigned char* pattern, const wxColour& foreground, const wxColour& background)
{
    wxImage image(kButtonSize, kButtonSize);
    // Only the masked case needs a colour that differs from the foreground; flipping the top bit
    // of red ensures it, for instance 200 becomes 72.
    const bool masked = !background.IsOk();
    // A mask colour that neither given colour can be mistaken for.
    wxColour maskColour(foreground.Red() ^ 0x80, 123, 45);
    for (int y = 0; y < kButtonSize; ++y)
        for (int x = 0; x < kButtonSize; ++x) {
            const wxColour& c = isBackgroundBit(pattern, x, y) ? (masked ? maskColour : background) : foreground;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    if (masked)
        image.SetMaskColour(maskColour.Red(), maskColour.Green(), maskColour.Blue());
    return wxBitmap(image);
}

/// `text` cut from its end, with "..." appended, until it fits `width`
/// pixels in the DC's font; the text itself when it fits.
wxString chopText(wxDC& dc, const wxString& text, int width)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    if (w <= width)
        return text;
    // The test runs before the decrement, so a five-character text is tried with 4, 3, 2, 1 and 0
    // characters kept, and the unsigned counter never wraps inside the loop body. When even the
    // bare dots are too wide, the result is empty.
    for (size_t length = text.length(); length-- > 0;) {
        const wxString candidate = text.Left(length) + "...";
        dc.GetTextExtent(candidate, &w, &h);
        if (w <= width)
            return candidate;
    }
    return wxString();
}

} // namespace

KQAuiTabArt::KQAuiTabArt()
{
    if (ColourManager* colours = gVEK.colourManager)
        colours->observers.add(this);
    // The bitmaps start out empty, so they are built here instead of waiting for a scheme change;
    // inside a constructor this virtual call reaches this class's own version.
    onColourSchemeChanged();
}

KQAuiTabArt::KQAuiTabArt(const KQAuiTabArt& other)
    : wxAuiTabArt(), ColourObserver(other), m_flags(other.m_flags), m_tabMargin(other.m_tabMargin),
      m_separatorInset(other.m_separatorInset), m_textIndent(other.m_textIndent)
{
    // The copy registers its own address, since the original's registration does not cover it. The
    // bitmaps are rebuilt from the current scheme rather than copied.
    if (ColourManager* colours = gVEK.colourManager)
        colours->observers.add(this);
    onColourSchemeChanged();
}

KQAuiTabArt::~KQAuiTabArt()
{
    // Without this the manager would keep a pointer to a destroyed observer.
    if (ColourManager* colours = gVEK.colourManager)
        colours->observers.remove(this);
}

void KQAuiTabArt::onColourSchemeChanged()
{
    const wxUtils::GUIServices* gui = wxUtils::GUIServices::getInstance();
    const wxColour blend =
        wxUtils::GUIServices::alphaBlend(gui->getDialogBackgroundColour(), gui->getDialogSelectedTextColour(), 0.3f);
    const wxColour darker = gui->getDialogDarkerTintColour();
    const wxColour dark = gui->getDialogDarkTintColour();
    m_bitmaps[Close][0] = buttonBitmap(kClosePattern, blend, darker);
    m_bitmaps[Close][1] = buttonBitmap(kClosePattern, dark, darker);
    const struct {
        Button button;
        const unsigned char* pattern;
    } arrows[] = {{WindowList, kWindowListPattern}, {Left, kLeftPattern}, {Right, kRightPattern}};
    for (const auto& arrow : arrows) {
        // The invalid wxColour asks for a transparent background, so the fill that DrawButton
        // paints shows through; the close pictures above carry their own background instead.
        m_bitmaps[arrow.button][0] = buttonBitmap(arrow.pattern, gui->getDialogDisabledTextColour(), wxColour());
        m_bitmaps[arrow.button][1] = buttonBitmap(arrow.pattern, dark, wxColour());
    }
}

void KQAuiTabArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxUtils::GUIServices::getInstance()->getDialogDarkestTintBrush());
    dc.DrawRectangle(-1, -1, rect.width + 2, rect.height + 2);
}

wxSize KQAuiTabArt::GetTabSize(wxDC& dc, wxWindow*, const wxString& caption, const wxBitmapBundle&, bool, int,
                               int* xExtent)
{
    // Leaves the large font selected in the DC, so a caller that draws text must set its own font
    // afterwards. A caption 50 pixels wide gives a tab of 50 + 20 + 3 = 73 and an extent of 72.
    dc.SetFont(wxUtils::GUIServices::getInstance()->getLargeFont());
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(caption, &width, &height);
    const int tabWidth = width + 2 * m_tabMargin + m_textIndent;
    if (xExtent)
        *xExtent = tabWidth - 1;
    return wxSize(tabWidth, height);
}

int KQAuiTabArt::GetBestTabCtrlSize(wxWindow* window, const wxAuiNotebookPageArray&, const wxSize&)
{
    wxClientDC dc(window);
    dc.SetFont(wxUtils::GUIServices::getInstance()->getLargeFont());
    int extent = 0;
    // Only the height of the result is used; the sample caption's width and the reported extent
    // are discarded.
    return GetTabSize(dc, window, "ABCDEFGHIj", wxBitmapBundle(), true, wxAUI_BUTTON_STATE_HIDDEN, &extent)
               .GetHeight() +
           3;
}

void KQAuiTabArt::DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& inRect,
                          int closeButtonState, wxRect* outTabRect, wxRect*, int* xExtent)
{
    const wxUtils::GUIServices* gui = wxUtils::GUIServices::getInstance();
    dc.SetFont(gui->getStandardFont());
    wxCoord textWidth = 0, textHeight = 0;
    // Only the height is used, to centre the text further down; the sample stands in for an empty
    // caption.
    dc.GetTextExtent(page.caption.empty() ? wxString("Xj") : page.caption, &textWidth, &textHeight);

    // Has to come before the font choice below, because GetTabSize switches the DC to the large
    // font.
    const wxSize tab = GetTabSize(dc, window, page.caption, page.bitmap, page.active, closeButtonState, xExtent);
    const int tabX = inRect.x;
    const int tabY = inRect.y + inRect.height - tab.y - 2;

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (page.active) {
        dc.SetTextForeground(gui->getDialogTextColour());
        dc.SetFont(gui->getStandardFontBold());
    } else {
        dc.SetTextForeground(gui->getDialogDisabledTextColour());
        dc.SetFont(gui->getStandardFont());
    }
    // wx 3.2 passes no separator flag: every tab ends in its separator.
    dc.SetPen(wxPen(gui->getDialogDisabledTextColour(), 1, wxPENSTYLE_SOLID));
    const int separatorX = tabX + tab.x - m_tabMargin;
    dc.DrawLine(separatorX, tabY + tab.y - m_separatorInset, separatorX, tabY);

    // Measured in the font just chosen, bold for the active page. A tab 73 pixels wide leaves 70
    // for the text after the indent.
    const wxString text = chopText(dc, page.caption, tab.x - m_textIndent);
    dc.DrawText(text, tabX + m_textIndent, tabY + (tab.y - textHeight) / 2 - 1);
    if (outTabRect)
        *outTabRect = wxRect(tabX, tabY, tab.x, tab.y);
}

void KQAuiTabArt::DrawButton(wxDC& dc, wxWindow*, const wxRect& inRect, int bitmapId, int buttonState, int orientation,
                             wxRect* outRect)
{
    Button button;
    switch (bitmapId) {
    case wxAUI_BUTTON_CLOSE:
        button = Close;
        break;
    case wxAUI_BUTTON_WINDOWLIST:
        button = WindowList;
        break;
    case wxAUI_BUTTON_LEFT:
        button = Left;
        break;
    case wxAUI_BUTTON_RIGHT:
        button = Right;
        break;
    default:
        return;
    }
    // Disabled is tested as a bit, so it also counts when combined with other state flags; the
    // pressed shift below needs the state to be exactly that value.
    const wxBitmap& bitmap = m_bitmaps[button][(buttonState & wxAUI_BUTTON_STATE_DISABLED) ? 1 : 0];
    const int middle = (inRect.y + inRect.height) / 2 - bitmap.GetHeight() / 2;
    const wxRect placed = orientation == wxLEFT ? wxRect(inRect.x, middle, bitmap.GetWidth(), bitmap.GetHeight())
                                                : wxRect(inRect.x + inRect.width - bitmap.GetWidth(), middle - 2,
                                                         bitmap.GetWidth(), bitmap.GetHeight());
    wxRect drawn = placed;
    if (buttonState == wxAUI_BUTTON_STATE_PRESSED)
        drawn.Offset(1, 1);
    const wxColour edge = wxUtils::GUIServices::getInstance()->getControlEdgeColour();
    dc.SetPen(wxPen(edge, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(edge, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(drawn);
    // The rectangle is filled with the edge colour first; clipping one pixel inside it keeps the
    // bitmap from covering the outline. The clipping must be removed again, or whatever is drawn
    // next on this DC would be cut to the button.
    dc.SetClippingRegion(wxRect(drawn).Deflate(1));
    dc.DrawBitmap(bitmap, drawn.GetTopLeft(), true);
    dc.DestroyClippingRegion();
    if (outRect)
        *outRect = placed;
}

} // namespace VEK
