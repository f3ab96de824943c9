// TreeItem: the layout pass, the rectangles derived from it, hit testing
// and the drawing of a row.
#include "widgets/GUIServices.h"
#include "widgets/tree/TreeControl.h"
#include "widgets/tree/TreeItem.h"

#include <wx/dc.h>
#include <wx/imaglist.h>

#include <algorithm>

namespace wxUtils {

namespace {
/// (v + 1) / 2 rounded down, for the non-negative sizes of the layout.
int half(int v) { return (v + 1) / 2; }
// Height of a separator row after layout; also how far computeBounds moves the row down.
constexpr int SeparatorHeight = 8;
} // namespace

// The -1 means no minimum: computeBounds takes the larger of this and a measured size that is at
// least 15.
int TreeItem::getMinimumWidth(int) const { return -1; }
int TreeItem::getMinimumHeight() const { return TreeControl::MINIMUM_ITEM_HEIGHT; }

// With expansion boxes switched off, this and the two spacers below are all 0, so a label without
// an image starts exactly at the item's x. The odd 9 gives the box a centre pixel for its lines.
int TreeItem::getExpansionBoxSize() const { return treeHasStyle(TreeControl::KQTR_NO_EXPANSION_BOXES) ? 0 : 9; }
int TreeItem::getImageSpacerSize() const { return treeHasStyle(TreeControl::KQTR_NO_EXPANSION_BOXES) ? 0 : 6; }
int TreeItem::getTextSpacerSize() const { return treeHasStyle(TreeControl::KQTR_NO_EXPANSION_BOXES) ? 0 : 7; }
int TreeItem::getColumnOffsetX(int column) const { return m_tree->getColumnOffsetX(column); }

const wxFont& TreeItem::labelFont(bool bold) const { return m_tree->treeFont(bold); }

// Lays out this row and, depth first, the rows of its expanded descendants. On return y is the top
// of the next free row and x is back at its value on entry, which the siblings laid out next rely
// on. The dc must already hold the normal tree font, because textExtent selects a font only for
// bold items.
void TreeItem::computeBounds(int& x, int& y, wxDC& dc)
{
    const bool hidden = isHiddenRoot();
    // Added before the children are visited, so the list runs from top to bottom. A hidden root
    // takes no row: it is not listed, does not advance y and does not indent its children.
    if (!hidden)
        m_tree->m_laidOutRows.push_back(this);
    m_x = x;
    m_y = y;
    const int own = treeColumn();
    Cell* ownCell = cell(own);
    const wxSize label = ownCell ? textExtent(*ownCell, dc) : dc.GetTextExtent(wxString());
    m_textWidth = label.x;
    m_textHeight = label.y;

    wxSize image(0, 0);
    wxImageList* images = m_tree->GetImageList(0);
    // The image size stays 0 unless some cell of the row has an image, so rows without images are
    // not made taller by the image list.
    if (images && std::any_of(m_cells.begin(), m_cells.end(), [](const Cell& c) { return c.image != -1; }))
        images->GetSize(0, image.x, image.y);

    // The other columns only raise their best width and the row's text height. For example, a 40
    // pixel text with a check box asks for 40 + 15 + 18 = 73.
    for (int j = 0; j < static_cast<int>(m_cells.size()); ++j) {
        if (j == own)
            continue;
        Cell& c = m_cells[j];
        wxSize size(0, 0);
        if (!c.text.empty())
            size = textExtent(c, dc);
        if (c.image != -1)
            size.x += getTextSpacerSize() + image.x;
        size.x += 15;
        if (c.check != KQColumnItemAttr::CheckStateNone)
            size.x += 18;
        if (c.colour.IsOk())
            size.x += 32;
        size.x = std::max(size.x, getMinimumWidth(j));
        m_tree->raiseColumnBestWidth(static_cast<unsigned>(j), size.x);
        m_textHeight = std::max(m_textHeight, size.y);
    }
    m_height = std::max({m_textHeight, image.y, getMinimumHeight()});
    if (!hidden)
        y += m_height;
    // With boxes shown and x = 20, the label starts at 20 + 9 + 7 = 36, or at 58 when it has a 16
    // pixel wide image (6 + 16 more).
    m_textX = x + getExpansionBoxSize() + getTextSpacerSize();
    if (image.x > 0) {
        if (GetImageIndex() != -1)
            m_textX += getImageSpacerSize() + image.x;
        // Set even if the label itself has no image, since drawColumnItem places the images of the
        // other columns at this height too. A 16 pixel image in a 20 pixel row starts 10 - 8 = 2
        // below its top.
        m_imageY = m_y + half(m_height) - half(image.y);
    }
    m_textY = m_y + half(m_height) - half(m_textHeight);
    // Contains the indentation, as m_textX does: it is the label's right edge counted from 0, so
    // the column's best width has room for deeply nested labels.
    m_width = m_textX + m_textWidth;
    m_tree->raiseColumnBestWidth(static_cast<unsigned>(own), m_width + 10);

    // Children of a collapsed item are not visited, so this pass neither refreshes their positions
    // nor lists them.
    if (m_expanded) {
        if (!hidden)
            x += m_tree->getItemIndent();
        for (TreeItem* child : m_children)
            child->computeBounds(x, y, dc);
        if (!hidden)
            x -= m_tree->getItemIndent();
    }
    // Comes last because y has already advanced by the full row height: shrinking and moving the
    // separator here leaves the rows after it where they are.
    if (m_separator) {
        m_height = SeparatorHeight;
        m_x = 0;
        m_y += SeparatorHeight;
    }
}

// Measures a cell's text once per measure generation and boldness. The text is not part of that
// key, so code that changes it must also make the stored measurement stale.
wxSize TreeItem::textExtent(Cell& c, wxDC& dc)
{
    const unsigned generation = m_tree->m_measureGeneration;
    if (c.measuredIn == generation && c.measuredBold == m_bold)
        return c.measured;
    if (m_bold) {
        const wxFont kept = dc.GetFont();
        dc.SetFont(labelFont(true));
        c.measured = dc.GetTextExtent(c.text);
        // The caller's font has to come back, as the next normal cell is measured with whatever
        // font the dc holds.
        dc.SetFont(kept);
    } else {
        c.measured = dc.GetTextExtent(c.text);
    }
    c.measuredIn = generation;
    c.measuredBold = m_bold;
    return c.measured;
}

wxRect TreeItem::GetLabelBoundingRect() const
{
    // Reaches one pixel beyond the text on the left and top, and two on the right and bottom.
    return wxRect(m_textX - 1, m_textY - 1, m_textWidth + 3, m_textHeight + 3);
}

wxRect TreeItem::GetExpansionBoxRect() const
{
    const int box = getExpansionBoxSize();
    // In a 20 pixel row a 9 pixel box starts at m_y + 10 - 5 + 1 = m_y + 6, so its centre is at
    // m_y + 10. Without boxes the rectangle is empty but still gives the connectors the same
    // centre: m_y + 11, with an offset of -1.
    return wxRect(m_x, m_y + half(m_height) - half(box) + 1, box, box);
}

wxRect TreeItem::GetExpansionBoxHitTestRect() const
{
    // Keeps its 9 by 9 size when no boxes are drawn, so the spot still answers hits. Vertically it
    // matches the drawn box.
    return wxRect(getExpansionBoxHorzOffset(), m_y + half(m_height) - 4, 9, 9);
}

int TreeItem::getExpansionBoxHorzOffset() const
{
    const bool toColumn = treeHasStyle(TreeControl::KQTR_NO_EXPANSION_BOXES) &&
                          treeHasStyle(TreeControl::KQTR_ALIGN_TO_COLUMN);
    return toColumn ? getColumnOffsetX(treeColumn()) : m_x;
}

int TreeItem::getImageHorzOffset() const
{
    if (treeHasStyle(TreeControl::KQTR_ALIGN_TO_COLUMN))
        return getColumnOffsetX(treeColumn()) + getExpansionBoxSize() + getTextSpacerSize();
    return m_x;
}

wxRect TreeItem::GetImageRect() const
{
    const int left = getImageHorzOffset() + getExpansionBoxSize() + getImageSpacerSize();
    int height = 0;
    if (wxImageList* images = m_tree->GetImageList(0)) {
        int width = 0;
        images->GetSize(0, width, height);
    }
    // The width is what lies between the left edge and the text spacer. Without column alignment,
    // boxes shown and a 16 pixel image, that is 38 - 15 - 7 = 16, relative to m_x.
    return wxRect(left, m_imageY, m_textX - left - getTextSpacerSize(), height);
}

int TreeItem::getItemRenderingWidth(int column) const
{
    const unsigned index = static_cast<unsigned>(column);
    return column == m_tree->getLastColumnShown() ? m_tree->getColumnBestWidth(index) : m_tree->getColumnWidth(index);
}

// Answers whether the point is in the row and, if asked, which part it hit: 1 expansion box, 2
// label, 3 elsewhere, 4 check box, 5 colour swatch. On a miss `part` is left untouched.
bool TreeItem::hitTestRow(const wxPoint& point, int* part, int treeWidth) const
{
    if (!wxRect(0, m_y, treeWidth, m_height).Contains(point))
        return false;
    if (!part)
        return true;
    // The tolerance widens the box on every side. The box is tested before the label, so it wins
    // where the two overlap.
    const int tolerance = TreeControl::EXPANSION_BOX_HIT_TOLERANCE;
    if (m_tree->hitTestCheckBox(this, point) >= 0)
        *part = 4;
    else if (m_tree->hitTestColourSwatch(this, point) >= 0)
        *part = 5;
    else if (!m_children.empty() && GetExpansionBoxHitTestRect().Inflate(tolerance).Contains(point))
        *part = 1;
    else if (GetLabelBoundingRect().Contains(point))
        *part = 2;
    else
        *part = 3;
    return true;
}

bool TreeItem::intersectTest(const wxRect& rect) const
{
    return !IsHidden() && GetBoundingRect().Intersects(rect);
}

// The first match decides: disabled, then the item's own text colour, then the selection. A
// selected item with its own colour therefore keeps that colour.
void TreeItem::drawItemText(wxDC& dc, const wxString& text, const wxPoint& at, bool honourDisabled) const
{
    const GUIServices& services = *GUIServices::getInstance();
    if (honourDisabled && !m_enabled)
        services.drawControlDisabledText(dc, text, at);
    else if (m_attributes && m_attributes->hasTextColour())
        services.drawText(dc, text, at, m_attributes->getTextColour());
    else if (!m_selected)
        services.drawControlText(dc, text, at);
    else if (m_tree->HasFocus())
        services.drawControlSelectedText(dc, text, at);
    else
        services.drawControlSelectedUnfocusedText(dc, text, at);
}

void TreeItem::Draw(wxDC& dc, int top, int bottom, int right)
{
    // Held while DrawTreeItem and drawColumnItem take the same lock again, so m_lock has to be
    // recursive.
    wxCriticalSectionLocker lock(m_lock);
    // Nothing of the item shows when the top its connector starts from (the
    // previous sibling's, else the parent's) is below the area: its row and
    // its children are lower still. Without the sibling, every child of a
    // shown parent would be drawn, clipped, however far below it lies.
    const int anchorY = m_previous ? m_previous->m_y : (m_parent ? m_parent->m_y : m_y);
    if (anchorY > bottom)
        return;
    const GUIServices& services = *GUIServices::getInstance();
    if (!isHiddenRoot() && m_y + m_height >= top) {
        const int own = treeColumn();
        if (m_tree->isColumnShown(static_cast<unsigned>(own)) && m_x + m_width > 0) {
            // The clip starts at y 0 and not at the row, because the vertical connector reaches up
            // to the previous sibling, possibly across that sibling's whole subtree.
            dc.SetClippingRegion(wxRect(5, 0, m_tree->getColumnWidth(static_cast<unsigned>(own)), bottom));
            if (!treeHasStyle(TreeControl::KQTR_NO_VERTICAL_CONNECTORS))
                drawVerticalConnector(dc);
            DrawTreeItem(dc);
            // Clipping regions intersect, so each must be dropped before the next column sets its
            // own.
            dc.DestroyClippingRegion();
        }
        const wxRect bounds = GetBoundingRect();
        if (m_separator) {
            const int middle = (bounds.GetTop() + bounds.GetBottom() + 1) / 2;
            dc.SetPen(services.getControlDarkTintPen());
            dc.DrawLine(m_x, middle, right, middle);
        }
        const int lineLeft = m_tree->GetPosition().x;
        dc.SetPen(services.getControlDarkTintPen());
        // Group separators take precedence: with both styles set, no row lines are drawn.
        if (treeHasStyle(TreeControl::KQTR_GROUP_SEPARATORS)) {
            if (m_tree->requiresUpperSeparator(*this))
                dc.DrawLine(lineLeft, bounds.GetTop(), right, bounds.GetTop());
            if (m_tree->requiresLowerSeparator(*this))
                dc.DrawLine(lineLeft, bounds.GetBottom() + 1, right, bounds.GetBottom() + 1);
        } else if (treeHasStyle(TreeControl::KQTR_ROW_LINES)) {
            dc.DrawLine(lineLeft, bounds.GetBottom(), right, bounds.GetBottom());
        }
        int cx = 0;
        for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) {
            const int w = getItemRenderingWidth(i);
            // Skipped before cx advances, so a hidden column takes no room. The tree column was
            // drawn above but still advances cx.
            if (!m_tree->isColumnShown(static_cast<unsigned>(i)))
                continue;
            if (cx < right && cx + w > 0 && i != own) {
                dc.SetClippingRegion(wxRect(cx, 0, w, bottom));
                drawColumnItem(dc, i);
                dc.DestroyClippingRegion();
            }
            cx += w;
        }
    }
    // The children's rows lie between this row and the next sibling's: when
    // that starts above the area, none of them shows.
    if (m_next && m_next->m_y < top)
        return;
    // A hidden root has no row to expand, so its children are drawn whatever its state.
    if (!m_expanded && !isHiddenRoot())
        return;
    // The children are laid out top to bottom, so the ones that show are a
    // run of the list: skip by halving the children whose rows and
    // subtrees end above the area (the next sibling starts above it) and
    // stop at the first one that starts below it. A paint then costs the
    // rows it shows, not the length of a long list of siblings. The skipped
    // children are exactly those whose own Draw would draw nothing.
    const auto first = std::partition_point(m_children.begin(), m_children.end(), [top](const TreeItem* child) {
        // Halving needs siblings whose tops never decrease, as the layout leaves them. With tops
        // 0, 20, 40, 60 and top = 50, the child at 40 is the first kept. The last child has no
        // next sibling and is never skipped.
        return child->m_next && child->m_next->m_y < top;
    });
    for (auto child = first; child != m_children.end(); ++child) {
        // The same anchor as in Draw: with bottom = 50, a child at 60 after one at 40 is still
        // drawn for its connector, while the next one, anchored at 60, ends the loop.
        const TreeItem* anchor = (*child)->m_previous ? (*child)->m_previous : this;
        if (anchor->m_y > bottom)
            break;
        (*child)->Draw(dc, top, bottom, right);
    }
}

