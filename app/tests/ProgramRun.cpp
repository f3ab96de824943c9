#include "app/tests/ProgramRun.h"

#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace kalvora::test {

namespace fs = std::filesystem;

namespace {

void copyTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

} // namespace

ProgramRun::ProgramRun(const std::string& name, const fs::path& stageDir) : m_stage(stageDir)
{
    // A parameterised test's name holds slashes: one folder all the same.
    std::string runName = name;
    std::replace(runName.begin(), runName.end(), '/', '-');
    m_root = fs::temp_directory_path() / ("kalvora-run-" + std::to_string(::getpid()) + "-" + runName);
    fs::remove_all(m_root);
    for (const char* folder : {"plugins/common", "plugins/kqx", "CommonScripts", "resources", "layouts", "config",
                               "state", "settings"})
        fs::create_directories(m_root / folder);
    fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::copy_file(m_stage / "kalvora", m_root / "kalvora");
    copyTree(m_stage / "scripts", m_root / "scripts");
}

ProgramRun::~ProgramRun()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    std::error_code error;
    fs::remove_all(m_root, error);
}

void ProgramRun::writeFile(const std::string& relative, const std::string& text) const
{
    const fs::path path = m_root / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
}

void ProgramRun::addPlugin(const fs::path& library) const
{
    fs::copy_file(library, m_root / "plugins" / library.filename(), fs::copy_options::overwrite_existing);
}

bool ProgramRun::start(const std::vector<std::string>& arguments)
{
    const std::string executable = (m_root / "kalvora").string();
    std::vector<std::string> args = {executable};
    if (m_unattended)
        args.push_back("--unattended");
    args.insert(args.end(), arguments.begin(), arguments.end());
    // Each run's log is its own (a test may run the program twice).
    std::error_code error;
    fs::remove(logFile(), error);
    const std::string config = (m_root / "config").string();
    const std::string state = (m_root / "state").string();
    const std::string data = (m_root / "data").string();
    const std::string settings = (m_root / "settings").string();
    m_pid = ::fork();
    if (m_pid < 0)
        return false;
    if (m_pid == 0) {
        ::setenv("LD_LIBRARY_PATH", m_stage.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        // The toolkit's list of recent files is kept there: the runs must
        // not add to the tester's own.
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("KALVORA_SETTINGS_DIR", settings.c_str(), 1);
        // GTK and fontconfig keep process-wide caches the leak checker would report.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (m_fileSizeLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(m_fileSizeLimit), static_cast<rlim_t>(m_fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Root's program keeps every capability it is allowed to: take the
        // one that writes past permission bits out of what it may have.
        // An ordinary user has none to take.
        if (m_permissionsEnforced && ::geteuid() == 0)
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    return true;
}

bool ProgramRun::sendSignal(int signal) const { return m_pid > 0 && ::kill(m_pid, signal) == 0; }

int ProgramRun::wait(int seconds)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ProgramRun::run(const std::vector<std::string>& arguments, int seconds)
{
    return start(arguments) ? wait(seconds) : -1;
}

std::vector<std::string> ProgramRun::logLines() const
{
    std::ifstream in(logFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool ProgramRun::waitForLog(const std::string& text, int seconds) const
{
    // Each look reads only what the log gained since the one before: a log
    // that grows long (a line at every tick of a playing scene) is not read
    // whole every few milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::streamoff offset = 0;
    std::string unfinished; // the last line read, not yet ended: looked at again
    while (std::chrono::steady_clock::now() < deadline) {
        // Opened at each look: the log may not be written yet, or be written anew.
        std::ifstream in(logFile(), std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        if (size < offset) { // written anew: from its start
            offset = 0;
            unfinished.clear();
        }
        if (size > offset) {
            std::string gained(static_cast<std::size_t>(size - offset), '\0');
            in.seekg(offset);
            in.read(gained.data(), size - offset);
            gained.resize(static_cast<std::size_t>(in.gcount()));
            offset += static_cast<std::streamoff>(gained.size());
            unfinished += gained;
            if (unfinished.find(text) != std::string::npos)
                return true;
            if (const std::size_t end = unfinished.rfind('\n'); end != std::string::npos)
                unfinished.erase(0, end + 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

int ProgramRun::findLine(const std::string& text, int from) const
{
    const std::vector<std::string> lines = logLines();
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
        if (lines[i].find(text) != std::string::npos)
            return i;
    return -1;
}

std::string ProgramRun::lastLogged(const std::string& tag) const
{
    // Read from the end, a block at a time, until a whole line holds the
    // tag: the tags asked for (a tick's number while the scene plays) are
    // near the end of a log that may be long.
    std::ifstream in(logFile(), std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    constexpr std::streamoff kBlock = 1 << 16;
    std::streamoff start = in.tellg();
    std::string tail;
    while (start > 0) {
        const std::streamoff length = std::min(kBlock, start);
        start -= length;
        std::string block(static_cast<std::size_t>(length), '\0');
        in.seekg(start);
        in.read(block.data(), length);
        tail.insert(0, block);
        // The first line read may have begun before the block: it counts
        // once the start of the file is reached.
        const std::size_t firstWhole = start == 0 ? 0 : tail.find('\n');
        if (firstWhole == std::string::npos)
            continue;
        const std::size_t at = tail.rfind(tag);
        if (at == std::string::npos || at < firstWhole)
            continue;
        const std::size_t lineStart = tail.rfind('\n', at) == std::string::npos ? 0 : tail.rfind('\n', at) + 1;
        const std::size_t lineEnd = std::min(tail.find('\n', at), tail.size());
        const std::size_t first = tail.find(tag, lineStart); // the line's first
        return tail.substr(first + tag.size(), lineEnd - first - tag.size());
    }
    return {};
}

std::string ProgramRun::logTail(std::size_t count) const
{
    const std::vector<std::string> lines = logLines();
    std::string tail;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        tail += lines[i] + "\n";
    return tail;
}

} // namespace kalvora::test
