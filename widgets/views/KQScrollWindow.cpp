/*
 * Joins a client's panels with up to two scroll bars in a two by two grid and keeps bar ranges,
 * visibility and scroll position in step. `Create` builds everything before setting `m_created`,
 * so its own panels and bars are not taken for content; children added later wait in
 * `m_pendingChildren` until they are moved into the scrolled panel. Size changes run through
 * `updateScrollBars`, which repeats measuring and layout until the bars settle. In the other
 * direction, a bar's position event goes to the client, which shifts the panels.
 */
#include "widgets/views/KQScrollWindow.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQScrollBar.h"

#include <wx/sizer.h>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQScrollWindow, KQPanel);

namespace {
constexpr int VerticalBarId = 1;
constexpr int HorizontalBarId = 2;
} // namespace

KQScrollWindow::KQScrollWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

KQScrollWindow::~KQScrollWindow()
{
    // Children go after this body; nothing may be moved into a dying panel.
    m_created = false;
    m_pendingChildren.clear();
}

bool KQScrollWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    SetMinSize(size);
    // Both bars send the same event type; the id given to each bar picks the handler.
    Bind(wxUTILS_SCROLLBAR_POSITION_CHANGED, &KQScrollWindow::onVerticalScrollPositionChanged, this, VerticalBarId);
    Bind(wxUTILS_SCROLLBAR_POSITION_CHANGED, &KQScrollWindow::onHorizontalScrollPositionChanged, this,
         HorizontalBarId);

    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(0);
    if (hasKQStyle(KQSW_HEADED_PAGE))
        m_client = std::make_unique<KQHeadedPageScrollClient>();
    else
        m_client = std::make_unique<KQSinglePageScrollClient>();
    wxSizerItem* panels = m_client->createPanels(this);
    // When the item holds the panel itself, this keeps the panel's best size from counting as its
    // minimum, which could push the scroll bars out of a small window.
    panels->SetMinSize(0, 0);
    grid->Add(panels);
    m_client->getScrollablePanel()->Bind(wxEVT_MOUSEWHEEL, &KQScrollWindow::onScrollPanelMouseWheel, this);

    const unsigned long thin = hasKQStyle(KQSW_THIN_SCROLLBARS) ? static_cast<unsigned long>(KQScrollBar::KQSB_THIN) : 0UL;
    m_verticalBox = new wxBoxSizer(wxVERTICAL);
    if (hasKQStyle(KQSW_VERTICAL_SCROLLBAR)) {
        m_verticalBar = new KQScrollBar(this, VerticalBarId, wxDefaultPosition, wxDefaultSize,
                                        KQScrollBar::KQSB_VERTICAL | thin, "KQScrollBar");
        m_verticalBox->Add(m_verticalBar, 1, wxEXPAND);
    }
    // The boxes are added even without a bar, so the grid keeps its cell order and the box
    // pointers are valid after `Create`.
    grid->Add(m_verticalBox, 1, wxEXPAND, 0);
    m_horizontalBox = new wxBoxSizer(wxHORIZONTAL);
    if (hasKQStyle(KQSW_HORIZONTAL_SCROLLBAR)) {
        m_horizontalBar = new KQScrollBar(this, HorizontalBarId, wxDefaultPosition, wxDefaultSize, 0x20 | thin,
                                          "KQScrollBar");
        m_horizontalBox->Add(m_horizontalBar, 1, wxEXPAND);
    }
    grid->Add(m_horizontalBox, 1, wxEXPAND, 0);

    SetSizer(grid);
    Layout();
    m_created = true;
    return true;
}

// With `KQSW_FIT_PANEL_TO_BEST_SIZE` the next `Layout` replaces this size with one worked out from
// the panel's best size.
void KQScrollWindow::setScrollablePanelSize(const wxSize& size)
{
    if (!m_client)
        return;
    m_client->setScrollSize(size);
    updateScrollBars();
}

void KQScrollWindow::setTopPanelBarHeight(int height)
{
    if (m_client)
        m_client->setPanelBarSize(wxTOP, height);
}

void KQScrollWindow::setLeftPanelBarWidth(int width)
{
    if (m_client)
        m_client->setPanelBarSize(wxLEFT, width);
}

