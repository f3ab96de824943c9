#include "framework/log/StdOutPipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace VEK {

namespace {

void closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

} // namespace

std::unique_ptr<StdOutPipe> StdOutPipe::open(std::function<void()> linesWaiting)
{
    std::unique_ptr<StdOutPipe> pipe(new StdOutPipe(std::move(linesWaiting)));
    if (!pipe->install())
        return nullptr;
    return pipe;
}

StdOutPipe::StdOutPipe(std::function<void()> linesWaiting) : m_linesWaiting(std::move(linesWaiting)) {}

StdOutPipe::~StdOutPipe() { restore(); }

bool StdOutPipe::install()
{
    // Checked first: with descriptor 1 closed, pipe2 could hand out 1 itself.
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0)
        return false;
    int data[2];
    int stop[2];
    if (pipe2(data, O_CLOEXEC) != 0)
        return false;
    if (pipe2(stop, O_CLOEXEC) != 0) {
        ::close(data[0]);
        ::close(data[1]);
        return false;
    }
    m_readEnd = data[0];
    m_stopRead = stop[0];
    m_stopWrite = stop[1];
    fcntl(m_readEnd, F_SETFL, fcntl(m_readEnd, F_GETFL) | O_NONBLOCK);

    std::fflush(stdout); // what stdio holds still goes to the original target
    m_savedStdOut = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    // dup2 leaves close-on-exec off for descriptor 1: children write into the pipe.
    if (m_savedStdOut < 0 || dup2(data[1], STDOUT_FILENO) < 0) {
        ::close(data[1]);
        closeDescriptors();
        return false;
    }
    ::close(data[1]); // descriptor 1 is now the only write end of ours
    // A pipe would make stdio buffer whole blocks; lines should arrive as written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    m_reader = std::thread(&StdOutPipe::readUntilStopped, this);
    return true;
}

void StdOutPipe::readUntilStopped()
{
    pollfd watched[2] = {{m_readEnd, POLLIN, 0}, {m_stopRead, POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents != 0)
            return;
        if (watched[0].revents == 0)
            continue;
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            const bool noneWaited = m_lines.empty();
            // Every writer gone (children included): wait for the stop signal only.
            if (!drainLocked())
                watched[0].fd = -1;
            wake = noneWaited && !m_lines.empty();
        }
        if (wake && m_linesWaiting)
            m_linesWaiting();
    }
}

bool StdOutPipe::drainLocked()
{
    char bytes[65536];
    for (;;) {
        const ssize_t count = ::read(m_readEnd, bytes, sizeof bytes);
        if (count > 0)
            splitLocked(bytes, static_cast<std::size_t>(count));
        else if (count == 0)
            return false;
        else if (errno != EINTR)
            return true; // EAGAIN: empty for now
    }
}

void StdOutPipe::splitLocked(const char* bytes, std::size_t count)
{
    const char* end = bytes + count;
    for (const char* start = bytes; start != end;) {
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
        if (!feed) {
            m_partial.append(start, end);
            return;
        }
        m_partial.append(start, feed);
        if (!m_partial.empty() && m_partial.back() == '\r')
            m_partial.pop_back();
        m_lines.push_back(std::move(m_partial));
        m_partial.clear();
        start = feed + 1;
    }
}

std::vector<std::string> StdOutPipe::takeLines()
{
    std::lock_guard lock(m_mutex);
    if (m_readEnd >= 0)
        drainLocked();
    return std::exchange(m_lines, {});
}

std::vector<std::string> StdOutPipe::restore()
{
    if (m_savedStdOut < 0)
        return {};
    std::fflush(stdout);
    dup2(m_savedStdOut, STDOUT_FILENO);
    closeDescriptor(m_savedStdOut);
    // The buffering stdio would have chosen for the original target.
    std::setvbuf(stdout, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, 0);

    // Children may still hold the write end, so the reader is told to stop
    // rather than waiting for the end of the pipe.
    while (::write(m_stopWrite, "s", 1) < 0 && errno == EINTR) {
    }
    m_reader.join();
    std::lock_guard lock(m_mutex);
    drainLocked();
    if (!m_partial.empty()) {
        if (m_partial.back() == '\r')
            m_partial.pop_back();
        m_lines.push_back(std::exchange(m_partial, {}));
    }
    closeDescriptors();
    return std::exchange(m_lines, {});
}

void StdOutPipe::closeDescriptors()
{
    closeDescriptor(m_readEnd);
    closeDescriptor(m_stopRead);
    closeDescriptor(m_stopWrite);
    closeDescriptor(m_savedStdOut);
}

} // namespace VEK
