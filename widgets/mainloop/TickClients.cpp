/*
 * Keeps the timer and redraw client lists and runs one tick over them: it measures the time since
 * the previous tick, calls the timer clients by priority, then the redraw clients unless a paint
 * waits. restartClock sets the point the first elapsed time is measured from, so it has to run
 * before the first tick. The lists hold plain pointers without a lock, so a client must be removed
 * before it is destroyed, and calls must not overlap between threads.
 */
#include "widgets/mainloop/TickClients.h"

#include "widgets/mainloop/TickTiming.h"

#include <algorithm>
#include <chrono>

namespace wxUtils {

std::uint64_t monotonicMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // The count wraps after 2^32 ms, about 49.7 days; elapsedMilliseconds adds exactly that span
    // back.
    return static_cast<std::uint32_t>(ms);
}

// Calling an empty std::function would throw, so an empty clock is replaced here.
TickClients::TickClients(MillisecondClock clock)
    : clock_(clock ? std::move(clock) : MillisecondClock(monotonicMilliseconds))
{
}

bool TickClients::timerCallbackPriorityPredicate(const AppMainLoopTimerClient* a,
                                                 const AppMainLoopTimerClient* b)
{
    return static_cast<std::uint32_t>(a->getAppMainLoopTickPriority())
         < static_cast<std::uint32_t>(b->getAppMainLoopTickPriority());
}

namespace {

template <typename Client>
bool appendOnce(std::vector<Client*>& list, Client* client)
{
    if (!client || std::find(list.begin(), list.end(), client) != list.end())
        return false;
    list.push_back(client);
    return true;
}

template <typename Client>
void removeIfPresent(std::vector<Client*>& list, Client* client)
{
    list.erase(std::remove(list.begin(), list.end(), client), list.end());
}

} // namespace

void TickClients::addTimerClient(AppMainLoopTimerClient* client)
{
    appendOnce(timerClients_, client);
    // Priorities are read by this sort and not by tick: a client whose priority changes later
    // keeps its place until the next add.
    std::stable_sort(timerClients_.begin(), timerClients_.end(), timerCallbackPriorityPredicate);
}

void TickClients::removeTimerClient(AppMainLoopTimerClient* client)
{
    removeIfPresent(timerClients_, client);
}

void TickClients::addRedrawClient(AppMainLoopRedrawClient* client)
{
    appendOnce(redrawClients_, client);
}

void TickClients::removeRedrawClient(AppMainLoopRedrawClient* client)
{
    removeIfPresent(redrawClients_, client);
}

void TickClients::restartClock()
{
    // Otherwise the first tick of a run would also count the time since the last tick of the
    // previous run.
    previousTickTime_ = clock_();
}

void TickClients::tick(unsigned int count, bool paintPending)
{
    const std::uint64_t now = clock_();
    const auto elapsed = static_cast<float>(elapsedMilliseconds(previousTickTime_, now));
    previousTickTime_ = now;
    // Walk by index over a copy so that a client leaving or joining during
    // the walk neither invalidates it nor gets a call in this tick.
    const std::vector<AppMainLoopTimerClient*> timers = timerClients_;
    // The lookup in the live list skips a client that an earlier one removed during this tick; its
    // pointer may already dangle.
    for (AppMainLoopTimerClient* client : timers)
        if (std::find(timerClients_.begin(), timerClients_.end(), client) != timerClients_.end())
            client->onAppMainLoopTick(count, elapsed);
    if (!paintPending)
        redraw();
}

void TickClients::redraw()
{
    const std::vector<AppMainLoopRedrawClient*> clients = redrawClients_;
    for (AppMainLoopRedrawClient* client : clients)
        if (std::find(redrawClients_.begin(), redrawClients_.end(), client) != redrawClients_.end())
            client->onAppMainLoopRedraw();
}

} // namespace wxUtils
