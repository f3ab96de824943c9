#pragma once
/// \file
/// KQX::XScene: a scene document. So far the part the application needs:
/// registration (joining the main loop as a timer client and telling the
/// scene observers), reset to an empty scene, its name, the loaded event,
/// the selection clear, running a command by name, and the hierarchy edits
/// the object handles ask for. Playback, tools, viewports, caches and the
/// scene's own notifications come with the scene document work.

#include "core/application/XScenePlayback.h"
#include "core/seams/SceneFixedObjects.h"
#include "core/database/XDatabase.h"

namespace KQX {

class XSceneChange;

class XScene : public XDatabase {
public:
    XScene();

    /// The base Register, then joins the main loop (when one exists) and
    /// tells the scene observers OnSceneRegistered.
    void Register() override;
    /// Leaves the main loop (when one exists), then the base Unregister.
    void Unregister() override;
    /// Ends the scene's helpers before it is unregistered; nothing yet.
    void Term() {}

    /// Empties the scene as one document-level change that leaves no undo
    /// step and tells the scene observers OnSceneCreated; answers the scene.
    XScene& New();
    const std::wstring& SceneName() const { return m_name; }
    void SetSceneName(const std::wstring& name) { m_name = name; }
    /// Tells the scene observers and the Lua host that the scene was loaded.
    void NotifySceneLoaded();
    /// Clears the selection; counts the calls until a selection object exists.
    void ClearSelection() { ++m_selectionClears; }
    int SelectionClearCount() const { return m_selectionClears; }

    /// Finds the command's settings object by name in the settings database,
    /// records the name as the last command and runs it through the command
    /// framework; logs "RunCommand could not find command '<name>'" and
    /// answers an empty handle when there is no such object.
    XObject RunCommand(const std::wstring& name, KQutils::Vector<XObject>& results);

protected:
    /// Makes the object a child of `newParent` (top level for an empty one).
    void reparent(XObject& object, const XObject& newParent, bool flag, bool keepWorld) override;
    /// Moves the object to the top level.
    void unparent(XObject& object) override;

private:
    std::wstring m_name = L"Scene";
    int m_selectionClears = 0;
    // ---- Modes, playback and change notifications ---------------------------
    // (XScenePlayback.cpp, XSceneNotifications.cpp)
public:
    /// The fraction of one frame within which a time lies on that frame.
    static constexpr float FrameTimeThreshold = 0.001f;

    XSceneMode SceneMode() const { return m_sceneMode; }
    /// Stop; then 1 plays, 2 plays in reverse, any other value is stored
    /// unchecked (the simulation opens its own block after setting 3).
    XScene& SetSceneMode(XSceneMode mode);
    bool IsPlaying() const { return m_sceneMode == PlayingForwardMode || m_sceneMode == PlayingReverseMode; }
    bool IsSimulating() const { return m_sceneMode == SimulationMode; }
    /// Stop, then open the transient block that stays open while playing,
    /// enter the mode and restart the clock from the current time.
    XScene& Play();
    XScene& PlayReverse();
    /// In modes 1 to 3: back to interactive mode, closing the open block.
    /// Nothing in any other mode.
    XScene& Stop();
    /// Stop, then move the time to the playback start (end), or one frame
    /// back (on), wrapping at the ends of the playback range. They open no
    /// block: the time is written in the caller's block, or on its own.
    XScene& GoToFirstFrame();
    XScene& GoToPreviousFrame();
    XScene& GoToNextFrame();
    XScene& GoToLastFrame();
    /// The main loop's tick; both arguments are ignored (the scene measures
    /// time itself). Playing: moves and commits the time. Otherwise asks the
    /// renderer to update its zoom to fit.
    void onAppMainLoopTick(unsigned int count, float elapsedMs);
    /// 1: the simulation (0) steps before playback within one tick.
    unsigned int getAppMainLoopTickPriority() const { return 1; }
    /// Replaces the millisecond clock of playback; an empty one restores
    /// MultimediaTime.
    void SetPlaybackClock(PlaybackClock clock) { m_playbackClock = std::move(clock); }

    /// Tell the application's scene observers of the event (and for loaded,
    /// the Lua host after them).
    XScene& NotifySceneRegistered();
    XScene& NotifySceneCreated();

    /// Post-commit processing of a loaded scene, then the loaded notification.
    void onSceneLoaded(const XDatabaseChange& change) override;
    /// The scene's own post-commit processing of every commit.
    void onSceneChanged(const XDatabaseChange& change, bool transient) override;
    /// Before the database's observers: tells Python of a selection change.
    void onSceneChangedPreCommit(const XDatabaseChange& change, bool transient) override;
    /// Viewports (ordinary commits only), then the changed, selection and
    /// time notifications, each to every observer and then the Lua host.
    void onSceneChangedPostCommit(const XDatabaseChange& change, bool transient) override;

protected:
    void doNotifySceneRegistered();
    void doNotifySceneCreated();
    void doNotifySceneLoaded();
    void doNotifySceneSelectionChanged(bool transient);
    void doNotifySceneTimeChanged(bool transient);
    void doNotifySceneChanged(const XSceneChange& change, bool transient);

private:
    /// Stop, open the playback block, enter `mode`, restart the clock.
    void startPlayback(XSceneMode mode);
    std::uint32_t playbackNow() const { return m_playbackClock ? m_playbackClock() : MultimediaTime(); }
    /// The settings object's playback values.
    SceneSettingsAccess playbackSettings() const { return SceneSettingsAccess(m_fixedObjects.Settings(*this)); }

    XSceneMode m_sceneMode = InteractiveMode;
    std::uint32_t m_lastTickTime = 0;
    std::uint32_t m_playStartTick = 0;
    float m_playStartTime = 0.0f;
    PlaybackClock m_playbackClock;
    /// The settings and selection objects until the scene binds its own.
    mutable SceneFixedObjects m_fixedObjects;
    // ---- end of modes, playback and change notifications --------------------
};

} // namespace KQX
