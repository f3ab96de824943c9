// kalvora::Kalvora: the recovery file a previous run kept, offered back at
// the start.
#include "app/Kalvora.h"

#include "app/KalvoraDocument.h"
#include "app/ProgramMessageSink.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/shell/KQFileHistory2.h"

#include <wx/defs.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kalvora {

namespace {

namespace fs = std::filesystem;

/// The time `path` was last written; false when it does not exist.
bool writtenAt(const std::wstring& path, fs::file_time_type& time)
{
    std::error_code error;
    time = fs::last_write_time(fs::path(KQutils::wstringToString(path)), error);
    return !error;
}

} // namespace

std::wstring Kalvora::recoveredWork(std::wstring& scene) const
{
    // The scenes whose recovery file can be named: the unnamed one and
    // those of the file history (a recovery save enters it too).
    std::vector<std::wstring> scenes{std::wstring()};
    if (wxUtils::KQFileHistory2* history = m_sceneDocument->getFileHistory())
        for (int i = 0; i < history->getFileCount(); ++i)
            if (const std::wstring path = history->getFile(i).ToStdWstring(); !path.ends_with(L".recovery"))
                scenes.push_back(path);
    std::wstring newest;
    fs::file_time_type newestTime{};
    for (const std::wstring& candidate : scenes) {
        const std::wstring recovery = m_sceneDocument->recoveryFilenameFor(candidate);
        fs::file_time_type kept{}, saved{};
        if (!writtenAt(recovery, kept) || (writtenAt(candidate, saved) && saved >= kept))
            continue;
        if (newest.empty() || kept > newestTime) {
            newest = recovery;
            newestTime = kept;
            scene = candidate;
        }
    }
    return newest;
}

void Kalvora::offerRecoveredWork()
{
    if (!m_sceneDocument)
        return;
    std::wstring scene;
    const std::wstring recovery = recoveredWork(scene);
    if (recovery.empty())
        return;
    if (wxUtils::KQFileHistory2* history = m_sceneDocument->getFileHistory())
        history->addToHistory(recovery);
    const std::wstring of = scene.empty() ? std::wstring(L"an unnamed scene") : L"'" + scene + L"'";
    if (m_messageSink && m_messageSink->unattended()) {
        logWarning(L"Kalvora:: Unsaved changes of " + of + L" were kept in '" + recovery +
                   L"' by an earlier run; the file is left as it is.");
        return;
    }
    const std::wstring question = L"An earlier run of Kalvora kept unsaved changes of " + of + L" in\n'" + recovery +
                                  L"'.\n\nOpen them now? (No leaves the file as it is; File > Open Recent lists it.)";
    if (showMessage(question, wxYES_NO | wxICON_QUESTION) == wxYES)
        openSceneFile(recovery);
}

} // namespace kalvora