wxPoint KQScrollWindow::getScrollPosition() const
{
    // Not a pure read: asking for the panel first moves any waiting children into it.
    const KQScrollPanel* panel = getScrollablePanel();
    return panel ? wxPoint(panel->getScrollX(), panel->getScrollY()) : wxPoint(0, 0);
}

// Returns true when the bar's visibility or enabled state changed, which tells the caller to lay
// out and measure again. `total` includes the header bars but `scroll` does not, so passing the
// first test does not yet mean a bar is needed. With content 100, a header bar of 20 and a page of
// 110, `total` is 120, yet a thumb of 110 over a range of 100 leaves the bar disabled and hidden.
bool KQScrollWindow::updateScrollBar(KQScrollBar* bar, wxBoxSizer* box, int total, int page, int scroll,
                                     bool hideBox)
{
    if (total <= page) {
        if (!bar)
            return false;
        // The thumb covers the range: disabled. Repainted with the rest: an
        // immediate paint here would paint the whole window's pending
        // changes in the middle of this layout.
        bar->setScrollRange(total, total, false);
        bar->Refresh();
        const bool wasShown = bar->IsShown();
        if (hideBox)
            box->ShowItems(false); // with the buttons beside the bar
        else
            bar->Hide();
        // The base layout is called directly, because this class's `Layout` would call
        // `updateScrollBars` again.
        wxWindow::Layout();
        return wasShown;
    }
    if (!bar)
        return false;
    const bool wasEnabled = bar->isEnabled();
    const bool wasShown = bar->IsShown();
    bar->setScrollRange(page, scroll, false); // enables the bar when the thumb is smaller than the range
    box->ShowItems(bar->isEnabled());
    return bar->isEnabled() != wasEnabled || bar->IsShown() != wasShown;
}

void KQScrollWindow::updateScrollBars()
{
    if (!m_client)
        return;
    // Bounded: each pass can only show or hide one of two bars.
    for (int pass = 0; pass < 4; ++pass) {
        // Sizes are read afresh in each pass, since showing one bar shrinks the page for the
        // other. Take a page of 500 by 400, content of 490 by 600 and both bars hidden: the first
        // pass shows the vertical bar. If that takes 17 pixels, the second pass finds 490 against
        // 483 and shows the horizontal bar too.
        const wxSize page = m_client->getPageSize();
        const wxSize scroll = m_client->getScrollSize();
        const wxSize total = m_client->getTotalSize();
        bool changed = updateScrollBar(m_horizontalBar, m_horizontalBox, total.x, page.x, scroll.x, false);
        // `|=` does not short-circuit, so the vertical bar is updated even when the horizontal one
        // has already changed.
        changed |= updateScrollBar(m_verticalBar, m_verticalBox, total.y, page.y, scroll.y, true);
        if (!changed)
            return;
        wxWindow::Layout();
    }
}

bool KQScrollWindow::Layout()
{
    KQScrollPanel* panel = getScrollablePanel(); // children waiting are moved in first
    const bool fit = panel && hasKQStyle(KQSW_FIT_PANEL_TO_BEST_SIZE);
    // The best size goes in before the bars are worked out, so they are judged by what the content
    // wants and not by a size stretched in an earlier layout.
    if (fit)
        m_client->setScrollSize(panel->GetBestSize());
    const bool result = wxWindow::Layout();
    updateScrollBars();
    if (fit) {
        wxSize scroll = m_client->getScrollSize();
        const wxSize page = panel->getPageSize();
        // Content narrower than the page is stretched to fill it: 300 on a page of 500 becomes
        // 500. Wider content is cut to the page only when there is no bar to reach the rest.
        // Height follows the same rule below.
        if (scroll.x < page.x || (scroll.x > page.x && !m_horizontalBar))
            scroll.x = page.x;
        if (scroll.y < page.y || (scroll.y > page.y && !m_verticalBar))
            scroll.y = page.y;
        m_client->setScrollSize(scroll);
    }
    return result;
}

