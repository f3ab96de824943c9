/*
 * Counts nested blocks of an event type and tells the window manager's observers only when the
 * count leaves or returns to zero.
 */
#include "framework/windows/EventInfoWx.h"

#include "framework/app/VEKglobals.h"
#include "framework/windows/WindowManager.h"

namespace VEK {

void EventInfoWx::block(bool block)
{
    if (block) {
        if (++m_blockCount == 1 && gVEK.windowManager)
            gVEK.windowManager->callWxEventBlockedObservers(m_type, true);
    } else if (m_blockCount > 0) {
        if (--m_blockCount == 0 && gVEK.windowManager)
            gVEK.windowManager->callWxEventBlockedObservers(m_type, false);
    }
}

namespace {
EventInfoWx* blockerRecord(int type)
{
    return gVEK.windowManager ? gVEK.windowManager->lookupWxEventInfo(type) : nullptr;
}
} // namespace

wxGlobalEventBlocker::wxGlobalEventBlocker(int type) : m_type(type)
{
    if (EventInfoWx* record = blockerRecord(m_type))
        record->block(true);
}

wxGlobalEventBlocker::~wxGlobalEventBlocker()
{
    // Looked up afresh instead of kept from the constructor, so a null window manager or a missing
    // record is simply skipped.
    if (EventInfoWx* record = blockerRecord(m_type))
        record->block(false);
}

} // namespace VEK
