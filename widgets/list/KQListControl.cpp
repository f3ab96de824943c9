/*
 * Keeps a scrollable list of rows, one cell per column, with check boxes, sorting, clipboard copy
 * and in-place editing. Edits change m_items and mark one row or the whole list for layout; the
 * next paint measures what was marked, draws the visible rows through the renderer, then carries
 * out a pending scroll. Mouse and key input goes to a state controller on the inner panel. A row's
 * index equals its position in m_items, so inserting, deleting and sorting renumber. m_selection,
 * m_focusItem, m_pendingVisibleItem and m_changedRows point at rows m_items owns and must let go
 * of a row before it is erased.
 */
#include "widgets/list/KQListControl.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/drawing/KQFastBufferedDC.h"
#include "widgets/list/KQListControlStates.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/utils/PathUtils.h"
#include "widgets/views/CellRenderer.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/windows/KQPopupPanel.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/clipbrd.h>
#include <wx/dcscreen.h>
#include <wx/imaglist.h>
#include <wx/textfile.h>

#include <algorithm>
#include <array>

namespace wxUtils {

namespace {
/// Vertical and horizontal thin bars, headed page, no scroll blit; without
/// the horizontal bar.
constexpr long ListScrollStyle = 0xBC0;
constexpr long ListScrollStyleNoHorizontal = 0xB40;
/// A panel style bit: the background takes the parent's colour.
constexpr unsigned long ParentBackground = 0x10;
} // namespace

// Orders rows by the text of m_column, ignoring case. A row without that cell counts as empty text
// and so sorts before rows with text. Equal texts give false both ways, as std::sort requires.
bool KQListItemCompareStrategyAlphabetical::compare(const KQListItem_* lhs, const KQListItem_* rhs) const
{
    const KQListCell* a = lhs->cell(m_column);
    const KQListCell* b = rhs->cell(m_column);
    return (a ? a->text : wxString()).CmpNoCase(b ? b->text : wxString()) < 0;
}

KQListControl::KQListControl(int rows) : m_rowsHint(rows)
{
    // Fonts and row height are set before any window exists, so a list made with this constructor
    // and created later already has them when Create needs them.
    init();
}

KQListControl::KQListControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             int rows, const wxString& name)
    : m_rowsHint(rows)
{
    init();
    Create(parent, id, pos, size, style, name);
}

KQListControl::~KQListControl()
{
    // The states hold references to this list, so the controller goes first. The selection holds
    // bare pointers into m_items and is emptied before the rows are destroyed.
    m_controller.reset();
    m_selection.clear();
    m_items.clear();
    if (m_ownsRenderer)
        delete m_renderer;
}

void KQListControl::init()
{
    const GUIServices& services = *GUIServices::getInstance();
    m_listFont = services.getStandardFont();
    m_listBoldFont = services.getStandardFontBold();
    recalcItemHeight();
}

// Takes the row height from the normal font: the height of "M" plus 4 pixels, so 13 gives 17. Hit
// tests and scrolling divide by this value, so it must stay above zero.
void KQListControl::recalcItemHeight()
{
    // A screen DC needs no window; init runs this from the constructors, before Create.
    wxScreenDC dc;
    dc.SetFont(m_listFont);
    m_itemHeight = dc.GetTextExtent("M").y + 4;
}

// Builds the window, then the parts that need its scroll panel: buffer, controller and event
// handlers. When the base window cannot be made, it returns false with none of them built.
bool KQListControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name)
{
    const long scroll = (style & KQLC_NO_HORIZONTAL_SCROLLBAR) ? ListScrollStyleNoHorizontal : ListScrollStyle;
    if (!KQColumnWindow::Create(parent, id, pos, size, style, scroll, name))
        return false;
    assignRenderer(new CellRenderer(this));
    m_defaultCellStyle = KQLC_CELL_TEXT;
    // A positive rows hint asks for enough height to show that many rows without a vertical bar;
    // zero or less leaves the minimum size alone.
    if (m_rowsHint > 0)
        SetMinSize(wxSize(size.x, getMinimumHeightForNoVerticalScrollbar(m_rowsHint)));
    KQScrollPanel* panel = getScrollablePanel();
    m_bufferedDC = std::make_unique<KQFastBufferedDC>(panel);
    m_controller = std::make_unique<GuiController>("KQListControl", panel);
    // The states are registered and the hover state entered before events are connected, so the
    // first event already finds a current state.
    registerListControlStates();
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectKeys |
                                  GuiController::ConnectFocus);
    panel->Bind(wxEVT_CHAR_HOOK, &KQListControl::onPanelCharHook, this);
    panel->Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQListControl::onPanelCaptureLost, this);
    // insertItem refuses rows while there are no columns, so this style gets its one column here
    // and callers can add rows at once.
    if (hasKQStyle(KQLC_SINGLE_COLUMN_NO_HEADER)) {
        addColumn(0, wxString());
        showColumnHeader(false);
    }
    if (hasKQStyle(KQLC_EXPAND_TABS))
        m_tabSize = 4;
    panel->Bind(wxEVT_PAINT, &KQListControl::onPaintScrollPanel, this);
    // The empty handler stops the toolkit from erasing the background. The paint handler fills it
    // in the buffer instead, which avoids flicker.
    panel->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    return true;
}

// Hover is the resting state; the two drag states are entered from it, and losing the mouse
// capture leads back to it.
void KQListControl::registerListControlStates()
{
    using namespace KQListControlStates;
    m_controller->registerState(HoverStateId, new HoverState(*m_controller, *this));
    m_controller->registerState(DragStateId, new DragState(*m_controller, *this));
    m_controller->registerState(DragSelectStateId, new DragSelectState(*m_controller, *this));
    m_controller->setCurrentState(HoverStateId, nullptr);
}

