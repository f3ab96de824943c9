#pragma once
/// \file
/// KQX::XScene: one scene document. A database facade whose scene graph
/// holds a character-animation scene, plus what the program keeps beside it
/// for that scene: handles to the scene's fixed objects (settings,
/// selections, animation layers, the three group roots, the root transform
/// "Scene" with its grid and four cameras, the five tools and the viewport
/// settings), the object controllers the manipulation tools call, and the
/// caches that hold values from the start of a manipulation. It is a timer
/// client of the application main loop (priority 1: after the simulation).
///
/// Life: constructed (no scene graph), Register (scene graph; joins the main
/// loop when one exists; observers hear OnSceneRegistered), New or Open
/// (bound: every fixed object and the controllers exist, empty undo
/// history, undo limit MaximumUndoSteps; either may be called again at any
/// time), Term (controllers deleted), Unregister (off the main loop, scene
/// graph deleted), destroyed. The application decides when.
///
/// New and Open each run as one document-level change: the undo limit is 0
/// while the document is rebuilt in one ordinary change block, whose commit
/// notifies as any commit does; the history is then cleared, the checkpoint
/// set, the limit restored, and observers hear OnSceneLoaded. Nothing New or
/// Open did can be undone.
///
/// A scene opened from disk may carry scripts and plug-in names in its
/// settings; they are data only, nothing here runs or loads them. The only
/// scripts a scene runs are the initialisation script of New and the
/// folders given to LoadScripts.
///
/// Ownership: the application owns scenes; a scene owns its scene graph
/// (through the base) and its controllers; handles own nothing. GUI thread
/// only.

#include "core/application/XScenePlayback.h"
#include "core/database/XDatabase.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "widgets/mainloop/AppMainLoopClients.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KQX {

class XSceneChange;

class XScene : public wxUtils::AppMainLoopTimerClient, public XDatabase {
public:
    static constexpr int ViewportCount = 4;
    /// The undo limit of a scene after New and Open.
    static constexpr int MaximumUndoSteps = 100000;
    /// The default tolerance of the script layer's value comparisons.
    static constexpr float FloatDelta = 0.001f;
    /// The main loop ticks lower priorities first: the simulation is 0.
    static constexpr unsigned int TickPriority = 1;
    static const std::wstring OriginName;               ///< "Scene"
    static const std::wstring DynamicSelectionName;     ///< "DynamicSelection"
    static const std::wstring DisplayGroupsName;        ///< "DisplayGroups"
    static const std::wstring SelectionGroupsName;      ///< "SelectionGroups"
    static const std::wstring CollisionGroupsName;      ///< "CollisionGroups"
    static const std::wstring DisplayGroupsLabel;       ///< "Display Groups"
    static const std::wstring SelectionGroupsLabel;     ///< "Selection Groups"
    static const std::wstring CollisionGroupsLabel;     ///< "Collision Groups"
    static const std::wstring InitializationScriptName; ///< "InitializeScene.lua"
    static const std::wstring ScriptFileExtension;      ///< "*.lua"
    static const std::wstring EnvironmentCharacterName; ///< "environment"
    static const std::wstring FileImportDialogTitle;    ///< "Import File"
    static const std::wstring FileExportDialogTitle;    ///< "Export File"
    /// A scene never registered; objects that live in no scene answer it.
    static XScene Undefined;

    // --- What the object model asks of a scene (XSceneObjectModel.cpp) ---
    /// Moves the object's children under its parent (under the origin
    /// transform when it has none), keeping their world matrices.
    void ReparentChildObjects(XObject& object) override;
    /// True only for the scene's origin transform, which Copy refuses.
    bool queryIsCopyable(const XObject& object) const override;
    /// The object's controller offers the edit mode; false without one.
    bool querySupportsEditMode(const XObject& object, int mode) const override;
    // --- end of the object model's block ---

