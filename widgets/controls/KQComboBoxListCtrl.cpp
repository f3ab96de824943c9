/*
 * Drives the drop-down list of a combo box: a popup that draws its own rows and scroll bar. Create
 * ties it to the combo and sets up the controller's states; expand then works out rows, size and
 * place, and popUp shows the window and gets it the mouse capture. The states turn mouse, key and
 * timer input into calls of the hit tests and of the scroll and highlight methods, which change
 * the first visible row or the highlight and ask for a repaint. Entries are read from the combo on
 * each use, so there is no copy to keep in step.
 */
#include "widgets/controls/KQComboBoxListCtrl.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQComboBoxListStates.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/statemachine/GuiController.h"

#include <wx/dcbuffer.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/imaglist.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace wxUtils {

namespace {
// The highlight in onPaint starts at x = 1 with a width of size.x - 19, so it ends right before
// the bar: a change here needs one there too.
constexpr int ComboScrollbarWidth = 18;
// The thumb arithmetic depends on this height as well: the 30 and 15 in getScrollbarThumbRect are
// two arrows less 2 pixels and one arrow less 1, and ThumbDragState compares with a plain 16.
constexpr int ComboArrowHeight = 16;
/// The rows an empty list opens with.
constexpr int ComboEmptyListRows = 4;
/// The 20 pixel rows next to the list where dragging scrolls slowly.
constexpr int ComboSlowZone = 20;

/// Inside when left <= x < left + width - 1 and top <= y < top + height - 1:
/// the last column and row of a rectangle do not count.
bool insideButLastRowAndColumn(const wxRect& rect, const wxPoint& point)
{
    // A rectangle 16 pixels high at y = 0 takes y from 0 to 14. One with a height of 1 or less
    // takes no point at all, which the track zones rely on when the thumb touches an arrow.
    return point.x >= rect.x && point.x < rect.x + rect.width - 1 && point.y >= rect.y &&
           point.y < rect.y + rect.height - 1;
}
} // namespace

KQComboBoxListCtrl::KQComboBoxListCtrl() = default;

// Ends everything that could still call into the list: the retry timer, the mouse capture and the
// states, which hold a reference to this object. The controller is dropped by hand so that it goes
// before the other members and the window.
KQComboBoxListCtrl::~KQComboBoxListCtrl()
{
    m_pointerRetry.Stop();
    if (HasCapture())
        ReleaseMouse();
    m_controller.reset();
}

// The order matters: the window must exist before its font is set, and both combo and font must be
// in place before the line is measured. Without a combo it returns before a window is made.
bool KQComboBoxListCtrl::Create(KQComboBox* combo, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                const wxString& name)
{
    if (!combo || !wxPopupTransientWindow::Create(combo, style))
        return false;
    m_combo = combo;
    SetId(id);
    SetName(name);
    SetFont(GUIServices::getInstance()->getStandardFont());
    if (pos != wxDefaultPosition || size != wxDefaultSize)
        SetSize(wxRect(pos, size));
    recalculateLineHeight();

    // The states are registered before hover is made current, and events are connected last, so
    // the first event already finds a current state.
    m_controller = std::make_unique<GuiController>("KQComboBoxListCtrl", this);
    GuiController& c = *m_controller;
    c.registerState(KQComboBoxState::HoverId, new HoverState(c, *this));
    c.registerState(KQComboBoxState::ThumbDragId, new ThumbDragState(c, *this));
    c.registerState(KQComboBoxState::MouseDragUpId, new MouseDragUpState(c, *this));
    c.registerState(KQComboBoxState::MouseDragDownId, new MouseDragDownState(c, *this));
    c.registerState(KQComboBoxState::ScrollUpId, new ScrollUpState(c, *this));
    c.registerState(KQComboBoxState::ScrollDownId, new ScrollDownState(c, *this));
    c.registerState(KQComboBoxState::ScrollPageUpId, new ScrollPageUpState(c, *this));
    c.registerState(KQComboBoxState::ScrollPageDownId, new ScrollPageDownState(c, *this));
    c.setCurrentState(KQComboBoxState::HoverId, nullptr);
    c.connectToEvents(GuiController::ConnectMouse | GuiController::ConnectKeys);

    m_pointerRetry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { takePointer(); });
    // onPaint fills the whole client area from a buffer, so erasing the background first would
    // just add flicker; the empty erase handler suppresses it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQComboBoxListCtrl::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    return true;
}

