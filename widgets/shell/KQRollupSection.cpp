// Rollup sections: the event, the page holder, the heading and the section.
#include "widgets/shell/KQRollup.h"

#include "widgets/utils/WindowUtils.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQRollupSectionEvent, wxNotifyEvent);
wxIMPLEMENT_DYNAMIC_CLASS(KQRollupSection, KQPanel);

wxDEFINE_EVENT(wxUTILS_EVT_ROLLUPSECTION_EXPANDCOLLAPSE, KQRollupSectionEvent);
wxDEFINE_EVENT(wxUTILS_EVT_ROLLUPSECTION_BEGINDRAG, KQRollupSectionEvent);
wxDEFINE_EVENT(wxUTILS_EVT_ROLLUPSECTION_REORDERED, KQRollupSectionEvent);

namespace {
constexpr unsigned long RollupLargeLook = 0x40;
constexpr unsigned long RollupHeaderLook = 0x100;
constexpr unsigned long RollupDarkBorderLook = 0x200;
constexpr unsigned long RollupParentBackground = 0x10;
/// Vertical pointer travel that turns a press on a heading into a drag.
constexpr int RollupDragDistance = 5;
} // namespace

// --- event ---

KQRollupSectionEvent::KQRollupSectionEvent(wxEventType type, int id) : wxNotifyEvent(type, id) {}

// The copy constructor takes over the base part and the section pointer.
KQRollupSectionEvent::KQRollupSectionEvent(const KQRollupSectionEvent& other)
    : wxNotifyEvent(other), m_section(other.m_section)
{
}

KQRollupSectionEvent::~KQRollupSectionEvent() = default;

// Takes copies of both lists, so the event keeps the orders even if the caller's vectors change
// afterwards. The sections pointed to are not owned.
void KQRollupSectionEvent::setReorderInfo(const std::vector<KQRollupSection*>& oldOrder,
                                          const std::vector<KQRollupSection*>& newOrder)
{
    m_oldOrder = std::make_unique<std::vector<KQRollupSection*>>(oldOrder);
    m_newOrder = std::make_unique<std::vector<KQRollupSection*>>(newOrder);
}

// Appends to the caller's vectors instead of replacing their contents, so pass empty ones to get
// just the orders. Before setReorderInfo has run, both stay as they were.
void KQRollupSectionEvent::getReorderInfo(std::vector<KQRollupSection*>& oldOrder,
                                          std::vector<KQRollupSection*>& newOrder) const
{
    if (m_oldOrder)
        oldOrder.insert(oldOrder.end(), m_oldOrder->begin(), m_oldOrder->end());
    if (m_newOrder)
        newOrder.insert(newOrder.end(), m_newOrder->begin(), m_newOrder->end());
}

// --- page holder ---

KQLightColourPanel::KQLightColourPanel(KQRollupSection* section, wxWindowID id) : m_section(section)
{
    KQPanel::Create(section, id, wxDefaultPosition, wxDefaultSize, 0, "KQLightColourPanel");
    SetBackgroundColour(GUIServices::getInstance()->getDialogLighterTintColour());
    Bind(wxEVT_PAINT, &KQLightColourPanel::onPaint, this);
}

void KQLightColourPanel::setHighlight(bool& flag, bool highlight)
{
    if (flag == highlight)
        return;
    flag = highlight;
    Refresh();
}

void KQLightColourPanel::onActiveColourSchemeChanged()
{
    KQPanel::onActiveColourSchemeChanged();
    const GUIServices& services = *GUIServices::getInstance();
    // With both looks set the header colour wins; with neither, the holder follows its parent's
    // current background.
    if (m_section && m_section->hasKQStyle(RollupHeaderLook))
        SetBackgroundColour(services.getControlHeaderBackgroundColour());
    else if (m_section && m_section->hasKQStyle(RollupLargeLook))
        SetBackgroundColour(services.getDialogBackgroundColour());
    else if (GetParent())
        SetBackgroundColour(GetParent()->GetBackgroundColour());
}

