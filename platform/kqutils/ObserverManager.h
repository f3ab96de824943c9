#pragma once
/// \file
/// ObserverManager<T>: a list of observers that stays valid while it is being
/// notified. Observers may add and remove observers (themselves included)
/// from inside a callback:
/// - remove with mode 1 nulls the slot at once (the running notification
///   skips it), with mode 2 defers the removal to the end of the notification;
/// - add with mode 2 defers the addition to the end of the notification, any
///   other mode appends at once (the running notification reaches it).
/// Adding an observer that is pending removal cancels the removal; removing
/// one pending addition cancels the addition.

#include "platform/kqutils/BasicLogger.h"
#include "platform/kqutils/Vector.h"

#include <cstddef>

template <typename T>
class ObserverManager {
public:
    explicit ObserverManager(KQutils::BasicLogger* logger = nullptr) : m_logger(logger) {}
    ObserverManager(const ObserverManager&) = delete;
    ObserverManager& operator=(const ObserverManager&) = delete;

    void add(T* observer, int mode = 0)
    {
        if (m_pendingRemovals.removeValue(observer))
            return;
        KQutils::Vector<T*>& target = (m_notifying && mode == 2) ? m_pendingAdditions : m_observers;
        if (!target.contains(observer))
            target.push_back(observer);
    }

    void remove(T* observer, int mode = 0)
    {
        if (m_pendingAdditions.removeValue(observer))
            return;
        const int index = m_observers.indexOf(observer);
        if (index < 0 || observer == nullptr) {
            if (m_logger)
                m_logger->log(KQutils::BasicLogger::Warn,
                              L"Observer not found in ObserverManager::remove()");
            return;
        }
        if (!m_notifying) {
            m_observers.erase(m_observers.begin() + index);
        } else if (mode == 1) {
            m_observers[index] = nullptr;
        } else if (mode == 2) {
            if (!m_pendingRemovals.contains(observer))
                m_pendingRemovals.push_back(observer);
        } else {
            m_observers[index] = nullptr;
        }
    }

    /// Calls (observer->*callback)(args...) on every non-null entry, reading
    /// the count again at every step, then applies the pending changes.
    template <typename Callback, typename... Args>
    void notify(Callback callback, Args&&... args)
    {
        beginNotifying();
        for (std::size_t i = 0; i < m_observers.size(); ++i)
            if (T* o = m_observers[i])
                (o->*callback)(args...);
        applyPendingChanges();
    }

    /// For callers that run their own notification loop over at()/size().
    void beginNotifying() { m_notifying = true; }
    /// Ends notifying: erases nulled entries, applies pending removals, then
    /// appends pending additions in order.
    void applyPendingChanges()
    {
        m_notifying = false;
        std::erase(m_observers, nullptr);
        for (T* o : m_pendingRemovals)
            m_observers.removeValue(o);
        m_pendingRemovals.clear();
        for (T* o : m_pendingAdditions)
            if (!m_observers.contains(o))
                m_observers.push_back(o);
        m_pendingAdditions.clear();
    }

    bool isNotifying() const { return m_notifying; }
    std::size_t size() const { return m_observers.size(); }
    /// Entry i; null while a notification runs for an entry removed with mode 1.
    T* at(std::size_t i) const { return m_observers[i]; }
    bool contains(T* observer) const { return m_observers.contains(observer); }
    void setLogger(KQutils::BasicLogger* logger) { m_logger = logger; }
    void clear()
    {
        m_observers.clear();
        m_pendingAdditions.clear();
        m_pendingRemovals.clear();
    }

private:
    KQutils::Vector<T*> m_observers;
    KQutils::Vector<T*> m_pendingAdditions;
    KQutils::Vector<T*> m_pendingRemovals;
    bool m_notifying = false;
    KQutils::BasicLogger* m_logger;
};