int KQComboBoxListCtrl::entryCount() const { return m_combo ? m_combo->getCount() : 0; }

// Nothing here follows later changes of the image list or the font: whoever changes them has to
// call this again. An image 16 pixels high gives rows of 20, and the font's height is then not
// looked at.
void KQComboBoxListCtrl::recalculateLineHeight()
{
    int width = 0;
    int height = 0;
    wxImageList* images = m_combo ? m_combo->getImageList() : nullptr;
    if (images && images->GetSize(0, width, height))
        m_lineHeight = height + 4;
    else
        m_lineHeight = GetCharHeight();
}

// ---- opening and closing ---------------------------------------------------------

void KQComboBoxListCtrl::expand(int x, int y)
{
    // The row counts below are divisions by the line height, so an unmeasured list is left as it
    // was.
    if (!m_combo || m_lineHeight == 0)
        return;
    const GUIServices& gui = *GUIServices::getInstance();
    KQComboBoxTextCtrl* field = m_combo->getTextControl();
    field->SetBackgroundColour(gui.getControlBackgroundColour());
    field->SetForegroundColour(gui.getControlTextColour());

    const int count = entryCount();
    int rows = std::min(count, m_dropDownRows);
    if (rows == 0)
        rows = ComboEmptyListRows;

    // Below when the rows fit there; else the roomier side, with what fits.
    const int screenHeight = wxScreenDC().GetSize().y;
    const int comboHeight = m_combo->GetSize().y;
    // y is the combo's lower edge, so the room above is y less the combo's height. On a screen
    // 1080 high with y = 1000, a combo of 24 and rows of 20, 4 rows fit below and 48 above: a list
    // of 12 opens above at full length. If 12 fitted on neither side, the larger count would be
    // used, and a tie opens below.
    const int below = (screenHeight - y) / m_lineHeight;
    const int above = (y - comboHeight) / m_lineHeight;
    bool opensAbove = false;
    m_visibleRows = rows;
    if (below < rows) {
        if (above < rows) {
            opensAbove = above > below;
            m_visibleRows = std::max(above, below);
        } else {
            opensAbove = true;
        }
    }
    // The extra 4 pixels leave 2 above the first row, which onPaint and calcHighlightIndex count
    // on, and 2 below the last.
    const int height = m_lineHeight * m_visibleRows + 4;

    wxScreenDC dc;
    dc.SetFont(gui.getStandardFont());
    int widestText = 0;
    int widestImage = 0;
    wxImageList* images = m_combo->getImageList();
    for (const auto& entry : m_combo->getStrings()) {
        widestText = std::max(widestText, dc.GetTextExtent(entry->text).GetWidth());
        int width = 0;
        int imageHeight = 0;
        if (images && entry->image >= 0 && images->GetSize(entry->image, width, imageHeight))
            widestImage = std::max(widestImage, width);
    }
    int contentWidth = widestText + 4;
    if (widestImage > 0)
        contentWidth += widestImage + 2;
    // isScrollbarVisible compares the entry count with m_visibleRows, so this must come after the
    // placement has set it.
    if (isScrollbarVisible())
        contentWidth += 22;
    const int width = std::max(m_combo->GetSize().x, contentWidth);

    // Shifts the list left when its content would cross the right edge of the display holding the
    // point. On a display from 0 to 1920, x = 1800 with 200 pixels of content becomes 1720. If no
    // display holds the point, x stays.
    if (const int display = wxDisplay::GetFromPoint(wxPoint(x, y)); display != wxNOT_FOUND) {
        const wxRect geometry = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
        const int rightEdge = geometry.x + geometry.width;
        if (rightEdge < x + contentWidth)
            x = rightEdge - contentWidth;
    }
    // In the example above, 12 rows are 244 pixels high and y becomes 1000 + 2 - 24 - 244 = 734.
    // The list ends at 978, overlapping the combo's top edge at 976 by 2 pixels.
    if (opensAbove)
        y = y + 2 - comboHeight - height;

    // A popup window is placed in screen coordinates.
    SetSize(x, y, width, height);
    // Scrolling restarts at 0 and moves just as far as the selection needs, which takes the new
    // m_visibleRows. An index of -1 leaves the list at the top.
    m_firstVisible = 0;
    m_highlight = m_combo->getSelectionIndex();
    ensureItemVisible(m_highlight);
}