    // --- Units (XSceneUnits.cpp) ---
    /// Converts between internal units and the display units of the scene's
    /// settings object (linear, mass and angular units, frame rate), read at
    /// every call; values stay as they are before the settings object is
    /// bound. The float form by sg::AttributeUnit is the conversion itself:
    /// the float, vector, list and matrix forms end in a virtual call of it,
    /// so a class that overrides only that form changes them all. The
    /// double form converts in double precision through the same factors
    /// (ending in the float form would narrow every double to a float).
    std::wstring Units(int unit) const override;
    void ConvertUnits(int unit, XUnitConversionType type, double& value) const override;
    void ConvertUnits(int unit, XUnitConversionType type, float& value) const override;
    void ConvertUnits(sg::AttributeUnit unit, XUnitConversionType type, XVector3& value) const override;
    void ConvertUnits(sg::AttributeUnit unit, XUnitConversionType type, float& value) const override;
    void ConvertUnits(XUnitConversionType type, KQutils::Vector<float>& values) const override;
    void ConvertUnits(XUnitConversionType type, XMatrix& value) const override;
    // --- end of units ---

    /// Members as documented, the scene flag set; no scene graph, not on
    /// the main loop.
    XScene();
    /// Does not unregister. Frees the controller handles Term left (their
    /// objects belong to the scene graph, which Unregister deletes).
    ~XScene() override;
    XScene(const XScene&) = delete;
    XScene& operator=(const XScene&) = delete;

    // Life and identity.
    /// The base Register; joins the main loop when one exists; tells the
    /// scene observers OnSceneRegistered; empties the selection cache.
    void Register() override;
    /// Leaves the main loop when one exists, then the base Unregister.
    void Unregister() override;
    /// Deletes the object controllers; the application calls it before it
    /// unregisters the scene. Answers the scene.
    XScene& Term();
    /// The name of the scene graph's root; "" when not registered.
    std::wstring SceneName() const;
    /// Names the scene graph's root; nothing when not registered.
    void SetSceneName(const std::wstring& name);

    // Documents.
    /// Makes the scene a new scene holding only its fixed objects, then
    /// runs the initialisation script (a missing or failing one leaves the
    /// scene as bound). Answers the scene.
    XScene& New();
    /// Called after the caller filled the database from a scene file:
    /// renames the group roots of older files, removes invalid connections,
    /// binds the fixed objects (creating the missing ones). Runs no script.
    XScene& Open();
    /// Tells every application scene observer, then the Lua host, that the
    /// scene was loaded (NotifySceneRegistered and NotifySceneCreated are
    /// with the other notifications below). Answers the scene.
    XScene& NotifySceneLoaded();

    // Scripts.
    /// The folder of the scene scripts; must end with a separator.
    XScene& SetScriptPath(const std::wstring& path);
    const std::wstring& ScriptPath() const { return m_scriptPath; }
    /// Runs folder + name of every entry matching "*.lua", in listing order,
    /// through the Lua host; stops at the first script that does not answer
    /// 0 and answers false. True when the folder does not exist or every
    /// script succeeded. The folder must end with a separator.
    bool LoadScripts(const std::wstring& folder);
    bool LoadScripts() { return LoadScripts(std::wstring()); }
    /// Hands Python source to the application's Python host; its answer is
    /// not looked at.
    void RunPython(const wchar_t* text);

    // Commands.
    /// Runs the command named `name`: its settings object in the settings
    /// database, else a temporary command made by the settings database's
    /// definition of that object type (deleted afterwards). `results` gets
    /// the command's results; the answer is the first, or an empty handle.
    /// An unknown name logs "RunCommand could not find command '<name>'".
    XObject RunCommand(const std::wstring& name, KQutils::Vector<XObject>& results);
    XObject RunCommand(const std::wstring& name);
    /// Clears the selection in a change block of its own (nothing before
    /// the first binding).
    void ClearSelection();
    /// How often ClearSelection ran.
    int SelectionClearCount() const { return m_selectionClears; }

    // Objects.
    /// The base creation; then a transform made without a valid parent goes
    /// under Origin, and a shape made without one gets a new transform of
    /// its own under Origin. Empty when creation fails.
    XObject CreateNode(const std::wstring& nodeType, const XObject& parent) override;
    XObject CreateNode(const std::wstring& nodeType) override;
    /// The character at "Scene|environment"; empty when there is none.
    XCharacter EnvironmentCharacter() const;
    /// Clears `out`; when the folder exists appends folder + "/" + name of
    /// every entry matching the file pattern, in listing order.
    XScene& Assets(const std::wstring& folder, const std::wstring& pattern, std::vector<std::wstring>& out);

