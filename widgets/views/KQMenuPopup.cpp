/*
 * Builds a throwaway wxMenu by walking the KQMenu model recursively, shows it modally and forwards
 * the chosen command to the caller's handler. The model is only read, so ticks and enabled states
 * are taken afresh at each popup.
 */
#include "widgets/views/KQMenuPopup.h"

#include "widgets/menus/KQMenu.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <memory>

namespace wxUtils {

wxMenu* makeToolkitMenu(const KQMenu& menu)
{
    auto* result = new wxMenu;
    for (const KQMenuItem* item : menu.getMenuItems()) {
        wxMenuItem* made = nullptr;
        if (item->isSeparator()) {
            result->AppendSeparator();
            continue;
        }
        // An item flagged as a sub menu but without a menu falls through to the other kinds.
        if (item->isSubMenu() && item->getSubMenu())
            made = result->AppendSubMenu(makeToolkitMenu(*item->getSubMenu()), item->getText());
        else if (item->isRadioItem())
            made = result->AppendRadioItem(item->getID(), item->getText());
        else if (item->isCheckedItem())
            made = result->AppendCheckItem(item->getID(), item->getText());
        else
            made = result->Append(item->getID(), item->getText());
        // wxWidgets allows Check only on check and radio items.
        if (made->IsCheckable())
            made->Check(item->isChecked());
        made->Enable(item->isEnabled() && !item->isTitle());
    }
    return result;
}

void popupKQMenu(wxWindow& window, const KQMenu& menu, const wxPoint& at, wxEvtHandler& handler)
{
    std::unique_ptr<wxMenu> shown(makeToolkitMenu(menu));
    // Capturing the handler by reference works because PopupMenu returns only after the menu
    // closes.
    shown->Bind(wxEVT_MENU, [&handler](wxCommandEvent& event) { handler.ProcessEvent(event); });
    window.PopupMenu(shown.get(), at);
}

} // namespace wxUtils
