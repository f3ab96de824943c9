/*
 * Runs the application core inside the test process, with its settings in a folder that belongs to
 * one test. Set-up names that folder in the environment and then starts the core. One observer is
 * added for scenes and settings before Startup, so it hears of databases from the first on, and is
 * removed before Shutdown.
 */
#include "app/tests/AppTestSupport.h"

#include "app/Definitions.h"
#include "core/application/XApplication.h"
#include "database/Library.h"
#include "platform/kqutils/StringUtils.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kalvora::test {

void DefinitionsObserver::OnSettingsRegistered(KQX::XSettings* settings) { registerSettingsDefinitions(*settings); }
void DefinitionsObserver::OnSettingsCreated(KQX::XSettings* settings) { createDefaultCommandObjects(*settings); }
void DefinitionsObserver::OnSceneRegistered(KQX::XScene* scene) { registerSceneDefinitions(*scene); }
void DefinitionsObserver::OnSceneCreated(KQX::XScene* scene) { createEditorSettingsObjects(*scene); }

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TempFolder::TempFolder()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name is the same for a second TempFolder in one test, which would empty the first.
    m_path = std::filesystem::temp_directory_path() /
             ("kalvora-app-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "folder"));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all);
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::wstring TempFolder::wide() const { return KQutils::stringToWstring(m_path.string()) + L"/"; }

void CoreFixture::SetUp()
{
    // Comes before start(), as does the environment variable.
    db::initLibrary(nullptr, L"kalvora", L"3.0.0.1");
    ::setenv("KALVORA_SETTINGS_DIR", folder.path().string().c_str(), 1);
    start();
}

void CoreFixture::TearDown()
{
    stop();
    ::unsetenv("KALVORA_SETTINGS_DIR");
}

void CoreFixture::start()
{
    // Folder and environment stay as they are between stop() and start(), so a restart finds the
    // earlier settings files.
    KQX::XApplication& application = KQX::XApplication::Instance();
    application.AddSceneObserver(&definitions);
    application.AddSettingsObserver(&definitions);
    application.Startup(&lua, &logger, folder.wide().c_str());
}

void CoreFixture::stop()
{
    // Existing() may give null, and then there is nothing to stop.
    if (KQX::XApplication* application = KQX::XApplication::Existing()) {
        application->RemoveSceneObserver(&definitions);
        application->RemoveSettingsObserver(&definitions);
        application->Shutdown();
    }
}

} // namespace kalvora::test