    // Refresh.
    /// Asks the application to refresh the main frame.
    XScene& UpdateFrame();
    /// The application's display update, then the viewports.
    XScene& UpdateDisplay();
    /// UpdateFrame, then UpdateDisplay.
    XScene& UpdateAll();
    /// Commits pending transient changes, asks the renderer to rebuild its
    /// manipulators and to redraw.
    XScene& UpdateViewports();

    // The manipulator (XSceneTools.cpp). The move, rotate and scale tools
    // move it from their run step so that it follows the edit; none of
    // these redraws the viewports.
    /// The manipulator's world frame.
    XMatrix ActiveToolFrame() const;
    /// Moves the manipulator frame by `offset`, then rebuilds its display.
    XScene& TranslateActiveTool(const XVector3& offset);
    /// Turns the manipulator frame about a parent-space axis, then rebuilds
    /// its display.
    XScene& RotateActiveTool(float angle, const XVector3& axis);
    /// Shows `scale` on the manipulator, then rebuilds its display.
    XScene& ScaleActiveTool(const XVector3& scale);
    /// Asks the renderer to rebuild the manipulators and to redraw.
    XScene& UpdateActiveToolDisplay();
    /// Places the manipulator from the selection: hidden when nothing is
    /// selected; otherwise shown at the selection's tool frame, along the
    /// selection (the move or rotate tool's `Orientation` not 0) or
    /// world-aligned, in a sub-object mode the frame of the selected
    /// object's controller for a step of 0.01.
    XScene& UpdateActiveToolTransform();

    // Clearing animation (XSceneTools.cpp).
    /// Clears the animation of every attribute of the object and of every
    /// object below it (XAttribute::ClearAnimation). Answers the scene.
    XScene& ClearAnimation(XObject& object);
    /// The same; kept as the name scripts use for cutting an object's
    /// animation off.
    XScene& DisconnectAnimation(XObject& object);

    // Object controllers.
    /// Registers `controller` (owned by the scene from now on) for the
    /// scene-graph node type `nodeTypeID` (-1: the default), replacing an
    /// earlier entry of the key (which stays owned). Null is ignored.
    XScene& Register(int nodeTypeID, XObjectController* controller);
    /// The controller of the node type, else the default one; null before
    /// the first binding.
    XObjectController* FindObjectController(int nodeTypeID) const;
    /// The controller for the object's node type (the default one for
    /// types without a registration).
    XObjectController* FindObjectController(const XObject& object) const
    {
        return FindObjectController(object.SgNodeTypeID());
    }

    // Manipulation caches: values of the selected objects at the start of a
    // move, rotate, scale or timing manipulation, keyed by object id.
    struct TransformCacheEntry {
        XMatrix localMatrix;
        XVector3 localScale;
    };
    using FloatQuad = std::array<float, 4>;
    /// Transforms of the selected objects (an object that is no transform
    /// gives its parent): local matrix and local scale.
    const std::map<int, TransformCacheEntry>& TransformCache() const { return m_transformCache; }
    /// Selected primitive shapes: width, length, height, radius.
    const std::map<int, FloatQuad>& ShapeCache() const { return m_shapeCache; }
    /// Selected physics joint limits: twist angle, twist offset, swing 1
    /// and swing 2 angles.
    const std::map<int, FloatQuad>& JointLimitCache() const { return m_jointLimitCache; }

    // The fixed objects, bound by New and Open; empty handles before the
    // first binding and after Unregister. The handles live in a block the
    // first binding makes: every live handle counts against unloading the
    // definitions of its class and its base classes, so an unbound scene
    // (XScene::Undefined among them) holds none.
    XGrid Grid() const;
    XTransform Origin() const;
    XSelection Selection() const;
    /// The selection the interactive tools fill while dragging.
    XSelection DynamicSelection() const;
    XAnimationLayers AnimationLayers() const;
    XDisplayGroup DisplayGroups() const;
    XCollisionGroup CollisionGroups() const;
    XSelectionGroup SelectionGroups() const;
    XSceneSettings SceneSettings() const;
    XCamera PerspectiveCamera() const;
    XCamera TopCamera() const;
    XCamera FrontCamera() const;
    XCamera SideCamera() const;
    XSelectTool SelectTool() const;
    XMoveTool MoveTool() const;
    XRotateTool RotateTool() const;
    XScaleTool ScaleTool() const;
    XTimingTool TimingTool() const;
    XViewportSettings ViewportSettings() const;

protected:
    /// The target is the parent, or Origin for a transform under a
    /// non-transform; refused silently when the target is invalid or cannot
    /// parent the object. Otherwise, in one change block: the object leaves
    /// every parent it has, joins the target under a name unique there and,
    /// with `keepWorld`, keeps its world matrix. `flag` is not used.
    void reparent(XObject& object, const XObject& newParent, bool flag, bool keepWorld) override;
    /// Moves the object under Origin, keeping its world matrix.
    void unparent(XObject& object) override;

