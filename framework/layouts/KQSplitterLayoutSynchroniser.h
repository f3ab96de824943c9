#pragma once
/// \file
/// VEK::KQSplitterLayoutSynchroniser keeps a splitter's sash value and
/// collapsed state as properties of the current layout ("<name>Sash", a
/// float, and "<name>Collapse", a bool). It applies them when made, after a
/// layout switch and after any change of the current layout (the default
/// sash value and expanded where the layout has none), and stores them when
/// the user moves the sash or collapses a side; an unlocked layout is
/// written at once, a locked one then shows unsaved changes. It must go
/// before the layout manager does.

#include "framework/layouts/LayoutObserver.h"

#include <wx/event.h>

namespace wxUtils {
class KQSplitter;
class KQSplitterEvent;
} // namespace wxUtils

namespace VEK {

class LayoutManager;

class KQSplitterLayoutSynchroniser : public wxEvtHandler, public LayoutObserver {
public:
    KQSplitterLayoutSynchroniser(LayoutManager* layouts, const wxString& name, wxUtils::KQSplitter* splitter,
                                 float defaultSash);
    ~KQSplitterLayoutSynchroniser() override;
    KQSplitterLayoutSynchroniser(const KQSplitterLayoutSynchroniser&) = delete;
    KQSplitterLayoutSynchroniser& operator=(const KQSplitterLayoutSynchroniser&) = delete;

    void onLayoutSwitched(const wxString& oldName, const wxString& newName) override;
    void onCurrentLayoutChanged() override;

    const wxString& getSashPropertyName() const { return m_sashProperty; }
    const wxString& getCollapsePropertyName() const { return m_collapseProperty; }

private:
    void updateSash();
    void onSashMoved(wxUtils::KQSplitterEvent& event);
    void onCollapseChanged(wxUtils::KQSplitterEvent& event);
    /// Writes an unlocked current layout after a stored property.
    void saveUnlessLocked();

    LayoutManager* m_layouts;
    wxString m_sashProperty;
    wxString m_collapseProperty;
    wxUtils::KQSplitter* m_splitter;
    float m_defaultSash;
    /// Set while the values are applied: the splitter's own collapse
    /// event then stores nothing.
    bool m_applying = false;
};

} // namespace VEK
