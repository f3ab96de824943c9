/*
 * Paints a title strip and a framed panel, and assembles a tool panel from an optional tool bar
 * and one or two framed areas. KQToolPanel::Create decides from the style which parts exist, and
 * later calls test the stored pointers instead of the style to see whether a part is there.
 * Windows of the caller become children of an area and are sized by that area's own sizer.
 * Placing, splitting, showing and removing all end in a new layout, from the inner sizer outwards.
 */
#include "widgets/shell/KQToolPanels.h"

#include "widgets/shell/KQSplitter.h"
#include "widgets/shell/KQToolBar.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQToolTitlePanel, KQWindow);
wxIMPLEMENT_DYNAMIC_CLASS(KQToolEdgePanel, KQPanel);
wxIMPLEMENT_DYNAMIC_CLASS(KQToolPanel, KQPanel);

// --- title strip ---

KQToolTitlePanel::KQToolTitlePanel(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap* icon,
                                   unsigned long kqStyle, const wxString& name)
{
    // The result of Create is lost here; a caller that must know of a failure uses the default
    // constructor and calls Create itself.
    Create(parent, id, title, icon, kqStyle, name);
}

KQToolTitlePanel::~KQToolTitlePanel() = default;

bool KQToolTitlePanel::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap* icon,
                              unsigned long kqStyle, const wxString& name)
{
    const int height = icon ? 23 : 19;
    if (!KQWindow::Create(parent, id, wxDefaultPosition, wxSize(-1, height), kqStyle, name))
        return false;
    m_title = title;
    m_icon = icon;
    Bind(wxEVT_PAINT, &KQToolTitlePanel::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {}); // the paint covers everything
    return true;
}

void KQToolTitlePanel::setTitle(const wxString& title)
{
    m_title = title;
    // No background erase is asked for, because onPaint clears the whole strip itself.
    Refresh(false);
}

wxPoint KQToolTitlePanel::getTextPosition() const
{
    // An icon 16 pixels wide puts the text at x 18.
    const int x = m_icon ? m_icon->GetWidth() + 2 : 2; // right of the icon drawn at x 0
    return wxPoint(x, 2);
}

void KQToolTitlePanel::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    const wxSize size = GetClientSize();
    dc.SetBackground(services.getDialogBackgroundBrush());
    dc.Clear();
    services.drawDialogLine(dc, wxPoint(0, 0), wxPoint(size.x - 1, 0), true);
    // In a strip 19 pixels high this line is at y 17, one row above the last.
    services.drawDialogLine(dc, wxPoint(0, size.y - 2), wxPoint(size.x - 1, size.y - 2), true);
    // The icon is centred: 16 pixels high in a strip of 23 gives (23 - 16) / 2 = 3. One taller
    // than the strip gets a negative y and is cut at both edges.
    if (m_icon && m_icon->IsOk())
        dc.DrawBitmap(*m_icon, 0, (size.y - m_icon->GetHeight()) / 2, true);
    dc.SetFont(m_icon ? services.getLargeFontBold() : services.getStandardFontBold());
    dc.SetTextForeground(services.getDialogTextColour());
    dc.SetTextBackground(services.getDialogBackgroundColour());
    dc.DrawText(m_title, getTextPosition());
}

// --- framed area ---

KQToolEdgePanel::KQToolEdgePanel(wxWindow* parent, wxWindowID id) { Create(parent, id); }

KQToolEdgePanel::~KQToolEdgePanel() = default;

bool KQToolEdgePanel::Create(wxWindow* parent, wxWindowID id)
{
    if (!KQPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, 0, "KQToolEdgePanel"))
        return false;
    Bind(wxEVT_PAINT, &KQToolEdgePanel::onPaint, this);
    return true;
}

void KQToolEdgePanel::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    dc.SetBackground(services.getDialogBackgroundBrush());
    dc.Clear();
    const wxSize size = GetClientSize();
    // These are the last visible column and row: a 100 x 50 client area gives r 99 and b 49.
    // DrawLine leaves out its end point, so each line starts where the one before stopped and the
    // four close the frame without a gap.
    const int r = size.x - 1, b = size.y - 1;
    dc.SetPen(services.getControlEdgePen());
    dc.DrawLine(0, 0, r, 0);
    dc.DrawLine(r, 0, r, b);
    dc.DrawLine(r, b, 0, b);
    dc.DrawLine(0, b, 0, 0);
}

// --- tool panel ---

KQToolPanel::~KQToolPanel() = default; // every part is a child window

// Builds the parts from the top down, since the vertical main sizer places them in the order they
// are added. Until this has succeeded m_mainSizer is null, which addWindows, showWindows and
// removeWindows take as the sign that there are no areas to work on.
bool KQToolPanel::Create(wxWindow* parent, wxWindowID id, unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, kqStyle, name))
        return false;
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_mainSizer);
    if (hasKQStyle(KQTP_TOOLBAR)) {
        m_toolbar = new KQToolBar(this, wxID_ANY, wxHORIZONTAL, wxDefaultPosition, wxDefaultSize, 0, "KQToolBar");
        m_mainSizer->Add(m_toolbar, 0, wxEXPAND | wxBOTTOM, 4);
    }
    m_firstArea = new KQToolEdgePanel(this, wxID_ANY);
    m_firstSizer = new wxBoxSizer(wxVERTICAL);
    m_firstArea->SetSizer(m_firstSizer);
    m_secondArea = new KQToolEdgePanel(this, wxID_ANY);
    m_secondSizer = new wxBoxSizer(wxVERTICAL);
    m_secondArea->SetSizer(m_secondSizer);
    if (hasKQStyle(KQTP_SPLIT_HORIZONTALLY | KQTP_SPLIT_VERTICALLY)) {
        m_splitter = new KQSplitter(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQSplitter");
        m_mainSizer->Add(m_splitter, 1, wxEXPAND, 0);
        // Both areas start as children of the panel and move here once the splitter exists. The
        // main sizer then holds only the splitter, which places the areas itself.
        m_firstArea->Reparent(m_splitter);
        m_secondArea->Reparent(m_splitter);
    } else {
        m_mainSizer->Add(m_firstArea, 1, wxEXPAND, 0);
        // A second window passed to addWindows still goes into this area, and stays unseen because
        // its parent is hidden.
        m_secondArea->Hide(); // unplaced: nothing shows it
    }
    Layout();
    Bind(wxEVT_MENU, &KQToolPanel::onMenuCommand, this);
    return true;
}

