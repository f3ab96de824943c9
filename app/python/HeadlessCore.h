#pragma once
/// \file
/// kalvora::HeadlessCore: the core started without a window or a main loop,
/// for the module `kqx` imported into a plain Python. It starts the
/// database and scene-graph libraries and the application with the
/// program's definitions (settings with their command objects, a first new
/// scene), logs to standard error, and keeps the scene's document for
/// opening and saving files. The settings are fresh defaults: a batch run
/// neither reads nor writes the user's settings file.

#include "app/KalvoraDocument.h"
#include "core/application/XObservers.h"
#include "platform/kqutils/BasicLogger.h"
#include "platform/luaplus/LuaState.h"

#include <memory>
#include <string>

namespace kalvora {

/// Writes each line to standard error as "<level>: <text>" in UTF-8.
class StandardErrorLogger : public KQutils::BasicLogger {
public:
    void log(Level level, const wchar_t* text) override;
};

class HeadlessCore : public KQX::XSceneObserver, public KQX::XSettingsObserver {
public:
    /// Starts everything; `installDir` is the folder the program would run
    /// from (the parent of the module's folder).
    explicit HeadlessCore(const std::wstring& installDir);
    /// Shuts the application and the libraries down.
    ~HeadlessCore() override;
    HeadlessCore(const HeadlessCore&) = delete;
    HeadlessCore& operator=(const HeadlessCore&) = delete;

    /// Opens the scene file into the first scene; false (logged by the
    /// document) when it cannot be read, the scene then being new.
    bool openScene(const std::wstring& path);
    /// Saves the first scene to the file; false when it was not written whole.
    bool saveScene(const std::wstring& path);

    void OnSettingsRegistered(KQX::XSettings* settings) override;
    void OnSettingsCreated(KQX::XSettings* settings) override;
    void OnSceneRegistered(KQX::XScene* scene) override;
    void OnSceneCreated(KQX::XScene* scene) override;

private:
    StandardErrorLogger m_logger;
    LuaPlus::LuaStateOwner m_lua;
    std::unique_ptr<KalvoraDocument> m_sceneDocument;
};

} // namespace kalvora
