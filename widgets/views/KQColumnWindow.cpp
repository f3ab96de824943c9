/*
 * A scrolled window with a row of column headers in its top panel bar, meant as the base for views
 * that supply the rows. Changes to the columns call dirtyBounds, and the header's paint handler
 * runs computeBounds when m_boundsDirty is set, before it draws. computeBounds measures the header
 * texts, lets doComputeBounds measure the contents, then settles the widths and passes the total
 * size to the scrolled panel. Mouse input on the header goes through a controller with one state
 * for idle and one for dragging a column. The constructors without a parent only prepare the font
 * and header height; Create builds the rest.
 */
#include "widgets/views/KQColumnWindow.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/views/KQColumnWindowStates.h"

#include <wx/dcbuffer.h>
#include <wx/dcscreen.h>
#include <wx/imaglist.h>

#include <algorithm>

namespace wxUtils {

// Reach in pixels around a column's right edge. The comparisons in columnHitTest are strict, so 5
// accepts up to 4 pixels on either side. The variable is static, so changing it affects every
// column window.
int KQColumnWindow::COLUMN_HIT_TOLERANCE = 5;

namespace {
/// Vertical and horizontal thin bars, headed page, no scroll blit.
constexpr long DefaultColumnScrollStyle = 0xBC0;
/// The scrolled panel wants every key (arrows, tab, return).
constexpr unsigned long WantsAllKeys = 0x08;
// Room for the sort arrow. computeBounds adds it to an autosized column and renderColumnHeader
// moves the text by it, so both must use the same value or the text would not fit.
constexpr int SortArrowShift = 10;
} // namespace

KQColumnWindow::KQColumnWindow()
{
    init();
}

KQColumnWindow::KQColumnWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               long scrollStyle, const wxString& name)
{
    init();
    Create(parent, id, pos, size, style, scrollStyle, name);
}

// Only image lists marked as owned are deleted; the others belong to whoever set them. The menu
// loop runs over a copy of the child list, because deleting a child removes it from the bar's own
// list.
KQColumnWindow::~KQColumnWindow()
{
    for (Column& c : m_columns)
        if (c.ownsImages)
            delete c.images;
    // A header menu still open, or closed and waiting for idle time, holds
    // the header state as its handler: it goes before the state does.
    if (KQScrollPanel* bar = getTopPanelBar())
        for (wxWindow* child : wxWindowList(bar->GetChildren()))
            if (child->IsKindOf(wxCLASSINFO(KQPopupMenu)))
                delete child;
    // The header states hold references to this window, so the controller is released here, while
    // the window's members still exist.
    m_headerController.reset();
}

void KQColumnWindow::init()
{
    // The font must be set first, since the header height is measured with it.
    m_headerFont = GUIServices::getInstance()->getStandardFont();
    recalcHeaderHeight();
}

void KQColumnWindow::recalcHeaderHeight()
{
    // A screen context is used because this also runs from the constructors, before there is a
    // window to measure on.
    wxScreenDC dc;
    dc.SetFont(m_headerFont);
    // The text height plus 8 pixels of spacing: a font 16 pixels high gives a header of 24.
    m_headerHeight = dc.GetTextExtent("M").y + 8;
}

bool KQColumnWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                            long scrollStyle, const wxString& name)
{
    // Zero means "use the default", so a caller cannot ask for a window with no scroll style bits
    // at all.
    const long scroll = scrollStyle != 0 ? scrollStyle : DefaultColumnScrollStyle;
    // The panels used below are reached only after the base window has been created. On failure
    // nothing has been bound and there is no header controller yet.
    if (!KQScrollWindow::Create(parent, id, pos, size, static_cast<unsigned long>(style | scroll), name))
        return false;
    KQScrollPanel* panel = getScrollablePanel();
    panel->setKQStyle(panel->getKQStyle() | WantsAllKeys);
    setTopPanelBarHeight(getHeaderHeight());
    if (KQScrollBar* bar = getVerticalScrollBar())
        bar->setScrollStepClamp(getItemHeight());
    setLeftPanelBarWidth(0);
    Layout();

    // The order matters: the controller works on the top bar, the states are registered and one is
    // made current, and only then are mouse events connected, so that the first event already
    // finds a current state.
    m_headerController = std::make_unique<GuiController>("KQColumnWindow", getTopPanelBar());
    registerColumnHeaderStates();
    m_headerController->connectToEvents(GuiController::ConnectMouse);

    getTopPanelBar()->Bind(wxEVT_PAINT, &KQColumnWindow::onPaintHeader, this);
    getTopPanelBar()->Bind(wxEVT_ERASE_BACKGROUND, &KQColumnWindow::onEraseHeader, this);
    getTopPanelBar()->Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQColumnWindow::onHeaderCaptureLost, this);
    Bind(wxEVT_SIZE, &KQColumnWindow::onSize, this);
    return true;
}

