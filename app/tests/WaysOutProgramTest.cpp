// Every way the program can end keeps a modified scene: a fatal signal, the
// X server gone, the main window destroyed by another client, a stop signal
// while the save question is open. The recovery file lies beside the other
// recovery files (the scene's own file untouched); the next start offers it
// (a screenshot shows the question), opens it to the modified scene and
// lists it under File > Open Recent; an unattended start only logs it.
#include "app/tests/ProgramRun.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace ways_out_program_test {

namespace fs = std::filesystem;
using namespace kalvora::test;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// How often `text` occurs in `path`.
int occurrences(const fs::path& path, const std::string& text)
{
    const std::string all = readAll(path);
    int count = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

/// The recovery files of the state folder.
std::vector<fs::path> recoveryFiles(const ProgramRun& program)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(program.stateFolder(), error))
        if (entry.path().extension() == ".recovery")
            found.push_back(entry.path());
    return found;
}

/// Whether a file of the program's configuration or settings names `path`
/// (the file history is kept there).
bool listedInConfiguration(const ProgramRun& program, const fs::path& path)
{
    for (const char* folder : {"config", "settings"}) {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(program.root() / folder, error))
            if (entry.is_regular_file() && readAll(entry.path()).find(path.string()) != std::string::npos)
                return true;
    }
    return false;
}

