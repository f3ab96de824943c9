#pragma once
/// \file
/// Shows a KQMenu as a context menu of a window. For now the toolkit's own
/// popup menu shows it (built item by item from the model); the library's
/// owner-drawn popup menu window will take its place behind this one call.

#include <wx/gdicmn.h>

class wxEvtHandler;
class wxMenu;
class wxWindow;

namespace wxUtils {

class KQMenu;

/// The toolkit menu with the model's items: titles and normal items as
/// plain items, check and radio items checked as in the model, sub menus
/// nested, separators kept; disabled items stay disabled.
wxMenu* makeToolkitMenu(const KQMenu& menu);

/// Pops the menu up at `at` (client coordinates of `window`); the chosen
/// item's command event goes to `handler`. Returns after the menu closed.
void popupKQMenu(wxWindow& window, const KQMenu& menu, const wxPoint& at, wxEvtHandler& handler);

} // namespace wxUtils
