#pragma once
/// \file
/// KQP::Timer: a millisecond stopwatch on the monotonic high-resolution clock,
/// with a running total. A disabled timer measures nothing and costs nothing.

#include <chrono>
#include <cstdint>
#include <iostream>

namespace KQP {

class Timer {
public:
    /// When enabled, reads the counter frequency, starts and zeroes the total.
    explicit Timer(bool enabled = true) : m_enabled(enabled)
    {
        if (m_enabled) {
            m_frequency = counterFrequency();
            start();
            m_total = 0.0f;
        }
    }
    ~Timer() = default;
    Timer(const Timer&) = default;
    Timer& operator=(const Timer&) = default;

    /// Switching on from off reads the frequency and zeroes the total.
    void setEnabled(bool enabled)
    {
        if (enabled && !m_enabled) {
            m_frequency = counterFrequency();
            m_total = 0.0f;
        }
        m_enabled = enabled;
    }
    bool isEnabled() const { return m_enabled; }

    void start()
    {
        if (m_enabled)
            m_startCounter = counterNow();
    }
    /// Milliseconds since start, added to the total; 0 when disabled.
    float stop()
    {
        if (!m_enabled)
            return 0.0f;
        m_stopCounter = counterNow();
        const float ms = elapsedBetween(m_startCounter, m_stopCounter);
        m_total += ms;
        return ms;
    }
    void reset()
    {
        if (m_enabled) {
            m_startCounter = 0;
            m_stopCounter = 0;
            m_total = 0.0f;
        }
    }
    float getTotal() const { return m_total; }

    /// Stops and prints "<label> took <ms> ms" to standard output.
    void stopAndPrint(const char* label)
    {
        if (!m_enabled)
            return;
        m_stopCounter = counterNow();
        const float ms = elapsedBetween(m_startCounter, m_stopCounter);
        std::cout << label << " took " << ms << " ms" << std::endl;
        m_total += ms;
    }
    /// Prints "Total for <label>: <total> ms" to standard output.
    void printTotal(const char* label) const
    {
        if (m_enabled)
            std::cout << "Total for " << label << ": " << m_total << " ms" << std::endl;
    }

    /// The counter now, whether enabled or not.
    static void stamp(int64_t& counter) { counter = counterNow(); }
    /// Milliseconds from counter to now; 0 when disabled or without frequency.
    float elapsedSince(int64_t counter) const
    {
        if (!m_enabled || m_frequency == 0)
            return 0.0f;
        return elapsedBetween(counter, counterNow());
    }
    /// Milliseconds from earlier to later; 0 without frequency.
    float elapsedBetween(int64_t earlier, int64_t later) const
    {
        if (m_frequency == 0)
            return 0.0f;
        const long double diff = static_cast<long double>(later - earlier);
        return static_cast<float>(diff * 1000.0L / static_cast<long double>(m_frequency));
    }

    /// Counter ticks (nanoseconds of the steady clock).
    static int64_t counterNow()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static int64_t counterFrequency() { return 1000000000; }

private:
    float m_total = 0.0f;
    int64_t m_startCounter = 0;
    int64_t m_stopCounter = 0;
    int64_t m_frequency = 0;
    bool m_enabled;
};

} // namespace KQP
