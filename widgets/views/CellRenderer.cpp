/*
 * Paints one list cell at a time. beginCell records the item, column, cell box and attributes, and
 * drawCell then fills the background and runs through the active elements, calling prepareElement
 * and the matching draw method for each. The elements share m_cursorX: each starts where the one
 * before left it and moves it to the right. beginCell must have accepted an item before drawCell
 * runs, and the grid line methods need a device context from setDC or an earlier drawCell.
 */
#include "widgets/views/CellRenderer.h"

#include "widgets/GUIServices.h"
#include "widgets/list/KQListControl.h"

#include <wx/dc.h>
#include <wx/imaglist.h>

namespace wxUtils {

CellRenderer::CellRenderer(KQListControl* list) : m_list(list), m_services(GUIServices::getInstance()) {}

void CellRenderer::drawRowLine(int y)
{
    // Coordinates are those of the scrolled content, so the line starts at the scroll offset to
    // span the visible width: scrolled by 40 in a page 200 wide, it runs from 40 to 240.
    const KQScrollPanel* panel = m_list->getScrollablePanel();
    const int left = panel->getScrollX();
    m_dc->SetPen(m_services->getControlDarkTintPen());
    m_dc->DrawLine(left, y, left + panel->GetClientSize().x, y);
}

void CellRenderer::drawColumnLine(int x)
{
    // A column equal to the count is one past the last valid index, and no line is drawn for it.
    if (m_column == static_cast<int>(m_list->getColumnCount()))
        return;
    const KQScrollPanel* panel = m_list->getScrollablePanel();
    const int top = panel->getScrollY();
    // With the style set, the line reaches the lower edge of the visible page even below the last
    // row; otherwise it ends with the content.
    const int bottom = m_list->hasKQStyle(KQListControl::KQLC_VERTICAL_LINES_TO_BOTTOM)
                           ? top + panel->GetClientSize().y
                           : m_list->getContentSize().y;
    m_dc->SetPen(m_services->getControlDarkTintPen());
    m_dc->DrawLine(x, top, x, bottom);
}

void CellRenderer::drawCellRect(wxRect rect, wxDC& dc) { dc.DrawRectangle(rect); }

void CellRenderer::prepareElement(unsigned element)
{
    switch (element) {
    case KQLC_CELL_TEXT:
        prepareText();
        break;
    case KQLC_CELL_CHECKBOX:
        prepareCheckBox();
        break;
    case KQLC_CELL_IMAGE:
        prepareImage();
        break;
    case KQLC_CELL_CUSTOM:
        prepareCustom();
        break;
    default:
        break;
    }
}

bool CellRenderer::beginCell(KQListItem_* item, int column, bool focused)
{
    // A null item leaves the state of the previous cell in place, so the caller must not go on to
    // drawCell after false.
    if (!item)
        return false;
    m_item = item;
    m_enabled = item->isEnabled();
    const KQListCell* cell = item->cell(column);
    // The cell's attributes replace the row's as a whole and are not merged: a cell whose
    // attributes set only bold no longer gets the row's text colour.
    m_attributes = cell && cell->attributes ? cell->attributes : item->attributes;
    m_cellRect = m_list->getItemBoundingBox(item, column);
    m_cursorX = m_cellRect.x;
    m_cursorY = m_cellRect.y;
    m_column = column;
    m_focused = focused;
    return true;
}

void CellRenderer::resetElementOrder(long style)
{
    m_activeElements.clear();
    // The sequence comes from m_defaultOrder, not from the bit values: with the order 8, 4, 16, 2
    // a style of 6 gives 4, then 2.
    for (unsigned element : m_defaultOrder)
        if (style & static_cast<long>(element))
            m_activeElements.push_back(element);
}

wxRect CellRenderer::backgroundRect() const
{
    // Leaves the pixel column at the left edge uncovered, and with horizontal lines the top pixel
    // row too, so that a fill does not paint over the grid. A box at (100, 20) of 80 x 18 becomes
    // (101, 21) of 79 x 17.
    const wxRect& r = m_cellRect;
    if (m_list->hasKQStyle(KQListControl::KQLC_HORIZONTAL_LINES))
        return wxRect(r.x + 1, r.y + 1, r.width - 1, r.height - 1);
    return wxRect(r.x + 1, r.y, r.width - 1, r.height);
}

void CellRenderer::drawCell(wxDC& dc, long style)
{
    // The element list is rebuilt only when the style changes between cells.
    if (style != m_currentStyle) {
        resetElementOrder(style);
        if (style != KQLC_CELL_DEFAULT)
            m_currentStyle = style;
    }
    m_dc = &dc;
    const KQListCell* cell = m_item->cell(m_column);
    const bool highlighted = cell && cell->highlighted;
    const bool hasCellColour = m_attributes && m_attributes->hasCellColour();
    if (m_item->isSelected() || highlighted) {
        const int selectionColumn = m_list->getSelectionColumn();
        // A selection column of -1 means that the whole row shows the selection. Otherwise only
        // that column does, and the other cells of a selected row keep their own colour, if they
        // have one.
        if (selectionColumn != -1 && selectionColumn != m_column) {
            if (hasCellColour) {
                // DrawRectangle outlines with the pen and fills with the brush; giving both the
                // same colour leaves no visible border.
                dc.SetPen(wxPen(m_attributes->getCellColour(), 1, wxPENSTYLE_SOLID));
                dc.SetBrush(wxBrush(m_attributes->getCellColour(), wxBRUSHSTYLE_SOLID));
                drawCellRect(backgroundRect(), dc);
            }
        } else {
            // FindFocus is null when no window of this program has the focus, so the unfocused
            // colours need both that and a false m_focused.
            const bool focused = m_focused || wxWindow::FindFocus() != nullptr;
            dc.SetPen(focused ? m_services->getControlSelectedBackgroundPen() : m_services->getControlSelectedUnfocusedPen());
            dc.SetBrush(focused ? m_services->getControlSelectedBackgroundBrush()
                                : m_services->getControlSelectedUnfocusedBrush());
            drawCellRect(backgroundRect(), dc);
        }
    } else if (hasCellColour) {
        dc.SetPen(wxPen(m_attributes->getCellColour(), 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(m_attributes->getCellColour(), wxBRUSHSTYLE_SOLID));
        drawCellRect(backgroundRect(), dc);
    }
    if (style == KQLC_CELL_DEFAULT)
        return; // a style of exactly "not set" draws no element
    for (unsigned element : m_activeElements) {
        if (!(m_currentStyle & static_cast<long>(element)))
            continue;
        // Preparation must come first: prepareText sets the font with which drawText measures and
        // shortens the text.
        prepareElement(element);
        switch (element) {
        case KQLC_CELL_TEXT:
            drawText();
            break;
        case KQLC_CELL_CHECKBOX:
            drawCheckBox();
            break;
        case KQLC_CELL_IMAGE:
            drawImage();
            break;
        case KQLC_CELL_CUSTOM:
            drawCustom();
            break;
        default:
            break;
        }
    }
}

void CellRenderer::prepareText()
{
    // Later choices override earlier ones: the disabled colour, then for an enabled item its own
    // or the standard colour, and last the selection colour, which wins even for a disabled item.
    wxColour colour = m_services->getControlDisabledTextColour();
    if (m_enabled)
        colour = m_attributes && m_attributes->hasTextColour() ? m_attributes->getTextColour()
                                                               : m_services->getControlTextColour();
    // The text background is painted only in solid background mode, so it is not set in any other.
    if (m_attributes && m_attributes->hasTextBackgroundColour() && m_dc->GetBackgroundMode() == wxBRUSHSTYLE_SOLID)
        m_dc->SetTextBackground(m_attributes->getTextBackgroundColour());
    const int selectionColumn = m_list->getSelectionColumn();
    if (m_item->isSelected() && (selectionColumn == -1 || selectionColumn == m_column))
        colour = m_focused ? m_services->getControlSelectedTextColour() : m_services->getControlSelectedUnfocusedTextColour();
    m_dc->SetTextForeground(colour);
    m_dc->SetFont(m_attributes && m_attributes->isBold() ? m_list->getListBoldFont() : m_list->getListFont());
}

void CellRenderer::drawCheckBox()
{
    KQListCell* cell = m_item->cell(m_column);
    if (!cell)
        return;
    m_cursorX += 5;
    // Centres the 13 pixel box vertically: in a cell 20 high at y 100 its top is 10 + 100 - 6 =
    // 104.
    const wxPoint topLeft(m_cursorX + 1, m_cellRect.height / 2 + m_cursorY - 6);
    if (cell->check != KQColumnItemAttr::CheckStateNone) {
        m_services->drawCheckBox(*m_dc, topLeft, cell->check == KQColumnItemAttr::CheckStateChecked,
                                 cell->check == KQColumnItemAttr::CheckStateMixed, m_enabled,
                                 m_item->isSelected() && m_focused, false, true);
        cell->checkBoxRect = wxRect(topLeft, wxSize(13, 13));
    } else {
        // An empty rectangle replaces the one from an earlier paint, so the cell keeps no position
        // for a box that is no longer drawn. The cursor still moves on by 13 below, which keeps
        // later elements aligned between rows with and without a box.
        cell->checkBoxRect = wxRect();
    }
    m_cursorX += 13;
}

void CellRenderer::drawImage()
{
    // The gap is added before the checks, so a cell without an image still indents what follows by
    // 6 pixels.
    m_cursorX += 6;
    const KQListCell* cell = m_item->cell(m_column);
    wxImageList* images = m_list->getColumnImageList(static_cast<unsigned>(m_column));
    if (!images || !cell || cell->image == -1)
        return;
    int width = 0;
    int height = 0;
    images->GetSize(cell->image, width, height);
    // Centres the image in the row height: with rows 20 high and an image 16 high it starts 10 - 8
    // = 2 pixels below the cell's top.
    images->Draw(cell->image, *m_dc, m_cursorX, m_list->getItemHeight() / 2 + m_cursorY - height / 2,
                 wxIMAGELIST_DRAW_TRANSPARENT);
    m_cursorX += width;
}

void CellRenderer::drawPlainText(const wxString& text)
{
    if (text.empty())
        return;
    const int width = m_dc->GetTextExtent(text).x;
    const KQListCell* cell = m_item->cell(m_column);
    if (cell && cell->rightAligned)
        m_cursorX += m_list->getColumnWidth(static_cast<unsigned>(m_column)) - width - 5;
    else
        m_cursorX += 5;
    m_dc->DrawText(text, m_cursorX, m_cursorY + 1);
    m_cursorX += width;
}

void CellRenderer::drawText()
{
    const KQListCell* cell = m_item->cell(m_column);
    if (!cell)
        return;
    // The flag permits shortening; it does not say that the text has been cut. Without it the text
    // is drawn in full, even when wider than the column.
    if (!cell->textTruncated) {
        drawPlainText(cell->text);
        return;
    }
    const int columnWidth = m_list->getColumnWidth(static_cast<unsigned>(m_column));
    wxString text = cell->text;
    int width = m_dc->GetTextExtent(text).x;
    // The 10 pixels are a margin of 5 on each side, matching drawPlainText.
    if (columnWidth >= width + 10) {
        drawPlainText(text);
        return;
    }
    const int ellipsis = m_dc->GetTextExtent("...").x;
    // Not even the dots fit, so nothing is drawn, but the cursor still passes the column.
    if (columnWidth < ellipsis + 10) {
        m_cursorX += columnWidth;
        return;
    }
    // Drops one character at a time and measures again. In a column 60 wide with dots 9 wide, the
    // text has to shrink to 41 or less. If it runs empty, the dots are drawn alone.
    while (!text.empty() && width + ellipsis + 10 > columnWidth) {
        text.RemoveLast();
        width = m_dc->GetTextExtent(text).x;
    }
    drawPlainText(text + "...");
}

} // namespace wxUtils
