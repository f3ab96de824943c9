/*
 * Builds the panels behind a scroll window and passes sizes and positions on to them, for one
 * panel alone or for a panel with a top and a left bar. `createPanels` has to come first: until
 * then the pointers are null, size queries give 0 by 0 and the setters do nothing. The headed
 * layout makes its three panels together, so a non-null `m_panel` means both bars exist too. Its
 * two scroll setters meet in `scrollWith`, which moves the panel and one bar as a pair.
 */
#include "widgets/views/KQScrollClient.h"
#include "widgets/views/KQScrollPanel.h"

#include <wx/sizer.h>

namespace wxUtils {

namespace {

KQScrollPanel* makeScrollPanel(wxWindow* parent)
{
    return new KQScrollPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQScrollPanel");
}

} // namespace

wxSizerItem* KQSinglePageScrollClient::createPanels(wxWindow* parent)
{
    m_panel = makeScrollPanel(parent);
    return new wxSizerItem(m_panel, 1, wxEXPAND, 0);
}

void KQSinglePageScrollClient::setScrollSize(const wxSize& size)
{
    if (m_panel)
        m_panel->setScrollSize(size);
}

wxSize KQSinglePageScrollClient::getScrollSize() const { return m_panel ? m_panel->getScrollSize() : wxSize(0, 0); }

wxSize KQSinglePageScrollClient::getPageSize() const { return m_panel ? m_panel->getPageSize() : wxSize(0, 0); }

void KQSinglePageScrollClient::setScrollX(int x, bool refresh)
{
    if (m_panel)
        m_panel->setScrollX(x, refresh);
}

void KQSinglePageScrollClient::setScrollY(int y, bool refresh)
{
    if (m_panel)
        m_panel->setScrollY(y, refresh);
}

wxSizerItem* KQHeadedPageScrollClient::createPanels(wxWindow* parent)
{
    m_panel = makeScrollPanel(parent);
    m_topBar = makeScrollPanel(parent);
    m_topBar->SetMinSize(wxSize(0, 20));
    m_leftBar = makeScrollPanel(parent);
    m_leftBar->SetMinSize(wxSize(20, 0));
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    // Cells fill row by row: empty corner, top bar, left bar, panel. Only column 1 and row 1 grow,
    // so spare space goes to the panel while the bars keep their minimum thickness.
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(1);
    grid->Add(0, 0, 1, wxEXPAND, 0);
    grid->Add(m_topBar, 1, wxEXPAND, 0);
    grid->Add(m_leftBar, 1, wxEXPAND, 0);
    grid->Add(m_panel, 1, wxEXPAND, 0);
    return new wxSizerItem(grid, 1, wxEXPAND, 0, nullptr);
}

void KQHeadedPageScrollClient::setScrollSize(const wxSize& size)
{
    if (!m_panel)
        return;
    m_panel->setScrollSize(size);
    // Each bar takes one dimension from the content and keeps its own thickness: 800 by 600 with a
    // top bar 30 high gives that bar 800 by 30.
    m_topBar->setScrollSize(wxSize(size.x, m_topBar->getScrollSize().y));
    m_leftBar->setScrollSize(wxSize(m_leftBar->getScrollSize().x, size.y));
}

wxSize KQHeadedPageScrollClient::getScrollSize() const { return m_panel ? m_panel->getScrollSize() : wxSize(0, 0); }

wxSize KQHeadedPageScrollClient::getPageSize() const { return m_panel ? m_panel->getPageSize() : wxSize(0, 0); }

wxSize KQHeadedPageScrollClient::getTotalSize() const
{
    if (!m_panel)
        return wxSize(0, 0);
    // Uses the bars' current window sizes, not their scroll sizes: 800 by 600 with both bars 20
    // thick gives 820 by 620.
    return m_panel->getScrollSize() + wxSize(m_leftBar->GetSize().x, m_topBar->GetSize().y);
}

void KQHeadedPageScrollClient::scrollWith(KQScrollPanel* bar, bool horizontal, int position, bool refresh)
{
    if (!m_panel)
        return;
    // Both positions are stored before either window repaints, so headers and content are not
    // painted at different offsets.
    for (KQScrollPanel* panel : {m_panel, bar})
        horizontal ? panel->setScrollX(position, false) : panel->setScrollY(position, false);
    if (!refresh)
        return;
    m_panel->Refresh();
    bar->Refresh();
    m_panel->Update();
    bar->Update();
}

void KQHeadedPageScrollClient::setScrollX(int x, bool refresh) { scrollWith(m_topBar, true, x, refresh); }

void KQHeadedPageScrollClient::setScrollY(int y, bool refresh) { scrollWith(m_leftBar, false, y, refresh); }

KQScrollPanel* KQHeadedPageScrollClient::getPanelBar(int side) const
{
    switch (side) {
    case wxLEFT: return m_leftBar;
    case wxTOP: return m_topBar;
    default: return nullptr;
    }
}

void KQHeadedPageScrollClient::setPanelBarSize(int side, int size)
{
    if (side == wxLEFT && m_leftBar) {
        m_leftBar->setScrollSize(wxSize(size, m_leftBar->getScrollSize().y));
        // The minimum size is what the grid reads, so the new thickness shows at the window's next
        // layout.
        m_leftBar->SetMinSize(wxSize(size, 0));
    } else if (side == wxTOP && m_topBar) {
        m_topBar->setScrollSize(wxSize(m_topBar->getScrollSize().x, size));
        m_topBar->SetMinSize(wxSize(0, size));
    }
}

} // namespace wxUtils
