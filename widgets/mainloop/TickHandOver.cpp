/*
 * Passes ticks between two threads with atomic operations alone: offer clears the ready flag and
 * counts a tick, take empties the count, release sets the flag again.
 */
#include "widgets/mainloop/TickHandOver.h"

namespace wxUtils {

TickOffer TickHandOver::offer()
{
    if (!ready_.exchange(false, std::memory_order_acq_rel))
        return TickOffer::Dropped;
    return waiting_.fetch_add(1, std::memory_order_acq_rel) == 0 ? TickOffer::Wake
                                                                  : TickOffer::Joined;
}

unsigned int TickHandOver::take()
{
    return waiting_.exchange(0, std::memory_order_acq_rel);
}

void TickHandOver::release()
{
    ready_.store(true, std::memory_order_release);
}

} // namespace wxUtils
