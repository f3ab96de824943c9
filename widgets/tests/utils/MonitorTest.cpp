// Monitors, conditions, the semaphore and the message-box logger.

#include "widgets/utils/MessageBoxLogger.h"
#include "widgets/utils/Monitor.h"
#include "widgets/windows/KQMessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace monitor_test {

using namespace std::chrono_literals;

/// Waits up to two seconds for `condition`.
template <typename Condition>
bool eventually(Condition condition)
{
    // At most 200 rounds of 10 ms. The condition is tested once more at the end, so a change
    // during the last sleep still counts.
    for (int round = 0; round < 200 && !condition(); ++round)
        std::this_thread::sleep_for(10ms);
    return condition();
}

// Regression: the condition's semaphore counted to 1, so two signals given
// before the waiters ran woke one and left the other waiting for ever.
TEST(MonitorTest, EachSignalWakesOneWaiter)
{
    wxUtils::win32Monitor monitor;
    wxUtils::win32Condition condition(&monitor);
    std::atomic<int> waiting{0}, woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            wxUtils::MonitorLocker lock(&monitor);
            // Counted while holding the monitor, which the waiter gives up only by waiting. That
            // is why the main thread may conclude, once it has the lock, that both are waiting.
            ++waiting;
            // The time limit lets the joins below return even if a signal gets lost; woken then
            // falls short of 2.
            if (condition.waitTimeOut(3000))
                ++woken;
        });
    ASSERT_TRUE(eventually([&] { return waiting == 2; }));
    {
        // Holding the monitor means both waiters have released it to wait.
        wxUtils::MonitorLocker lock(&monitor);
        condition.signal();
        condition.signal();
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 2);

    // A signal with nobody waiting is lost.
    wxUtils::MonitorLocker lock(&monitor);
    condition.signal();
    EXPECT_FALSE(condition.waitTimeOut(50));
}

// The semaphore starts at zero, so the first P() times out. Two V() calls leave a count of 1,
// enough for one P() and not for the next.
TEST(MonitorTest, SemaphoreCountsToItsMaximum)
{
    wxUtils::win32Semaphore semaphore;
    EXPECT_FALSE(semaphore.P(10));
    semaphore.V();
    semaphore.V(); // beyond the maximum of 1: no effect
    EXPECT_TRUE(semaphore.P(10));
    EXPECT_FALSE(semaphore.P(10));
}

// With false the monitor is switched off: two lockers hold it at once in one thread, and both
// waits return though nobody signals. A wait that really blocked would hang the test here.
TEST(MonitorTest, InactiveMonitorNeverBlocksNorWaits)
{
    wxUtils::wxUtilsMonitor monitor(false);
    wxUtils::wxUtilsCondition condition(&monitor);
    wxUtils::MonitorLocker first(&monitor);
    wxUtils::MonitorLocker second(&monitor);
    EXPECT_TRUE(second.hasLock());
    EXPECT_TRUE(condition.waitTimeOut(1000000));
    condition.wait();
}

// Regression: after a reported failure the lock was not held, yet the
// locker released it at the end, unlocking the holder's lock.
TEST(MonitorTest, ContentionReportFailsTheLockAndReleasesNothing)
{
    // With false as the last argument a contended lock fails at once instead of waiting; the next
    // test passes true and gets the wait.
    wxUtils::wxUtilsMonitor monitor(true, true, false);
    wxUtils::MonitorLocker holder(&monitor);
    ASSERT_TRUE(holder.hasLock());
    // Starts as true, so the check passes only if the thread really stored a failure. The
    // immediate join makes a plain bool enough.
    bool otherHadLock = true;
    std::thread([&] {
        const wxUtils::MonitorLocker other(&monitor);
        otherHadLock = other.hasLock();
    }).join();
    EXPECT_FALSE(otherHadLock);
    // Had the failed locker released the mutex, TryLock() would succeed here.
    EXPECT_EQ(monitor.mutex().TryLock(), wxMUTEX_BUSY) << "the holder still holds it";
}

TEST(MonitorTest, DiagnosticMonitorWithContentionMakesTheSecondThreadWait)
{
    wxUtils::wxUtilsMonitor monitor(true, true, true);
    std::atomic<bool> entered{false};
    std::thread second;
    {
        wxUtils::MonitorLocker holder(&monitor);
        second = std::thread([&] {
            const wxUtils::MonitorLocker lock(&monitor);
            entered = lock.hasLock();
        });
        // Gives the second thread time to try the lock. If it starts late, entered is still false,
        // so a slow machine cannot fail the check.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(entered);
    }
    // Joined only after the holder's scope has ended; inside it, both threads would wait for each
    // other.
    second.join();
    EXPECT_TRUE(entered);
}

// Stands in for the real box: keeps each request and answers with a fixed result, so nobody has to
// click.
class CapturingSink : public wxUtils::MessageBoxSink {
public:
    int show(const wxUtils::MessageBoxRequest& request) override
    {
        requests.push_back(request);
        return 4;
    }
    std::vector<wxUtils::MessageBoxRequest> requests;
};

class CapturingLogger : public KQutils::BasicLogger {
public:
    // Copies the text into a wstring, so the lines outlast the caller's buffer. The using
    // declaration below brings back the base class overloads that this override hides.
    void log(Level level, const wchar_t* text) override { lines.emplace_back(level, text); }
    using BasicLogger::log;
    std::vector<std::pair<Level, std::wstring>> lines;
};

// The caption is split off only at a colon with a space on both sides and words before it. "Some
// words : sentence" gives the caption "Some words ", its trailing space kept, and passes on just
// "sentence". "Path:C:/x" and the leading colon keep their full text under the caption "Message".
// The Info line is below the ERR threshold: no box, but it is still chained, unsplit.
TEST(MonitorTest, MessageBoxLoggerSplitsTheCaptionAndChains)
{
    CapturingSink sink;
    const wxUtils::ScopedMessageBoxSink scoped(sink);
    CapturingLogger chained;
    wxUtils::MessageBoxLogger logger(&chained, wxUtils::MessageBoxLogger::ERR);

    struct Case {
        KQutils::BasicLogger::Level level;
        const wchar_t* text;
        const char* caption; ///< null: no box
        const wchar_t* chainedText;
    };
    const Case cases[] = {
        {KQutils::BasicLogger::ERR, L"Some words : sentence", "Some words ", L"sentence"},
        {KQutils::BasicLogger::ERR, L"Path:C:/x", "Message", L"Path:C:/x"},
        {KQutils::BasicLogger::ERR, L": leading colon", "Message", L": leading colon"},
        {KQutils::BasicLogger::Info, L"Info : not shown", nullptr, L"Info : not shown"},
    };
    for (const Case& c : cases) {
        sink.requests.clear();
        chained.lines.clear();
        logger.log(c.level, std::wstring(c.text));
        // Must stop the test on failure, since the next line indexes the first entry.
        ASSERT_EQ(chained.lines.size(), 1u) << c.chainedText;
        EXPECT_EQ(chained.lines[0].second, c.chainedText);
        if (!c.caption) {
            EXPECT_TRUE(sink.requests.empty());
            continue;
        }
        ASSERT_EQ(sink.requests.size(), 1u);
        EXPECT_EQ(sink.requests[0].caption, c.caption);
        EXPECT_EQ(sink.requests[0].text, wxString(c.chainedText));
    }
}

} // namespace monitor_test
