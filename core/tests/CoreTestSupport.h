#pragma once
/// \file
/// Test set-up for the core: a logger that records lines, observers that
/// record the application's events, and a fixture that starts the
/// application on a Lua state and shuts it down again.

#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/objects/XTranslator.h"
#include "platform/kqutils/BasicLogger.h"
#include "platform/luaplus/LuaState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace sg {
class Node;
}

namespace KQX::test {

/// Records every line it is given, with its level.
class RecordingLogger : public KQutils::BasicLogger {
public:
    struct Line {
        Level level;
        std::wstring text;
    };
    void log(Level level, const wchar_t* text) override { lines.push_back({level, text}); }
    /// Number of lines equal to `text`.
    int count(const std::wstring& text) const;
    /// Number of lines containing `fragment`.
    int countContaining(const std::wstring& fragment) const;

    std::vector<Line> lines;
};

/// Records the application's events as short texts ("SettingsRegistered", ...).
class EventRecorder : public XSceneObserver, public XSettingsObserver {
public:
    void OnSceneRegistered(XScene*) override { events.push_back(L"SceneRegistered"); }
    void OnSceneCreated(XScene*) override { events.push_back(L"SceneCreated"); }
    void OnSceneLoaded(XScene*) override { events.push_back(L"SceneLoaded"); }
    void OnSettingsCreated(XSettings*) override { events.push_back(L"Created"); }
    void OnSettingsLoaded(XSettings*) override { events.push_back(L"Loaded"); }
    void OnSettingsRegistered(XSettings*) override { events.push_back(L"SettingsRegistered"); }

    std::vector<std::wstring> events;
};

/// A plain database facade (neither scene nor settings) whose answers the
/// test sets: objects named in `notCopyable` or `notEditable` are refused;
/// every request its scene graph forwards is recorded as a short text and
/// answered with `answer`.
class ProbeDatabase : public XDatabase {
public:
    /// True for the objects copying refuses.
    bool queryIsCopyable(const XObject& object) const override { return notCopyable.count(object.Name()) != 0; }
    bool queryIsEditable(const XObject& object) const override { return !notEditable.count(object.Name()); }

    bool onRequestColour(sg::Scene* scene, int client, sg::RenderableNode* node, int channel, float& red,
                         float& green, float& blue, float& alpha, int state) override;
    bool onRequestColour(sg::Scene* scene, int client, sg::RenderableNode* node, float& red, float& green,
                         float& blue, float& alpha) override;
    bool onRequestSelectability(sg::Scene* scene, int client, sg::RenderableNode* node, bool& selectable) override;
    bool onRequestVisibility(sg::Scene* scene, int client, sg::RenderableNode* node, bool& visible) override;
    bool onRequestEditMode(int& mode) override;
    void onSceneChangedPreCommit(const XDatabaseChange& change, bool transient) override;

    std::set<std::wstring> notCopyable;
    std::set<std::wstring> notEditable;
    bool answer = true;
    std::vector<std::wstring> requests;
};

/// A translator for the extension whose directions, filter and results the
/// test sets; it records each call as "import <path>" or "export <path>"
/// and adds the object type "Translator_<extension>" so that several can be
/// registered side by side.
class TestTranslator : public XTranslatorDef {
public:
    explicit TestTranslator(std::wstring extension, bool importing = false, bool exporting = false)
        : imports(importing), exports(exporting), m_extension(std::move(extension))
    {
        addObjectType(L"Translator_" + m_extension);
    }
    const std::wstring& Extension() const override { return m_extension; }
    const std::wstring& Filter() const override { return filter; }
    bool SupportsImport() const override { return imports; }
    bool SupportsExport() const override { return exports; }
    bool Import(XScene&, const std::wstring& path) override
    {
        calls.push_back(L"import " + path);
        return result;
    }
    bool Export(XScene&, const std::wstring& path) override
    {
        calls.push_back(L"export " + path);
        return result;
    }

    bool imports;
    bool exports;
    bool result = true;
    std::wstring filter;
    std::vector<std::wstring> calls;

private:
    std::wstring m_extension;
};

/// Registers with the database the definitions of the classes a scene's
/// fixed objects and controllers are made of, and of the transforms,
/// shapes and characters the tests make (the main program registers its
/// definitions when a scene is registered).
void registerSceneDefinitions(XDatabase& database);

/// Starts the application with a Lua state, a recording logger and the
/// settings folder in a fresh temporary folder; shuts it down afterwards.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    XApplication& app() { return XApplication::Instance(); }
    XScene& scene() { return app().ActiveScene(); }
    /// A node of the node type `type` named `name`, under `parent` (top
    /// level for null), made in its own change block.
    sg::Node* makeNode(XDatabase& database, const std::wstring& name, sg::Node* parent = nullptr,
                       const std::wstring& type = L"Node");
    /// Every object path of the database, in listing order.
    std::vector<std::wstring> allPaths(const XDatabase& database) const;
    /// A fresh folder for this test's files (ends with "/").
    const std::wstring& folder() const { return m_folder; }

    LuaPlus::LuaStateOwner lua;
    RecordingLogger logger;

private:
    std::wstring m_folder;
};

/// The started application with the scene definitions registered in the
/// active scene, which is then made new.
/// The core fixture with a registered probe database beside the scene.
class ProbeFixture : public CoreFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    ProbeDatabase probe;
};

class SceneFixture : public CoreFixture {
protected:
    void SetUp() override;
};

} // namespace KQX::test