// Offers Ctrl+C to the controller as a key-down while it is still a char hook, which the toolkit
// sends ahead of normal key handling, so a menu accelerator does not take it first.
void KQListControl::onPanelCharHook(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_CONTROL && (code == 'C' || code == 'c')) {
        wxKeyEvent keyDown(event);
        keyDown.SetEventType(wxEVT_KEY_DOWN);
        // A handled copy is not skipped, so the toolkit sends no ordinary key-down after it and
        // the copy does not run twice. Other keys, and a copy the controller declines, go on as
        // usual.
        if (m_controller->OnEvent(keyDown))
            return;
    }
    event.Skip();
}

// Drops a drag when the system takes the mouse away, since the button release that would end it
// may not arrive. Already hovering, it leaves the state alone rather than entering it again.
void KQListControl::onPanelCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_controller->getCurrentState() != KQListControlStates::HoverStateId)
        m_controller->setCurrentState(KQListControlStates::HoverStateId, nullptr);
}

// Key and focus events are connected on the inner panel, and renderListItems checks that panel for
// the focus, so the focus has to land there and not on the outer window.
void KQListControl::SetFocus() { getScrollablePanel()->SetFocus(); }

wxWindow* KQListControl::getListWindow() const { return getScrollablePanel(); }

// Changes the caller's event: its id becomes the panel's, so handlers that match by id accept it.
// The event is processed before this returns.
void KQListControl::forwardEvent(wxEvent& event)
{
    KQScrollPanel* panel = getScrollablePanel();
    event.SetId(panel->GetId());
    panel->GetEventHandler()->ProcessEvent(event);
}

void KQListControl::addColumn(unsigned index, const wxString& text)
{
    KQColumnWindow::addColumn(index, text);
    // Layout, painting and hit tests index cells by column number without a check, so existing
    // rows must grow along with the columns.
    for (auto& item : m_items)
        item->cells.resize(getColumnCount());
    dirtyBounds();
}

wxSize KQListControl::getContentSize() const { return wxSize(getContentWidth(), getItemCount() * m_itemHeight); }

void KQListControl::doComputeBounds(wxDC& dc)
{
    // A list being filled is laid out again and again (a paint every few
    // rows); looking at every row each time made filling a long list
    // quadratic. The widest cell of each column is kept, so a layout after
    // rows were added or changed looks only at those rows. Whatever may
    // narrow a column (its widest cell deleted or shrunk, a column, image
    // list or font change) takes the general path over every row.
    const wxFont* dcFont = nullptr;
    // A pass over the changed rows may give up halfway with some widths already raised. That does
    // no harm, because the full pass starts again from zero.
    if (m_layOutAllRows || !layOutChangedRows(dc, dcFont))
        layOutAllRows(dc, dcFont);
    // Clearing the pending marks lets dirtyRow queue the same rows again after this layout.
    forgetChangedRows();
    m_layOutAllRows = false;
    for (unsigned c = 0; c < getColumnCount(); ++c)
        if (isColumnShown(c))
            raiseColumnBestWidth(c, m_widestCells[c]);
}

// Width of the column's images, or -1 without an image list, which layOutCell tells apart from a
// real width. Image 0 stands for all, as the images of one list share a size.
int KQListControl::columnImageWidth(unsigned column) const
{
    wxImageList* images = getColumnImageList(column);
    int width = 0;
    int height = 0;
    if (!images)
        return -1;
    images->GetSize(0, width, height);
    return width;
}

// Returns the width a cell needs and keeps it in laidOutWidth for later comparisons. With a 16
// pixel image, a check box and 50 pixels of text it is 16 + 13 + 16 + 50 + 10 = 105; with text
// alone it is 5 + 50 + 10 = 65. dcFont remembers the font last set on the DC across calls, so the
// font is switched only when a row needs the other one.
int KQListControl::layOutCell(KQListCell& cell, bool bold, int imageWidth, wxDC& dc, const wxFont*& dcFont) const
{
    // Measuring text is the costly part of a layout: each cell keeps its width.
    if (cell.measuredTextWidth < 0 || cell.measuredBold != bold) {
        const wxFont& font = bold ? m_listBoldFont : m_listFont;
        if (dcFont != &font) {
            dc.SetFont(font);
            dcFont = &font;
        }
        cell.measuredTextWidth = dc.GetTextExtent(cell.text).x;
        cell.measuredBold = bold;
    }
    int width = imageWidth >= 0 && cell.image != -1 ? imageWidth + 13 : 5;
    if (cell.check != KQColumnItemAttr::CheckStateNone)
        width += 16;
    width += cell.measuredTextWidth + 10;
    cell.laidOutWidth = width;
    return width;
}

// Measures the shown columns over all rows and rebuilds m_widestCells. Hidden columns keep 0,
// which is why other readers of these widths skip them.
void KQListControl::layOutAllRows(wxDC& dc, const wxFont*& dcFont)
{
    m_widestCells.assign(getColumnCount(), 0);
    for (unsigned c = 0; c < getColumnCount(); ++c) {
        if (!isColumnShown(c))
            continue;
        const int imageWidth = columnImageWidth(c);
        for (const auto& item : m_items) {
            const bool bold = item->attributes && item->attributes->isBold();
            m_widestCells[c] = std::max(m_widestCells[c], layOutCell(item->cells[c], bold, imageWidth, dc, dcFont));
        }
    }
}

