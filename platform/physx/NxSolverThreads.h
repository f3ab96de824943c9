#pragma once
/// \file
/// The threads a scene's step solves its islands on (private to the layer).
///
/// The layer is single-threaded: every call comes from the thread that owns
/// the scene. Within one step, `run` lends the solve's independent tasks to
/// helper threads and to the calling thread, and returns only when every
/// task has ended; no helper touches the scene outside `run`.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class NxSolverThreads {
public:
    /// A task's index and the index of the thread running it: 0 for the
    /// calling thread, 1 … threads() − 1 for the helpers.
    using Task = std::function<void(std::size_t task, std::size_t thread)>;

    NxSolverThreads() = default;
    /// Joins the helpers.
    ~NxSolverThreads();
    NxSolverThreads(const NxSolverThreads&) = delete;
    NxSolverThreads& operator=(const NxSolverThreads&) = delete;

    /// The calling thread and the helpers made so far.
    std::size_t threads() const { return m_helpers.size() + 1; }
    /// Makes helpers until there are `threads` threads in all (never fewer
    /// than there are).
    void grow(std::size_t threads);
    /// Runs tasks 0 … count − 1, each once, on the calling thread and the
    /// first `threads` − 1 helpers (all there are at most), the lower
    /// indices first; returns when all have ended. The first exception a
    /// task threw is thrown again here, after the rest.
    void run(std::size_t count, std::size_t threads, const Task& task);

    /// The processors this process may run on (at least 1).
    static std::size_t processors();

private:
    void helperLoop(std::size_t thread);
    /// Takes tasks until none is left.
    void work(std::size_t thread);

    std::vector<std::thread> m_helpers;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    /// A new round of tasks raises the generation; helpers wait for it.
    std::size_t m_generation = 0;
    bool m_stopping = false;
    const Task* m_task = nullptr;
    std::size_t m_count = 0, m_next = 0, m_unfinished = 0;
    /// The threads of this round (the calling thread included).
    std::size_t m_active = 0;
    std::exception_ptr m_failure;
};