void KQComboBoxListCtrl::popUp(wxWindow* focus)
{
    Popup(focus);
    // GTK's transient window makes itself the toolkit's grab widget, which
    // would send the keys of the focused field to the popup, where they are
    // lost. The popup's own mouse capture takes the pointer instead (every
    // pointer event comes here; a press outside dismisses the popup through
    // the transient window's handler) and the field hands its keys over.
    if (GtkWidget* widget = GetHandle())
        gtk_grab_remove(widget);
    // After the input already queued, which would otherwise reach the popup
    // with another window's coordinates.
    CallAfter(&KQComboBoxListCtrl::takePointer);
}

// Runs from popUp's deferred call and from the retry timer, so it checks again whether the list is
// shown: it may have been closed in the meantime.
void KQComboBoxListCtrl::takePointer()
{
    // While a button is held the window it was pressed on keeps the pointer
    // (the system's implicit grab): take it once the button is up.
    if (wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY)) {
        // Each failed try arms the one-shot timer again, which polls about every 20 ms until the
        // buttons are up and stops by itself once the list is hidden.
        if (IsShown() && !m_pointerRetry.IsRunning())
            m_pointerRetry.StartOnce(20);
        return;
    }
    if (IsShown() && !HasCapture())
        takeMouseCapture(this);
}

bool KQComboBoxListCtrl::ProcessLeftDown(wxMouseEvent&)
{
    if (!m_combo)
        return false;
    // The window under the pointer, by screen rectangles: the toolkit's
    // search takes a popup's screen position for a child position.
    const wxPoint pointer = wxGetMousePosition();
    const auto under = [&](const wxWindow* window) {
        return window && window->IsShownOnScreen() && window->GetScreenRect().Contains(pointer);
    };
    // The list's own rectangle is tested first because a list opened above overlaps the combo by 2
    // pixels, and a press there belongs to the list.
    if (under(this) || (!under(m_combo->getTextControl()) && !under(m_combo->getButton())))
        return false;
    closeList(false);
    return true;
}

void KQComboBoxListCtrl::OnDismiss()
{
    m_pointerRetry.Stop();
    if (HasCapture())
        ReleaseMouse();
}

void KQComboBoxListCtrl::closeList(bool apply)
{
    if (m_combo)
        m_combo->collapseDropDownList(apply);
}

// Works on a copy dressed as a key-down of the list itself, whatever type and object the field's
// event carries. Needs the controller, so Create must have succeeded.
bool KQComboBoxListCtrl::handleKey(const wxKeyEvent& event)
{
    wxKeyEvent keyDown(event);
    keyDown.SetEventType(wxEVT_KEY_DOWN);
    keyDown.SetEventObject(this);
    return m_controller->OnEvent(keyDown);
}

// ---- highlight and scrolling ----------------------------------------------------

void KQComboBoxListCtrl::setFirstVisible(int first)
{
    // The value is not limited here; callers have to keep it in range.
    if (first == m_firstVisible)
        return;
    m_firstVisible = first;
    Refresh(false);
}

