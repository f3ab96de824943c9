// The scene functions of the core's Lua API that stand on their own: value
// tables, the log, clearing the document, scripts, undo groups, playback,
// units, frame rate and times.

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/lua/XSceneScriptSandbox.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneSettings.h"
#include "core/python/XPythonScript.h"
#include "core/seams/MainLoop.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "scenegraph/base/AttributeUnit.h"
#include "widgets/mainloop/AppMainLoop.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace KQX {

namespace {

// Carries out Lua calls on a scene: the bindings take the scene from the first argument, read
// further arguments into preset locals, act, and push a result, often the scene itself so that
// calls chain. Bindings that differ only in the scene method or settings attribute they use share
// one helper, which gets it as a member pointer. Undo groups are the part with shared state: begin
// and end calls add and remove database ids in m_openUndoGroups, and m_runDepth tells whether a
// host run is under way. A run closes what it left open when it ends; groups opened outside a run
// are closed from a main loop tick.
bool isUndefined(const XScene& scene) { return &scene == &XScene::Undefined; }

} // namespace

// ---- Values ----------------------------------------------------------------------

int XLuaScript::XScene_Vector(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    // The zeros are what a component keeps when no argument fills it.
    float x = 0.0f, y = 0.0f, z = 0.0f;
    extractLuaArguments(state, true, x, y, z);
    return pushVector3OnToStack(state, scene, XVector3(x, y, z));
}

int XLuaScript::XScene_Quaternion(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    extractLuaArguments(state, true, x, y, z, w);
    // Four zeros (the defaults) have no direction to normalise to: the
    // identity, as a quaternion table of four zeros reads.
    XQuaternion quaternion;
    // One non-zero component is enough to keep the given values: (0, 0, 0, 2) goes to Set, and
    // only four zeros give the identity.
    if (x != 0.0f || y != 0.0f || z != 0.0f || w != 0.0f)
        quaternion.Set(x, y, z, w);
    else
        quaternion.SetIdentity();
    return pushQuaternionOnToStack(state, scene, quaternion);
}

int XLuaScript::XScene_Matrix(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    XMatrix identity;
    // Set explicitly, so the result does not depend on what a default-constructed XMatrix holds.
    // No values are read from Lua here.
    identity.SetIdentity();
    return pushMatrixOnToStack(state, scene, identity);
}

// ---- Log -------------------------------------------------------------------------

int XLuaScript::logMessage(LuaPlus::LuaState* state, XApplication& (XApplication::*log)(const wchar_t*, ...))
{
    XScene& scene = XSceneFromStack(state, 1);
    // Stays empty when the call passes no text; the log method is called all the same.
    std::wstring message;
    extractLuaArguments(state, true, message);
    // The message is text, never a format: "%" reaches the log unchanged.
    (XApplication::Instance().*log)(L"%ls", message.c_str());
    return pushSceneOnToStack(state, scene);
}

// The log level is chosen by the member pointer alone, so the text handling in logMessage holds
// for errors, information and warnings alike.
int XLuaScript::XScene_LogError(LuaPlus::LuaState* state) { return logMessage(state, &XApplication::LogError); }

int XLuaScript::XScene_LogInformation(LuaPlus::LuaState* state)
{
    return logMessage(state, &XApplication::LogInformation);
}

int XLuaScript::XScene_LogWarning(LuaPlus::LuaState* state) { return logMessage(state, &XApplication::LogWarning); }

// ---- Document and scripts -------------------------------------------------------------

int XLuaScript::XScene_Clear(LuaPlus::LuaState* state) { return sceneOperation(state, &XScene::New); }