wxWindow* KQToolPanel::getFirstArea() const { return m_firstArea; }
wxWindow* KQToolPanel::getSecondArea() const { return m_secondArea; }

void KQToolPanel::onMenuCommand(wxCommandEvent& event)
{
    // Goes through GetEventHandler so that handlers pushed onto the parent get the command too.
    if (GetParent())
        GetParent()->GetEventHandler()->ProcessEvent(event);
}

// The result must be checked for null, which a panel made without KQTP_TOOLBAR gives.
KQButton* KQToolPanel::addButton(int id, const wxBitmap& bitmap, const wxString& toolTip)
{
    return m_toolbar ? m_toolbar->addButton(id, bitmap, toolTip, 0) : nullptr;
}

KQButton* KQToolPanel::addButton(int id, const wxString& label)
{
    return m_toolbar ? m_toolbar->addButton(id, label, true, wxString(), 0) : nullptr;
}

KQButton* KQToolPanel::addCheckButton(int id, const wxBitmap& bitmap, const wxString& toolTip)
{
    return m_toolbar ? m_toolbar->addCheckButton(id, bitmap, toolTip, 0) : nullptr;
}

// Without a tool bar the window keeps its present parent.
void KQToolPanel::addControl(wxWindow* window)
{
    if (m_toolbar)
        m_toolbar->addControl(window, wxString(), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT);
}

void KQToolPanel::addSeparator()
{
    if (m_toolbar)
        m_toolbar->addSeparator();
}

// False also covers a missing tool bar and an unknown id, so it does not prove that a disabled
// tool exists.
bool KQToolPanel::isEnabled(int id) const { return m_toolbar && m_toolbar->isEnabled(id); }

void KQToolPanel::setEnabled(int id, bool enable)
{
    if (m_toolbar)
        m_toolbar->setEnabled(id, enable);
}

bool KQToolPanel::isChecked(int id) const { return m_toolbar && m_toolbar->isChecked(id); }

void KQToolPanel::setChecked(int id, bool checked)
{
    if (m_toolbar)
        m_toolbar->setChecked(id, checked);
}

KQButton* KQToolPanel::getButton(int id) const { return m_toolbar ? m_toolbar->getButton(id) : nullptr; }

// The window must not be held by another sizer when it comes here; one placed earlier has to go
// through removeWindows first. Reparenting comes before Add because a sizer manages children of
// its own window. The border of 1 keeps the area's painted frame uncovered: an area of 100 x 50
// leaves 98 x 48. Windows shown together in one area share its height equally.
void KQToolPanel::placeInArea(wxWindow* window, KQToolEdgePanel* area, wxBoxSizer* sizer)
{
    if (!window)
        return;
    window->Reparent(area);
    sizer->Add(window, 1, wxEXPAND | wxALL, 1);
    sizer->Layout();
}

void KQToolPanel::addWindows(wxWindow* first, wxWindow* second, float sashValue)
{
    if (!m_mainSizer)
        return;
    placeInArea(first, m_firstArea, m_firstSizer);
    placeInArea(second, m_secondArea, m_secondSizer);
    splitWindows(sashValue);
    // Shows windows that were hidden before they were placed; others already in the areas keep
    // their state.
    showWindows(first, true, second, true);
    m_firstArea->Refresh();
    m_secondArea->Refresh();
    Layout();
}

void KQToolPanel::splitWindows(float sashValue)
{
    // Testing the vertical style first is what lets it win when both split styles are set.
    if (m_splitter && hasKQStyle(KQTP_SPLIT_VERTICALLY))
        m_splitter->splitVertically(m_firstArea, m_secondArea, SASH_RELATIVE, sashValue);
    else if (m_splitter)
        m_splitter->splitHorizontally(m_firstArea, m_secondArea, SASH_RELATIVE, sashValue);
    Layout();
}

// Each window is looked up only in its own area's sizer, so one that was not placed there is left
// as it is. Hiding a window gives its space to the others in the area; the frame stays.
void KQToolPanel::showWindows(wxWindow* first, bool showFirst, wxWindow* second, bool showSecond)
{
    if (!m_mainSizer)
        return;
    if (first) {
        m_firstSizer->Show(first, showFirst);
        m_firstSizer->Layout();
    }
    if (second) {
        m_secondSizer->Show(second, showSecond);
        m_secondSizer->Layout();
    }
}

void KQToolPanel::removeWindows(wxWindow* first, wxWindow* second)
{
    if (!m_mainSizer)
        return;
    // Detach answers false for a window this sizer does not hold, and the layout is then skipped.
    // A detached window keeps its last place and size until the caller hides, moves or destroys
    // it.
    if (first && m_firstSizer->Detach(first))
        m_firstSizer->Layout();
    if (second && m_secondSizer->Detach(second))
        m_secondSizer->Layout();
    Layout();
}

} // namespace wxUtils
