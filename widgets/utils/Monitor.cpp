/*
 * Implements locks, conditions and a counted semaphore for threads that share data. The first
 * family forwards to wx and does nothing when its monitor is inactive. The second builds a
 * condition from a recursive mutex, a semaphore and two counters, which are read and written only
 * while the monitor is held, so callers must hold it around wait, waitTimeOut and signal.
 */
#include "widgets/utils/Monitor.h"

#include "widgets/utils/ProcessUtils.h"

#include <chrono>
#include <climits>

namespace wxUtils {

bool wxUtilsMonitor::lock()
{
    if (!m_active)
        return true;
    if (!m_diagnostic && m_contentionAllowed)
        return m_mutex.Lock() == wxMUTEX_NO_ERROR;
    switch (m_mutex.TryLock()) {
    case wxMUTEX_NO_ERROR: return true;
    case wxMUTEX_INVALID: OutputDebugStringW("Attempting to Lock an Invalid Mutex"); return false;
    case wxMUTEX_DEAD_LOCK: OutputDebugStringW("Attempting to Lock a mutex has resulted in a dead lock"); return false;
    case wxMUTEX_BUSY:
        // Busy is only a finding here: with contention allowed, the diagnostic monitor now blocks
        // like an unchecked one.
        if (m_contentionAllowed)
            return m_mutex.Lock() == wxMUTEX_NO_ERROR;
        OutputDebugStringW("Attempting to enter a monitor held by another thread. The subclass of this monitor "
                           "indicated that the monitor should never be in contention. This indicates a critical "
                           "flaw in the threading model. ");
        return false;
    case wxMUTEX_UNLOCKED: OutputDebugStringW("Attempting to unlock a mutex twice"); return false;
    default: OutputDebugStringW("Unknown error while attempting to lock a mutex"); return false;
    }
}

void wxUtilsMonitor::release()
{
    if (m_active)
        m_mutex.Unlock();
}

bool win32Monitor::lock()
{
    m_mutex.lock();
    return true;
}

void win32Monitor::release() { m_mutex.unlock(); }

wxUtilsCondition::wxUtilsCondition(wxUtilsMonitor* monitor) : m_condition(monitor->mutex()), m_active(monitor->isActive()) {}

void wxUtilsCondition::wait()
{
    // An inactive monitor never locks its mutex, and a wxCondition may only wait on a locked one.
    if (m_active)
        m_condition.Wait();
}

bool wxUtilsCondition::waitTimeOut(unsigned long milliseconds)
{
    return !m_active || m_condition.WaitTimeout(milliseconds) == wxCOND_NO_ERROR;
}

void wxUtilsCondition::signal()
{
    if (m_active)
        m_condition.Signal();
}

bool win32Semaphore::P(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    // The predicate is tested before sleeping and after each wake-up, so a time of 0 takes a count
    // only if one is there already.
    if (!m_released.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_count > 0; }))
        return false;
    --m_count;
    return true;
}

void win32Semaphore::P()
{
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [this] { return m_count > 0; });
    --m_count;
}

void win32Semaphore::V()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_count >= m_maximum)
            return;
        ++m_count;
    }
    m_released.notify_one();
}

// With the default maximum of 1, two signals given before a waiter ran would merge into one.
win32Condition::win32Condition(win32Monitor* monitor) : m_semaphore(INT_MAX), m_monitor(monitor) {}

void win32Condition::wait()
{
    // Counted before the monitor is released, so a signaller that gets in at once sees this
    // waiter. Its signal stays in the semaphore even if P has not started. The caller must hold
    // the monitor just once, since release undoes a single level of the recursive lock.
    ++m_waiting;
    m_monitor->release();
    m_semaphore.P();
    m_monitor->lock();
    --m_waiting;
    --m_signalled;
}

bool win32Condition::waitTimeOut(unsigned long milliseconds)
{
    ++m_waiting;
    m_monitor->release();
    bool signalled = m_semaphore.P(static_cast<int>(milliseconds));
    m_monitor->lock();
    // A signal given between the time-out and the lock was meant for a
    // waiter still counted: take it, so it does not wake a later waiter.
    if (!signalled && m_signalled == m_waiting)
        signalled = m_semaphore.P(0);
    --m_waiting;
    if (signalled)
        --m_signalled;
    return signalled;
}

void win32Condition::signal()
{
    // Every waiter already has a signal on its way: with two waiting, a third signal is dropped.
    if (m_waiting <= m_signalled)
        return;
    ++m_signalled;
    m_semaphore.V();
}

} // namespace wxUtils