void KQComboBoxListCtrl::setHighlight(int index)
{
    // Repaints in any case, because ensureItemVisible asks for a repaint just when it scrolls, and
    // the highlight has to be redrawn on an unmoved page too.
    m_highlight = index;
    ensureItemVisible(index);
    Refresh(false);
}

void KQComboBoxListCtrl::initHighlightIndex()
{
    // Neither scrolls nor repaints, unlike setHighlight.
    m_highlight = m_combo ? m_combo->getSelectionIndex() : -1;
}

int KQComboBoxListCtrl::calcHighlightIndex(const wxPoint& point) const
{
    if (entryCount() == 0 || m_lineHeight == 0)
        return m_highlight;
    // Rows start 2 pixels down. With rows of 20 and 5 as the first visible entry, y = 45 gives 43
    // / 20 = 2 and so entry 7. At y = 0 the division -2 / 20 yields 0, still the first row. The 2
    // pixels under the last row would give one row too many, hence the limit to m_visibleRows - 1.
    const int row = (point.y - 2) / m_lineHeight; // toward zero
    if (row < 0)
        return m_firstVisible;
    return m_firstVisible + std::min(row, m_visibleRows - 1);
}

void KQComboBoxListCtrl::highlightAtPosition(const wxPoint& point)
{
    // The index belongs to a row on show, so no scrolling is needed. On an empty list it comes
    // back equal to m_highlight and nothing happens.
    const int index = calcHighlightIndex(point);
    if (index == m_highlight)
        return;
    m_highlight = index;
    Refresh(false);
}

void KQComboBoxListCtrl::ensureItemVisible(int index)
{
    // Scrolls by the least that brings the entry in: one above the page becomes the top row, one
    // below it the bottom row. With 12 rows from 0, entry 15 gives 15 - 12 + 1 = 4, showing 4 to
    // 15.
    if (index >= 0 && index < m_firstVisible)
        setFirstVisible(index);
    else if (index <= entryCount() && index > m_firstVisible + m_visibleRows - 1)
        setFirstVisible(index - m_visibleRows + 1);
}

void KQComboBoxListCtrl::scrollTop()
{
    m_firstVisible = 0;
    Refresh(false);
}

void KQComboBoxListCtrl::scrollBottom()
{
    m_firstVisible = lastScrollPosition();
    Refresh(false);
}

void KQComboBoxListCtrl::scrollUp()
{
    if (m_firstVisible > 0)
        setFirstVisible(m_firstVisible - 1);
}

void KQComboBoxListCtrl::scrollDown()
{
    // With 30 entries and 12 rows the last position is 18. It is 0 when the entries just fit and
    // -4 for the four blank rows of an empty list, so neither of those scrolls.
    if (m_firstVisible < lastScrollPosition())
        setFirstVisible(m_firstVisible + 1);
}

void KQComboBoxListCtrl::scrollPageUp()
{
    // A page is one row less than the rows on show, so one entry stays in view: with 12 rows, 15
    // goes to 4, and the former top entry 15 is now at the bottom.
    if (m_firstVisible >= 1)
        setFirstVisible(std::max(0, m_firstVisible - m_visibleRows + 1));
}

void KQComboBoxListCtrl::scrollPageDown()
{
    // The mirror of scrollPageUp: 4 goes to 15, and from 15 a list of 30 stops at 18 instead of
    // 26.
    if (m_firstVisible < lastScrollPosition())
        setFirstVisible(std::min(lastScrollPosition(), m_firstVisible + m_visibleRows - 1));
}

void KQComboBoxListCtrl::highlightFirstItem()
{
    // Leaves both 0 and -1, which means no highlight, as they are.
    if (m_highlight >= 1)
        setHighlight(0);
}

void KQComboBoxListCtrl::highlightPreviousItem()
{
    if (m_highlight >= 1)
        setHighlight(m_highlight - 1);
}

void KQComboBoxListCtrl::highlightNextItem()
{
    // From -1 this picks entry 0. In an empty list the last index is itself -1, so nothing
    // happens.
    if (m_highlight < entryCount() - 1)
        setHighlight(m_highlight + 1);
}