void KQColumnWindow::registerColumnHeaderStates()
{
    using namespace KQColumnWindowStates;
    m_headerController->registerState(NoButtonDownId, new NoButtonDown(*m_headerController, *this));
    m_headerController->registerState(DragColumnId, new DragColumnState(*m_headerController, *this));
    m_headerController->setCurrentState(NoButtonDownId, nullptr);
}

void KQColumnWindow::showColumnHeader(bool show)
{
    if (show == m_headerShown)
        return;
    m_headerShown = show;
    setTopPanelBarHeight(getHeaderHeight());
    Layout();
    dirtyBounds();
}

void KQColumnWindow::getColumnHeaderText(unsigned index, wxString& out) const
{
    // When there is no such column, `out` keeps its old value.
    if (const Column* c = column(index))
        out = c->text;
}

void KQColumnWindow::setColumnHeaderText(unsigned index, const wxString& text)
{
    setIfChanged(index, &Column::text, text);
}

void KQColumnWindow::setColumnHeaderFont(const wxFont& font)
{
    m_headerFont = font;
    recalcHeaderHeight();
}

void KQColumnWindow::addColumn(unsigned index, const wxString& text)
{
    Column fresh;
    fresh.text = text;
    // An existing index is replaced, not shifted: with three columns, index 1 overwrites the
    // second one and resets its width, style and flags to their defaults. An index at or past the
    // end appends, so index 7 becomes column 3.
    if (index < m_columns.size()) {
        // Column holds a plain pointer, so overwriting the entry without this delete would leak an
        // owned image list.
        if (m_columns[index].ownsImages)
            delete m_columns[index].images;
        m_columns[index] = fresh;
    } else {
        m_columns.push_back(fresh);
    }
    dirtyBounds();
}

int KQColumnWindow::getColumnX(unsigned index) const
{
    int x = 0;
    // Hidden columns take no room: with widths 50, 80 (hidden) and 60, column 2 starts at 50. An
    // index past the end gives the total width of the shown columns.
    for (unsigned i = 0; i < index && i < m_columns.size(); ++i)
        if (m_columns[i].shown)
            x += m_columns[i].width;
    return x;
}

int KQColumnWindow::getColumnWidth(unsigned index) const
{
    const Column* c = column(index);
    // -1 tells the caller that there is no such column, as in getColumnMinWidth;
    // getColumnBestWidth answers 0 and getColumnStyle 1 in that case.
    return c ? c->width : -1;
}

// Shared body of the column setters, with the field passed as a member pointer. An unknown column
// or an equal value ends it early, so repeating a setting causes no new layout. T is deduced from
// both the field and the value, so their types must match exactly.
template <typename T>
void KQColumnWindow::setIfChanged(unsigned index, T Column::*field, T value)
{
    Column* c = column(index);
    if (!c || c->*field == value)
        return;
    c->*field = value;
    dirtyBounds();
}

// For an autosized column this width lasts only until the next computeBounds, which works it out
// again.
void KQColumnWindow::setColumnWidth(unsigned index, int width) { setIfChanged(index, &Column::width, width); }
void KQColumnWindow::setColumnMinWidth(unsigned index, int width) { setIfChanged(index, &Column::minWidth, width); }
void KQColumnWindow::setColumnAutosize(unsigned index, bool on) { setIfChanged(index, &Column::autosize, on); }
void KQColumnWindow::setColumnAllowResize(unsigned index, bool on) { setIfChanged(index, &Column::allowResize, on); }
void KQColumnWindow::showColumn(unsigned index, bool show) { setIfChanged(index, &Column::shown, show); }
void KQColumnWindow::setColumnStyle(unsigned index, long style) { setIfChanged(index, &Column::style, style); }

int KQColumnWindow::getColumnMinWidth(unsigned index) const
{
    const Column* c = column(index);
    return c ? c->minWidth : -1;
}

int KQColumnWindow::getColumnBestWidth(unsigned index) const
{
    const Column* c = column(index);
    return c ? c->bestWidth : 0;
}

void KQColumnWindow::raiseColumnBestWidth(unsigned index, int width)
{
    if (Column* c = column(index))
        c->bestWidth = std::max(c->bestWidth, width);
}

long KQColumnWindow::getColumnStyle(unsigned index) const
{
    const Column* c = column(index);
    return c ? c->style : 1;
}

void KQColumnWindow::maximizeColumn(unsigned index)
{
    Column* c = column(index);
    // An autosized column is left alone, since computeBounds already derives its width from the
    // best width.
    if (!c || c->autosize || c->width == c->bestWidth)
        return;
    c->width = c->bestWidth;
    dirtyBounds();
}

