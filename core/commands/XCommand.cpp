#include "core/commands/XCommand.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/commands/XCommandFeedback.h"
#include "core/commands/XPlaybackCommands.h"

#include <memory>

namespace KQX {

namespace {

/// How many runs are under way: a command that runs others (an IK pole
/// vector pair makes two pole vectors) answers for them, so only the
/// outermost run says why it did nothing.
int runDepth = 0;

struct RunDepth {
    RunDepth() { ++runDepth; }
    ~RunDepth() { --runDepth; }
    RunDepth(const RunDepth&) = delete;
    RunDepth& operator=(const RunDepth&) = delete;
};

} // namespace

XObject XCommand::Run(XScene* scene, KQutils::Vector<XObject>& results)
{
    m_results.clear();
    m_workingScene = scene;
    // The typed command of the handle's node, built over the settings
    // database: a plain handle of a settings object still runs the class of
    // its options type.
    const std::unique_ptr<XObject> instance(CreateObject(&Settings()));
    if (auto* command = dynamic_cast<XCommand*>(instance.get())) {
        command->SetWorkingScene(m_workingScene);
        if (command->isRunAllowed()) {
            const bool outermost = runDepth == 0;
            // Typing an editor still holds goes in first, as its own step:
            // the command works on the scene the user sees.
            if (outermost)
                command->Scene().ApplyPendingEdits();
            const RunDepth depth;
            const XNothingDoneWatch watch(command->Scene());
            command->onPreRun();
            command->onRun();
            command->onPostRun();
            if (outermost)
                watch.ReportIfNothingDone(command->definition()->ObjectType());
            m_results.insert(m_results.end(), command->m_results.begin(), command->m_results.end());
        }
    }
    results = m_results;
    return m_results.empty() ? XObject::Undefined : m_results.front();
}

XScene& XCommand::Scene() const
{
    return m_workingScene ? *m_workingScene : XApplication::Instance().ActiveScene();
}

XSettings& XCommand::Settings() const { return XApplication::Instance().Settings(); }

XCommand& XCommand::SetWorkingScene(XScene* scene)
{
    m_workingScene = scene;
    return *this;
}

XCommand& XCommand::Results(KQutils::Vector<XObject>& out)
{
    out = m_results;
    return *this;
}

void XCommand::onConstruct()
{
    m_results.clear();
    m_workingScene = nullptr;
}

void XCommand::onInitialize()
{
    XObject::onInitialize();
    onConstruct();
}

void XCommand::onPreRun() { Scene().BeginChangeBlock(); }

void XCommand::onPreRun(bool transient) { Scene().BeginChangeBlock(transient); }

void XCommand::onPostRun() { Scene().EndChangeBlock(); }

bool XCommand::isRunAllowed() const
{
    switch (Scene().SceneMode()) {
    case ReadOnlyMode:
        return false;
    case SimulationMode:
        return definition() == &XPlayToggle::Definition || definition() == &XStop::Definition;
    default:
        return true;
    }
}

} // namespace KQX
