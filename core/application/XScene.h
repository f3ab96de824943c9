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

#include "core/application/XFrameReads.h"
#include "core/application/XScenePlayback.h"
#include "core/application/XSceneRenderCaches.h"
#include "core/database/XDatabase.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XBoundingBox.h"
#include "core/values/XColour.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "scenegraph/scene/SlicedDependantRecording.h"
#include "widgets/mainloop/AppMainLoopClients.h"

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sg {
class Controller;
class FlatSchedule;
class Renderer;
} // namespace sg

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
    /// scene observers OnSceneRegistered; empties the manipulation caches
    /// and the group, colour and selection caches.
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
    /// The manipulator and the viewports brought up to date, then the
    /// application's display update (one redraw shows them).
    XScene& UpdateDisplay();
    /// UpdateFrame, then UpdateDisplay.
    XScene& UpdateAll();
    /// Commits pending transient changes, asks the renderer to rebuild its
    /// manipulators and to redraw.
    XScene& UpdateViewports();

    /// The scene graph's renderer and interactive controller; only on a
    /// registered scene.
    sg::Renderer& Renderer() const;
    sg::Controller& Controller() const;

    // ---- Tools and manipulation (XSceneTools.cpp) ---------------------------
    // The tool table: 0 "NullTool", 1 "SelectTool", 2 "CameraTool",
    // 3 "MoveTool", 4 "RotateTool", 5 "ScaleTool", 6 "TimingTool"
    // (XSceneSettings::ToolIndex); 3 to 6 manipulate. The active index is the scene settings' ActiveTool, copied
    // into the controller whenever it is set. "The three refreshes" are
    // UpdateActiveToolTransform, UpdateActiveToolDisplay, UpdateViewports.
    static constexpr unsigned int ToolCount = 7;
    /// The step the sub-object tool frames are asked for.
    static constexpr float SubObjectFrameStep = 0.01f;
    /// The name of table entry `index`; "NullTool" outside the table.
    static const std::wstring& ToolName(int index);

    /// Selects the tool of that exact (case-sensitive) name; an unknown name
    /// changes nothing. Then the weights and the three refreshes.
    XScene& SetActiveTool(const std::wstring& name);
    /// The same by index; 7 or more changes nothing.
    XScene& SetActiveTool(unsigned int index);
    std::wstring ActiveToolName() const { return getActiveTool(); }
    int ActiveToolIndex() const { return getActiveToolIndex(); }
    /// The move or rotate tool's Orientation while it is active, else 0.
    unsigned int ActiveToolOrientation() const;
    /// Move or rotate tool active: Orientation 1 becomes 0, any other value
    /// 1. Then the three refreshes.
    XScene& ToggleActiveToolOrientation();
    /// The manipulator's world frame (the controller's current transform).
    XMatrix ActiveToolFrame() const { return getActiveToolTransformMatrix(); }
    /// The active manipulating tool's weight of a sub-object; with another
    /// tool 1 for a selected sub-object, else 0.
    float ActiveToolWeight(int subObjectIndex, int subObjectKind) const;
    /// The active manipulating tool recomputes its weights.
    XScene& UpdateActiveToolWeights();
    /// After a commit: recomputes the weights when the change can have moved
    /// them (selection, tool or trajectory safe-guard changes in a
    /// sub-object mode).
    XScene& UpdateActiveToolWeights(const XSceneChange& change, bool transient);
    /// Moves, turns or scales the manipulator frame, then its labels and
    /// display; the viewports are not updated (the tools call these from
    /// their run step).
    XScene& TranslateActiveTool(const XVector3& offset);
    XScene& RotateActiveTool(float angle, const XVector3& axis);
    XScene& RotateActiveTool(const XVector3& angles, int rotationOrder);
    XScene& ScaleActiveTool(const XVector3& scale);
    /// Hides the manipulator without a selection; otherwise shows it at the
    /// selection's tool frame for the mode and orientation.
    XScene& UpdateActiveToolTransform();
    /// Asks the renderer to rebuild the manipulators and to redraw.
    XScene& UpdateActiveToolDisplay();
    XScene& UpdateActiveToolLabels();
    /// Empties the selected sub-objects and sets the selection's edit mode;
    /// then the three refreshes.
    XScene& ChangeEditMode(int mode);

    /// The edit mode of the selection; true.
    bool onRequestEditMode(int& mode) override;
    /// Tools 3 to 6: enters the four manipulating tools, loads the
    /// manipulation caches, resets the scale, refreshes. Others: nothing.
    void onControllerEnter(sg::Scene* scene, int tool, int b, bool c, bool d, bool e) override;
    /// Tools 3 to 6: clears the caches, resets the scale, refreshes, exits
    /// the four manipulating tools.
    void onControllerExit(sg::Scene* scene, int tool, int b) override;
    /// Tools 3 to 6: rolls the open change block back.
    void onControllerCancel(sg::Scene* scene, int tool, int b) override;
    /// Runs the move tool (move active) or the timing tool's slide along
    /// the manipulator's x axis (timing active).
    void onControllerTranslation(sg::Scene* scene, const KQP::Vector3& translation) override;
    /// Run the rotate tool, whatever tool is active.
    void onControllerRotation(sg::Scene* scene, const KQP::Vector3& angles, int order) override;
    void onControllerRotation(sg::Scene* scene, float angle, const KQP::Vector3& axis) override;
    /// The controller scale becomes (1, 1, 1).
    void onControllerScaleEnter(sg::Scene* scene) override;
    /// Runs the scale tool with the reported scale (scale active) or the
    /// timing tool with the y ratio to the previous report minus 1 (timing
    /// active; 0 when the previous y was 0); then keeps the scale.
    void onControllerScale(sg::Scene* scene, const KQP::Vector3& scale) override;
    /// Writes the report into the select tool and runs it.
    void onControllerReportSelection(sg::Scene* scene, std::vector<int>& items, std::vector<int>& subItems,
                                     int mode) override;
    void onControllerReportCamera(sg::Scene*) override {}
    /// The scale of the last scale report since the scale drag began.
    const XVector3& ControllerScale() const { return m_controllerScale; }

    // ---- Viewport settings (XSceneViewports.cpp) ----------------------------
    // An index outside 0 to 3 means the renderer's active viewport; the
    // overloads without an index act on viewport 0.
    int ActiveViewportIndex() const;
    XScene& SetActiveViewportIndex(int index);
    std::wstring ActiveCamera(int viewport) const { return getActiveCamera(viewport); }
    /// Stores the camera name, pushes the settings into the render
    /// viewports, refreshes and updates the frame.
    XScene& SetActiveCamera(const std::wstring& name, int viewport);
    XScene& SetActiveCamera(const std::wstring& name) { return SetActiveCamera(name, 0); }
    XScene& Redraw();
    std::wstring ActiveDisplayMode(int viewport) const { return getActiveDisplayMode(viewport); }
    /// By name ("Normal", "XRay"), then a frame update.
    XScene& SetActiveDisplayMode(const std::wstring& name, int viewport);
    XScene& SetActiveDisplayMode(const std::wstring& name) { return SetActiveDisplayMode(name, 0); }
    /// By value, also straight into that render viewport; no frame update.
    XScene& SetActiveDisplayMode(unsigned int mode, int viewport);
    XScene& SetActiveDisplayMode(unsigned int mode) { return SetActiveDisplayMode(mode, 0); }
    XScene& ToggleActiveDisplayMode(int viewport);
    XScene& ToggleActiveDisplayMode() { return ToggleActiveDisplayMode(0); }
    std::wstring ActiveColourMode(int viewport) const { return getActiveColourMode(viewport); }
    /// By name (an unknown name is "Object"), then a frame update.
    XScene& SetActiveColourMode(const std::wstring& name, int viewport);
    XScene& SetActiveColourMode(const std::wstring& name) { return SetActiveColourMode(name, 0); }
    /// By value, unchecked; no frame update.
    XScene& SetActiveColourMode(XColourMode mode, int viewport);
    XScene& SetActiveColourMode(XColourMode mode) { return SetActiveColourMode(mode, 0); }
    // Object-type filters: each change is one undo step, then a frame update.
    XScene& ShowAllObjectTypes(int viewport = 0);
    XScene& HideAllObjectTypes(int viewport = 0);
    XScene& ShowObjectType(const std::wstring& type, int viewport = 0);
    XScene& HideObjectType(const std::wstring& type, int viewport = 0);
    XScene& ToggleObjectTypeShown(const std::wstring& type, int viewport = 0);
    bool IsObjectTypeShown(const std::wstring& type, int viewport) const { return isObjectTypeShown(type, viewport); }
    /// Expands the boxes by the visible render objects under Origin (a
    /// subtree whose ShowHierarchy is off counts nowhere); `selected` only
    /// by the selected ones.
    XScene& ComputeBoundingBox(XBoundingBox& all, XBoundingBox& selected);
    /// Frames the selected visible objects, else every visible object.
    XScene& ZoomToFit();
    /// The name of a colour mode; "Object" outside 0 to 3.
    static const std::wstring& getColourMode(int mode);
    /// The colour mode of that exact name; ByObjectColourMode for others.
    static XColourMode getColourMode(const std::wstring& name);

    // ---- Render answers (XSceneRender.cpp) ----------------------------------
    static const XColour PrimarySelectionColour;   ///< (1, 0.9, 0, 1)
    static const XColour SecondarySelectionColour; ///< (0.8, 0.8, 0.8, 1)
    static const XColour SubEntityDefaultColour;   ///< (0.75, 0, 0.75, 1)

    /// The group-cache set of the mode; an empty set outside 0 to 2.
    const XObjectIDSet& ObjectSet(XGroupMode mode) const;
    /// The colours stored for one viewport (an empty map outside 0 to 3).
    const XColourMap& ColourCache(int viewport) const;

    bool onRequestColour(sg::Scene* scene, int viewport, sg::RenderableNode* node, int subObject, float& red,
                         float& green, float& blue, float& alpha, int subObjectKind) override;
    bool onRequestColour(sg::Scene* scene, int viewport, sg::RenderableNode* node, float& red, float& green,
                         float& blue, float& alpha) override;
    bool onRequestSelectability(sg::Scene* scene, int viewport, sg::RenderableNode* node, bool& selectable) override;
    bool onRequestVisibility(sg::Scene* scene, int viewport, sg::RenderableNode* node, bool& visible) override;

    /// False in read-only mode except for the scene and viewport settings;
    /// else not in a display group that is not editable.
    bool queryIsEditable(const XObject& object) const override;
    bool queryIsSelectable(const XObject& object) const override;
    bool queryIsSelected(const XObject& object) const override;
    bool queryIsVisible(const XObject& object) const override;
    /// The first display group that holds the object; unchanged when none.
    void queryDisplayGroup(const XObject& object, XDisplayGroup& group) const override;
    /// Appends every selection group that holds the object.
    void querySelectionGroups(const XObject& object, KQutils::Vector<XObject>& out) const override;

    // ---- Selection operations (XSceneSelection.cpp) -------------------------
    // Each works on the selection as it was at the call, in one change block
    // (one undo step) however many objects are selected.
    XScene& RenameSelection(const std::wstring& name);
    XScene& UnparentSelection();
    /// Removes (deletes) the selected objects, then clears the selection in
    /// a block of its own and hides or places the manipulator.
    XScene& RemoveSelection();
    XScene& DeleteSelection();
    XScene& CopySelection();
    /// Every selected object goes under the object at the path, in one step
    /// "Reparenting objects"; when the path names nothing and two or more
    /// are selected, under the last selected one.
    XScene& ReparentSelection(std::wstring path);
    XScene& ReparentSelection() { return ReparentSelection(std::wstring()); }
    XScene& Undo();
    XScene& Redo();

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
    /// Checkpoint, stored tool re-applied, selection, visibility and group
    /// caches reloaded, viewport settings pushed to the renderer, history
    /// cleared, main frame refreshed.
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

    // Tools (XSceneTools.cpp).
    void setActiveTool(const std::wstring& name);
    void setActiveToolIndex(unsigned int index);
    std::wstring getActiveTool() const;
    int getActiveToolIndex() const;
    void toggleActiveToolOrientation();
    void changeEditMode(int mode);
    void resetActiveToolScale();
    void setActiveToolScale(const XVector3& scale);
    XMatrix getActiveToolTransformMatrix() const;
    void setActiveToolTransformMatrix(const XMatrix& frame);

    // Viewport settings (XSceneViewports.cpp); each validates its index.
    /// An index outside 0 to 3 becomes the renderer's active viewport.
    void validateViewportIndex(int& viewport) const;
    std::wstring getActiveCamera(int viewport) const;
    void setActiveCamera(const std::wstring& name, int viewport);
    std::wstring getActiveDisplayMode(int viewport) const;
    void setActiveDisplayMode(const std::wstring& name, int viewport);
    void setActiveDisplayMode(unsigned int mode, int viewport);
    void toggleActiveDisplayMode(int viewport);
    std::wstring getActiveColourMode(int viewport) const;
    void setActiveColourMode(const std::wstring& name, int viewport);
    void setActiveColourMode(XColourMode mode, int viewport);
    void showAllObjectTypes(int viewport);
    void hideAllObjectTypes(int viewport);
    void showObjectType(const std::wstring& type, int viewport);
    void hideObjectType(const std::wstring& type, int viewport);
    void toggleObjectTypeShown(const std::wstring& type, int viewport);
    bool isObjectTypeShown(const std::wstring& type, int viewport) const;
    void getHiddenObjectTypes(int viewport, std::vector<std::wstring>& out) const;
    /// Both lowered by the utility library, then compared exactly.
    static bool caseInsensitiveMatch(const std::wstring& a, const std::wstring& b);
    /// Pushes each render viewport's camera path, display and heads-up mode.
    void updateRenderSettings();
    /// The camera the renderer renders with; empty outside a frame.
    XCamera getRenderCamera() const;
    void zoomToFit();

    // Render answers (XSceneRender.cpp).
    /// Always true.
    bool RenderColour(int viewport, const XSceneObject& object, float& red, float& green, float& blue, float& alpha);
    /// False when it handled the sub-object pass.
    bool RenderColour(int viewport, const XSceneObject& object, int subObject, float& red, float& green, float& blue,
                      float& alpha, int subObjectKind);
    bool usePrimarySelectionColour(float& red, float& green, float& blue) const;
    bool useSecondarySelectionColour(float& red, float& green, float& blue) const;
    bool useStoredColour(int viewport, const XSceneObject& object, float& red, float& green, float& blue,
                         float& alpha) const;
    bool useDisplayGroupColour(int viewport, const XSceneObject& object, float& red, float& green, float& blue,
                               float& alpha);
    bool useSelectionGroupColour(int viewport, const XSceneObject& object, float& red, float& green, float& blue,
                                 float& alpha);
    bool useCollisionGroupColour(int viewport, const XSceneObject& object, float& red, float& green, float& blue,
                                 float& alpha);
    bool getRenderVisibility(int viewport, const XSceneObject& object, bool& visible) const;
    bool getRenderSelectability(int viewport, const XSceneObject& object, bool& selectable) const;
    // The renderer's fast path (XSceneRenderAnswers.cpp, see
    // XRenderAnswerCache): the kept facts of a node of this scene's graph,
    // read through the general path when not kept; null for another node.
    const XRenderFacts* renderFactsOf(const sg::Node* node);
    bool renderSubObjectEditMode();
    /// The viewport's colour mode; ByObjectColourMode outside 0 to 3.
    int renderColourMode(int viewport);

    void clearGroupCache();
    /// Refills the three sets from the group trees, then updates the
    /// viewports.
    void reloadGroupCache();
    /// The three group trees, as reloadGroupCache walks them.
    enum class GroupTree { Display, Selection, Collision };
    /// Adds the members of the ordinary groups of one tree (in tree order)
    /// to the sets whose recursive flag the group has off (visibility for
    /// every tree, editability and selectability for display groups only)
    /// and, for display and selection groups, to the index of the groups
    /// that hold each object; counts their focused groups. `members` is
    /// scratch space, reused across the groups.
    void loadGroupTree(const KQutils::Vector<XObject>& groups, GroupTree tree, KQutils::Vector<XObject>& members);
    void removeFromGroupCache(const KQutils::Vector<XObject>& objects);
    void removeFromGroupCache(const XObject& object);
    void clearColourCache();
    void clearVisibilityCache();
    void loadVisibilityCache();
    void reloadVisibilityCache();
    void clearSelectionCache();
    void loadSelectionCache();
    void reloadSelectionCache();
    // The post-commit handlers, in the order the commit calls them.
    void updateGroupCache(const XSceneChange& change, bool transient);
    void updateObjectColourCache(const XSceneChange& change, bool transient);
    void updateSelectionCache(const XSceneChange& change, bool transient);
    void updateVisibilityCache(const XSceneChange& change, bool transient);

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

    /// The scene's own handle of the manipulating tool `index` (3 to 6),
    /// which keeps the objects its Enter collected until the next Enter (a
    /// copy of the handle would not); null for other indices and before the
    /// first binding.
    XTool* manipulatingTool(int index) const;

    /// The scene objects at the selection's paths, in selection order.
    void selectedObjects(KQutils::Vector<XObject>& out) const;
    /// Frees the owned controller handles and empties the map.
    void deleteOwnedControllers();

    std::unique_ptr<FixedObjects> m_fixed;
    std::wstring m_scriptPath;
    std::map<int, TransformCacheEntry> m_transformCache;
    std::map<int, FloatQuad> m_shapeCache;
    std::map<int, FloatQuad> m_jointLimitCache;
    XSceneRenderCaches m_renderCaches;
    XVector3 m_controllerScale{1.0f, 1.0f, 1.0f};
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
    /// renderer to update its zoom to fit and, while editing, once
    /// PreparationQuietTicks ticks have passed without a commit, builds the
    /// playback schedule ahead of Play for at most PreparationSlice.
    void onAppMainLoopTick(unsigned int count, float elapsedMs) override;
    /// 1: the simulation (0) steps before playback within one tick.
    unsigned int getAppMainLoopTickPriority() const override { return TickPriority; }
    /// Replaces the millisecond clock of playback; an empty one restores
    /// MultimediaTime.
    void SetPlaybackClock(PlaybackClock clock) { m_playbackClock = std::move(clock); }
    /// Whether playback brings what a redraw reads (FrameReads) up to date
    /// in one flat schedule after each tick's commit (on at first); off,
    /// the redraw pulls each value it reads. Switched only by tests and
    /// benchmarks that compare the two; takes effect at once.
    void SetPlaybackScheduled(bool on);
    bool IsPlaybackScheduled() const { return m_playbackScheduled; }
    /// The schedule of the frame's reads while playing scheduled; null
    /// otherwise. For tests that check it runs.
    sg::FlatSchedule* PlaybackSchedule() const { return IsPlaying() ? m_playbackSchedule.get() : nullptr; }
    /// The longest a tick spends building the playback schedule while the
    /// scene is edited: a click or a key waits for one slice at most.
    static constexpr std::chrono::milliseconds PreparationSlice{4};
    /// The ticks (a quarter of a second) an edit is left alone before the
    /// slices go on: a user's next click or key meets no slice of them.
    static constexpr int PreparationQuietTicks = 15;
    /// One slice of that build, and then of the recording of the walk the
    /// time's writes dirty through, until `deadline`; true once both stand
    /// for the scene as it is (false when playback is not scheduled).
    bool PreparePlayback(std::chrono::steady_clock::time_point deadline);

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
    bool m_playbackScheduled = true;
    /// While scheduled: the schedule of the frame's reads, built ahead of
    /// Play while the scene is edited. It keeps no values and lists its
    /// targets anew whenever the structure moved, so edits, undo, a cancel
    /// or a new scene leave nothing stale; when playback stops it hands its
    /// attributes back and keeps the order for the next Play.
    std::unique_ptr<sg::FlatSchedule> m_playbackSchedule;
    /// Its targets, listed ahead of Play a slice at a time with it.
    FrameReadsListing m_readsListing;
    /// The time's dirty walk, recorded ahead of Play after the schedule.
    sg::SlicedDependantRecording m_timeWalkRecording;
    /// Ticks since the last commit (PreparationQuietTicks).
    int m_ticksWithoutCommit = 0;
    // ---- end of modes, playback and change notifications --------------------
};

} // namespace KQX
