/*
 * Shows the registered event types in a list, one row per type, with checkboxes for blocking and
 * logging. A user's click goes through onCheck to the window manager, while showCheck brings a
 * change made elsewhere into the row; the type number stored as the row's user data links the two.
 * Rows are made once, in Create, so types registered later do not appear. The manager must outlive
 * the panel, whose destructor still calls it.
 */
#include "framework/windows/wxEventDebuggingPanel.h"

#include "framework/app/VEKglobals.h"
#include "framework/windows/WindowManager.h"
#include "platform/kqutils/Vector.h"
#include "widgets/list/KQListControl.h"
#include "widgets/list/KQListItem.h"
#include "widgets/utils/WindowUtils.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

#include <cstdint>

namespace {

// The pointer only carries the number and is never dereferenced; onCheck reverses the casts.
void* typeData(int type) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(type)); }

} // namespace

wxEventDebuggingPanel::wxEventDebuggingPanel(VEK::WindowManager* windows)
    : m_windows(windows ? windows : VEK::gVEK.windowManager)
{
    // Registration precedes Create, so a notification may arrive while there is no list yet; rowOf
    // answers -1 then.
    if (m_windows)
        m_windows->registerEventInfoWxObserver(this);
}

wxEventDebuggingPanel::~wxEventDebuggingPanel()
{
    if (m_windows)
        m_windows->unregisterEventInfoWxObserver(this);
}

bool wxEventDebuggingPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   unsigned long style, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, style, name))
        return false;
    {
        wxUtils::PanelBuilder builder(this, 2);
        builder.beginVSizer(1, wxEXPAND);
        m_list = builder.addListControl(1, wxEXPAND);
        builder.endSizer();
    }
    m_list->addColumn(EventColumn, "Event");
    m_list->addColumn(BlockColumn, "Block");
    m_list->addColumn(LogColumn, "Log");
    m_list->setColumnStyle(BlockColumn, wxUtils::KQLC_CELL_CHECKBOX);
    m_list->setColumnStyle(LogColumn, wxUtils::KQLC_CELL_CHECKBOX);
    KQutils::Vector<VEK::EventInfoWx*> records;
    if (m_windows)
        m_windows->getRegisteredWxEvents(records);
    for (const VEK::EventInfoWx* record : records) {
        wxUtils::KQListItem_* row = m_list->appendItem(record->getName(), typeData(record->getType()));
        m_list->setItemChecked(row, BlockColumn, record->isBlocked());
        m_list->setItemChecked(row, LogColumn, record->shouldLog());
    }
    // Bound after the rows are filled, so that setting the initial checks does not reach onCheck
    // and block an already blocked type once more.
    m_list->Bind(wxUtils::wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED, &wxEventDebuggingPanel::onCheck, this);
    return true;
}

int wxEventDebuggingPanel::rowOf(int type) const
{
    if (!m_list)
        return -1;
    // Compares the stored type numbers row by row, so the result does not depend on the order of
    // the rows.
    for (int row = 0; row < m_list->getItemCount(); ++row)
        if (m_list->getItemUserDataByIndex(row) == typeData(type))
            return row;
    return -1;
}

void wxEventDebuggingPanel::onCheck(wxUtils::KQListEvent& event)
{
    // Lets other handlers of the same event run too.
    event.Skip();
    if (!m_windows || !event.getItem())
        return;
    const int type = static_cast<int>(reinterpret_cast<std::intptr_t>(m_list->getItemUserData(event.getItem())));
    const bool checked = m_list->isItemChecked(event.getItem(), event.getColumn());
    if (event.getColumn() == BlockColumn)
        m_windows->blockWxEvent(type, checked);
    else if (event.getColumn() == LogColumn)
        m_windows->enableWxEventLogging(type, checked);
}

void wxEventDebuggingPanel::showCheck(int type, Column column, bool checked)
{
    const int row = rowOf(type);
    // The type has no row when it was registered after Create, or when the panel has not been
    // created.
    if (row < 0)
        return;
    // A change made elsewhere: shown, not sent back through onCheck.
    wxUtils::wxEventDisabler disabler(m_list);
    // Without this, a block shown here would come back as a second blockWxEvent and need one more
    // release.
    disabler.disableEvent(wxUtils::wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED);
    disabler.disableEvent(wxUtils::wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGING);
    m_list->setItemCheckedByIndex(row, column, checked);
    m_list->Refresh(false);
}