// Updates the column widths from the queued rows alone. Returns false when that cannot give a
// right answer, and doComputeBounds then lays out all rows.
bool KQListControl::layOutChangedRows(wxDC& dc, const wxFont*& dcFont)
{
    // The widths were kept for another number of columns, or not yet at all, so there is nothing
    // to build on.
    if (m_widestCells.size() != getColumnCount())
        return false;
    for (unsigned c = 0; c < getColumnCount(); ++c) {
        if (!isColumnShown(c))
            continue;
        const int imageWidth = columnImageWidth(c);
        for (KQListItem_* item : m_changedRows) {
            KQListCell& cell = item->cells[c];
            const int before = cell.laidOutWidth;
            const bool bold = item->attributes && item->attributes->isBold();
            const int width = layOutCell(cell, bold, imageWidth, dc, dcFont);
            // The widest cell shrank, and the next widest may sit in a row not looked at here. If
            // the widest is 105 and its cell drops to 80, the column may need anything up to 105.
            // A narrower cell growing from 60 to 90 just leaves 105. If an earlier row in this
            // pass has raised the width to 120, the old 105 may shrink freely, as 120 still holds.
            if (before >= m_widestCells[c] && width < before)
                return false;
            m_widestCells[c] = std::max(m_widestCells[c], width);
        }
    }
    return true;
}

// Clears the mark on each row before emptying the list; a row left marked would be passed over by
// dirtyRow from then on.
void KQListControl::forgetChangedRows()
{
    for (KQListItem_* item : m_changedRows)
        item->layoutPending = false;
    m_changedRows.clear();
}

// Asks for a layout over all rows. The queue is dropped because the full pass covers those rows,
// and so that it holds no pointer to a row about to be deleted.
void KQListControl::dirtyBounds()
{
    m_layOutAllRows = true;
    forgetChangedRows();
    KQColumnWindow::dirtyBounds();
}

// Queues one row for the next layout. The pending mark keeps a row from being queued twice, and
// nothing is queued while a full layout is due anyway.
void KQListControl::dirtyRow(KQListItem_& item)
{
    if (!m_layOutAllRows && !item.layoutPending) {
        item.layoutPending = true;
        m_changedRows.push_back(&item);
    }
    KQColumnWindow::dirtyBounds();
}

// Tells whether deleting the row could narrow a shown column. Ties count too, so the answer may be
// true when another row is just as wide; that costs a full layout but gives no wrong width.
bool KQListControl::holdsWidestCell(const KQListItem_& item) const
{
    for (unsigned c = 0; c < m_widestCells.size() && c < item.cells.size(); ++c)
        if (isColumnShown(c) && item.cells[c].laidOutWidth >= m_widestCells[c])
            return true;
    return false;
}

// For font changes: the kept text widths belong to the old font, and without this reset layOutCell
// would go on using them.
void KQListControl::forgetMeasuredWidths()
{
    for (auto& item : m_items)
        for (KQListCell& cell : item->cells)
            cell.measuredTextWidth = -1;
    dirtyBounds();
}

// ---- items ------------------------------------------------------------------

void KQListControl::renumber(size_t from)
{
    for (size_t i = from; i < m_items.size(); ++i)
        m_items[i]->index = static_cast<int>(i);
}

// Tabs are expanded when text is stored, not when it is drawn, so measuring, getItemText, findItem
// and the clipboard all see the expanded text. A tab size below 1 stores the text as given.
wxString KQListControl::storedText(const wxString& text) const
{
    if (m_tabSize < 1)
        return text;
    wxString expanded;
    expandTabs(text, expanded, m_tabSize);
    return expanded;
}

KQListItem_* KQListControl::appendItem(const wxString& text, void* data, bool checkBox)
{
    return insertItem(nullptr, text, data, checkBox);
}

// Inserts before the given row, or at the end when it is null. The list owns the new row; the
// returned pointer stays valid while other rows come and go, as the vector holds pointers to rows.
// Returns null when there are no columns, since the text goes into cell 0.
KQListItem_* KQListControl::insertItem(KQListItem_* before, const wxString& text, void* data, bool checkBox)
{
    if (getColumnCount() == 0)
        return nullptr;
    auto item = std::make_unique<KQListItem_>();
    item->cells.resize(getColumnCount());
    item->cells[0].text = storedText(text);
    item->userData = data;
    item->owner = this;
    KQListItem_* made = item.get();
    const size_t at = before ? static_cast<size_t>(before->index) : m_items.size();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    // Must come before the check state is set, because that sends events whose handlers may use
    // the row's index. Inserting before row 2 of 5 renumbers rows 2 to 5.
    renumber(at);
    if (checkBox)
        setItemCheckState(made, 0, KQColumnItemAttr::CheckStateUnchecked);
    dirtyRow(*made);
    return made;
}

// Where getItemByIndex finds no row, the null it returns makes insertItem append.
KQListItem_* KQListControl::insertItemAtIndex(int index, const wxString& text, void* data, bool checkBox)
{
    return insertItem(getItemByIndex(index), text, data, checkBox);
}

// Takes the row out of everything that points at it, then erases and destroys it. The caller's
// pointer is dead afterwards; null is ignored.
void KQListControl::deleteItem(KQListItem_* item)
{
    if (!item)
        return;
    select(item, false);
    // The focus moves to the next row, or to the previous one at the end of the list. The
    // neighbour must be found while the row is still in its place.
    if (m_focusItem == item)
        m_focusItem = getNextItem(item) ? getNextItem(item) : getPreviousItem(item);
    if (m_pendingVisibleItem == item)
        m_pendingVisibleItem = nullptr;
    std::erase(m_selection, item); // also under KQLC_NO_SELECTION
    // The changed rows must not keep a deleted one; a column whose widest
    // cell goes may narrow.
    if (item->layoutPending || holdsWidestCell(*item))
        dirtyBounds();
    else
        KQColumnWindow::dirtyBounds();
    // The position is read before erase, which destroys the row. The rows that follow have moved
    // up by one, so numbering restarts at this position.
    const size_t at = static_cast<size_t>(item->index);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    renumber(at);
    Refresh(false);
}