/// A virtual X server of the test's own, which a row may kill; started
/// with the server options `options` besides its screen.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const std::vector<std::string>& options = {})
    {
        int numbers[2];
        if (::pipe(numbers) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(numbers[0]);
            const std::string fd = std::to_string(numbers[1]);
            std::vector<std::string> words = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
            words.insert(words.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            ::execvp("Xvfb", argv.data());
            ::_exit(127);
        }
        ::close(numbers[1]);
        // The server writes the number and its newline in two writes, and
        // ends itself when the second finds the pipe closed: read to the newline.
        std::string digits;
        while (m_pid > 0 && digits.find('\n') == std::string::npos) {
            char chunk[16];
            const ssize_t got = ::read(numbers[0], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) // the toolkit's child-signal handler
                continue;
            if (got <= 0)
                break;
            digits.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(numbers[0]);
        if (digits.find('\n') != std::string::npos)
            m_name = ":" + std::to_string(std::atoi(digits.c_str()));
    }
    ~PrivateDisplay() { kill(); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& name() const { return m_name; }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

/// The main window: the largest top-level window titled "Kalvora...".
unsigned long mainWindow()
{
    unsigned long id = 0;
    int area = 0;
    for (const TopLevelWindow& window : topLevelWindows())
        if (window.title.rfind("Kalvora", 0) == 0 && window.bounds.width * window.bounds.height > area) {
            id = window.id;
            area = window.bounds.width * window.bounds.height;
        }
    return id;
}

/// Whether a window that belongs to another (a dialog) is shown within `seconds`.
bool waitForDialog(int seconds)
{
    for (int wait = 0; wait < seconds * 10; ++wait) {
        for (const TopLevelWindow& window : topLevelWindows())
            if (window.owner != 0)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

enum class WayOut { Segv, Abort, DisplayKilled, WindowDestroyed, SigtermInSaveQuestion };

struct Row {
    const char* name;
    WayOut way;
    int status; ///< the exit status wait() gives (-1: died of a signal)
};

/// The scene saved with one joint, then a second added: unsaved work.
std::string modifyScript(const fs::path& scene, bool thenExit)
{
    return "app.idleCallBack(function()\n"
           "  app.scene():run('CreateJoint')\n"
           "  app.saveSceneAs('" +
           scene.string() +
           "')\n"
           "  app.scene():run('CreateJoint')\n"
           "  app.log('TEST: modified')\n" +
           (thenExit ? "  app.exit()\n" : "") + "end)\n";
}

TEST(ProgramWaysOut, EachWayOutKeepsTheModifiedSceneForTheNextStart)
{
    const Row rows[] = {
        {"SIGSEGV", WayOut::Segv, -1},
        {"SIGABRT", WayOut::Abort, -1},
        {"X server killed", WayOut::DisplayKilled, 1},
        // The toolkit ends the process on the failed requests that follow.
        {"main window destroyed", WayOut::WindowDestroyed, 1},
        {"SIGTERM in the save question", WayOut::SigtermInSaveQuestion, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramRun program(std::string("ProgramWaysOut.") + std::to_string(static_cast<int>(row.way)),
                           KALVORA_STAGE_DIR);
        const fs::path scene = program.root() / "scene.kvx";
        const bool question = row.way == WayOut::SigtermInSaveQuestion;
        program.writeFile("scripts/startup_modify.lua", modifyScript(scene, question));
        program.setUnattended(!question);

        std::optional<PrivateDisplay> ownDisplay;
        const char* testDisplay = std::getenv("DISPLAY");
        const std::string kept = testDisplay ? testDisplay : "";
        if (row.way == WayOut::DisplayKilled) {
            ownDisplay.emplace();
            ASSERT_FALSE(ownDisplay->name().empty());
            ::setenv("DISPLAY", ownDisplay->name().c_str(), 1);
        }
        const bool started = program.start();
        ::setenv("DISPLAY", kept.c_str(), 1);
        ASSERT_TRUE(started);
        ASSERT_TRUE(program.waitForLog("TEST: modified")) << program.logTail();

        switch (row.way) {
        case WayOut::Segv:
            ASSERT_TRUE(program.sendSignal(SIGSEGV));
            break;
        case WayOut::Abort:
            ASSERT_TRUE(program.sendSignal(SIGABRT));
            break;
        case WayOut::DisplayKilled:
            ownDisplay->kill();
            break;
        case WayOut::WindowDestroyed: {
            Display* display = XOpenDisplay(nullptr);
            ASSERT_NE(display, nullptr);
            const unsigned long window = mainWindow();
            ASSERT_NE(window, 0u);
            XDestroyWindow(display, window);
            XCloseDisplay(display);
            break;
        }
        case WayOut::SigtermInSaveQuestion:
            ASSERT_TRUE(waitForDialog(120)) << program.logTail();
            ASSERT_TRUE(program.sendSignal(SIGTERM));
            break;
        }
        EXPECT_EQ(program.wait(90), row.status) << program.logTail();
        EXPECT_GE(program.findLine("Unsaved changes of the scene kept in '"), 0) << program.logTail();

        // Beside the other recovery files, never over the scene's own file.
        const std::vector<fs::path> recoveries = recoveryFiles(program);
        ASSERT_EQ(recoveries.size(), 1u);
        EXPECT_EQ(recoveries[0].filename().string().rfind("scene.kvx.", 0), 0u) << recoveries[0];
        EXPECT_EQ(occurrences(scene, "<Joint "), 1) << "the scene's own file as saved";
        EXPECT_EQ(occurrences(recoveries[0], "<Joint "), 2) << "the recovery file holds the modified scene";
        if (::testing::Test::HasFailure())
            continue;

        // The next start: unattended it logs the kept file and leaves it.
        program.writeFile("scripts/startup_modify.lua", "");
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        program.setUnattended(true);
        ASSERT_TRUE(program.start());
        EXPECT_TRUE(program.waitForLog("by an earlier run; the file is left as it is.")) << program.logTail();
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        sendRemote(program, "app.exit()");
        EXPECT_EQ(program.wait(60), 0) << program.logTail();
        // File > Open Recent lists it.
        EXPECT_TRUE(listedInConfiguration(program, recoveries[0]));
        EXPECT_TRUE(fs::exists(recoveries[0]));
        if (row.way != WayOut::Segv)
            continue;

        // Attended, the start asks (the screenshot shows the question); Yes
        // opens the modified scene.
        program.setUnattended(false);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(waitForDialog(240)) << program.logTail();
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // drawn
        EXPECT_TRUE(saveScreenshot("ProgramWaysOut_RecoveryOffered"));
        pressKey(WXK_RETURN);
        EXPECT_TRUE(runRemote(program, "app.log('JOINTS ' .. #app.scene():objectsByType('Joint'))", "JOINTS "))
            << program.logTail();
        EXPECT_EQ(program.lastLogged("JOINTS "), "2");
        sendRemote(program, "app.exit()");
        EXPECT_EQ(program.wait(60), 0) << program.logTail();
    }
}

// The program as the only client of its X server: an X server without
// another client resets itself (here: ends, as "-terminate" has it) when
// its last client leaves, so the program's check that the display opens
// must hold its connection until the toolkit has its own. The program
// starts, opens its window and ends as asked, with status 0.
TEST(ProgramWaysOut, AStartAsTheDisplaysOnlyClientOpensTheWindow)
{
    ProgramRun program("ProgramWaysOut.OnlyClient", KALVORA_STAGE_DIR);
    program.writeFile("scripts/startup_remote.lua", remoteScript(program));
    PrivateDisplay display({"-terminate"});
    ASSERT_FALSE(display.name().empty());
    const char* testDisplay = std::getenv("DISPLAY");
    const std::string kept = testDisplay ? testDisplay : "";
    ::setenv("DISPLAY", display.name().c_str(), 1);
    const bool started = program.start();
    ::setenv("DISPLAY", kept.c_str(), 1);
    ASSERT_TRUE(started);
    ASSERT_TRUE(program.waitForLog("REMOTE: up", 120)) << program.logTail();
    EXPECT_GE(program.findLine("Main window at "), 0) << program.logTail();
    sendRemote(program, "app.exit()");
    EXPECT_EQ(program.wait(60), 0) << program.logTail();
}

// A start that cannot open the display, or whose toolkit cannot start on
// it (here: told to use a display server that is not there), fails at once
// with a line that says so and a non-zero status, never as a success.
TEST(ProgramWaysOut, AStartWithoutADisplayFailsInOneLine)
{
    const char* testDisplay = std::getenv("DISPLAY");
    const std::string display = testDisplay ? testDisplay : "";
    const struct {
        const char* environment;
        std::string lastLine;
        bool alone; ///< nothing is said before it (the toolkit's own warnings come first otherwise)
    } cases[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY", "Kalvora cannot start: the display '' cannot be opened.", true},
        {"-u WAYLAND_DISPLAY GDK_BACKEND=wayland", "Kalvora cannot start on the display '" + display + "'.", false},
    };
    for (const auto& start : cases) {
        SCOPED_TRACE(start.environment);
        const std::string command = std::string("env ") + start.environment + " ASAN_OPTIONS=detect_leaks=0 '" +
                                    KALVORA_STAGE_DIR + "/kalvora' --unattended 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 1) << output;
        const std::string last = start.lastLine + "\n";
        ASSERT_GE(output.size(), last.size()) << output;
        EXPECT_EQ(start.alone ? output : output.substr(output.size() - last.size()), last);
    }
}

} // namespace ways_out_program_test
