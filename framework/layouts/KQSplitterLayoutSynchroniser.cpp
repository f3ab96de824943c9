// VEK::KQSplitterLayoutSynchroniser: a splitter's sash as a layout property.
#include "framework/layouts/KQSplitterLayoutSynchroniser.h"

#include "framework/layouts/LayoutManager.h"
#include "widgets/shell/KQSplitter.h"

namespace VEK {

// The stored values are applied before the handlers are bound, so this first change of the
// splitter is not taken for a user's. Either pointer may be null: without layouts the defaults
// apply, and without a splitter nothing is applied or stored.
KQSplitterLayoutSynchroniser::KQSplitterLayoutSynchroniser(LayoutManager* layouts, const wxString& name,
                                                           wxUtils::KQSplitter* splitter, float defaultSash)
    : m_layouts(layouts), m_sashProperty(name + "Sash"), m_collapseProperty(name + "Collapse"), m_splitter(splitter),
      m_defaultSash(defaultSash)
{
    updateSash();
    if (m_splitter) {
        m_splitter->Bind(wxUtils::wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED, &KQSplitterLayoutSynchroniser::onSashMoved,
                         this);
        m_splitter->Bind(wxUtils::wxUTILS_EVT_SPLITTER_COLLAPSE_STATE_CHANGED,
                         &KQSplitterLayoutSynchroniser::onCollapseChanged, this);
    }
    if (m_layouts)
        m_layouts->observers.add(this, 2);
}

// Uses both pointers again, so a splitter or layout manager that was given must still exist here.
KQSplitterLayoutSynchroniser::~KQSplitterLayoutSynchroniser()
{
    if (m_splitter) {
        m_splitter->Unbind(wxUtils::wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED, &KQSplitterLayoutSynchroniser::onSashMoved,
                           this);
        m_splitter->Unbind(wxUtils::wxUTILS_EVT_SPLITTER_COLLAPSE_STATE_CHANGED,
                           &KQSplitterLayoutSynchroniser::onCollapseChanged, this);
    }
    if (m_layouts)
        m_layouts->observers.remove(this, 1);
}

void KQSplitterLayoutSynchroniser::updateSash()
{
    if (!m_splitter)
        return;
    float sash = m_defaultSash;
    // The default is set again on failure, so the result does not depend on what a failed lookup
    // leaves in the variable.
    if (!m_layouts || !m_layouts->getFloatProperty(m_sashProperty, sash))
        sash = m_defaultSash;
    // The earlier value is restored instead of false, so a nested call does not end the guard of
    // the call around it.
    const bool previous = m_applying;
    m_applying = true;
    m_splitter->setSashValue(sash, true);
    if (m_splitter->isCollapsableSplitter()) {
        bool collapsed = false;
        if (!m_layouts || !m_layouts->getBoolProperty(m_collapseProperty, collapsed))
            collapsed = false;
        m_splitter->setCollapsed(collapsed, true);
    }
    m_applying = previous;
}

void KQSplitterLayoutSynchroniser::onLayoutSwitched(const wxString&, const wxString&) { updateSash(); }

void KQSplitterLayoutSynchroniser::onCurrentLayoutChanged() { updateSash(); }

// Does not check m_layouts; both callers have done so before they get here.
void KQSplitterLayoutSynchroniser::saveUnlessLocked()
{
    if (!m_layouts->isLayoutLocked(m_layouts->getCurrentLayout()))
        m_layouts->saveCurrentLayout();
}

void KQSplitterLayoutSynchroniser::onSashMoved(wxUtils::KQSplitterEvent& event)
{
    // Skipped first, so that other handlers see the event even when this one returns early.
    event.Skip();
    if (m_applying || !m_layouts || !m_splitter)
        return;
    // Saving follows only when the property call returns true.
    if (m_layouts->setFloatProperty(m_sashProperty, m_splitter->getSashValue()))
        saveUnlessLocked();
}

void KQSplitterLayoutSynchroniser::onCollapseChanged(wxUtils::KQSplitterEvent& event)
{
    event.Skip();
    if (m_applying || !m_layouts || !m_splitter)
        return;
    if (m_layouts->setBoolProperty(m_collapseProperty, m_splitter->isCollapsed()))
        saveUnlessLocked();
}

} // namespace VEK
