#pragma once
// A framework filled the way the program fills it: logger (to a file of a
// fresh folder, both options on), auto-complete manager, script manager with
// Init, the logger's scripting registration. Lines of the log file are read
// back without their time stamps.

#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/log/Logger.h"
#include "framework/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace VEK::testing {

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptManager& scripts() { return *m_scripts; }
    Logger& logger() { return *m_logger; }
    /// Runs Lua text; fails the test when it does not run.
    void run(const std::string& code);
    /// The global `name` as text (tostring), "nil" when missing.
    std::string global(const std::string& name);
    /// The log file's lines, each without its 14-digit time stamp.
    std::vector<std::string> logLines() const;
    /// How many log lines equal `line`.
    int count(const std::string& line) const;

    std::filesystem::path folder; ///< a fresh folder, removed afterwards
    std::filesystem::path logFile;

private:
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<AutoCompleteManager> m_autoComplete;
    std::unique_ptr<ScriptManager> m_scripts;
};

/// Writes `text` to `path`, creating or replacing it.
void writeFile(const std::filesystem::path& path, const std::string& text);
std::string readFile(const std::filesystem::path& path);

} // namespace VEK::testing