    // The document-level sequences.
    void beginDocumentLevelChange();
    void endDocumentLevelChange();
    /// Clears the selection and deletes every node.
    void clear();
    void runSceneInitializationLuaScript();
    /// Checkpoint, stored tool re-applied, caches reloaded, history cleared,
    /// main frame refreshed.
    void prepareSceneForEditing();
    /// Empties the caches that depend on the objects of the scene.
    void postOnInitialize();

    // Binding, file upgrade and controllers.
    /// Renames the group roots of older files ("DisplayLayers",
    /// "SelectionSets", "CollisionSets") to the current names.
    void upgradeSceneFileVersion();
    /// Finds or creates every fixed object, then rebuilds the controllers.
    void bindSceneObjects();
    void createObjectControllers();
    /// Deletes every controller object of the database and every owned
    /// controller; empties the map.
    void deleteObjectControllers();

    void loadTransformCache();
    void loadShapeCache();
    void loadJointLimitCache();
    void clearTransformCache() { m_transformCache.clear(); }
    void clearShapeCache() { m_shapeCache.clear(); }
    void clearJointLimitCache() { m_jointLimitCache.clear(); }

    /// ClearAnimation on the object's attributes, then on each child's
    /// subtree.
    void recursiveClearAnimation(XObject& object);
    void recursiveDisconnectAnimation(XObject& object);

private:
    /// The handles of the fixed objects, in binding order.
    struct FixedObjects {
        XSceneSettings sceneSettings;
        XSelection selection;
        XSelection dynamicSelection;
        XAnimationLayers animationLayers;
        XDisplayGroup displayGroups;
        XSelectionGroup selectionGroups;
        XCollisionGroup collisionGroups;
        XTransform origin;
        XGrid grid;
        XCamera perspectiveCamera;
        XCamera topCamera;
        XCamera frontCamera;
        XCamera sideCamera;
        XSelectTool selectTool;
        XMoveTool moveTool;
        XRotateTool rotateTool;
        XScaleTool scaleTool;
        XTimingTool timingTool;
        XViewportSettings viewportSettings;
    };
    /// The member of the block, or an empty handle without a block.
    template <class Handle>
    Handle fixed(Handle FixedObjects::*member) const
    {
        return m_fixed ? m_fixed.get()->*member : Handle();
    }

    /// The scene objects at the selection's paths, in selection order.
    void selectedObjects(KQutils::Vector<XObject>& out) const;
    /// Frees the owned controller handles and empties the map.
    void deleteOwnedControllers();

    std::unique_ptr<FixedObjects> m_fixed;
    std::wstring m_scriptPath;
    std::map<int, TransformCacheEntry> m_transformCache;
    std::map<int, FloatQuad> m_shapeCache;
    std::map<int, FloatQuad> m_jointLimitCache;
    std::map<int, XObjectController*> m_objectControllers;
    std::vector<std::unique_ptr<XObjectController>> m_ownedControllers;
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
    void onAppMainLoopTick(unsigned int count, float elapsedMs) override;
    /// 1: the simulation (0) steps before playback within one tick.
    unsigned int getAppMainLoopTickPriority() const override { return TickPriority; }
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

    XSceneMode m_sceneMode = InteractiveMode;
    std::uint32_t m_lastTickTime = 0;
    std::uint32_t m_playStartTick = 0;
    float m_playStartTime = 0.0f;
    PlaybackClock m_playbackClock;
    // ---- end of modes, playback and change notifications --------------------
};

} // namespace KQX