void KQLightColourPanel::onPaint(wxPaintEvent&)
{
    // The paint context must be created even when no mark is drawn: on Windows the area would
    // otherwise stay invalid and paint events would keep coming.
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!m_section || !(m_highlightBottom || m_highlightTop))
        return;
    const wxColour colour = m_section->getHighlightColour();
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour, 1));
    const int width = GetClientSize().x;
    // A spacer may be 0 high: the mark is at least 2 pixels, inside the holder.
    auto fill = [&](wxSizerItem* spacer, bool atBottom) {
        // A hidden or absent spacer counts as 0 and gives the minimum. In a holder 40 high, a
        // shown bottom spacer of 5 is marked from y 35, a hidden one from y 38.
        const int height = std::max(spacer && spacer->IsShown() ? spacer->GetRect().height : 0, 2);
        const int y = atBottom ? GetClientSize().y - height : 0;
        dc.DrawRectangle(0, y, width, height);
    };
    // On a collapsed section the bottom is marked even when only the top flag is set; an expanded
    // one marks just the ends whose flags are set.
    if (m_highlightBottom || !m_section->isExpanded())
        fill(m_section->getBottomSpacer(), true);
    if (m_highlightTop)
        fill(m_section->getTopSpacer(), false);
}

// --- heading ---

/// Pushed onto a panel in the heading: its presses, releases and moves act
/// on the heading instead. Takes itself off when its panel goes first.
class KQRollupHeading::ChildPanelEventHandler : public wxEvtHandler {
public:
    ChildPanelEventHandler(KQRollupHeading* heading, wxWindow* panel) : m_heading(heading), m_panel(panel)
    {
        m_panel->PushEventHandler(this);
    }
    ~ChildPanelEventHandler() override
    {
        if (m_panel)
            m_panel->RemoveEventHandler(this);
    }
    ChildPanelEventHandler(const ChildPanelEventHandler&) = delete;
    ChildPanelEventHandler& operator=(const ChildPanelEventHandler&) = delete;

    bool ProcessEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        // Destroy events propagate from child windows as well, so the event object is compared:
        // only the panel's own end unhooks the handler. Clearing m_panel keeps the destructor off
        // the dead window.
        if (type == wxEVT_DESTROY && event.GetEventObject() == m_panel) {
            m_panel->RemoveEventHandler(this);
            m_panel = nullptr;
        } else if (m_panel && (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_MOTION)) {
            auto& mouse = static_cast<wxMouseEvent&>(event);
            // The position is relative to the panel, while the heading measures drag travel in its
            // own coordinates: a press at (5, 3) in a panel placed at (100, 2) becomes (105, 5).
            mouse.SetPosition(mouse.GetPosition() + m_panel->GetPosition());
            mouse.SetEventObject(m_heading);
            mouse.SetId(m_heading->GetId());
            m_heading->handleMouse(mouse);
            // Reported as handled, so the panel's own handlers do not see these three event types.
            return true;
        }
        return GetNextHandler() ? GetNextHandler()->ProcessEvent(event) : false;
    }

private:
    KQRollupHeading* m_heading;
    wxWindow* m_panel;
};

