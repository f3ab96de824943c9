#pragma once
/// \file
/// Shared set-up of the program's in-process tests: the core started in a
/// private settings folder with an observer that gives every settings
/// database and scene the program's definitions and default objects, as
/// the application object does.

#include "core/application/XObservers.h"
#include "platform/kqutils/BasicLogger.h"
#include "platform/luaplus/LuaState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kalvora::test {

/// Forwards the four registration and creation events to the program's
/// definition functions.
class DefinitionsObserver : public KQX::XSceneObserver, public KQX::XSettingsObserver {
public:
    void OnSettingsRegistered(KQX::XSettings* settings) override;
    void OnSettingsCreated(KQX::XSettings* settings) override;
    void OnSceneRegistered(KQX::XScene* scene) override;
    void OnSceneCreated(KQX::XScene* scene) override;
};

/// Keeps every logged line.
class RecordingLogger : public KQutils::BasicLogger {
public:
    std::vector<std::wstring> lines;
    void log(Level, const wchar_t* text) override { lines.emplace_back(text ? text : L""); }

protected:
    void logString(Level, const std::wstring& text) override { lines.push_back(text); }
};

/// The bytes of the file at `path` (empty when it cannot be read).
std::string readFile(const std::filesystem::path& path);

/// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    /// The folder as a wide string ending with "/".
    std::wstring wide() const;

private:
    std::filesystem::path m_path;
};

/// The core started with the program's definitions (settings file in the
/// fixture's own folder); start() and stop() restart it within a test.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void start();
    void stop();

    TempFolder folder;
    LuaPlus::LuaStateOwner lua;
    RecordingLogger logger;
    DefinitionsObserver definitions;
};

} // namespace kalvora::test