int XLuaScript::XScene_LoadScripts(LuaPlus::LuaState* state)
{
    // Comes before the arguments are read and before the scene is touched. Its result is not used,
    // so it can stop the call only by not returning; keep it ahead of LoadScripts.
    XSceneScriptSandbox::CheckCallerMayReach(state->GetCState(), "reloadScripts");
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring folder;
    // Without an argument the folder stays empty and is passed on like that; LoadScripts decides
    // what an empty folder means.
    extractLuaArguments(state, true, folder);
    scene.LoadScripts(folder);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_RunPython(LuaPlus::LuaState* state)
{
    // The same gate as in XScene_LoadScripts, under this function's own name, and again ahead of
    // everything else.
    XSceneScriptSandbox::CheckCallerMayReach(state->GetCState(), "runPython");
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring source;
    extractLuaArguments(state, true, source);
    // Passed as a null-terminated string, so source text after an embedded null character is not
    // seen.
    scene.RunPython(source.c_str());
    return pushSceneOnToStack(state, scene);
}

// ---- Undo groups, undo and redo -----------------------------------------------------

XLuaScript::UndoGroupRun::UndoGroupRun(XLuaScript& host)
    : m_host(host), m_enclosing(std::exchange(host.m_openUndoGroups, {}))
{
    // The enclosing run's list has been set aside by now, so Lua in this run starts with no open
    // groups and cannot end those of the run around it. A run started inside another takes the
    // depth from 1 to 2.
    ++host.m_runDepth;
}

// The order matters. This run's leftovers are closed first, because restoring the enclosing list
// overwrites m_openUndoGroups and would lose their ids. The depth drops last, so whatever the
// closing sets off still counts as inside a run and closeOrphanUndoGroups leaves it alone.
XLuaScript::UndoGroupRun::~UndoGroupRun()
{
    m_host.closeOpenUndoGroups();
    m_host.m_openUndoGroups = std::move(m_enclosing);
    --m_host.m_runDepth;
}

// Reached from the main loop tick. During a run it does nothing, since the groups listed then are
// closed by that run's UndoGroupRun destructor.
void XLuaScript::closeOrphanUndoGroups()
{
    // Groups open while no run is under way were left by Lua the host did
    // not run: that call is over.
    if (m_runDepth == 0)
        closeOpenUndoGroups();
}

void XLuaScript::closeOpenUndoGroups()
{
    // Closing commits and notifies, which may run handlers (runs of their
    // own): the list is taken out first so they start from an empty one.
    const std::vector<int> leftOpen = std::exchange(m_openUndoGroups, {});
    // Existing() may give null, in which case the loop below ends at once and the ids are simply
    // dropped.
    XApplication* application = XApplication::Existing();
    // Newest first, so nested groups close from the inside out: with ids 4 and 7 opened in that
    // order, 7 is closed before 4. A database is looked up by id for each entry, and an id that no
    // longer finds one is skipped.
    for (auto id = leftOpen.rbegin(); application && id != leftOpen.rend(); ++id)
        if (XDatabase* database = application->GetDatabaseByID(*id))
            database->EndChangeBlock();
}

// Leaves the main loop so that it does not keep a pointer to a destroyed timer client.
XLuaScript::OrphanGroupCloser::~OrphanGroupCloser() { leaveLoop(); }

void XLuaScript::OrphanGroupCloser::schedule()
{
    // Several begin calls before the next tick share one registration. Without a main loop
    // m_scheduled stays false, so a later begin call tries again.
    if (m_scheduled || !MainLoopEntry())
        return;
    MainLoopEntry()->addTimerClient(this);
    m_scheduled = true;
}

void XLuaScript::OrphanGroupCloser::onAppMainLoopTick(unsigned int, float)
{
    // Makes the tick one-shot, and must come before the closing. While m_scheduled is true
    // schedule() returns early, so a request made during the closing would be lost if the loop
    // were left afterwards.
    leaveLoop();
    m_host.closeOrphanUndoGroups();
}

void XLuaScript::OrphanGroupCloser::leaveLoop()
{
    // May be called at any time: when nothing is scheduled, or the main loop has gone, there is
    // nothing to remove and only the flag is cleared.
    if (m_scheduled && MainLoopEntry())
        MainLoopEntry()->removeTimerClient(this);
    m_scheduled = false;
}

int XLuaScript::XScene_BatchCommitBegin(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring unused;
    // Read but not used; the label of the group is the one given to XScene_BatchCommitEnd.
    extractLuaArguments(state, true, unused);
    // The undefined scene opens no block and gets no entry, which keeps the list in step with the
    // blocks actually begun.
    if (!isUndefined(scene)) {
        scene.BeginChangeBlock();
        // One entry per begin call, so nesting two groups on one scene lists its id twice, and
        // each entry stands for one block to end.
        m_openUndoGroups.push_back(scene.DatabaseID());
        // Outside a run no UndoGroupRun destructor will close a forgotten group, so a tick is
        // requested to do it.
        if (m_runDepth == 0)
            m_orphanCloser.schedule();
    }
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_BatchCommitEnd(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring label;
    extractLuaArguments(state, true, label);
    // Only a group this run opened on the scene closes; without one the
    // innermost block could be the host's own or another caller's.
    const auto open = std::find(m_openUndoGroups.rbegin(), m_openUndoGroups.rend(), scene.DatabaseID());
    if (!isUndefined(scene) && open != m_openUndoGroups.rend()) {
        // The search ran backwards and found the scene's newest group; std::next(open).base() is
        // the forward iterator to that same element. With {4, 7, 4} and scene 7, open.base()
        // points at the last 4 and std::next(open).base() at the 7, leaving {4, 4}. The entry is
        // removed before the block ends, so nothing set off by the commit can find it and end the
        // block twice.
        m_openUndoGroups.erase(std::next(open).base());
        scene.EndChangeBlock(label);
    }
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_RunCommand(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring name;
    extractLuaArguments(state, true, name);
    KQutils::Vector<XObject> results;
    scene.RunCommand(name, results);
    // Returns the objects the command put into results, not the scene, so this call does not chain
    // like its neighbours.
    return pushObjectsOnToStack(state, results);
}

int XLuaScript::XScene_Undo(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    scene.Undo();
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_Redo(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    scene.Redo();
    return pushSceneOnToStack(state, scene);
}

// ---- Playback --------------------------------------------------------------------

int XLuaScript::sceneOperation(LuaPlus::LuaState* state, XScene& (XScene::*operation)())
{
    // For scene methods that need no arguments. The reference the method returns is ignored; what
    // goes back to Lua is the scene that was passed in.
    XScene& scene = XSceneFromStack(state, 1);
    (scene.*operation)();
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_IsPlaying(LuaPlus::LuaState* state)
{
    return pushBooleanOnToStack(state, XSceneFromStack(state, 1).IsPlaying());
}

int XLuaScript::XScene_Stop(LuaPlus::LuaState* state) { return sceneOperation(state, &XScene::Stop); }
int XLuaScript::XScene_Play(LuaPlus::LuaState* state) { return sceneOperation(state, &XScene::Play); }
int XLuaScript::XScene_PlayReverse(LuaPlus::LuaState* state) { return sceneOperation(state, &XScene::PlayReverse); }
int XLuaScript::XScene_GoToFirstFrame(LuaPlus::LuaState* state)
{
    return sceneOperation(state, &XScene::GoToFirstFrame);
}
int XLuaScript::XScene_GoToPreviousFrame(LuaPlus::LuaState* state)
{
    return sceneOperation(state, &XScene::GoToPreviousFrame);
}
int XLuaScript::XScene_GoToNextFrame(LuaPlus::LuaState* state) { return sceneOperation(state, &XScene::GoToNextFrame); }
int XLuaScript::XScene_GoToLastFrame(LuaPlus::LuaState* state) { return sceneOperation(state, &XScene::GoToLastFrame); }

// ---- Units and frame rate ----------------------------------------------------------

int XLuaScript::getChoice(LuaPlus::LuaState* state, XAttribute (XSceneSettings::*attribute)() const)
{
    XScene& scene = XSceneFromStack(state, 1);
    return pushStringOnToStack(state, (scene.SceneSettings().*attribute)().String());
}

int XLuaScript::setChoice(LuaPlus::LuaState* state, XAttribute (XSceneSettings::*attribute)() const,
                          const wchar_t* defaultName)
{
    XScene& scene = XSceneFromStack(state, 1);
    // The default is in place before the argument is read, so calling the linear units setter
    // without a name sets "Metres" instead of leaving the unit as it is.
    std::wstring name = defaultName;
    extractLuaArguments(state, true, name);
    (scene.SceneSettings().*attribute)().SetEnumeration(name);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_GetLinearUnits(LuaPlus::LuaState* state)
{
    return getChoice(state, &XSceneSettings::LinearUnits);
}
int XLuaScript::XScene_SetLinearUnits(LuaPlus::LuaState* state)
{
    return setChoice(state, &XSceneSettings::LinearUnits, L"Metres");
}
int XLuaScript::XScene_GetAngularUnits(LuaPlus::LuaState* state)
{
    return getChoice(state, &XSceneSettings::AngularUnits);
}
int XLuaScript::XScene_SetAngularUnits(LuaPlus::LuaState* state)
{
    return setChoice(state, &XSceneSettings::AngularUnits, L"Degrees");
}

int XLuaScript::XScene_GetFrameRate(LuaPlus::LuaState* state)
{
    // Pushed as stored, without the unit conversion that getTime applies.
    return pushFloatOnToStack(state, XSceneFromStack(state, 1).SceneSettings().FrameRate().Float());
}

int XLuaScript::XScene_SetFrameRate(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    // A call without a number resets the rate to the default.
    float rate = XSceneSettings::DefaultFrameRate;
    extractLuaArguments(state, true, rate);
    scene.SceneSettings().FrameRate().SetFloat(rate);
    return pushSceneOnToStack(state, scene);
}

// ---- Times in frames -------------------------------------------------------------

int XLuaScript::getTime(LuaPlus::LuaState* state, XAttribute (XSceneSettings::*attribute)() const)
{
    XScene& scene = XSceneFromStack(state, 1);
    float time = (scene.SceneSettings().*attribute)().Float();
    // Converts the local copy in place, so reading a time never alters the stored one.
    scene.ConvertUnits(sg::UnitTime, ToExternalUnits, time);
    return pushFloatOnToStack(state, time);
}

int XLuaScript::setTime(LuaPlus::LuaState* state, XAttribute (XSceneSettings::*attribute)() const)
{
    XScene& scene = XSceneFromStack(state, 1);
    float time = 0.0f;
    extractLuaArguments(state, true, time);
    // The reverse of getTime, and it must happen before SetFloat: the attribute holds internal
    // units while Lua passes external ones. A missing argument converts and stores 0.
    scene.ConvertUnits(sg::UnitTime, ToInternalUnits, time);
    (scene.SceneSettings().*attribute)().SetFloat(time);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_GetStartTime(LuaPlus::LuaState* state) { return getTime(state, &XSceneSettings::StartTime); }
int XLuaScript::XScene_SetStartTime(LuaPlus::LuaState* state) { return setTime(state, &XSceneSettings::StartTime); }
int XLuaScript::XScene_GetEndTime(LuaPlus::LuaState* state) { return getTime(state, &XSceneSettings::EndTime); }
int XLuaScript::XScene_SetEndTime(LuaPlus::LuaState* state) { return setTime(state, &XSceneSettings::EndTime); }
// The playback range has its own pair of attributes, so setting it here writes neither the start
// nor the end time of the scene.
int XLuaScript::XScene_GetStartPlayback(LuaPlus::LuaState* state)
{
    return getTime(state, &XSceneSettings::PlaybackStartTime);
}
int XLuaScript::XScene_SetStartPlayback(LuaPlus::LuaState* state)
{
    return setTime(state, &XSceneSettings::PlaybackStartTime);
}
int XLuaScript::XScene_GetEndPlayback(LuaPlus::LuaState* state)
{
    return getTime(state, &XSceneSettings::PlaybackEndTime);
}
int XLuaScript::XScene_SetEndPlayback(LuaPlus::LuaState* state)
{
    return setTime(state, &XSceneSettings::PlaybackEndTime);
}
// The current frame is the Time attribute read through the same helpers, so it is in the same
// units as the start and end times.
int XLuaScript::XScene_GetFrame(LuaPlus::LuaState* state) { return getTime(state, &XSceneSettings::Time); }
int XLuaScript::XScene_SetFrame(LuaPlus::LuaState* state) { return setTime(state, &XSceneSettings::Time); }

} // namespace KQX
