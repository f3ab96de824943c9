/*
 * Builds the state that command tests start from and measures what a command adds to it. Set-up
 * registers definitions and command settings, and then clears the undo history and the log and
 * records the paths already present, so later counts and path lists show the test's own work. A
 * second scene is registered and made new beside the active one for as long as its object lives.
 */
#include "core/tests/CommandFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"

#include <algorithm>

namespace KQX::test {

void CommandFixture::SetUp()
{
    SceneFixture::SetUp();
    scene().CoreModule().Register(new XAnimationDef);
    scene().CoreModule().Register(new XKinematicsCharacterDef);
    scene().CoreModule().Register(new XPhysicsCharacterDef);
    RegisterCommandDefinitions(app().Settings());
    CreateCommandSettings(app().Settings());
    // These last steps must follow the registrations and settings, or traces of the set-up would
    // count as the test's work.
    scene().SceneGraph()->clearUndoHistory();
    m_fixedPaths = allPaths(scene());
    logger.lines.clear();
}

void CommandFixture::registerRigDefinitions()
{
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XPhysicsBodyDef, new XPhysicsConstraintDef, new XKinematicsConstraintDef, new XMatrixConversionDef,
             new XTrajectoryDef, new XJointLimitDef})
        scene().CoreModule().Register(definition);
}

XObject CommandFixture::run(const std::wstring& name) { return scene().RunCommand(name, results); }

int CommandFixture::undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }

std::vector<std::wstring> CommandFixture::scenePaths()
{
    std::vector<std::wstring> paths;
    for (const std::wstring& path : allPaths(scene()))
        if (std::find(m_fixedPaths.begin(), m_fixedPaths.end(), path) == m_fixedPaths.end())
            paths.push_back(path);
    return paths;
}

SecondScene::SecondScene()
{
    m_scene.Register();
    registerSceneDefinitions(m_scene);
    m_scene.New();
}

SecondScene::~SecondScene()
{
    // The scene is shut down before it is unregistered, the reverse of the order in the
    // constructor.
    m_scene.Term();
    m_scene.Unregister();
}

int SecondScene::undoSteps() { return m_scene.SceneGraph()->getUndoStackSize(); }

} // namespace KQX::test
