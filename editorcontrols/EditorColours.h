#pragma once
/// \file
/// The editor controls' colours: each control names its display items (a
/// group and a name, with a default colour), the program adds them to the
/// colour manager when it rebuilds its defaults, and a control reads them
/// from the active scheme on every scheme change. Without a colour manager
/// (or an item it does not hold) the default colour is used.

#include <wx/colour.h>
#include <wx/string.h>

#include <initializer_list>

namespace VEK {
class ColourManager;
class ColourObserver;
} // namespace VEK

namespace wxUtils::editorColours {

struct DisplayItem {
    const wxString& name;
    wxColour defaultColour;
};

void addDisplayItems(VEK::ColourManager& manager, const wxString& group, std::initializer_list<DisplayItem> items);
/// Adds the display items of all three controls (attribute list, curve
/// view, timeline), in that order, inside whatever change block is open:
/// what a colour observer does when the manager rebuilds its defaults.
void addEditorDisplayItems(VEK::ColourManager& manager);
/// addEditorDisplayItems in one frozen batch, leaving no undo step: what
/// the program's colour observer does when it starts.
void addAllEditorDisplayItems(VEK::ColourManager& manager);
/// The item's colour in the active scheme, else `fallback`.
wxColour activeColour(const wxString& group, const DisplayItem& item);
/// Joins (leaves) the colour manager's observers when there is a manager.
bool observe(VEK::ColourObserver* observer);
void stopObserving(VEK::ColourObserver* observer);

} // namespace wxUtils::editorColours