void KQListControl::deleteSelectedItems()
{
    // Works on a copy, because deleteItem erases from m_selection and would upset a loop over it.
    const Items selected = m_selection;
    for (KQListItem_* item : selected)
        deleteItem(item);
}

void KQListControl::deleteAllItems()
{
    if (m_items.empty())
        return;
    clearSelection();
    m_selection.clear();
    dirtyBounds(); // before the rows go: it forgets the changed ones
    m_items.clear();
    m_focusItem = nullptr;
    m_pendingVisibleItem = nullptr;
    Refresh(false);
}

void KQListControl::enableItem(KQListItem_* item, bool enable)
{
    if (!item)
        return;
    item->flags = enable ? item->flags | KQListItem_::Enabled : item->flags & ~KQListItem_::Enabled;
    Refresh(false);
}

void KQListControl::setItemReadOnly(KQListItem_* item, bool readOnly)
{
    if (item)
        item->readOnly = readOnly;
}

// Replaces a cell's text and queues its row for layout; a null row or unknown column is ignored.
// Passing false for refresh leaves out the repaint request made here, useful when changing many
// cells in a row.
void KQListControl::setItemText(KQListItem_* item, int column, const wxString& text, bool refresh)
{
    KQListCell* cell = item ? item->cell(column) : nullptr;
    if (!cell)
        return;
    cell->text = storedText(text);
    // Without this the next layout would reuse the width of the old text.
    cell->measuredTextWidth = -1;
    dirtyRow(*item);
    if (refresh)
        Refresh(false);
}

wxString KQListControl::getItemText(const KQListItem_* item, int column) const
{
    const KQListCell* cell = item ? item->cell(column) : nullptr;
    return cell ? cell->text : wxString();
}

// Exact match, case included, from the top; null when no row matches. matchItem is the looser
// search.
KQListItem_* KQListControl::findItem(const wxString& text, int column) const
{
    for (const auto& item : m_items)
        if (const KQListCell* cell = item->cell(column); cell && cell->text == text)
            return item.get();
    return nullptr;
}

// Finds the first row whose text begins with the prefix, ignoring case: "ab" finds "Abacus". The
// search includes the start row and stops at the end of the list without wrapping round.
KQListItem_* KQListControl::matchItem(const wxString& prefix, KQListItem_* start, int column) const
{
    const wxString lowered = prefix.Lower();
    for (int i = start ? start->index : 0; i < getItemCount(); ++i)
        if (const KQListCell* cell = m_items[i]->cell(column); cell && cell->text.Lower().StartsWith(lowered))
            return m_items[i].get();
    return nullptr;
}

void KQListControl::setItemImage(KQListItem_* item, int column, int image)
{
    KQListCell* cell = item ? item->cell(column) : nullptr;
    if (!cell || cell->image == image)
        return;
    cell->image = image;
    // The default style is a marker, not a set of bits, so it is replaced by 0 before the image
    // bit is added.
    cell->style = (cell->style == KQLC_CELL_DEFAULT ? 0 : cell->style) | KQLC_CELL_IMAGE;
    dirtyRow(*item);
}

int KQListControl::getItemImage(const KQListItem_* item, int column) const
{
    const KQListCell* cell = item ? item->cell(column) : nullptr;
    return cell ? cell->image : -1;
}

// Sends the changing event, sets the state and style, then sends the changed event. The changing
// event goes out before the column is checked, so for an unknown column it is sent alone.
void KQListControl::setItemCheckState(KQListItem_* item, int column, CheckState state)
{
    if (!item)
        return;
    KQListEvent changing = makeEvent(wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGING, item);
    changing.setColumn(column);
    changing.SetInt(state == KQColumnItemAttr::CheckStateChecked ? 1 : 0);
    send(changing);
    // Looked up after the event, since a handler that adds a column resizes the cells and would
    // leave an earlier pointer dangling.
    KQListCell* cell = item->cell(column);
    if (!cell)
        return;
    if ((cell->check == KQColumnItemAttr::CheckStateNone) != (state == KQColumnItemAttr::CheckStateNone))
        dirtyRow(*item); // a box takes room
    cell->check = state;
    const long base = cell->style == KQLC_CELL_DEFAULT ? 0 : cell->style;
    if (state == KQColumnItemAttr::CheckStateNone)
        cell->style = base & ~static_cast<long>(KQLC_CELL_CHECKBOX);
    else
        cell->style = base | KQLC_CELL_CHECKBOX;
    // With the check box bit gone and no other bit left, the cell goes back to the default marker,
    // so that it adds nothing to the style in renderListItems.
    if (cell->style == 0)
        cell->style = KQLC_CELL_DEFAULT;
    Refresh(false);
    KQListEvent changed = makeEvent(wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED, item);
    changed.setColumn(column);
    changed.SetInt(changing.GetInt());
    send(changed);
}

KQListControl::CheckState KQListControl::getItemCheckState(const KQListItem_* item, int column) const
{
    const KQListCell* cell = item ? item->cell(column) : nullptr;
    return cell ? cell->check : KQColumnItemAttr::CheckStateNone;
}

void KQListControl::setItemChecked(KQListItem_* item, int column, bool checked)
{
    setItemCheckState(item, column, checked ? KQColumnItemAttr::CheckStateChecked : KQColumnItemAttr::CheckStateUnchecked);
}

bool KQListControl::isItemChecked(const KQListItem_* item, int column) const
{
    return getItemCheckState(item, column) == KQColumnItemAttr::CheckStateChecked;
}