bool KQColumnWindow::getColumnAutosize(unsigned index) const
{
    const Column* c = column(index);
    return c && c->autosize;
}

bool KQColumnWindow::getColumnAllowResize(unsigned index) const
{
    const Column* c = column(index);
    return c && c->allowResize;
}

bool KQColumnWindow::isColumnShown(unsigned index) const
{
    const Column* c = column(index);
    return c && c->shown;
}

int KQColumnWindow::getLastColumnShown() const
{
    // Searches from the end because the last shown column has a special role: computeBounds
    // stretches it to fill the page. -1 means that all columns are hidden or there are none.
    for (int i = static_cast<int>(m_columns.size()) - 1; i >= 0; --i)
        if (m_columns[i].shown)
            return i;
    return -1;
}

void KQColumnWindow::toggleColumn(unsigned index) { showColumn(index, !isColumnShown(index)); }

int KQColumnWindow::columnHitTest(const wxPoint& point, int* where) const
{
    const int tolerance = COLUMN_HIT_TOLERANCE;
    const int firstRowBottom = m_headerShown ? getItemHeight() : 0;
    int right = 0;
    for (unsigned i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (!c.shown)
            continue;
        right += c.width;
        // The edge is tested before the inside, so near a border the column to its left wins. With
        // widths 100 and 50, x = 103 is the edge of column 0 and x = 120 lies inside column 1.
        if (right - tolerance < point.x && point.x < right + tolerance) {
            if (where)
                *where = 2;
            return static_cast<int>(i);
        }
        if (right - c.width < point.x && point.x < right) {
            // `where` becomes 2 on an edge and 1 inside a column above firstRowBottom. In other
            // cases it is not written, so the caller must give it a value beforehand.
            if (where && point.y < firstRowBottom)
                *where = 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void KQColumnWindow::storeImageList(unsigned index, wxImageList* images, bool owned)
{
    // Without such a column nothing is taken over, and a list meant to be owned stays the caller's
    // to delete.
    Column* c = column(index);
    if (!c)
        return;
    // Storing the same list again must not delete it; only the ownership flag changes then.
    if (c->ownsImages && c->images != images)
        delete c->images;
    c->images = images;
    c->ownsImages = owned;
    dirtyBounds();
}

void KQColumnWindow::setColumnImageList(unsigned index, wxImageList* images) { storeImageList(index, images, false); }
void KQColumnWindow::assignColumnImageList(unsigned index, wxImageList* images) { storeImageList(index, images, true); }

wxImageList* KQColumnWindow::getColumnImageList(unsigned index) const
{
    const Column* c = column(index);
    return c ? c->images : nullptr;
}

int KQColumnWindow::getMinimumHeightForNoVerticalScrollbar(int rows) const
{
    return getHeaderHeight() + rows * getItemHeight();
}

wxSize KQColumnWindow::DoGetBestSize() const
{
    wxSize best = getContentSize();
    best.y += getHeaderHeight();
    if (!hasKQStyle(KQCW_NO_BEST_SIZE_LIMITS)) {
        // The limits apply after the header height is added: content of 500 x 50 under a header of
        // 24 gives 500 x 74, which becomes 300 x 120.
        best.x = std::clamp(best.x, 80, 300);
        best.y = std::clamp(best.y, 120, 400);
    }
    return best;
}

void KQColumnWindow::computeBounds(wxDC& dc)
{
    dc.SetFont(m_headerFont);
    // Cleared before the work and not after it, so a mark set while measuring is not lost.
    m_boundsDirty = false;
    const int itemHeight = getItemHeight();
    // The page, not the whole window: a last column reaching under the
    // vertical bar would bring in a horizontal bar for nothing.
    const int clientWidth = getScrollablePanel()->GetClientSize().x;
    if (m_headerShown) {
        for (Column& c : m_columns) {
            const wxSize text = dc.GetTextExtent(c.text);
            // The header text gives the starting width, with 15 pixels to spare. This has to
            // precede doComputeBounds, so that wider contents can raise the value and not be
            // overwritten.
            c.bestWidth = text.x + 15;
            c.textOffset = itemHeight / 2 - text.y / 2;
        }
    }
    doComputeBounds(dc);

    const int last = getLastColumnShown();
    m_contentWidth = 0;
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        Column& c = m_columns[i];
        // Done before the check for hidden columns, so a hidden autosized column has a current
        // width when it is shown again. A best width of 90, a minimum of 60 and a sort arrow give
        // 100.
        if (c.autosize)
            c.width = std::max(c.bestWidth, c.minWidth) + (hasSortArrow(c) ? SortArrowShift : 0);
        if (!c.shown)
            continue;
        m_contentWidth += c.width;
        // The last shown column takes up the space left over: widths of 100 and 80 in a page of
        // 250 make it 150. When the columns are wider than the page nothing is stretched, and the
        // content scrolls.
        if (i == last && m_contentWidth < clientWidth) {
            c.width += clientWidth - m_contentWidth;
            m_contentWidth = clientWidth;
        }
    }
    setScrollablePanelSize(getContentSize());
}

void KQColumnWindow::renderColumnHeader(wxDC& dc)
{
    GUIServices& services = *GUIServices::getInstance();
    dc.SetFont(m_headerFont);
    dc.SetTextBackground(services.getControlHeaderBackgroundColour());
    dc.SetTextForeground(services.getControlHeaderTextColour());
    KQScrollPanel* bar = getTopPanelBar();
    const wxSize barSize = bar->GetClientSize();
    const int headerHeight = getHeaderHeight();
    const int last = getLastColumnShown();
    int x = 0;
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        const Column& c = m_columns[i];
        if (!c.shown)
            continue;
        // A fixed width may be smaller than the header text, which must then not run into the next
        // column. The extra pixel leaves the separator line at x + width inside the region.
        if (!c.autosize)
            dc.SetClippingRegion(wxRect(x, 0, c.width + 1, barSize.y));
        int drawnWidth = c.width;
        if (i == last)
            drawnWidth = std::max(c.width, barSize.x - (x - bar->getScrollX()) + 1);
        const bool arrow = hasSortArrow(c);
        if (arrow) {
            // A sorted column gets the control's background in place of the header's. The
            // transparent pen avoids an outline, and the height stops one pixel short to keep the
            // line along the bottom of the header.
            dc.SetBrush(wxBrush(services.getControlBackgroundColour()));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(x + 1, 0, c.width, headerHeight - 1);
        }
        if (i != last && drawnWidth > 0) {
            dc.SetPen(services.getControlDarkestTintPen());
            dc.DrawLine(x + drawnWidth, 0, x + drawnWidth, headerHeight - 1);
        }
        int textX = x + 5;
        if (arrow) {
            const wxBitmap& bitmap =
                (c.style & ColumnSortUp) ? services.getTinyArrowUp() : services.getTinyArrowDown();
            dc.DrawBitmap(bitmap, x + 5, headerHeight / 2 - bitmap.GetHeight() / 2, true);
            textX += SortArrowShift;
        }
        dc.DrawText(c.text, textX, c.textOffset);
        x += c.width;
        // Clipping regions are intersected with the one in force, so without this reset the next
        // column would be clipped by its neighbour's region.
        dc.DestroyClippingRegion();
    }
}

KQMenu KQColumnWindow::buildHeaderMenu() const
{
    KQMenu autoSize(-1);
    const int last = getLastColumnShown();
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        if (m_columns[i].shown && i != last)
            autoSize.addChecked(i, m_columns[i].text, m_columns[i].autosize, wxString());
    KQMenu menu(-1);
    menu.addSubMenu(autoSize, "&Auto Size Column");
    return menu;
}

void KQColumnWindow::onSize(wxSizeEvent& event)
{
    // The width of the last column depends on the page width, so a new size needs new bounds. Skip
    // lets the other size handlers run as well.
    dirtyBounds();
    event.Skip();
}

void KQColumnWindow::onHeaderCaptureLost(wxMouseCaptureLostEvent&)
{
    // After losing the capture, the header may not receive the button release that would end a
    // drag, so the drag is ended here. In any other state there is nothing to undo.
    if (m_headerController->getCurrentState() == KQColumnWindowStates::DragColumnId)
        m_headerController->setCurrentState(KQColumnWindowStates::NoButtonDownId, nullptr);
}

void KQColumnWindow::onPaintHeader(wxPaintEvent&)
{
    KQScrollWindowRedrawDisabler noRedraw(*this);
    KQScrollPanel* bar = getTopPanelBar();
    wxBufferedPaintDC dc(bar);
    GUIServices& services = *GUIServices::getInstance();
    dc.SetBackground(services.getControlHeaderBackgroundBrush());
    dc.Clear();
    dc.SetPen(services.getControlDarkestTintPen());
    // Drawn before PrepareDC, in the bar's own coordinates, so this line does not move when the
    // view is scrolled sideways.
    dc.DrawLine(0, m_headerHeight - 1, GetClientSize().x, m_headerHeight - 1);
    // Must precede the drawing, which uses the widths and text offsets that computeBounds sets.
    if (m_boundsDirty)
        computeBounds(dc);
    // Shifts the origin by the scroll position, so renderColumnHeader can place columns from x = 0
    // and still line up with the scrolled contents.
    bar->PrepareDC(dc);
    renderColumnHeader(dc);
}

} // namespace wxUtils
