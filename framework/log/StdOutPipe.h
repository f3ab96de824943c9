#pragma once
/// \file
/// VEK::StdOutPipe: descriptor 1 redirected into a pipe, so that everything
/// written to the process's standard output (C stdio, Lua's print, child
/// processes that inherit the descriptor) can be read back as lines.
///
/// A reader thread drains the pipe as soon as bytes arrive, so a writer never
/// blocks on a full pipe even while the owner is busy; it splits the bytes at
/// "\n" (a "\r" before it is dropped) and keeps the complete lines until the
/// owner takes them. The owner's thread takes them with takeLines, which
/// first reads what the pipe holds at that moment, so every byte written
/// before the call is among the lines (or the unfinished last line).
/// restore puts the original descriptor 1 back.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VEK {

class StdOutPipe {
public:
    /// Redirects descriptor 1 into a new pipe and starts the reader;
    /// `linesWaiting` is called from the reader thread each time lines wait
    /// after none did. Null when descriptor 1 is not open or no pipe can be
    /// made; descriptor 1 is then left as it was.
    static std::unique_ptr<StdOutPipe> open(std::function<void()> linesWaiting);

    /// Restores descriptor 1 unless restore ran; lines still waiting are lost.
    ~StdOutPipe();
    StdOutPipe(const StdOutPipe&) = delete;
    StdOutPipe& operator=(const StdOutPipe&) = delete;

    /// The complete lines written so far and not yet taken, each without its
    /// line end.
    std::vector<std::string> takeLines();

    /// Flushes C stdout into the pipe, puts the saved descriptor 1 back,
    /// stops the reader, closes the pipe and returns the lines not yet taken,
    /// an unfinished last line included. Later calls return nothing.
    std::vector<std::string> restore();

private:
    explicit StdOutPipe(std::function<void()> linesWaiting);
    bool install();
    void readUntilStopped();
    /// Reads until the pipe is empty; false at end of file. Needs m_mutex.
    bool drainLocked();
    void splitLocked(const char* bytes, std::size_t count);
    void closeDescriptors();

    std::function<void()> m_linesWaiting;
    int m_savedStdOut = -1;
    int m_readEnd = -1;
    int m_stopRead = -1;  ///< the reader's stop signal: readable once stopped
    int m_stopWrite = -1;
    std::thread m_reader;
    std::mutex m_mutex; ///< guards the pipe's read end, m_partial and m_lines
    std::string m_partial;
    std::vector<std::string> m_lines;
};

} // namespace VEK