void TreeItem::DrawTreeItem(wxDC& dc)
{
    wxCriticalSectionLocker lock(m_lock);
    const GUIServices& services = *GUIServices::getInstance();
    dc.SetFont(labelFont(m_bold));
    drawItemText(dc, GetLabel(), wxPoint(m_textX, m_textY), true);

    wxImageList* images = m_tree->GetImageList(0);
    const bool hasImage = images && GetImageIndex() != -1;
    // The custom hook runs even for items without an image; when it returns true, the standard
    // image is not drawn.
    if (!m_tree->onCustomDrawTreeItemImage(dc, *this) && hasImage) {
        const wxRect imageRect = GetImageRect();
        images->Draw(GetImageIndex(), dc, imageRect.x, imageRect.y, wxIMAGELIST_DRAW_TRANSPARENT);
    }

    const int box = getExpansionBoxSize();
    const wxRect b = GetExpansionBoxRect();
    const int hb = half(box) - 1;
    const wxPoint c(b.x + hb, b.y + hb);
    if (!treeHasStyle(TreeControl::KQTR_NO_EXPANSION_BOXES) && !m_children.empty()) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(GUIServices::alphaBlend(services.getControlBackgroundColour(), services.getControlTextColour(),
                                                0.5f),
                        1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(b);
        // DrawLine leaves out its end point, so in a 9 pixel box the bar covers pixels 2 to 6,
        // centred on 4. A collapsed item gets the upright bar as well, making a plus.
        dc.DrawLine(b.x + 2, c.y, b.x + box - 2, c.y);
        if (!m_expanded)
            dc.DrawLine(c.x, b.y + 2, c.x, b.y + box - 2);
    }
    if (!treeHasStyle(TreeControl::KQTR_NO_HORIZONTAL_CONNECTORS) && m_parent && !m_parent->isHiddenRoot()) {
        dc.SetPen(services.getControlBlendedTextDottedPen());
        // Starts at the box's right edge, or at the centre, where the vertical connector ends, if
        // there is no box to keep clear of.
        const int from = m_children.empty() ? c.x : b.x + box;
        const int to = hasImage ? GetImageRect().x : m_textX;
        dc.DrawLine(from, c.y, to, c.y);
    }
}

