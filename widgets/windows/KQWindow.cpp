/*
 * Keeps a style word, an enabled flag and an indeterminate flag beside the wx state, and carries
 * changes of them over to the window or its children. Create stores the word only once the system
 * window exists, so a failed creation leaves it unchanged.
 */
#include "widgets/windows/KQWindow.h"

#include "widgets/menus/KQPopupMenu.h"

#include <wx/app.h>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQWindow, wxWindow);

bool isDescendedFrom(const wxWindow* window, const wxWindow* ancestor)
{
    if (!window)
        return false;
    // The walk goes on through dialogs and frames, so a control in a dialog descends from the
    // dialog's parent too.
    for (const wxWindow* parent = window->GetParent(); parent; parent = parent->GetParent())
        if (parent == ancestor)
            return true;
    return false;
}

KQWindow::KQWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                   const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

bool KQWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                      unsigned long kqStyle, const wxString& name)
{
    if (!wxWindow::Create(parent, id, pos, size, makeWxStyleFromKQStyle(kqStyle), name))
        return false;
    setKQStyle(kqStyle);
    SetMinSize(size);
    GUIServices::setDefaultFontAndColours(this, m_indeterminate);
    return true;
}

void KQWindow::setIsIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
    doSetIsIndeterminate(indeterminate);
    Refresh(false);
}

void KQWindow::doSetIsIndeterminate(bool indeterminate)
{
    const GUIServices& services = *GUIServices::getInstance();
    SetBackgroundColour(indeterminate ? services.getControlMixedBackgroundColour()
                                      : services.getDialogBackgroundColour());
}

void KQWindow::onActiveColourSchemeChanged() { GUIServices::setDefaultFontAndColours(this, m_indeterminate); }

long KQWindow::makeWxStyleFromKQStyle(unsigned long kqStyle)
{
    // 0x1C, for example, adds wxCLIP_SIBLINGS and wxWANTS_CHARS to these two; its 0x10 has no wx
    // counterpart here and lives on in m_kqStyle.
    long style = wxBORDER_NONE | wxTAB_TRAVERSAL;
    if (kqStyle & 0x1)
        style |= wxTRANSPARENT_WINDOW;
    if (kqStyle & 0x2)
        style |= 0x0002;
    if (kqStyle & 0x4)
        style |= wxCLIP_SIBLINGS;
    if (kqStyle & 0x8)
        style |= wxWANTS_CHARS;
    return style;
}

void KQWindow::setKQStyle(unsigned long kqStyle)
{
    m_kqStyle = kqStyle;
    // Replaces the whole wx style, so wx bits set by other means are lost.
    SetWindowStyleFlag(makeWxStyleFromKQStyle(kqStyle));
}

void KQWindow::popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler)
{
    showPopupMenu(this, menu, position, handler);
}

void KQWindow::destroyWhenIdle()
{
    // The list must hold a window once, or idle processing would delete it twice.
    if (!wxPendingDelete.Member(this))
        wxPendingDelete.Append(this);
}

void KQWindow::enable(bool enable)
{
    m_enabled = enable;
    Refresh(true);
    for (wxWindow* child : GetChildren())
        child->Enable(enable);
}

bool KQWindow::Enable(bool enable)
{
    // The parameter hides the method of the same name, hence the explicit this.
    this->enable(enable);
    return true;
}

} // namespace wxUtils
