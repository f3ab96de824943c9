#pragma once
// A framework with a window manager, an environment for a development
// build at folder/bin (resources in folder/kalvora/resources/), a private user config
// folder (XDG_CONFIG_HOME = folder/config) and a colour manager in gVEK,
// constructed but not yet initialised. An observer records what it hears.

#include "database/Library.h"
#include "database/base/Log.h"
#include "framework/colours/ColourManager.h"
#include "framework/env/EnvData.h"
#include "framework/tests/WindowManagerFixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VEK::testing {

/// Records the calls it hears in order ("changed", "post", "rebuild",
/// "loaded"); may add display items while the defaults are rebuilt.
class RecordingColourObserver : public ColourObserver {
public:
    void onColourSchemeChanged() override { calls.push_back("changed"); }
    void onPostColourSchemeChanged() override { calls.push_back("post"); }
    void onRebuildColourDefaults() override
    {
        calls.push_back("rebuild");
        for (const DisplayItemData& item : itemsToAdd)
            gVEK.colourManager->addDisplayItem(item);
    }
    void onColourDatabaseLoaded() override { calls.push_back("loaded"); }

    std::vector<std::string> calls;
    std::vector<DisplayItemData> itemsToAdd;
};

class ColourTest : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        db::initLibrary(&logger(), L"kalvora", L"3.0");
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        m_previousConfigHome = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::filesystem::create_directories(folder / "kalvora/resources");
        std::filesystem::create_directories(folder / "config/kalvora");
        std::vector<wchar_t*> argv;
        env = std::make_unique<EnvData>(nullptr, "kalvora", "Kalvora", 0, argv.data(), 3, 0, 0, 1, L"", "kalvora",
                                        "Corvantis", 1000UL, wxString((folder / "bin/kalvora").wstring()));
        gVEK.envData = env.get();
        colours = std::make_unique<ColourManager>();
        gVEK.colourManager = colours.get();
        colours->observers.add(&observer);
    }
    void TearDown() override
    {
        colours.reset();
        gVEK.colourManager = nullptr;
        gVEK.envData = nullptr;
        env.reset();
        if (m_previousConfigHome)
            setenv("XDG_CONFIG_HOME", m_previousConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        db::setLogger(nullptr);
        WindowManagerFixture::TearDown();
    }

    std::filesystem::path defaultsFile() const { return folder / "kalvora/resources/ColourSchemeDefault.xml"; }
    std::filesystem::path userFile() const { return folder / "config/kalvora/ColourSchemeUser.xml"; }

    std::unique_ptr<EnvData> env;
    std::unique_ptr<ColourManager> colours;
    RecordingColourObserver observer;

private:
    std::optional<std::string> m_previousConfigHome;
};

} // namespace VEK::testing