void KQComboBoxListCtrl::highlightLastItem()
{
    if (m_highlight < entryCount() - 1)
        setHighlight(entryCount() - 1);
}

void KQComboBoxListCtrl::highlightPageUpItem()
{
    if (m_highlight < 1)
        return;
    const int lastOnPage = m_firstVisible + m_visibleRows - 1;
    // The first press goes to the top of the page, the next ones move a page less one row. With 12
    // rows from 20, highlight 25 goes to 20 and then to 9, which setHighlight scrolls to the top
    // row.
    if (m_highlight > m_firstVisible && m_highlight <= lastOnPage)
        setHighlight(m_firstVisible);
    else
        setHighlight(std::max(0, m_highlight - m_visibleRows + 1));
}

void KQComboBoxListCtrl::highlightPageDownItem()
{
    if (m_highlight >= entryCount() - 1)
        return;
    const int lastOnPage = m_firstVisible + m_visibleRows - 1;
    // Likewise downwards: with 12 rows from 0, highlight 3 goes to 11 and then to 22, or to the
    // last entry if that comes first.
    if (m_highlight >= m_firstVisible && m_highlight < lastOnPage)
        setHighlight(lastOnPage);
    else
        setHighlight(std::min(entryCount() - 1, m_highlight + m_visibleRows - 1));
}

// ---- dragging the thumb ------------------------------------------------------------

void KQComboBoxListCtrl::beginDragScrolling()
{
    // The arrow's bottom row is 15 and the thumb is placed at offset + 15, so this recovers the
    // thumb's present offset. It must be read while m_thumbDragOffset is still -1, when the thumb
    // follows m_firstVisible.
    m_thumbDragOffset = getScrollbarThumbRect().y - getScrollbarTopButtonRect().GetBottom();
    Refresh(false);
}

void KQComboBoxListCtrl::updateDragScrolling(int delta)
{
    // The pixels the thumb can travel, the same as height - thumb - 30 in getScrollbarThumbRect. A
    // height of 244 with a thumb of 85 leaves 129.
    const int track = getScrollbarRect().height - getScrollbarThumbRect().height - 2 * ComboArrowHeight + 2;
    const int offset = std::clamp(m_thumbDragOffset + delta, 0, std::max(track, 0));
    if (offset == m_thumbDragOffset)
        return;
    m_thumbDragOffset = offset;
    if (track > 0) {
        const int last = lastScrollPosition();
        // Splits the travel into last + 1 equal bands, one per scroll position. With a travel of
        // 129 and 18 as the last position, offset 64 gives 64 / 129 * 19 = 9.4, so 9. The full
        // offset would give 19, which is why the end is set to last directly.
        const int first = static_cast<int>(static_cast<double>(offset) / track * (last + 1));
        m_firstVisible = offset == track ? last : std::clamp(first, 0, std::max(last, 0));
    }
    Refresh(false);
}

void KQComboBoxListCtrl::endDragScrolling()
{
    // With -1 the thumb is placed from m_firstVisible again, so it may jump a few pixels to the
    // exact spot for that row.
    m_thumbDragOffset = -1;
    Refresh(false);
}

// ---- geometry ------------------------------------------------------------------------

wxRect KQComboBoxListCtrl::getScrollbarRect() const
{
    const wxSize size = GetClientSize();
    return wxRect(size.x - ComboScrollbarWidth, 0, ComboScrollbarWidth, size.y);
}

wxRect KQComboBoxListCtrl::getScrollbarTopButtonRect() const
{
    const wxSize size = GetClientSize();
    return wxRect(size.x - ComboScrollbarWidth, 0, ComboScrollbarWidth, ComboArrowHeight);
}

wxRect KQComboBoxListCtrl::getScrollbarBottomButtonRect() const
{
    const wxSize size = GetClientSize();
    return wxRect(size.x - ComboScrollbarWidth, size.y - ComboArrowHeight, ComboScrollbarWidth, ComboArrowHeight);
}