KQRollupHeading::KQRollupHeading(KQRollupSection* section, wxWindowID id, const wxString& label,
                                 unsigned long look)
    : m_section(section), m_look(look)
{
    const int height = (look & RollupLargeLook) ? 32 : 16;
    KQPanel::Create(section, id, wxDefaultPosition, wxSize(-1, height), RollupParentBackground, "KQRollupHeading");
    const GUIServices& services = *GUIServices::getInstance();
    // Room for the wider of the two arrows, so that the layout is the same whether the section is
    // expanded or collapsed.
    const int arrowWidth = (look & RollupLargeLook)
                               ? std::max(services.getArrowDown().GetWidth(), services.getDarkArrowRight().GetWidth())
                               : std::max(services.getTinyArrowDown().GetWidth(), services.getTinyArrowLeft().GetWidth());
    m_sizer = new wxBoxSizer(wxHORIZONTAL);
    m_labelSpacer = m_sizer->Add(1, 0);
    m_controlSizer = new wxBoxSizer(wxVERTICAL);
    m_sizer->Add(m_controlSizer, 0, wxEXPAND);
    m_arrowSpacer = m_sizer->Add(arrowWidth, 0); // the last item: at the right edge
    SetSizer(m_sizer);
    SetLabel(label);
    Bind(wxEVT_PAINT, &KQRollupHeading::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // The text is centred vertically and the arrow hangs on the right edge, so a new size needs a
    // full repaint. Skip lets the default handling lay out the sizer.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION})
        Bind(type, &KQRollupHeading::handleMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQRollupHeading::onCaptureLost, this);
}

KQRollupHeading::~KQRollupHeading()
{
    m_childHandlers.clear(); // off their panels before the panels go
    // A window must not be destroyed while it holds the mouse capture, as this one does between
    // press and release.
    if (HasCapture())
        ReleaseMouse();
}

void KQRollupHeading::SetLabel(const wxString& label)
{
    m_label = label;
    if (label.empty()) {
        m_labelSpacer->SetMinSize(0, 0);
    } else {
        const GUIServices& services = *GUIServices::getInstance();
        wxClientDC dc(this);
        dc.SetFont((m_look & RollupLargeLook) ? services.getLargeFontBold() : services.getStandardFont());
        const wxSize text = dc.GetTextExtent(label + "  ");
        // For a text measured at 50 by 13 the header look reserves 56 by 15; the other looks
        // reserve the width only.
        m_labelSpacer->SetMinSize(text.x + 6, (m_look & RollupHeaderLook) ? text.y + 2 : 0);
    }
    Refresh();
}

// Showing or hiding a sizer item moves nothing until Layout runs, hence the call before the
// repaint. onPaint tests the same flag before it draws the arrow.
void KQRollupHeading::setCanExpand(bool canExpand)
{
    m_canExpand = canExpand;
    m_labelSpacer->Show(canExpand);
    m_arrowSpacer->Show(canExpand);
    Layout();
    Refresh();
}

void KQRollupHeading::setExpanded(bool expanded)
{
    m_expanded = expanded;
    Refresh();
}

void KQRollupHeading::addControl(wxWindow* window)
{
    // The window must be a child of the heading before it goes into the heading's sizer.
    window->Reparent(this);
    // Panels hand their presses to the heading, so a click on one still toggles the section; other
    // windows keep their own mouse events.
    if (dynamic_cast<KQPanel*>(window))
        m_childHandlers.push_back(std::make_unique<ChildPanelEventHandler>(this, window));
    m_controlSizer->Add(window, 1, wxEXPAND);
}

// Turns mouse events into a click or a drag by way of m_mouseState. A press gives Pressed, the
// first motion records its position and gives PressedAndMoved, and a release from either state is
// a click. Travel is measured from that first motion, not from the press: with the first motion at
// y 10, a release at y 14 is still a click, while reaching y 15 starts the drag. Horizontal
// movement does not count.
void KQRollupHeading::handleMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        m_mouseState = Pressed;
        Refresh();
        if (!HasCapture())
            CaptureMouse();
    } else if (type == wxEVT_MOTION && m_mouseState == Pressed) {
        m_firstMove = event.GetPosition();
        m_mouseState = PressedAndMoved;
    } else if (type == wxEVT_MOTION && m_mouseState == PressedAndMoved) {
        if (std::abs(event.GetPosition().y - m_firstMove.y) < RollupDragDistance)
            return;
        // Back to Idle before the event goes out, so the release that ends the drag is not taken
        // for a click.
        m_mouseState = Idle;
        if (HasCapture())
            ReleaseMouse();
        KQRollupSectionEvent drag(wxUTILS_EVT_ROLLUPSECTION_BEGINDRAG, GetId());
        drag.SetEventObject(this);
        drag.setSection(m_section);
        GetEventHandler()->ProcessEvent(drag);
    } else if (type == wxEVT_LEFT_UP && m_mouseState != Idle) {
        m_mouseState = Idle;
        Refresh();
        if (HasCapture())
            ReleaseMouse();
        // Sent as a button event with the heading as its object; it propagates to the section,
        // whose onHeadingClicked compares that object. State and capture are settled before the
        // handlers run.
        wxCommandEvent click(wxEVT_BUTTON, GetId());
        click.SetEventObject(this);
        GetEventHandler()->ProcessEvent(click);
    }
}

// The capture is already gone, so nothing is released here. In Idle a later button release does
// nothing, which drops the click.
void KQRollupHeading::onCaptureLost(wxMouseCaptureLostEvent&)
{
    m_mouseState = Idle;
    Refresh();
}

void KQRollupHeading::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    const wxSize size = GetClientSize();
    wxColour background = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
    if (m_look & RollupHeaderLook)
        background = services.getDialogDarkTintColour();
    else if (m_look & RollupLargeLook)
        background = GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();

    int x = 0;
    if (m_look & RollupHeaderLook) {
        dc.SetFont(services.getStandardFont());
        dc.SetTextForeground(services.getControlHeaderTextColour());
        x = 5;
    } else {
        dc.SetFont((m_look & RollupLargeLook) ? services.getLargeFont() : services.getStandardFont());
        dc.SetTextForeground(services.getDialogTextColour());
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int textHeight = dc.GetTextExtent(m_label).y;
    // Half the text height is rounded up: 13 pixels of text in a heading 16 high start at y 8 - 7
    // = 1.
    dc.DrawText(m_label, x, size.y / 2 - (textHeight + 1) / 2);

    if (!m_canExpand)
        return;
    // In a heading of 200 by 16 the arrow starts at (186, 4): expanded, it points down to (190,
    // 11); collapsed, it points left to (187, 8).
    const int ax = size.x - 14, ay = size.y / 2 - 4;
    dc.SetPen(wxPen(services.getDialogDarkTintColour(), 1));
    dc.SetBrush(wxBrush(services.getDialogLightestTintColour()));
    if (m_expanded) {
        const wxPoint down[] = {{ax, ay}, {ax + 8, ay}, {ax + 4, ay + 7}};
        dc.DrawPolygon(3, down);
    } else {
        const wxPoint left[] = {{ax + 8, ay}, {ax + 8, ay + 8}, {ax + 1, ay + 4}};
        dc.DrawPolygon(3, left);
    }
}

