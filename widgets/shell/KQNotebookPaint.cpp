// The notebook's tab strip: tabs with icons, titles and close boxes, the
// drag markers and the navigation arrows of a strip too full to show.
#include "widgets/shell/KQNotebook.h"

#include <wx/dcclient.h>

namespace wxUtils {

namespace {
/// Colour of the unselected tabs: the dialog background, 5 percent darker.
constexpr float kUnselectedTabLuminescence = -0.05f;
} // namespace

// Draws the strip from m_tabOrder at the tab positions already stored in the records, and on the
// way works out m_largestFirstVisible, the limit for scrolling. The arrows come last so that they
// cover a tab running under them.
void KQNotebook::OnPaint(wxPaintEvent&)
{
    // wxWidgets requires a wxPaintDC in a paint handler, so it is made even when the notebook is
    // collapsed and only the background is cleared.
    wxPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    const wxSize client = GetClientSize();
    m_largestFirstVisible = m_firstVisible;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(services.getStandardFont());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (m_collapsed)
        return;
    dc.SetBrush(services.getDialogDarkTintBrush());
    dc.DrawRectangle(0, 0, client.x, TabBarHeight);
    dc.SetClippingRegion(0, 1, client.x - 1, TabBarHeight);

    const int count = static_cast<int>(m_tabOrder.size());
    int left = 5;
    int lastRight = -1;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        wxWindow* window = m_tabOrder[static_cast<std::size_t>(i)];
        const KQNotebookWindowData& data = *record(window);
        if (!data.isSelectable() || data.tabX == -1)
            continue;
        paintTab(dc, window, data, first);
        first = false;
        lastRight = data.tabX + data.tabWidth;
        left += data.tabWidth + 2;
        // A tab reaching the right edge: the strip can scroll that far.
        const int candidate = count + m_firstVisible - i;
        // With 6 tabs, m_firstVisible 0 and tabs 4 and 5 past the edge, tab 4 gives 6 + 0 - 4 = 2
        // and tab 5 gives 1, so the limit becomes 2. A candidate equal to count comes from the tab
        // at m_firstVisible itself and is dropped.
        if (left >= client.x && candidate > m_largestFirstVisible && candidate != count)
            m_largestFirstVisible = candidate;
    }
    // lastRight is still -1 when no tab was drawn, and then there is no place for the end marker.
    if (m_hintAtEnd && lastRight >= 0) {
        dc.SetBrush(services.getControlSelectedTextBrush());
        dc.DrawRectangle(lastRight, 1, 2, TabBarHeight - 1);
    }
    // The limit starts at m_firstVisible and only grows, so zero or less means there is nothing to
    // scroll.
    if (m_largestFirstVisible <= 0)
        m_firstVisible = 0;
    else
        paintNavArrows(dc);
    dc.DestroyClippingRegion();
}

void KQNotebook::paintTab(wxDC& dc, wxWindow* window, const KQNotebookWindowData& data, bool firstDrawn)
{
    const GUIServices& services = *GUIServices::getInstance();
    const bool selected = window == m_selected;
    const bool hint = window == m_hintWindow;
    const wxBrush unselectedBrush(
        GUIServices::adjustLuminescence(services.getDialogBackgroundColour(), kUnselectedTabLuminescence));
    wxColour text = selected ? (data.customDraw ? data.selectedTextColour : services.getDialogTextColour())
                             : (data.customDraw ? data.unselectedTextColour : services.getDialogDisabledTextColour());
    dc.SetBrush(selected ? services.getDialogBackgroundBrush() : unselectedBrush);
    // The drag hint overrides the selected look by swapping the selection's text and background
    // colours.
    if (hint) {
        dc.SetBrush(services.getControlSelectedTextBrush());
        text = services.getControlSelectedBackgroundColour();
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(data.tabX, 1, data.tabWidth, TabBarHeight - 1);
    if (selected && !hint) {
        dc.SetPen(services.getDialogLighterTintPen());
        dc.DrawLine(data.tabX + 1, 1, data.tabX + 1, TabBarHeight);
        dc.DrawLine(data.tabX + 1, 1, data.tabX + data.tabWidth, 1);
        dc.SetPen(*wxTRANSPARENT_PEN);
    }
    if (data.canBeClosed) {
        // For a tab at 100 that is 80 wide, the 8 pixel box starts at 166 and leaves 6 pixels to
        // the tab's end at 180.
        const int x = data.tabX + data.tabWidth - 14;
        const int y = 8;
        dc.SetPen(selected ? services.getControlEdgePen() : services.getDialogDisabledTextPen());
        dc.SetBrush(data.closeButtonPressed ? services.getControlSelectedTextBrush()
                    : selected              ? services.getControlBackgroundBrush()
                                            : *wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(x, y, 8, 8, 2);
        const int right = x + 7;
        const int bottom = y + 7;
        // DrawLine leaves out its end point, so both strokes of the cross stay inside the box's
        // border.
        dc.DrawLine(x + 1, y + 1, right, bottom);
        dc.DrawLine(right - 1, y + 1, x, bottom);
        dc.SetPen(*wxTRANSPARENT_PEN);
    }
    int textX = data.tabX + 4;
    if (data.icon.IsOk()) {
        const wxBitmap& icon = !selected && data.unselectedIcon.IsOk() ? data.unselectedIcon : data.icon;
        dc.DrawBitmap(icon, data.tabX + 4, 1 + TabBarHeight / 2 - icon.GetHeight() / 2, true);
        // The width of `icon` counts even when the unselected one is drawn, so the title does not
        // shift on selection. With a 16 pixel icon it starts 24 pixels into the tab.
        textX += data.icon.GetWidth() + 4;
    }
    dc.SetTextForeground(text);
    dc.DrawText(data.title, textX, m_textTop);
    if (window == m_dropMarker) {
        dc.SetBrush(services.getControlSelectedTextBrush());
        // The marker sits just left of its tab; the first tab drawn has no neighbour there and
        // gets it inside its own edge.
        dc.DrawRectangle(firstDrawn ? data.tabX : data.tabX - 2, 1, 2, TabBarHeight - 1);
    }
}

void KQNotebook::paintNavArrows(wxDC& dc)
{
    const GUIServices& services = *GUIServices::getInstance();
    // In a window 300 wide the box covers 279 to 298.
    const wxRect box(GetClientSize().x - 21, 1, 20, TabBarHeight - 1);
    dc.SetBrush(services.getDialogBackgroundBrush());
    dc.SetPen(services.getDialogDarkestTintPen());
    dc.DrawRectangle(box);
    const wxRect inner = wxRect(box).Deflate(1);
    services.drawShallowRect(dc, inner, false);
    // An arrow is drawn disabled when its direction is used up: left at 0, right at the limit
    // OnPaint has just computed.
    const wxBitmap& left = m_firstVisible > 0 ? services.getTinyArrowLeft() : services.getTinyArrowLeftDisabled();
    const wxBitmap& right = m_firstVisible < m_largestFirstVisible ? services.getTinyArrowRight()
                                                                   : services.getTinyArrowRightDisabled();
    const int y = inner.y + inner.height / 2 - services.getTinyArrowLeft().GetHeight() / 2;
    dc.DrawBitmap(left, inner.x + 4, y, true);
    dc.DrawBitmap(right, inner.GetRight() - right.GetWidth() - 3, y, true);
}

} // namespace wxUtils