wxRect KQComboBoxListCtrl::getListItemsRect() const
{
    const wxSize size = GetClientSize();
    return wxRect(0, 0, isScrollbarVisible() ? size.x - ComboScrollbarWidth : size.x, size.y);
}

// The thumb's height shows the share of entries in view and its offset the scroll position. At a
// height of 244 with 12 of 30 entries, the track is 214 and the thumb 85 pixels; with 10 as the
// first visible entry the offset is 10 / 18 * 129 = 71.
wxRect KQComboBoxListCtrl::getScrollbarThumbRect() const
{
    const wxSize size = GetClientSize();
    const int count = entryCount();
    const int track = size.y - 30;
    // Guards both divisions below: when it holds, count and count - m_visibleRows are above 0.
    const bool partial = m_visibleRows > 0 && m_visibleRows < count;
    int thumbHeight = track;
    int offset = 0;
    if (partial) {
        thumbHeight = std::max(static_cast<int>(static_cast<double>(m_visibleRows) / count * track),
                               std::min(8, track));
        offset = static_cast<int>(static_cast<double>(m_firstVisible) / (count - m_visibleRows) *
                                  (track - thumbHeight));
    }
    // During a drag the thumb follows the pointer by the pixel, while the rows move in whole
    // entries.
    if (m_thumbDragOffset != -1)
        offset = m_thumbDragOffset;
    else if (m_firstVisible == count - m_visibleRows)
        offset = size.y - thumbHeight - 30; // at the end the thumb sits on the bottom arrow
    return wxRect(size.x - ComboScrollbarWidth, offset + 15, ComboScrollbarWidth, thumbHeight);
}

wxRect KQComboBoxListCtrl::getScrollbarTopZoneRect() const
{
    const wxSize size = GetClientSize();
    const wxRect thumb = getScrollbarThumbRect();
    // With the thumb at the top, y = 15, the height is -1 and the hit test finds no point, so a
    // press there does not page.
    return wxRect(size.x - ComboScrollbarWidth, ComboArrowHeight, ComboScrollbarWidth, thumb.y - ComboArrowHeight);
}

wxRect KQComboBoxListCtrl::getScrollbarBottomZoneRect() const
{
    const wxSize size = GetClientSize();
    const int thumbBottom = getScrollbarThumbRect().GetBottom();
    // Starts on the thumb's last row, which the thumb's own hit test leaves out, so there is no
    // gap between them. With the thumb at the end the height is 0.
    return wxRect(size.x - ComboScrollbarWidth, thumbBottom, ComboScrollbarWidth,
                  (size.y - ComboArrowHeight) - thumbBottom);
}

// ---- hit tests ---------------------------------------------------------------------

bool KQComboBoxListCtrl::scrollbarHit(const wxRect& rect, const wxPoint& point) const
{
    // The geometry methods return rectangles for a hidden bar as well, so its visibility is
    // checked here.
    return isScrollbarVisible() && insideButLastRowAndColumn(rect, point);
}

bool KQComboBoxListCtrl::hitTestDropDownList(const wxPoint& point) const
{
    return insideButLastRowAndColumn(getListItemsRect(), point);
}

bool KQComboBoxListCtrl::hitTestScrollbar(const wxPoint& point) const
{
    return scrollbarHit(getScrollbarRect(), point);
}

bool KQComboBoxListCtrl::hitTestScrollbarThumb(const wxPoint& point) const
{
    return scrollbarHit(getScrollbarThumbRect(), point);
}

bool KQComboBoxListCtrl::hitTestScrollbarTopButton(const wxPoint& point) const
{
    return scrollbarHit(getScrollbarTopButtonRect(), point);
}

bool KQComboBoxListCtrl::hitTestScrollbarBottomButton(const wxPoint& point) const
{
    return scrollbarHit(getScrollbarBottomButtonRect(), point);
}

