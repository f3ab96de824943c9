// KQX::XApplication: saving and loading the settings file.

#include "core/application/XApplication.h"

#include "core/application/XSettings.h"
#include "core/database/XSceneGraph.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "platform/kqutils/StringUtils.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace KQX {

namespace {

// Moves the settings database to and from its XML file and works out where that file lives. Saving
// streams the scene graph out and lets the stream replace the target only on a successful close.
// Loading always ends with usable settings, either the file's or new defaults, then resets the
// undo history, keeps an unreadable file under a backup name and notifies last. Both work on
// m_settings, so loading needs Startup to have run.
constexpr int kTextOpenMode = 0;
constexpr int kUtf8Encoding = 1;

std::filesystem::path toPath(const std::wstring& path) { return std::filesystem::path(KQutils::wstringToString(path)); }

/// `path` + ".bak", else + ".bak1", ".bak2", ... : the first name not taken.
std::filesystem::path freeBackupName(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path candidate = path.string() + ".bak";
    // If "settings.xml.bak" and "settings.xml.bak1" exist, n = 1 builds ".bak1", which is taken,
    // and n = 2 builds ".bak2", which is returned. The error_code form of exists does not throw;
    // it answers false on an error, which ends the search.
    for (int n = 1; std::filesystem::exists(candidate, error); ++n)
        candidate = path.string() + ".bak" + std::to_string(n);
    return candidate;
}

} // namespace

bool XApplication::SaveSettings(const std::wstring& path) const
{
    if (!m_settings || !m_settings->SceneGraph())
        return false;
    db::FileOutputStream stream(path, static_cast<db::FileOpenMode>(kTextOpenMode),
                                static_cast<db::OutputStreamEncoding>(kUtf8Encoding));
    db::SaverXML saver(stream, 0);
    if (!saver.save(m_settings->SceneGraph())) {
        stream.discard();
        return false;
    }
    // The file replaces the previous one only when every byte reached it.
    return stream.close();
}

void XApplication::backUpUnreadableSettings(const std::wstring& path)
{
    const std::filesystem::path file = toPath(path);
    const std::filesystem::path backup = freeBackupName(file);
    std::error_code error;
    std::filesystem::rename(file, backup, error);
    // A failed rename is logged as an error and so raises ErrorsLogged; a successful one is only a
    // warning and does not.
    if (error) {
        LogError(L"The settings file \"%ls\" could not be read, and keeping it as \"%ls\" failed: %ls. Default "
                 L"settings are used.",
                 path.c_str(), KQutils::stringToWstring(backup.string()).c_str(),
                 KQutils::stringToWstring(error.message()).c_str());
        return;
    }
    LogWarning(L"The settings file \"%ls\" could not be read; it was kept as \"%ls\" and default settings are used.",
               path.c_str(), KQutils::stringToWstring(backup.string()).c_str());
}

bool XApplication::LoadSettings(const std::wstring& path)
{
    std::error_code error;
    // Asked before the load so that a missing file, normal on a first run, leads to defaults
    // without a backup or a log entry.
    const bool fileExists = std::filesystem::exists(toPath(path), error);
    m_settings->BeginChangeBlock(false);
    bool loaded = false;
    {
        // The inner scope destroys the loader and the stream before the file may be renamed below.
        db::FileInputStream stream(path, static_cast<db::FileOpenMode>(kTextOpenMode));
        db::LoaderXML loader(stream, 0, nullptr);
        loaded = loader.load(m_settings->SceneGraph());
    }
    if (loaded)
        m_settings->Open();
    else
        m_settings->New();
    m_settings->EndChangeBlock(std::wstring());
    // Done after the change block ends, so that loading is not itself an undoable step and the
    // checkpoint marks the finished state.
    m_settings->SceneGraph()->clearUndoHistory();
    m_settings->SceneGraph()->setCheckpoint();
    if (!loaded && fileExists)
        backUpUnreadableSettings(path);
    if (loaded)
        m_settings->NotifySettingsLoaded();
    else
        m_settings->NotifySettingsCreated();
    return loaded;
}

std::wstring XApplication::SettingsDirectory()
{
    std::filesystem::path folder;
    // A variable that is set but empty counts as unset and the next one is tried. With only
    // HOME=/home/user the folder is "/home/user/.config/kalvora"; with none set it is relative to
    // the working directory.
    if (const char* explicitFolder = std::getenv("KALVORA_SETTINGS_DIR"); explicitFolder && *explicitFolder)
        folder = explicitFolder;
    else if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = std::filesystem::path(config) / "kalvora";
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config" / "kalvora";
    else
        folder = std::filesystem::path(".") / "kalvora";
    // A failure to create the folder is not reported here; the path is returned all the same.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::wstring text = KQutils::stringToWstring(folder.string());
    if (text.empty() || text.back() != L'/')
        text += L'/';
    return text;
}

std::wstring XApplication::SettingsFilePath() { return SettingsDirectory() + SettingsFileName; }

} // namespace KQX