int KQListControl::getCheckedItemCount(int column) const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [column, this](const auto& item) { return isItemChecked(item.get(), column); }));
}

void KQListControl::setItemAttributes(KQListItem_* item, KQColumnItemAttr* attributes)
{
    if (!item)
        return;
    item->attributes = attributes;
    dirtyRow(*item); // a bold row is wider
    Refresh(false);
}

// Clears the attributes of the rows; those held by single cells, which getCellAttributes returns,
// stay.
void KQListControl::clearAllAttributes()
{
    for (auto& item : m_items)
        item->attributes = nullptr;
    dirtyBounds(); // bold rows become narrower
}

KQColumnItemAttr* KQListControl::getCellAttributes(const KQListItem_* item, int column) const
{
    const KQListCell* cell = item ? item->cell(column) : nullptr;
    return cell ? cell->attributes : nullptr;
}

// Asks for no repaint, so the new alignment shows when the list is next painted.
void KQListControl::setItemRightAligned(KQListItem_* item, int column, bool right)
{
    if (KQListCell* cell = item ? item->cell(column) : nullptr)
        cell->rightAligned = right;
}

bool KQListControl::isItemRightAligned(const KQListItem_* item, int column) const
{
    const KQListCell* cell = item ? item->cell(column) : nullptr;
    return cell && cell->rightAligned;
}

void KQListControl::setItemTextTruncated(KQListItem_* item, int column, bool truncated)
{
    if (KQListCell* cell = item ? item->cell(column) : nullptr)
        cell->textTruncated = truncated;
}

bool KQListControl::isItemTextTruncated(const KQListItem_* item, int column) const
{
    const KQListCell* cell = item ? item->cell(column) : nullptr;
    return cell && cell->textTruncated;
}

void KQListControl::setRowStyle(KQListItem_* item, long style)
{
    if (item)
        item->rowStyle = style;
}

long KQListControl::getRowStyle(int index) const
{
    const KQListItem_* item = getItemByIndex(index);
    return item ? item->rowStyle : KQLC_CELL_DEFAULT;
}

// Replaces the whole style word, including the image and check box bits that setItemImage and
// setItemCheckState put there.
void KQListControl::setCellStyle(KQListItem_* item, int column, long style)
{
    if (KQListCell* cell = item ? item->cell(column) : nullptr)
        cell->style = style;
}

long KQListControl::getCellStyle(int index, int column) const
{
    const KQListItem_* item = getItemByIndex(index);
    const KQListCell* cell = item ? item->cell(column) : nullptr;
    return cell ? cell->style : KQLC_CELL_DEFAULT;
}

void KQListControl::setItemUserData(KQListItem_* item, void* data)
{
    if (item)
        item->userData = data;
}

KQListItem_* KQListControl::findItemByUserData(void* data) const
{
    for (const auto& item : m_items)
        if (item->userData == data)
            return item.get();
    return nullptr;
}

// The row takes ownership: an object assigned earlier is deleted, and this one is deleted with the
// row. The plain pointer of setItemUserData is merely stored.
void KQListControl::assignItemUserData(KQListItem_* item, KQListItemUserData* data)
{
    if (item)
        item->assignedUserData.reset(data);
}

KQListItemUserData* KQListControl::getAssignedItemUserData(const KQListItem_* item) const
{
    return item ? item->assignedUserData.get() : nullptr;
}

void KQListControl::highlightCell(KQListItem_* item, int column, bool highlight)
{
    if (KQListCell* cell = item ? item->cell(column) : nullptr)
        cell->highlighted = highlight;
}

bool KQListControl::cellIsHighlighted(const KQListItem_* item, int column) const
{
    const KQListCell* cell = item ? item->cell(column) : nullptr;
    return cell && cell->highlighted;
}

void KQListControl::setListFont(const wxFont& font)
{
    m_listFont = font;
    recalcItemHeight();
    // Scrolling to a row counts one bar step per row, so the step has to follow the new row
    // height.
    if (KQScrollBar* bar = getVerticalScrollBar())
        bar->setScrollStepClamp(m_itemHeight);
    forgetMeasuredWidths();
}

// The row height stays as it is, because it comes from the normal font alone.
void KQListControl::setListBoldFont(const wxFont& font)
{
    m_listBoldFont = font;
    forgetMeasuredWidths();
}

// Uses a renderer that stays the caller's. An owned one is deleted first, unless it is the very
// same object; in that case ownership passes back to the caller.
void KQListControl::setRenderer(CellRenderer* renderer)
{
    if (m_ownsRenderer && m_renderer != renderer)
        delete m_renderer;
    m_renderer = renderer;
    m_ownsRenderer = false;
}

void KQListControl::assignRenderer(CellRenderer* renderer)
{
    setRenderer(renderer);
    // Set after setRenderer, which clears the flag.
    m_ownsRenderer = true;
}

// ---- geometry and scrolling -------------------------------------------------

KQListItem_* KQListControl::itemHitTest(const wxPoint& point, int* column) const
{
    // Integer division rounds towards zero, so with rows 20 high y = -5 would otherwise hit row 0.
    if (point.y < 0)
        return nullptr;
    KQListItem_* item = getItemByIndex(point.y / m_itemHeight);
    if (item && column)
        *column = columnHitTest(point, nullptr);
    return item;
}