// Draws only this item's piece of the line, from the previous sibling or the parent's label down
// to itself; the pieces of all siblings join into one line.
void TreeItem::drawVerticalConnector(wxDC& dc)
{
    if (!m_parent || m_parent->isHiddenRoot())
        return;
    dc.SetPen(GUIServices::getInstance()->getControlBlendedTextDottedPen());
    const int hb = half(getExpansionBoxSize()) - 1;
    const wxRect b = GetExpansionBoxRect();
    const wxPoint c(b.x + hb, b.y + hb);
    int from = 0;
    int to = 0;
    if (m_previous) {
        // Boxes are kept clear and childless items are joined at their centres. For 20 pixel rows
        // at 100 and 120 with boxes shown, the line runs from 111 to 130 if neither has children,
        // and from 115 to 126 if both do.
        from = m_previous->GetExpansionBoxRect().GetBottom() + 1 - (m_previous->m_children.empty() ? hb : 0);
        to = c.y - (m_children.empty() ? 0 : hb);
    } else {
        from = m_parent->GetLabelBoundingRect().GetBottom() + 1;
        to = b.y + (m_children.empty() ? hb : 0);
    }
    dc.DrawLine(c.x, from, c.x, to);
}

// Draws check box, swatch, image and text in that order, with cx moving right past each one
// present. The caller sets the clipping region.
void TreeItem::drawColumnItem(wxDC& dc, int column)
{
    wxCriticalSectionLocker lock(m_lock);
    const Cell* data = cell(column);
    if (!data)
        return;
    const GUIServices& services = *GUIServices::getInstance();
    const int width = m_tree->getColumnWidth(static_cast<unsigned>(column));
    int cx = getColumnOffsetX(column);
    if (data->check != KQColumnItemAttr::CheckStateNone) {
        // Centres the box in the column, truncating: an offset of 100 and a width of 60 give 123.
        const wxPoint at(static_cast<int>(cx + width * 0.5 - 6.5), m_y);
        const bool mark = data->check == KQColumnItemAttr::CheckStateChecked ||
                          data->check == KQColumnItemAttr::CheckStateMixed;
        const bool mixed = data->check == KQColumnItemAttr::CheckStateMixed;
        const bool enabledLook = data->check == KQColumnItemAttr::CheckStateChecked && m_enabled;
        services.drawCheckBox(dc, at, mark, mixed, enabledLook, false, false, false);
        cx = at.x + 16;
    }
    if (data->colour.IsOk()) {
        const int w = width - 1;
        const int sx = static_cast<int>(cx + width * 0.5 - w * 0.5);
        if (w > 8 && m_height > 8)
            services.drawColourSwatch(dc, data->colour, wxRect(sx + 7, m_y + 2, w - 14, m_height - 4));
        cx += w + 1;
    }
    if (data->image != -1)
        if (wxImageList* images = m_tree->getColumnImageList(static_cast<unsigned>(column))) {
            images->Draw(data->image, dc, cx + 5, m_imageY, wxIMAGELIST_DRAW_TRANSPARENT);
            int iw = 0;
            int ih = 0;
            images->GetSize(0, iw, ih);
            cx += getTextSpacerSize() + iw;
        }
    if (!data->text.empty()) {
        // The font is set for each cell because DrawTreeItem may have left the bold one in the dc.
        // Passing false keeps this text from being greyed when the item is disabled.
        dc.SetFont(labelFont(false));
        drawItemText(dc, data->text, wxPoint(cx + 5, m_textY), false);
    }
}

} // namespace wxUtils