// --- section ---

KQRollupSection::KQRollupSection(KQRollupContainer* container, wxWindowID id, const wxString& label,
                                 const wxPoint& pos, const wxSize& size, unsigned long kqStyle)
{
    Create(container, id, label, pos, size, kqStyle);
}

KQRollupSection::~KQRollupSection() = default; // heading, holder and page are children

bool KQRollupSection::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                             const wxSize& size, unsigned long kqStyle)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle | RollupParentBackground, "KQPanel"))
        return false;
    const bool large = hasKQStyle(RollupLargeLook);
    if (large)
        m_topBorder = m_bottomBorder = 5;
    // The other methods use the heading and the sizers made here without a null test, so Create
    // must succeed before a page is set or the label is changed.
    m_heading = new KQRollupHeading(this, wxID_ANY, label, kqStyle);
    m_holder = new KQLightColourPanel(this, wxID_ANY);
    m_pageSizer = new wxBoxSizer(wxVERTICAL);
    m_holder->SetSizer(m_pageSizer);
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    // The one pixel border keeps the children off the section's edge, where onPaint draws the
    // frame; in the large look only the top pixel is kept.
    m_mainSizer->Add(m_heading, 0, wxEXPAND | wxTOP | (large ? 0 : wxLEFT | wxRIGHT), 1);
    m_mainSizer->Add(m_holder, 1, wxEXPAND | (large ? 0 : wxLEFT | wxRIGHT | wxBOTTOM), 1);
    SetSizer(m_mainSizer);
    // Command events propagate to parents, so both of these also arrive from windows further down;
    // the handlers tell them apart by event object.
    Bind(wxEVT_BUTTON, &KQRollupSection::onHeadingClicked, this);
    Bind(wxUTILS_EVT_BEST_SIZE_CHANGING, &KQRollupSection::onBestSizeChanging, this);
    Bind(wxEVT_PAINT, &KQRollupSection::onPaint, this);
    return true;
}

// Puts a page into the holder in place of the former one, which is hidden but neither deleted nor
// moved to another parent. Unlike showDropDown it sends no event, even when the expanded state
// changes.
bool KQRollupSection::setPage(wxWindow* page, bool expanded)
{
    if (!page)
        return setEmptyPage();
    // Detaches the page without deleting it, but deletes the spacer items: m_topSpacer and
    // m_bottomSpacer are invalid until they are set again below.
    m_pageSizer->Clear(false);
    if (m_page && m_page != page)
        m_page->Hide();
    m_page = page;
    page->Reparent(m_holder);
    if (auto* window = dynamic_cast<KQWindow*>(page))
        window->onActiveColourSchemeChanged();
    m_expanded = expanded;
    m_heading->setExpanded(expanded);
    m_topSpacer = m_pageSizer->Add(0, m_topBorder);
    m_pageSizer->Add(page, 1, wxEXPAND | wxLEFT | wxRIGHT, m_leftRightBorder);
    m_bottomSpacer = m_pageSizer->Add(0, m_bottomBorder);
    m_pageSizer->Show(page, expanded);
    // Without the large look a collapsed section gives up its bottom spacer too; the large look
    // keeps its 5 pixels.
    if (!hasKQStyle(RollupLargeLook))
        m_bottomSpacer->Show(expanded);
    Layout();
    return true;
}

bool KQRollupSection::setEmptyPage()
{
    m_pageSizer->Clear(false);
    if (m_page)
        m_page->Hide();
    m_page = nullptr;
    m_expanded = false;
    m_heading->setExpanded(false);
    const int border = hasKQStyle(RollupLargeLook) ? 5 : 0;
    m_topSpacer = m_pageSizer->Add(0, border);
    m_bottomSpacer = m_pageSizer->Add(0, border);
    if (!hasKQStyle(RollupLargeLook))
        m_bottomSpacer->Show(false);
    Layout();
    return true;
}