// Gives logical coordinates. A negative column means the whole row, stretched to the panel's width
// when the columns are narrower; a null row gives an empty rectangle.
wxRect KQListControl::getItemBoundingBox(const KQListItem_* item, int column) const
{
    if (!item)
        return wxRect();
    const int y = item->index * m_itemHeight;
    if (column < 0)
        return wxRect(0, y, std::max(getContentWidth(), getScrollablePanel()->GetClientSize().x), m_itemHeight);
    return wxRect(getColumnX(static_cast<unsigned>(column)), y, getColumnWidth(static_cast<unsigned>(column)),
                  m_itemHeight);
}

int KQListControl::hitTestCheckBox(const KQListItem_* item, const wxPoint& point) const
{
    if (!item || m_items.empty())
        return -1;
    for (unsigned c = 0; c < getColumnCount(); ++c) {
        const KQListCell& cell = item->cells[c];
        if (isColumnShown(c) && cell.check != KQColumnItemAttr::CheckStateNone && !cell.checkBoxRect.IsEmpty() &&
            cell.checkBoxRect.Contains(point))
            return static_cast<int>(c);
    }
    return -1;
}

KQListItem_* KQListControl::onRequestItemHitTest(const wxPoint& screenPoint, int* column) const
{
    const KQScrollPanel* panel = getScrollablePanel();
    return itemHitTest(panel->clientToLogical(panel->ScreenToClient(screenPoint)), column);
}

// Goes by way of screen coordinates so that both requests share one path to itemHitTest; the
// conversion there takes the point back to the panel.
KQListItem_* KQListControl::requestItemHitTest(const wxPoint& clientPoint, int* column) const
{
    return onRequestItemHitTest(getScrollablePanel()->ClientToScreen(clientPoint), column);
}

void KQListControl::onRequestHighlightItemsInScreenRect(int column, wxRect screenRect, bool select)
{
    const KQScrollPanel* panel = getScrollablePanel();
    screenRect.SetPosition(panel->clientToLogical(panel->ScreenToClient(screenRect.GetPosition())));
    highlightItemsInRect(column, screenRect, select);
}

void KQListControl::requestHighlightItemsInScreenRect(int column, wxRect clientRect, bool select)
{
    clientRect.SetPosition(getScrollablePanel()->ClientToScreen(clientRect.GetPosition()));
    onRequestHighlightItemsInScreenRect(column, clientRect, select);
}

// A row cut off at the top counts as the first: with rows 20 high and a scroll of 50 it is row 2,
// whose top 10 pixels are hidden. Gives -1 for an empty list.
int KQListControl::getIndexOfFirstItemVisibleInViewport() const
{
    const int count = getItemCount();
    if (count == 0)
        return -1;
    if (count == 1)
        return 0;
    return std::clamp(getScrollablePanel()->getScrollY() / m_itemHeight, 0, count - 1);
}

// Gives the row before the one at the bottom edge, which is the last one shown whole: 50 rows of
// 20 pixels in a height of 100 give 5 - 1 = 4. The clamp comes before the subtraction, so the
// result reaches count - 2 at most; getPageDownItem and renderListItems add the final row back.
int KQListControl::getIndexOfLastItemVisibleInViewport() const
{
    const int count = getItemCount();
    if (count == 0)
        return -1;
    const KQScrollPanel* panel = getScrollablePanel();
    return std::clamp((panel->getScrollY() + panel->GetClientSize().y) / m_itemHeight, 0, count - 1) - 1;
}

bool KQListControl::isItemVisibleInViewport(const KQListItem_* item) const
{
    return item && getIndexOfFirstItemVisibleInViewport() <= item->index &&
           item->index <= getIndexOfLastItemVisibleInViewport();
}

// The first press goes to the top visible row, the next one a page further. With rows 20 to 29 in
// view, row 25 leads to 20, and 20 leads to 10. Stops at row 0.
KQListItem_* KQListControl::getPageUpItem(const KQListItem_* item) const
{
    const int first = getIndexOfFirstItemVisibleInViewport();
    const int page = getIndexOfLastItemVisibleInViewport() - first + 1;
    if (item && item->index == first)
        return getItemByIndex(std::max(first - page, 0));
    return getItemByIndex(first);
}

// Mirrors getPageUpItem: with rows 20 to 29 in view, row 25 leads to 29, and 29 leads to 39. Stops
// at the last row.
KQListItem_* KQListControl::getPageDownItem(const KQListItem_* item) const
{
    const int first = getIndexOfFirstItemVisibleInViewport();
    int last = getIndexOfLastItemVisibleInViewport();
    const int page = last - first + 1;
    // The last visible index stops at count - 2, so near the end it is moved on by one; otherwise
    // the final row could not be the target.
    if (last == getItemCount() - 2)
        ++last;
    if (item && item->index == last)
        return getItemByIndex(std::min(last + page, getItemCount() - 1));
    return getItemByIndex(last);
}

// Only notes the row; renderListItems scrolls during the next paint, when bounds that take in
// newly added rows have been computed. A later call replaces the noted row, and null cancels it.
void KQListControl::ensureVisible(KQListItem_* item)
{
    if (item == m_pendingVisibleItem)
        return;
    m_pendingVisibleItem = item;
    Refresh(false);
}

// Moves one bar step per row, towards higher rows when positive. Without a vertical bar nothing
// moves.
void KQListControl::stepVertical(int steps)
{
    KQScrollBar* bar = getVerticalScrollBar();
    if (!bar)
        return;
    for (int i = 0; i < std::abs(steps); ++i)
        steps > 0 ? bar->scrollIncrease() : bar->scrollDecrease();
}

// Scrolls just far enough: with rows 20 to 29 in view, row 50 takes 21 steps forward and row 5
// takes 15 back. A row already in view takes none. The row must not be null.
void KQListControl::doEnsureVisible(KQListItem_* item)
{
    const int first = getIndexOfFirstItemVisibleInViewport();
    const int last = getIndexOfLastItemVisibleInViewport();
    if (item->index > last)
        stepVertical(item->index - last);
    else if (item->index < first)
        stepVertical(item->index - first);
    Refresh();
}

