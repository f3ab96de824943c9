/*
 * Defines the Flash event type and its constructor, which ignores a negative reserve because the
 * cast to size_t would make it huge.
 */
#include "flash/KQFlashEvent.h"

wxDEFINE_EVENT(wxUTILS_EVT_FLASH_EVENT, wxUtils::KQFlashEvent);

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQFlashEvent, wxNotifyEvent);

KQFlashEvent::KQFlashEvent(wxEventType type, int id, int reserve) : wxNotifyEvent(type, id)
{
    if (reserve > 0)
        m_arguments.reserve(static_cast<size_t>(reserve));
}

} // namespace wxUtils
