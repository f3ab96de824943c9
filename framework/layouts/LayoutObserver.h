#pragma once
/// \file
/// VEK::LayoutObserver: what the layout manager tells about its windows and
/// its named layouts. Every handler does nothing by default; observers add
/// and remove themselves through LayoutManager::observers and are told in
/// the order of that list.

#include <wx/string.h>

class wxWindow;

namespace VEK {

class LayoutObserver {
public:
    /// A window was registered under `name`.
    virtual void onLayoutWindowAdded(wxWindow* window, const wxString& name);
    /// A window left the registry.
    virtual void onLayoutWindowRemoved(wxWindow* window, const wxString& name);
    /// A window was shown (put into a pane) or hidden.
    virtual void onLayoutWindowShown(wxWindow* window, const wxString& name, bool shown);
    /// A layout record was made (read from its file, saved new, copied).
    virtual void onLayoutCreated(const wxString& name);
    virtual void onLayoutDeleted(const wxString& name);
    virtual void onLayoutRenamed(const wxString& oldName, const wxString& newName);
    /// Another layout (or none, for an empty name) became the current one.
    virtual void onLayoutSwitched(const wxString& oldName, const wxString& newName);
    virtual void onLayoutLocked(const wxString& name, bool locked);
    /// The current layout's arrangement was recorded, undone, redone,
    /// updated or reverted.
    virtual void onCurrentLayoutChanged();

    virtual ~LayoutObserver() = default;
};

} // namespace VEK
