/*
 * Builds a small working framework for each test and takes it down in reverse order. The fixture
 * owns the logger, auto-complete manager and script manager, and publishes each in gVEK. The
 * helpers run Lua text in that script manager, read its globals back as text, and reread the log
 * file on every query.
 */
#include "framework/tests/FrameworkFixture.h"

#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace VEK::testing {

void FrameworkTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vekXXXXXX").string();
    // mkdtemp creates the folder and replaces the X characters in place, so pattern holds the real
    // path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    logFile = folder / "kalvora_log.txt";

    m_logger = std::make_unique<Logger>();
    gVEK.logger = m_logger.get();
    m_autoComplete = std::make_unique<AutoCompleteManager>();
    gVEK.autoCompleteManager = m_autoComplete.get();
    m_scripts = std::make_unique<ScriptManager>();
    gVEK.scriptManager = m_scripts.get();
    m_scripts->Init();
    m_logger->setFilename(logFile.wstring());
    m_logger->enableLogging(Logger::LogToFile | Logger::RaiseEvents);
    // Comes last because it needs the script manager made and initialised above.
    m_logger->registerWithScripting();
}

void FrameworkTest::TearDown()
{
    // Each object is destroyed before its gVEK pointer is cleared, so the pointer is still set
    // while the destructor runs.
    m_scripts.reset();
    gVEK.scriptManager = nullptr;
    m_autoComplete.reset();
    gVEK.autoCompleteManager = nullptr;
    m_logger.reset();
    gVEK.logger = nullptr;
    std::error_code error;
    // With the error code, a failed removal doesn't throw out of the teardown.
    std::filesystem::remove_all(folder, error);
}

void FrameworkTest::run(const std::string& code)
{
    std::wstring error;
    const int status = scripts().getLuaState()->DoString(KQutils::stringToWstring(code), &error);
    ASSERT_EQ(status, 0) << KQutils::wstringToString(error);
}

std::string FrameworkTest::global(const std::string& name)
{
    lua_State* L = scripts().getLuaState()->GetCState();
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name.c_str());
    // Calls tostring with the value as its one argument; a missing global is nil and gives "nil".
    lua_call(L, 1, 1);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

std::vector<std::string> FrameworkTest::logLines() const
{
    std::vector<std::string> lines;
    std::ifstream file(logFile);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line.size() >= 14 ? line.substr(14) : line);
    return lines;
}

int FrameworkTest::count(const std::string& line) const
{
    int n = 0;
    for (const std::string& l : logLines())
        n += l == line;
    return n;
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace VEK::testing
