/*
 * Styles a wxFrame as soon as its system window exists, whichever way it was made, and repeats the
 * same call after a scheme change; the false passed there means the plain background, not the
 * mixed one.
 */
#include "widgets/windows/KQFrame.h"

#include "widgets/menus/KQPopupMenu.h"

namespace wxUtils {

KQFrame::KQFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style, const wxString& name)
{
    // The result is dropped here; code that must notice a failed creation uses the default
    // constructor and then Create.
    Create(parent, id, title, pos, size, style, name);
}

bool KQFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style, const wxString& name)
{
    if (!wxFrame::Create(parent, id, title, pos, size, style, name))
        return false;
    GUIServices::setDefaultFontAndColours(this, false);
    return true;
}

void KQFrame::enable(bool enable)
{
    Refresh(true);
    for (wxWindow* child : GetChildren())
        child->Enable(enable);
}

void KQFrame::onActiveColourSchemeChanged() { GUIServices::setDefaultFontAndColours(this, false); }

void KQFrame::popupMenu(const KQMenu& menu, const wxPoint& position, wxEvtHandler* handler)
{
    showPopupMenu(this, menu, position, handler);
}

} // namespace wxUtils