bool KQComboBoxListCtrl::hitTestScrollbarTopZone(const wxPoint& point) const
{
    return scrollbarHit(getScrollbarTopZoneRect(), point);
}

bool KQComboBoxListCtrl::hitTestScrollbarBottomZone(const wxPoint& point) const
{
    return scrollbarHit(getScrollbarBottomZoneRect(), point);
}

bool KQComboBoxListCtrl::hitTestScrollUpZone(const wxPoint& point) const
{
    // Only y counts, so the zones reach sideways without limit. At y = -20 the fast test is true
    // too; the drag state asks that one first.
    return point.y >= -ComboSlowZone && point.y < 0;
}

bool KQComboBoxListCtrl::hitTestFastScrollUpZone(const wxPoint& point) const { return point.y <= -ComboSlowZone; }

bool KQComboBoxListCtrl::hitTestScrollDownZone(const wxPoint& point) const
{
    const int height = GetClientSize().y;
    return point.y >= height && point.y < height + ComboSlowZone;
}

bool KQComboBoxListCtrl::hitTestFastScrollDownZone(const wxPoint& point) const
{
    return point.y >= GetClientSize().y + ComboSlowZone;
}

// ---- painting --------------------------------------------------------------------------

void KQComboBoxListCtrl::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const GUIServices& gui = *GUIServices::getInstance();
    const wxSize size = GetClientSize();
    const auto frame = [&] {
        dc.SetPen(gui.getControlEdgePen());
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
    };
    if (!m_combo) {
        frame();
        return;
    }
    dc.SetPen(gui.getControlBackgroundPen());
    dc.SetBrush(gui.getControlBackgroundBrush());
    dc.SetBackground(gui.getControlBackgroundBrush());
    dc.DrawRectangle(0, 0, size.x, size.y);
    const bool scrollbar = isScrollbarVisible();
    if (scrollbar)
        gui.drawScrollbar(dc, getScrollbarRect(), getScrollbarTopButtonRect(), getScrollbarBottomButtonRect(),
                          getScrollbarThumbRect(), true);

    dc.SetFont(gui.getStandardFont());
    dc.SetBackgroundMode(wxTRANSPARENT);
    const int charHeight = dc.GetCharHeight();
    wxImageList* images = m_combo->getImageList();
    const auto& entries = m_combo->getStrings();
    // Stops at the last entry, so the blank rows of an empty list are left as plain background.
    const int end = std::min(entryCount(), m_firstVisible + m_visibleRows);
    // Centres the text in the first row: rows of 20 with characters of 16 give 2 + 10 - 8 = 4.
    int y = 2 + m_lineHeight / 2 - charHeight / 2;
    for (int index = std::max(m_firstVisible, 0); index < end; ++index, y += m_lineHeight) {
        const StringData& entry = *entries[index];
        int imageWidth = 0;
        int imageHeight = 0;
        const bool hasImage = images && entry.image >= 0 && images->GetSize(entry.image, imageWidth, imageHeight);
        const int textX = hasImage ? 2 + imageWidth + 2 : 2;
        if (index == m_highlight) {
            dc.SetPen(gui.getControlSelectedBackgroundPen());
            dc.SetBrush(gui.getControlSelectedBackgroundBrush());
            dc.DrawRectangle(1, y - 1, scrollbar ? size.x - 19 : size.x, m_lineHeight + 2);
            dc.SetTextForeground(gui.getControlSelectedTextColour());
            dc.SetTextBackground(gui.getControlSelectedBackgroundColour());
        } else {
            dc.SetTextForeground(gui.getControlTextColour());
            dc.SetTextBackground(gui.getControlBackgroundColour());
        }
        dc.DrawText(entry.text, textX, y);
        if (hasImage)
            images->Draw(entry.image, dc, 2, y, wxIMAGELIST_DRAW_TRANSPARENT);
    }
    // Drawn last, because without a scroll bar the highlight runs over the right edge.
    frame();
}

} // namespace wxUtils
