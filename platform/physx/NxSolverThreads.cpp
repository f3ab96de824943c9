/*
 * Hands out numbered tasks to the caller and parked helper threads through one mutex-guarded set
 * of round fields. `run` fills those fields, raises the generation to wake helpers, then works as
 * thread 0 until the unfinished count reaches zero. Tasks themselves run with the mutex released.
 */
#include "platform/physx/NxSolverThreads.h"

#include <sched.h>

#include <utility>

NxSolverThreads::~NxSolverThreads()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so a helper between testing its wait condition and sleeping cannot
        // miss the wake-up and block the join.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void NxSolverThreads::grow(std::size_t threads)
{
    // From no helpers, `grow(4)` makes indices 1, 2 and 3; 0 or 1 makes none.
    while (m_helpers.size() + 1 < threads) {
        const std::size_t index = m_helpers.size() + 1;
        m_helpers.emplace_back([this, index] { helperLoop(index); });
    }
}

void NxSolverThreads::run(std::size_t count, std::size_t threads, const Task& task)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_task = &task;
        m_active = threads;
        m_count = count;
        m_next = 0;
        m_unfinished = count;
        m_failure = nullptr;
        ++m_generation;
    }
    m_wake.notify_all();
    work(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits for tasks ended, not handed out, since helpers may still be using the caller's `task`.
    m_done.wait(lock, [this] { return m_unfinished == 0; });
    m_task = nullptr;
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void NxSolverThreads::work(std::size_t thread)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_next < m_count) {
        const std::size_t index = m_next++;
        // A late helper never reads the cleared pointer: by then `m_next` equals `m_count`.
        const Task& task = *m_task;
        lock.unlock();
        std::exception_ptr failure;
        try {
            task(index, thread);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !m_failure)
            m_failure = failure;
        if (--m_unfinished == 0)
            m_done.notify_all();
    }
}

void NxSolverThreads::helperLoop(std::size_t thread)
{
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping)
                return;
            // Recorded before the check below, so a helper left out of this round sleeps instead
            // of spinning.
            seen = m_generation;
            if (thread >= m_active)
                continue;
        }
        work(thread);
    }
}

std::size_t NxSolverThreads::processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return std::size_t(CPU_COUNT(&set));
    // May return 0 when unknown, hence the floor of 1.
    const unsigned known = std::thread::hardware_concurrency();
    return known > 0 ? known : 1;
}
