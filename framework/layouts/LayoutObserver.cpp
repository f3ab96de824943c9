// VEK::LayoutObserver: the empty default handlers.

#include "framework/layouts/LayoutObserver.h"

namespace VEK {

// Lets a derived class override just the notifications it needs, since the others end in these
// empty bodies. The parameters have no names because nothing here reads them.
void LayoutObserver::onLayoutWindowAdded(wxWindow*, const wxString&) {}
void LayoutObserver::onLayoutWindowRemoved(wxWindow*, const wxString&) {}
void LayoutObserver::onLayoutWindowShown(wxWindow*, const wxString&, bool) {}
void LayoutObserver::onLayoutCreated(const wxString&) {}
void LayoutObserver::onLayoutDeleted(const wxString&) {}
void LayoutObserver::onLayoutRenamed(const wxString&, const wxString&) {}
void LayoutObserver::onLayoutSwitched(const wxString&, const wxString&) {}
void LayoutObserver::onLayoutLocked(const wxString&, bool) {}
void LayoutObserver::onCurrentLayoutChanged() {}

} // namespace VEK
