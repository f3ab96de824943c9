/*
 * Brings up the database library, the scene-graph library and the application, in that order, and
 * takes them down in reverse. The object observes scenes and settings itself, and its callbacks
 * pass each one on to the program's definition functions. Opening and saving share one document,
 * bound in the constructor to the active scene's graph, so both calls need the object alive.
 */
#include "app/python/HeadlessCore.h"

#include "app/Definitions.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/database/XSceneGraph.h"
#include "database/Library.h"
#include "database/streams/TextEncoding.h"
#include "scenegraph/Library.h"

#include <cstdio>

namespace kalvora {

void StandardErrorLogger::log(Level level, const wchar_t* text)
{
    // Indexed by the level's number, so the order must match the Level enumeration: 1 prints
    // "Warn: ".
    static const char* const names[] = {"Info", "Warn", "ERR", "Debug", "StdOut"};
    const std::string line = db::UTF8FromWide(text ? text : L"");
    std::fprintf(stderr, "%s: %s\n", names[level], line.c_str());
}

HeadlessCore::HeadlessCore(const std::wstring& installDir)
{
    db::initLibrary(&m_logger, L"kalvora", L"3.0.0.1");
    sg::initLibrary(&m_logger);
    KQX::XApplication& application = KQX::XApplication::Instance();
    // Both observers must be in place before Startup and the New calls, or the callbacks that
    // register the definitions and create the default objects could be missed.
    application.AddSceneObserver(this);
    application.AddSettingsObserver(this);
    application.Startup(&m_lua, &m_logger, installDir.c_str());
    application.Settings().New();
    KQX::XScene& scene = application.ActiveScene();
    m_sceneDocument = std::make_unique<KalvoraDocument>(*scene.SceneGraph(), L"kvx");
    scene.New();
    scene.NotifySceneCreated();
}

HeadlessCore::~HeadlessCore()
{
    // The document works on the scene's graph, so it goes before the application that holds the
    // scene.
    m_sceneDocument.reset();
    KQX::XApplication& application = KQX::XApplication::Instance();
    application.RemoveSceneObserver(this);
    application.RemoveSettingsObserver(this);
    application.Shutdown();
    sg::termLibrary();
    db::termLibrary();
}

bool HeadlessCore::openScene(const std::wstring& path)
{
    // A script may have made another scene active; the document belongs to the first.
    KQX::XScene& scene = KQX::XApplication::Instance().SetActiveScene(0);
    if (m_sceneDocument->open(path) != dbui::Document::Done)
        return false;
    // As the program does: Open binds the scene's fixed objects; the file's
    // history does not carry over.
    scene.Open();
    // Comes after Open, so that changes made while binding do not stay undoable either.
    scene.SceneGraph()->clearUndoHistory();
    scene.SceneGraph()->setCheckpoint();
    return true;
}

bool HeadlessCore::saveScene(const std::wstring& path)
{
    KQX::XApplication::Instance().SetActiveScene(0);
    return m_sceneDocument->saveAs(path) == dbui::Document::Done;
}

void HeadlessCore::OnSettingsRegistered(KQX::XSettings* settings)
{
    if (settings)
        registerSettingsDefinitions(*settings);
}

void HeadlessCore::OnSettingsCreated(KQX::XSettings* settings)
{
    if (settings)
        createDefaultCommandObjects(*settings);
}

void HeadlessCore::OnSceneRegistered(KQX::XScene* scene)
{
    if (scene)
        registerSceneDefinitions(*scene);
}

void HeadlessCore::OnSceneCreated(KQX::XScene* scene)
{
    if (scene)
        createEditorSettingsObjects(*scene);
}

} // namespace kalvora
