#pragma once
/// \file
/// Monitors (mutual-exclusion locks), conditions and a semaphore for code
/// that runs on several threads, in two families:
/// - wxUtilsMonitor / wxUtilsCondition over wx's mutex and condition, with
///   optional checks that report misuse (a dead lock, contention on a
///   monitor that should never be contended) to the debugger output;
/// - win32Monitor / win32Condition / win32Semaphore over the standard
///   library (a recursive mutex, a counted semaphore).
/// A caller holds the monitor while it waits on or signals its condition.
///
/// `lock` answers whether the lock is held afterwards; a MonitorLocker
/// releases only a lock it got, so a reported failure releases nothing.

#include <wx/thread.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace wxUtils {

class Monitor {
public:
    explicit Monitor(bool active = true, bool diagnostic = false, bool contentionAllowed = true)
        : m_active(active), m_diagnostic(diagnostic), m_contentionAllowed(contentionAllowed)
    {
    }
    virtual ~Monitor() = default;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    bool isActive() const { return m_active; }

protected:
    friend class MonitorLocker;
    /// True when the caller holds the lock afterwards (an inactive monitor
    /// counts as held).
    virtual bool lock() = 0;
    virtual void release() = 0;

    bool m_active;
    bool m_diagnostic;
    bool m_contentionAllowed;
};

class wxUtilsMonitor : public Monitor {
public:
    using Monitor::Monitor;
    wxMutex& mutex() { return m_mutex; }

protected:
    friend class wxUtilsCondition;
    /// Not active: nothing. Checked (diagnostic or no contention allowed):
    /// tries first and reports misuse to the debugger output, answering false.
    bool lock() override;
    void release() override;

private:
    wxMutex m_mutex;
};

class win32Monitor : public Monitor {
public:
    /// Always active, unchecked, contention allowed, whatever is asked.
    win32Monitor(bool = true, bool = false, bool = true) : Monitor(true, false, true) {}

protected:
    friend class win32Condition;
    /// The owning thread may lock again.
    bool lock() override;
    void release() override;

private:
    std::recursive_mutex m_mutex;
};

class Condition {
public:
    Condition() = default;
    virtual ~Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    virtual void wait() = 0;
    /// True when signalled within the time, false on time-out.
    virtual bool waitTimeOut(unsigned long milliseconds) = 0;
    virtual void signal() = 0;
};

class wxUtilsCondition : public Condition {
public:
    /// An inactive monitor's condition never waits (waitTimeOut answers true).
    explicit wxUtilsCondition(wxUtilsMonitor* monitor);
    void wait() override;
    bool waitTimeOut(unsigned long milliseconds) override;
    void signal() override;

private:
    wxCondition m_condition;
    bool m_active;
};

/// A semaphore starting at 0 whose count never passes its maximum (1 by
/// default): a release beyond it has no effect.
class win32Semaphore {
public:
    explicit win32Semaphore(int maximum = 1) : m_maximum(maximum) {}
    virtual ~win32Semaphore() = default;
    win32Semaphore(const win32Semaphore&) = delete;
    win32Semaphore& operator=(const win32Semaphore&) = delete;

    /// True when a count was taken within the time.
    virtual bool P(int milliseconds);
    virtual void P();
    virtual void V();

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    int m_count = 0;
    int m_maximum;
};

/// Each signal wakes one waiter that was waiting when it was given (a
/// signal with nobody waiting is lost), however many signals come before
/// the waiters run.
class win32Condition : public Condition {
public:
    explicit win32Condition(win32Monitor* monitor);
    void wait() override;
    bool waitTimeOut(unsigned long milliseconds) override;
    void signal() override;

private:
    win32Semaphore m_semaphore;
    int m_waiting = 0;
    int m_signalled = 0;
    win32Monitor* m_monitor;
};

/// Locks at construction, releases at destruction what it got.
class MonitorLocker {
public:
    explicit MonitorLocker(Monitor* monitor) : m_monitor(monitor), m_hasLock(monitor && monitor->lock()) {}
    ~MonitorLocker()
    {
        if (m_hasLock)
            m_monitor->release();
    }
    MonitorLocker(const MonitorLocker&) = delete;
    MonitorLocker& operator=(const MonitorLocker&) = delete;

    bool hasLock() const { return m_hasLock; }

private:
    Monitor* m_monitor;
    bool m_hasLock;
};

} // namespace wxUtils