void KQRollupSection::expand(bool expand)
{
    if (getCanExpand() && !getDisableExpand() && m_page)
        showDropDown(expand);
}

// Forbidding expansion also closes the section; allowing it again does not reopen the page.
void KQRollupSection::setCanExpand(bool canExpand)
{
    m_heading->setCanExpand(canExpand);
    if (!canExpand)
        showDropDown(false);
}

bool KQRollupSection::getCanExpand() const { return m_heading->getCanExpand(); }

void KQRollupSection::setDisableExpand(bool disable)
{
    m_heading->setDisableExpand(disable);
    if (disable)
        showDropDown(false);
}

bool KQRollupSection::getDisableExpand() const { return m_heading->getDisableExpand(); }

void KQRollupSection::SetLabel(const wxString& label) { m_heading->SetLabel(label); }

wxString KQRollupSection::GetLabel() const { return m_heading->GetLabel(); }

bool KQRollupSection::addToHeading(wxWindow* window)
{
    if (!window)
        return false;
    m_heading->addControl(window);
    m_heading->Layout();
    return true;
}

// Finds the nearest container up the parent chain, so other windows may lie between; null when the
// section is in none.
KQRollupContainer* KQRollupSection::getParentContainer() const
{
    for (wxWindow* window = GetParent(); window; window = window->GetParent())
        if (auto* container = dynamic_cast<KQRollupContainer*>(window))
            return container;
    return nullptr;
}

wxColour KQRollupSection::getHighlightColour() const { return GUIServices::getInstance()->getControlEdgeColour(); }

// Shows or hides the page, then tells the others: first the expand event, then the size event that
// leads to a new layout. With a page both are sent even if the state is unchanged; without one
// only the flag is stored.
void KQRollupSection::showDropDown(bool expand)
{
    m_expanded = expand;
    if (!m_page)
        return;
    m_pageSizer->Show(m_page, expand);
    if (!hasKQStyle(RollupLargeLook) && m_bottomSpacer)
        m_bottomSpacer->Show(expand);
    KQRollupContainer* container = getParentContainer();
    // Lives to the end of the function, so it spans both events and the layouts they set off.
    WindowFreezer freeze(container ? container->getLayoutWindow() : nullptr);
    m_heading->setExpanded(expand);
    KQRollupSectionEvent changed(wxUTILS_EVT_ROLLUPSECTION_EXPANDCOLLAPSE, GetId());
    changed.SetEventObject(this);
    GetEventHandler()->ProcessEvent(changed);
    sendBestSizeChanging();
}

void KQRollupSection::sendBestSizeChanging()
{
    wxCommandEvent changing(wxUTILS_EVT_BEST_SIZE_CHANGING, GetId());
    changing.SetEventObject(this);
    GetEventHandler()->ProcessEvent(changing);
}

void KQRollupSection::onHeadingClicked(wxCommandEvent& event)
{
    // Buttons inside the page propagate their clicks through here as well; those travel on to the
    // parents.
    if (event.GetEventObject() != m_heading) {
        event.Skip();
        return;
    }
    if (!m_page)
        showDropDown(false);
    else if (getCanExpand() && !getDisableExpand())
        showDropDown(!m_expanded);
}

// An event from a window further in stops here: the section relays out and sends its own in its
// place. That one comes back with this section as its object, takes the first branch and is
// skipped on to the parents, so the exchange ends after one round.
void KQRollupSection::onBestSizeChanging(wxCommandEvent& event)
{
    if (event.GetEventObject() == this) {
        Layout();
        event.Skip(); // on to the parents
        return;
    }
    // A nested section changed: relay the outer stack out and announce it.
    KQRollupContainer* container = getParentContainer();
    wxWindow* layoutWindow = container ? container->getLayoutWindow() : nullptr;
    {
        WindowFreezer freeze(this);
        layoutRecursively(layoutWindow ? layoutWindow : this);
    }
    sendBestSizeChanging();
}

void KQRollupSection::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!hasKQStyle(RollupHeaderLook | RollupDarkBorderLook))
        return;
    const GUIServices& services = *GUIServices::getInstance();
    // The header look decides the pen when both bits are set.
    dc.SetPen(hasKQStyle(RollupHeaderLook) ? services.getDialogEdgePen() : services.getDialogDarkestTintPen());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(wxPoint(0, 0), GetClientSize()));
}

} // namespace wxUtils