void KQListControl::ensureWholeSelectionVisible()
{
    // An empty selection also returns here, so ordered.front() below has a row to give.
    if (std::all_of(m_selection.begin(), m_selection.end(), [this](auto* item) { return isItemVisibleInViewport(item); }))
        return;
    Items ordered;
    getSelectionInViewOrder(ordered);
    // Brings the topmost selected row to the top of the view; a selection taller than the view
    // still runs past the bottom.
    stepVertical(ordered.front()->index - getIndexOfFirstItemVisibleInViewport());
}

void KQListControl::scrollUp(int rows) { stepVertical(rows); }
void KQListControl::scrollDown(int rows) { stepVertical(-rows); }

namespace {
/// Left and top edges inside, right and bottom edges outside.
bool holds(const wxRect& r, const wxPoint& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}
std::array<wxPoint, 4> testPoints(const wxRect& r)
{
    return {wxPoint(r.x, r.y), wxPoint(r.x, r.y + r.height), wxPoint(r.x + r.width - 1, r.y + r.height - 1),
            wxPoint(r.x + r.width, r.y)};
}
} // namespace

// Sets or clears the highlight of `column` in all rows, by whether the row's cell in the selection
// column touches the rectangle. Both rectangles are in logical coordinates.
void KQListControl::highlightItemsInRect(int column, const wxRect& rect, bool select)
{
    for (auto& item : m_items) {
        const wxRect cell = getItemBoundingBox(item.get(), getSelectionColumn());
        // Catches a rectangle that passes through a cell with no corner of either inside the
        // other. With rows 20 high and cells 100 wide, a rectangle from x 10 to 50 and y 5 to 95
        // has its corners in rows 0 and 4; rows 1 to 3 are found by this test alone.
        bool touched = rect.x > cell.x && rect.x + rect.width < cell.x + cell.width && cell.y > rect.y &&
                       cell.y < rect.y + rect.height;
        for (const wxPoint& p : testPoints(rect))
            touched = touched || holds(cell, p);
        for (const wxPoint& p : testPoints(cell))
            touched = touched || holds(rect, p);
        highlightCell(item.get(), column, touched);
        // Adds to the selection; rows that are not touched are not deselected here. The parameter
        // hides the method of the same name, hence `this->`.
        if (touched && select)
            this->select(item.get(), true);
    }
    Update();
    Refresh(false);
}

void KQListControl::clearHighlightedItems(int column)
{
    for (auto& item : m_items)
        highlightCell(item.get(), column, false);
}

// ---- sorting and the clipboard ------------------------------------------------

void KQListControl::sort(KQListItemCompareStrategy& strategy)
{
    sortRange(strategy, getFirstItem(), nullptr);
}

// Sorts from `from` up to but not including `to`, or to the end when `to` is null; the two may
// come in either order. Rows that compare equal may change places. Row pointers stay valid because
// only their places change, and column widths do not depend on order, so no layout is asked for.
void KQListControl::sortRange(KQListItemCompareStrategy& strategy, KQListItem_* from, KQListItem_* to)
{
    if (!from)
        return;
    strategy.setListControl(this);
    int begin = from->index;
    int end = to ? to->index : getItemCount();
    if (end < begin)
        std::swap(begin, end);
    std::sort(m_items.begin() + begin, m_items.begin() + end,
              [&strategy](const auto& a, const auto& b) { return strategy.compare(a.get(), b.get()); });
    renumber();
    Refresh(false);
}

// Joins the rows from `from` to `to`, both included. Column -1 takes the shown columns with a tab
// after each cell, so a row of "a" and "b" gives "a", tab, "b", tab, newline. If `from` lies after
// `to` the text is empty.
wxString KQListControl::textOfRows(int column, const KQListItem_* from, const KQListItem_* to) const
{
    wxString text;
    if (!from || !to)
        return text;
    for (int i = from->index; i <= to->index; ++i) {
        const KQListItem_& item = *m_items[i];
        if (column == -1) {
            for (unsigned c = 0; c < getColumnCount(); ++c)
                if (isColumnShown(c))
                    text << item.cells[c].text << "\t";
        } else {
            text << getItemText(&item, column);
        }
        text << "\n";
    }
    return text;
}

void KQListControl::copyTextToClipboard(int column, KQListItem_* from, KQListItem_* to)
{
    const wxString text = textOfRows(column, from, to);
    // With nothing to copy, the clipboard keeps what it holds.
    if (text.empty())
        return;
    wxClipboardLocker open;
    if (!open)
        return;
    // The clipboard takes ownership of the data object. Translate turns the newlines into the
    // platform's line ending, and the locker closes the clipboard on return.
    wxTheClipboard->SetData(new wxTextDataObject(wxTextFile::Translate(text)));
}

// ---- in-place widgets ---------------------------------------------------------

void KQListControl::popupWidget(wxWindow* window, KQListItem_* item, int column)
{
    if (!window || !item)
        return;
    if (m_popupPanel)
        m_popupPanel->dismiss(true);
    window->Hide();
    ensureVisible(item);
    Update(); // the pending scroll happens now
    KQScrollPanel* panel = getScrollablePanel();
    // Taken after the scroll, since the conversion to client coordinates depends on the scroll
    // position.
    wxRect cell = getItemBoundingBox(item, column);
    cell.SetPosition(panel->logicalToClient(cell.GetPosition()));
    // Keeps the popup inside the panel: in a panel 200 wide, a cell reaching to 250 is cut at 199.
    cell.SetRight(std::min(cell.GetRight(), panel->GetClientSize().x - 1));
    cell.Inflate(0, 1);
    m_popupPanel = new KQPopupPanel(panel, cell.GetPosition(), cell.GetSize());
    m_popupPanel->Bind(wxUTILS_EVT_KQPOPUP_PANEL_DISMISSED, &KQListControl::onPopupPanelDismissed, this,
                       m_popupPanel->GetId());
    window->Reparent(m_popupPanel);
    PanelBuilder builder(m_popupPanel, 0);
    builder.beginVSizer(1, wxEXPAND);
    builder.addWindow(window, 1, wxEXPAND);
    builder.endSizer();
    window->Show();
    m_popupPanel->popup();
}