void KQScrollWindow::addScrollBarButton(int id, const wxBitmap& bitmap, const wxString& toolTip,
                                        ScrollBarToolLocation location)
{
    const bool vertical = location == VerticalBarStart || location == VerticalBarEnd;
    const bool horizontal = location == HorizontalBarStart || location == HorizontalBarEnd;
    KQScrollBar* bar = vertical ? m_verticalBar : horizontal ? m_horizontalBar : nullptr;
    if (!bar)
        return;
    // A direct child of this window: it must not be moved into the panel.
    auto* button = new KQButton(this, id, bitmap, wxDefaultPosition, bar->getButtonSize(), 0);
    std::erase(m_pendingChildren, button);
    button->SetToolTip(toolTip);
    wxBoxSizer* box = vertical ? m_verticalBox : m_horizontalBox;
    // Inserting at 0 puts the button before the bar and before earlier start buttons, so two added
    // at the start appear in reverse order.
    if (location == VerticalBarStart || location == HorizontalBarStart)
        box->Insert(0, button, 0, 0, 0);
    else
        box->Add(button, 0, 0, 0);
    Layout();
}

KQScrollPanel* KQScrollWindow::getScrollablePanel() const
{
    movePendingChildren();
    return m_client ? m_client->getScrollablePanel() : nullptr;
}

void KQScrollWindow::movePendingChildren() const
{
    // Asks the client directly, because `getScrollablePanel` of this class calls back into this
    // method.
    KQScrollPanel* panel = m_client ? m_client->getScrollablePanel() : nullptr;
    std::vector<wxWindowBase*> pending;
    // The list is emptied before the loop because `Reparent` calls `RemoveChild` on this window,
    // which erases from `m_pendingChildren` and would invalidate an iteration over it.
    pending.swap(m_pendingChildren);
    for (wxWindowBase* child : pending)
        if (panel && child->GetParent() == this)
            child->Reparent(panel);
}

void KQScrollWindow::AddChild(wxWindowBase* child)
{
    KQPanel::AddChild(child);
    if (!m_created || !m_client || !m_client->getScrollablePanel())
        return;
    // Moving it now would leave the toolkit inserting it here as well.
    if (m_pendingChildren.empty())
        CallAfter([this] { movePendingChildren(); });
    m_pendingChildren.push_back(child);
}

void KQScrollWindow::RemoveChild(wxWindowBase* child)
{
    KQPanel::RemoveChild(child);
    // A child destroyed while waiting must leave the list, or the later move would use a dangling
    // pointer.
    std::erase(m_pendingChildren, child);
    // Only a child the panel holds: the window library thaws a child that
    // a frozen parent removes, so removing a stranger would unbalance it.
    KQScrollPanel* panel = m_created && m_client ? m_client->getScrollablePanel() : nullptr;
    if (panel && panel->GetChildren().Find(child))
        panel->RemoveChild(child);
}

void KQScrollWindow::onVerticalScrollPositionChanged(KQScrollBarEvent& event)
{
    if (m_client)
        m_client->setScrollY(event.getPosition(), m_redraw);
}

void KQScrollWindow::onHorizontalScrollPositionChanged(KQScrollBarEvent& event)
{
    if (m_client)
        m_client->setScrollX(event.getPosition(), m_redraw);
}

// The wheel drives the vertical bar if it is shown, otherwise the horizontal one. Only the sign of
// the rotation counts, so each event is one step whatever its size. With no bar shown the event is
// skipped, leaving it to other handlers.
void KQScrollWindow::onScrollPanelMouseWheel(wxMouseEvent& event)
{
    KQScrollBar* bar = m_verticalBar && m_verticalBar->IsShown()       ? m_verticalBar
                       : m_horizontalBar && m_horizontalBar->IsShown() ? m_horizontalBar
                                                                       : nullptr;
    if (!bar) {
        event.Skip();
        return;
    }
    if (event.GetWheelRotation() < 0)
        bar->scrollIncrease();
    else if (event.GetWheelRotation() > 0)
        bar->scrollDecrease();
}

void KQScrollWindow::popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler)
{
    if (KQScrollPanel* panel = getScrollablePanel())
        panel->popupMenu(menu, position, handler);
}

} // namespace wxUtils
