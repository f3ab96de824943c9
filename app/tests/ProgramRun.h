#pragma once
/// \file
/// Runs the built program as a user would, in an installation of its own:
/// a private folder holding a copy of the staged executable, the install's
/// folders ("plugins/" makes it an installation), the staged scripts and
/// whatever scripts a test adds, with the configuration, state and settings
/// folders inside it too. The program runs unattended (no message box waits
/// for a click) on the test's display; its libraries come from the staged
/// folder. Tests read the log it writes beside its executable.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kalvora::test {

class ProgramRun {
public:
    /// Makes the installation in a fresh folder named after `name` (the
    /// test's name) and the process; the staged program of `stageDir`.
    ProgramRun(const std::string& name, const std::filesystem::path& stageDir);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    /// The installation's root (the executable's folder).
    const std::filesystem::path& root() const { return m_root; }
    /// Writes `text` to `relative` under the root (folders made, mode 0644).
    void writeFile(const std::string& relative, const std::string& text) const;
    /// Copies a library into the installation's "plugins/" folder.
    void addPlugin(const std::filesystem::path& library) const;

    /// Whether the runs that follow answer message boxes themselves (the
    /// default) or show them and wait for the user.
    void setUnattended(bool unattended) { m_unattended = unattended; }
    /// Starts the program with `arguments` (the previous run's log removed);
    /// false when it could not be started.
    bool start(const std::vector<std::string>& arguments = {});
    /// Sends `signal` to the running program; false when none runs.
    bool sendSignal(int signal) const;
    /// Files the runs that follow write may grow to `bytes` at most (0: no limit).
    void setFileSizeLimit(long bytes) { m_fileSizeLimit = bytes; }
    /// Whether the runs that follow meet file permissions as a user does even
    /// when the tests run as root (without root's right to write past them).
    void setPermissionsEnforced(bool enforced) { m_permissionsEnforced = enforced; }
    /// Waits for the end (at most `seconds`, then kills it); the exit code,
    /// or -1 when it did not end by itself or died of a signal.
    int wait(int seconds = 120);
    /// start() then wait().
    int run(const std::vector<std::string>& arguments = {}, int seconds = 120);

    /// The program's per-user state folder ("state/kalvora/" under the root),
    /// which holds the log, crash logs and recovery files.
    std::filesystem::path stateFolder() const { return m_root / "state" / "kalvora"; }
    /// The log file ("Kalvora_log.txt" in the state folder).
    std::filesystem::path logFile() const { return stateFolder() / "Kalvora_log.txt"; }
    /// The log file's lines.
    std::vector<std::string> logLines() const;
    /// Waits until a log line contains `text` (at most `seconds`: a start on a
    /// loaded machine may take minutes); true when one did.
    bool waitForLog(const std::string& text, int seconds = 240) const;
    /// The index of the first log line containing `text` at or after `from`; -1 when none.
    int findLine(const std::string& text, int from = 0) const;
    /// The text after `tag` in the last log line holding it; empty when none.
    std::string lastLogged(const std::string& tag) const;
    /// The log's last `count` lines, one string, for a failure's message.
    std::string logTail(std::size_t count = 25) const;

private:
    std::filesystem::path m_stage;
    std::filesystem::path m_root;
    int m_pid = -1;
    bool m_unattended = true;
    long m_fileSizeLimit = 0;
    bool m_permissionsEnforced = false;
};

} // namespace kalvora::test