// Edits a cell in place and returns the text field, already showing, or null without a row. The
// field starts out as a child of the scroll panel because the popup does not exist yet;
// popupWidget moves it over.
KQSimpleTextCtrl* KQListControl::popupTextBox(KQListItem_* item, int column, long style, const wxValidator& validator)
{
    if (!item)
        return nullptr;
    auto* field = new KQSimpleTextCtrl(getScrollablePanel(), wxID_ANY, getItemText(item, column), wxDefaultPosition,
                                       wxDefaultSize, static_cast<unsigned long>(style), validator, "KQSimpleTextCtrl");
    field->selectAll();
    popupWidget(field, item, column);
    return field;
}

// True when no popup is left to deal with. With validation the answer is that of dismissIfValid;
// without it the popup is dismissed regardless.
bool KQListControl::dismissPopupWidget(bool validate)
{
    if (!m_popupPanel)
        return true;
    if (validate)
        return m_popupPanel->dismissIfValid();
    m_popupPanel->dismiss(false);
    return true;
}

// Forgets the popup however it was closed, so that popupWidget and dismissPopupWidget do not use a
// dismissed panel. Skipping the event lets other handlers see it too.
void KQListControl::onPopupPanelDismissed(wxNotifyEvent& event)
{
    event.Skip();
    if (!m_popupPanel)
        return;
    m_popupPanel->Unbind(wxUTILS_EVT_KQPOPUP_PANEL_DISMISSED, &KQListControl::onPopupPanelDismissed, this,
                         m_popupPanel->GetId());
    m_popupPanel = nullptr;
}

// ---- painting ---------------------------------------------------------------

void KQListControl::onPaintScrollPanel(wxPaintEvent&)
{
    KQScrollWindowRedrawDisabler noRedraw(*this);
    KQFastBufferedDC& dc = *m_bufferedDC;
    dc.start();
    // Layout waits until here, so many edits between two paints cost one layout. It must come
    // before drawing, which uses the column positions and widths.
    if (boundsDirty())
        computeBounds(dc);
    KQScrollPanel* panel = getScrollablePanel();
    if (panel->hasKQStyle(ParentBackground) && GetParent())
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    else
        dc.SetBackground(GUIServices::getInstance()->getControlBackgroundBrush());
    dc.Clear();
    // From here on drawing uses logical coordinates: row k starts at k * m_itemHeight wherever the
    // list is scrolled.
    panel->PrepareDC(dc);
    renderListItems(dc);
    dc.blit();
}

// Draws column by column, limited to the rows in view, so the cost of the cells does not grow with
// the length of the list.
void KQListControl::renderListItems(wxDC& dc)
{
    if (m_items.empty() || !m_renderer)
        return;
    KQScrollPanel* panel = getScrollablePanel();
    const bool focused = wxWindow::FindFocus() == panel || hasKQStyle(KQLC_ALWAYS_FOCUSED);
    const int first = getIndexOfFirstItemVisibleInViewport();
    // One row more than the last whole one, to draw a row cut off at the bottom, limited to the
    // final row of the list.
    const int last = std::min(getIndexOfLastItemVisibleInViewport() + 1, getItemCount() - 1);
    // Adds one level of style to the total. The default marker adds nothing; other words are
    // combined bit by bit, so a row or cell can add to the list's and column's style but not take
    // bits away.
    auto combined = [](long total, long word) { return word == KQLC_CELL_DEFAULT ? total : total | word; };
    m_renderer->setDC(&dc);
    for (unsigned c = 0; c < getColumnCount(); ++c) {
        if (!isColumnShown(c))
            continue;
        // A column of fixed width may be narrower than its text, so drawing is clipped to it. The
        // clip starts at the scroll position because the coordinates are logical.
        if (!getColumnAutosize(c))
            dc.SetClippingRegion(wxRect(getColumnX(c), panel->getScrollY(), getColumnWidth(c) + 1,
                                        panel->GetClientSize().y));
        for (int row = std::max(first, 0); row <= last; ++row) {
            KQListItem_* item = m_items[row].get();
            long style = combined(combined(combined(m_defaultCellStyle, getColumnStyle(c)), item->rowStyle),
                                  item->cells[c].style);
            if (m_renderer->beginCell(item, static_cast<int>(c), focused))
                m_renderer->drawCell(dc, style);
        }
        if (c > 0)
            m_renderer->drawColumnLine(getColumnX(c));
        dc.DestroyClippingRegion();
    }
    if (hasKQStyle(KQLC_HORIZONTAL_LINES))
        for (int k = 0; k <= getItemCount(); ++k)
            m_renderer->drawRowLine(k * m_itemHeight);
    if (KQListItem_* pending = m_pendingVisibleItem) {
        // Cleared before scrolling, so the repaint that doEnsureVisible asks for does not scroll
        // again and the same row can be requested anew. This frame was drawn at the old position;
        // that repaint shows the new one.
        m_pendingVisibleItem = nullptr;
        doEnsureVisible(pending);
    }
}

} // namespace wxUtils
