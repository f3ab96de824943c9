// The palette's layouts (one rectangle per visible item, in content
// coordinates), the list of items a paint draws, and the label measures.
#include "widgets/palette/KQPalette.h"

#include "widgets/controls/KQScrollBar.h"

#include <wx/dc.h>

#include <algorithm>

namespace wxUtils {

namespace {
/// Size used for an item whose view has no image.
constexpr int PaletteMissingImageSide = 48;
} // namespace

// The layout for the current view runs first because it sets the scrolled size and the line or
// column step that the later calls read. updateScrollBars comes last, when sizes and steps are
// both settled.
bool KQPalette::Layout()
{
    if (hasKQStyle(KQPALETTE_STANDARD_VIEWS)) {
        switch (m_view) {
        case KQPALETTE_VIEW_LIST: layoutListView(); break;
        case KQPALETTE_VIEW_ICONS: layoutIconView(); break;
        case KQPALETTE_VIEW_DETAILS: layoutDetailsView(); break;
        case KQPALETTE_VIEW_THUMBNAILS:
        case KQPALETTE_VIEW_CUSTOM: layoutThumbnailView(); break;
        }
    } else {
        layoutCustomView();
    }
    const bool result = KQScrollWindow::Layout();
    if (KQScrollBar* bar = getVerticalScrollBar())
        bar->setScrollStepClamp(m_scrollLineHeight);
    if (KQScrollBar* bar = getHorizontalScrollBar())
        bar->setScrollStepClamp(m_scrollLineColumn);
    updateScrollBars();
    return result;
}

// Calls `place` once per visible item, in list order, so a `place` can carry its pen position from
// call to call in captured variables. It returns the item's rectangle and overwrites `content`;
// the value left by the last visible item becomes the scrolled size, and with no visible item that
// is 0 by 0.
template <class Place>
void KQPalette::layoutVisibleItems(KQPaletteIconType kind, Place&& place)
{
    // Entries are overwritten in place rather than the table emptied first:
    // the same table results (the visible items' rectangles) without
    // allocating an entry per item at every layout.
    wxSize content;
    for (KQPaletteItem* item : m_items) {
        if (!item->isVisible()) {
            // The table is not emptied beforehand, so a hidden item must lose its earlier
            // rectangle here.
            m_layout.erase(item);
            continue;
        }
        const wxImage* image = getItemImage(item, kind);
        const wxSize size = image && image->IsOk() ? image->GetSize() : wxSize(PaletteMissingImageSide, PaletteMissingImageSide);
        m_layout[item] = place(*item, image != nullptr, size.x, size.y, content);
    }
    m_contentSize = content;
    setScrollablePanelSize(content);
}

// Fills columns from top to bottom. With w = h = 16, L = 60, labels on, no bar and a client height
// of 100, W is 80 and H is 20, and items start at y = 2, 20, 38, 56 and 74. After the fifth, 92 +
// 20 + 2 passes 100, so the next item goes to x = 84, y = 2.
void KQPalette::layoutListView()
{
    constexpr int m = 2;
    const int clientHeight = GetClientSize().y;
    const KQScrollBar* bar = getHorizontalScrollBar();
    const int barButton = bar ? bar->getButtonSize().y : 0;
    const int L = m_longestLabelWidth;
    int columnX = 2, y = 2;
    layoutVisibleItems(KQPALETTE_ICON_SMALL, [&](const KQPaletteItem& item, bool, int w, int h, wxSize& content) {
        // W comes from the longest label so that columns line up; with labels on, the rectangle
        // itself is only as wide as the item's own text.
        const int W = L != 0 && labels() ? w + L + 2 * m : w + 15;
        const int H = h + 2 * m;
        const wxRect rect(columnX, y, labels() ? w + item.getTextWidth() + 2 * m : W, H);
        content = wxSize(columnX + W + m, y + H + m);
        m_scrollLineColumn = w + L + 2 * m + m;
        // The column breaks before an item would reach the bar above the bottom.
        const int nextY = y + h + m;
        if (nextY + H + m >= clientHeight - barButton) {
            columnX += W + m;
            y = m;
        } else {
            y = nextY;
        }
        return rect;
    });
}

void KQPalette::layoutDetailsView()
{
    constexpr int m = 2;
    const int L = m_longestLabelWidth;
    int y = 2;
    layoutVisibleItems(KQPALETTE_ICON_SMALL, [&](const KQPaletteItem& item, bool, int w, int h, wxSize& content) {
        const int W = L != 0 && labels() ? w + 4 + item.getTextWidth() : w + 15;
        const int H = h + 3;
        const wxRect rect(2, y, W, H);
        content = wxSize(labels() ? w + 2 + 8 + L : 2 + W + m, y + H + m);
        // Equal to the distance between rows, h + m.
        m_scrollLineHeight = h + 2;
        y += h + m; // rows overlap by one pixel
        return rect;
    });
}

// Each item reserves 120 pixels beside its image when labels are shown. In a client 400 wide with
// 32 by 32 images, items start at x = 12 and 176; the third would end at 340 + 152 = 492, so it
// opens a row at y = 12 + 32 + 12 = 56.
void KQPalette::layoutIconView()
{
    constexpr int g = 12;
    const int R = labels() ? 120 : 0;
    const int clientWidth = GetClientSize().x;
    int x = 12, y = 12, rowBottom = 12;
    layoutVisibleItems(KQPALETTE_ICON_LARGE, [&](const KQPaletteItem&, bool hasImage, int w, int h, wxSize& content) {
        if (x + w + R > clientWidth) {
            x = 12;
            y = rowBottom;
        }
        const wxRect rect(x, y, w + R, h);
        x += w + 12 + R;
        if (hasImage)
            rowBottom = std::max(rowBottom, y + h + 12);
        m_scrollLineHeight = h + 12;
        content = wxSize(w + R + 2 * g + 6, y + h + g);
        return rect;
    });
}

void KQPalette::layoutThumbnailView()
{
    const int g = labels() ? 48 : 24;
    // The thumbnail-like view shows each item's own picture.
    const KQPaletteIconType kind = m_view == KQPALETTE_VIEW_CUSTOM ? KQPALETTE_ICON_OWN : KQPALETTE_ICON_THUMBNAIL;
    const int clientWidth = GetClientSize().x;
    int x = 24, y = 16, rowBottom = g;
    layoutVisibleItems(kind, [&](const KQPaletteItem& item, bool hasImage, int w, int h, wxSize& content) {
        int descriptionWidth = 0, descriptionHeight = 0;
        if (!item.getDescription().empty())
            GetTextExtent(item.getDescription(), &descriptionWidth, &descriptionHeight);
        // The test on x spares the first item: rowBottom starts at 48 or 24, so wrapping that item
        // in a narrow client would push it down from y = 16.
        if (x + w > clientWidth && x != 24) {
            x = 24;
            y = rowBottom;
        }
        // The description extends the rectangle into the gap below the image; the row distance h +
        // g does not count it.
        const wxRect rect(x, y, w, h + descriptionHeight);
        x += w + g;
        if (hasImage)
            rowBottom = std::max(rowBottom, y + h + g);
        content = wxSize(w + 6 + 2 * g, y + h + g);
        return rect;
    });
}

void KQPalette::layoutCustomView()
{
    const int g = labels() ? 24 : 6;
    const int clientWidth = GetClientSize().x;
    int x = g, y = g, rowBottom = g;
    layoutVisibleItems(KQPALETTE_ICON_OWN, [&](const KQPaletteItem&, bool, int w, int h, wxSize& content) {
        if (x + w > clientWidth && x != g) {
            x = g;
            y = rowBottom;
        }
        const wxRect rect(x, y, w, h);
        x += w + g;
        rowBottom = std::max(rowBottom, y + h + g);
        content = wxSize(w + 2 * g, y + h + g);
        return rect;
    });
}

bool KQPalette::formatRenderList(int view, Items* out) const
{
    out->clear();
    if (view < KQPALETTE_VIEW_LIST || view > KQPALETTE_VIEW_CUSTOM)
        return false;
    const KQScrollPanel* panel = getScrollablePanel();
    const wxRect V(panel->clientToLogical(wxPoint(0, 0)), panel->GetClientSize());
    if (view == KQPALETTE_VIEW_LIST || view == KQPALETTE_VIEW_DETAILS) {
        for (KQPaletteItem* item : m_items) {
            if (!item->isVisible())
                continue;
            const wxRect r = getItemRect(item);
            // Both views test one edge, and the opposite edge moved back by one item size, so
            // items cut by either side are caught and one just outside may be taken too. With V
            // covering x = 100 to 299 and a width of 80, list items at x = 40 (tested at 120) and
            // x = 350 (tested at 270) are both taken.
            const bool taken = view == KQPALETTE_VIEW_LIST
                                   ? V.Contains(r.x + r.width, V.y) || V.Contains(r.x - r.width, V.y) ||
                                         V.Contains(r.x, r.y)
                                   : V.Contains(V.x, r.y + r.height) || V.Contains(V.x, r.y - r.height);
            if (taken)
                out->push_back(item);
        }
        return true;
    }
    // Rows of items: the walk stops once the taken items fill the page.
    int columns = -1;
    int running = 0;
    for (KQPaletteItem* item : m_items) {
        if (!item->isVisible())
            continue;
        if (running >= V.height)
            break;
        const wxRect r = getItemRect(item);
        // Set once, from the first visible item; -1 means not yet known. It is 0 when that item is
        // wider than the page or has no width, and the division below is then skipped.
        if (columns < 0)
            columns = r.width > 0 ? V.width / r.width : 0;
        // A partial vertical overlap is enough: with V.y = 100 and a height of 80, an item at y =
        // 21 passes and one at y = 20 does not.
        if (V.y - r.height < r.y && r.y < V.y + V.height && V.x < r.x && r.x < V.x + V.width) {
            out->push_back(item);
            running += r.height;
        }
        if (columns != 0)
            running /= columns;
    }
    return true;
}

// ---- label measures -------------------------------------------------------------

void KQPalette::setLabelTextExtents(KQPaletteItem* item)
{
    int width = 0, height = 0;
    GetTextExtent(item->getLabel(), &width, &height, nullptr, nullptr, &getFont());
    item->setTextWidth(width);
    item->setTextHeight(height);
    // Labels as long as LabelAlphabet or longer are left out, so one extreme label cannot widen
    // the list columns. The width only grows here; calcMaxLabel can lower it again.
    if (width > m_longestLabelWidth && item->getLabel().length() < LabelAlphabet.length()) {
        m_longestLabel = item->getLabel();
        m_longestLabelWidth = width;
    }
}

// Picks the longest label by character count and measures only that string, so a shorter label
// with wider glyphs may exceed the result. Without items, or when the longest label reaches the
// length of LabelAlphabet, the alphabet is measured instead.
void KQPalette::calcMaxLabel()
{
    const KQPaletteItem* longest = nullptr;
    for (const KQPaletteItem* item : m_items)
        if (!longest || item->getLabel().length() > longest->getLabel().length())
            longest = item;
    m_longestLabel = longest && longest->getLabel().length() < LabelAlphabet.length() ? longest->getLabel()
                                                                                       : LabelAlphabet;
    int height = 0;
    GetTextExtent(m_longestLabel, &m_longestLabelWidth, &height, nullptr, nullptr, &getFont());
}

// Breaks between characters, not words, and rewrites `label` as lines each followed by a space; a
// label that fits is left alone. With characters 10 wide and 12 high, maxWidth 30 and maxHeight
// 20, "ABCDEFGH" yields ABC (total 12) and DEF (total 24, past 20). The loop stops there, G is
// still added, and the result is "ABC DEF G " in a 30 by 20 rectangle.
wxRect KQPalette::wrapTextInMultiLineRect(wxDC& dc, wxString& label, int maxWidth, int maxHeight)
{
    const wxSize whole = dc.GetTextExtent(label);
    if (whole.x <= maxWidth && whole.y <= maxHeight)
        return wxRect(wxPoint(0, 0), whole);
    std::vector<wxString> lines;
    wxString line;
    int total = 0, lastWidth = 0;
    for (const wxUniChar c : label) {
        line += c;
        const wxSize extent = dc.GetTextExtent(line);
        lastWidth = extent.x;
        // The length check keeps a single character wider than maxWidth on its own line instead of
        // storing an empty one.
        if (extent.x > maxWidth && line.length() > 1) {
            line.RemoveLast();
            lines.push_back(line);
            total += extent.y;
            line = c;
            lastWidth = dc.GetTextExtent(line).x;
            if (total > maxHeight)
                break;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
        total += dc.GetTextExtent(line).y;
    }
    label.clear();
    for (const wxString& kept : lines)
        label += kept + " ";
    return wxRect(0, 0, lines.size() >= 2 ? maxWidth : lastWidth, std::min(total, maxHeight));
}

} // namespace wxUtils
