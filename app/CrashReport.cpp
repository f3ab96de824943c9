#include "app/CrashReport.h"

#include "platform/kqutils/StringUtils.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>

namespace kalvora {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

/// The stack the handler runs on: a stack overflow leaves none of the
/// thread's own stack to run it. Large enough for the backtrace and for
/// the sanitizers' instrumented frames.
constexpr std::size_t kAlternateStackSize = 2 * 1024 * 1024; // the scene's writer runs on it too
alignas(16) char g_alternateStack[kAlternateStackSize];

/// Gives the calling thread (the GUI thread, which installs the handler)
/// the alternate signal stack.
void ensureAlternateStack()
{
    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = kAlternateStackSize;
    ::sigaltstack(&stack, nullptr);
}
constexpr std::size_t kNameCapacity = 512;

/// What the handler reads; written only while no handler is installed.
struct HandlerState {
    // -1 means no handler is installed; removeCrashHandler relies on it.
    int folder = -1;
    char displayName[kNameCapacity] = {};
    char logFile[4096] = {};
    long utcOffset = 0;
};

HandlerState g_state;
std::atomic<bool> g_handled{false};
std::atomic<void (*)()> g_keepTheWork{nullptr};
std::atomic<void (*)(int)> g_handOver{nullptr};

void setDefault(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

/// Ends the process by SIGALRM's default action kRecoverySeconds from now.
void boundTheRecovery()
{
    setDefault(SIGALRM);
    ::alarm(kRecoverySeconds);
}

/// Keeps the work after the report, bounded in time: a fault inside it
/// finds g_handled set and ends the process by its default action.
void keepTheWorkBounded()
{
    void (*keep)() = g_keepTheWork.load();
    if (!keep)
        return;
    boundTheRecovery();
    keep();
    ::alarm(0);
}

/// Whether another process sent the signal (kill, sigqueue, tgkill): the
/// interrupted thread is at no fault of its own, but it may be anywhere,
/// inside the allocator's lock as well.
bool sentFromOutside(const siginfo_t* info)
{
    return info && (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL) &&
           info->si_pid != ::getpid();
}

void writeText(int fd, const char* text)
{
    std::size_t length = std::strlen(text);
    // write may take only part of the text; the loop goes on from there and gives up on an error.
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeNumber(int fd, long long value)
{
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    // Negated as unsigned, since the most negative long long has no positive counterpart.
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Digits come out last first and are reversed below: -42 gives '2', '4', then "-42". The do
    // loop makes 0 print as "0".
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    char text[26];
    int at = 0;
    if (negative)
        text[at++] = '-';
    while (count > 0)
        text[at++] = digits[--count];
    text[at] = '\0';
    writeText(fd, text);
}

/// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long long days, int& year, unsigned& month, unsigned& day)
{
    // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of its counting year.
    // Day 0 of 1970 becomes 719468: era 4, year 369 of the era, day 306 of that year, which comes
    // out as 1 January 1970.
    days += 719468;
    // Rounds down for negative days too; an era is 400 years, or 146097 days.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the year that began in March, so they belong to the next calendar
    // year.
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

/// "YYYY-MM-DD_HH_MM_SS" into `out` (20 bytes), async-signal-safe.
void formatStamp(long long seconds, long utcOffset, char* out)
{
    const long long local = seconds + utcOffset;
    long long days = local / 86400;
    long long rest = local % 86400;
    // Division rounds toward zero, so times before 1970 need a day borrowed: -3600 becomes day -1
    // with 82800 seconds left, 1969-12-31_23_00_00.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int year = 0;
    unsigned month = 0, day = 0;
    civilFromDays(days, year, month, day);
    const unsigned fields[] = {static_cast<unsigned>(year), month, day, static_cast<unsigned>(rest / 3600),
                               static_cast<unsigned>(rest % 3600 / 60), static_cast<unsigned>(rest % 60)};
    const int widths[] = {4, 2, 2, 2, 2, 2};
    const char separators[] = {'-', '-', '_', '_', '_', '\0'};
    int at = 0;
    for (int i = 0; i < 6; ++i) {
        unsigned value = fields[i];
        // Fills each field from its right end, with leading zeros. The last separator is the
        // terminator, which makes 20 bytes in all.
        for (int digit = widths[i] - 1; digit >= 0; --digit) {
            out[at + digit] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        at += widths[i];
        out[at++] = separators[i];
    }
}

// With no log path, or a log that cannot be opened, the report's log section stays empty.
void copyLog(int to)
{
    if (g_state.logFile[0] == '\0')
        return;
    const int from = ::open(g_state.logFile, O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return;
    char buffer[4096];
    for (ssize_t got; (got = ::read(from, buffer, sizeof buffer)) > 0;) {
        const char* at = buffer;
        while (got > 0) {
            const ssize_t written = ::write(to, at, static_cast<std::size_t>(got));
            if (written <= 0)
                break;
            at += written;
            got -= written;
        }
    }
    ::close(from);
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    if (!g_handled.exchange(true)) {
        char stamp[20];
        formatStamp(static_cast<long long>(::time(nullptr)), g_state.utcOffset, stamp);
        // displayName holds at most kNameCapacity - 1 characters and a terminator.
        char name[kNameCapacity + 64];
        std::size_t length = std::strlen(g_state.displayName);
        std::memcpy(name, g_state.displayName, length);
        for (const char* part : {"_crashLog_", static_cast<const char*>(stamp), ".txt"}) {
            const std::size_t size = std::strlen(part);
            std::memcpy(name + length, part, size);
            length += size;
        }
        name[length] = '\0';
        const int fd = ::openat(g_state.folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeText(fd, g_state.displayName);
            writeText(fd, " crashed: signal ");
            writeNumber(fd, signal);
            writeText(fd, "\nBacktrace:\n");
            void* frames[128];
            const int count = ::backtrace(frames, 128);
            ::backtrace_symbols_fd(frames, count, fd);
            writeText(fd, "\nLog:\n");
            copyLog(fd);
            ::close(fd);
        }
        writeText(STDERR_FILENO, "An internal error has been detected.\nKalvora will terminate.\n");
        void (*handOver)(int) = g_handOver.load();
        if (handOver && sentFromOutside(info)) {
            // The main loop keeps the work once the interrupted code has
            // let go of what it holds; the alarm ends a loop that never comes.
            boundTheRecovery();
            handOver(signal);
            return;
        }
        keepTheWorkBounded();
    }
    // End the process the way the signal would have.
    setDefault(signal);
    ::raise(signal);
}

void copyBytes(char* to, std::size_t capacity, const std::string& from)
{
    // strncpy leaves no terminator when the text is too long, so the next line sets one; longer
    // text is cut.
    std::strncpy(to, from.c_str(), capacity - 1);
    to[capacity - 1] = '\0';
}

long localUtcOffset()
{
    // Taken once at installation: a later change of daylight saving time does not reach the
    // report's stamp.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local.tm_gmtoff;
}

} // namespace

// Shares formatStamp with the handler, so both build the same name: "Kalvora", 0, 0 gives
// "Kalvora_crashLog_1970-01-01_00_00_00.txt".
std::string crashLogName(const std::string& legalDisplayName, long long secondsSinceEpoch, long utcOffset)
{
    char stamp[20];
    formatStamp(secondsSinceEpoch, utcOffset, stamp);
    return legalDisplayName + "_crashLog_" + stamp + ".txt";
}

bool installCrashHandler(const CrashReportSetup& setup)
{
    removeCrashHandler();
    const int folder = ::open(KQutils::wstringToString(setup.outputFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    g_state.folder = folder;
    copyBytes(g_state.displayName, sizeof g_state.displayName, KQutils::wstringToString(setup.legalDisplayName));
    copyBytes(g_state.logFile, sizeof g_state.logFile, KQutils::wstringToString(setup.logFile));
    g_state.utcOffset = localUtcOffset();
    // The first backtrace loads the unwinder, which allocates: never in the handler.
    void* frames[4];
    ::backtrace(frames, 4);
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    ensureAlternateStack();
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

void setCrashRecovery(void (*keepTheWork)(), void (*handOver)(int signal))
{
    g_keepTheWork.store(keepTheWork);
    g_handOver.store(handOver);
}

void endByFatalSignal(int signal)
{
    setDefault(signal);
    ::raise(signal);
    ::_exit(128 + signal); // the signal was blocked
}

void removeCrashHandler()
{
    // Nothing is installed, so repeated calls do no harm.
    if (g_state.folder < 0)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
    ::close(g_state.folder);
    g_state = HandlerState{};
    g_keepTheWork.store(nullptr);
}

} // namespace kalvora
