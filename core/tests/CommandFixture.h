#pragma once
/// \file
/// A started application whose settings know every command, with the
/// settings objects made, and whose active scene knows the definitions the
/// commands create (transforms, joints, characters).

#include "core/tests/CoreTestSupport.h"

#include <string>

namespace KQX::test {

class CommandFixture : public SceneFixture {
protected:
    void SetUp() override;

    /// Registers with the active scene the definitions the physics rig
    /// commands make: bodies, physics and kinematics constraints, matrix
    /// conversions, trajectories and joint limits.
    void registerRigDefinitions();
    /// Runs the command by name on the active scene.
    XObject run(const std::wstring& name);
    /// The settings object of a command with options.
    XObject options(const std::wstring& name) { return app().Settings().Object(name); }
    /// The number of undo steps of the active scene.
    int undoSteps();
    /// The paths of the scene's objects made since the set-up, in listing order.
    std::vector<std::wstring> scenePaths();

    KQutils::Vector<XObject> results;

private:
    std::vector<std::wstring> m_fixedPaths;
};

/// A registered scene beside the application's active one, with the scene
/// definitions and made new; it stays inactive, so a command run on it
/// shows whether every step works on the scene it runs on.
class SecondScene {
public:
    SecondScene();
    ~SecondScene();
    SecondScene(const SecondScene&) = delete;
    SecondScene& operator=(const SecondScene&) = delete;

    XScene& scene() { return m_scene; }
    /// The number of its undo steps.
    int undoSteps();

private:
    XScene m_scene;
};

} // namespace KQX::test
