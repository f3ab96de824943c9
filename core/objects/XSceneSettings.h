#pragma once
/// \file
/// KQX::XSceneSettings: the typed handle of a scene-settings object
/// (sg::SceneSettingsNode, object type "SceneSettings"), with its definition
/// KQX::XSceneSettingsDef. The node holds a document's display units, frame
/// rate, current time and time ranges, the physics simulation's settings and
/// scripts, the plug-in paths and list, and the active tool. Every scene
/// keeps one as its system settings object; the scene's time is its `Time`.
///
/// Accessors return the node's attribute at the node type's fixed index.
/// The frame operations convert between seconds and frames with `FrameRate`;
/// with a frame rate of 0 the frame setters change nothing. Writes are
/// refused, changing nothing, when the object cannot be edited. Times are
/// seconds; the frame setters open no change block of their own.
///
/// The system settings object (the scene-settings object of the object's
/// own scene, whichever scene is active) can be neither deleted nor renamed;
/// beyond that the scene objects' rule for a scene's fixed objects applies.

#include "core/objects/XAttribute.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"

#include <string>

namespace KQX {

class XSceneSettings;
class XSceneSettingsDef;

inline constexpr wchar_t SceneSettingsTypeName[] = L"SceneSettings";

using XSceneSettingsTable = XTypedTable<XSceneSettings, XSceneObject, XSceneSettingsDef, SceneSettingsTypeName,
                                        XNodeTypeList<sg::SceneSettingsNode>>;

class XSceneSettings : public XTypedObject<XSceneSettingsTable> {
public:
    using XTypedObject::XTypedObject;

    /// The name every scene-settings object is given when initialised.
    static const std::wstring DefaultName; ///< "SceneSettings"

    // Defaults written by initialisation (and read by scripts and editors).
    static constexpr float DefaultFrameRate = 24.0f;
    static constexpr int DefaultLinearUnits = 2;
    static constexpr int DefaultMassUnits = 1;
    static constexpr int DefaultAngularUnits = 0;
    static constexpr float DefaultTime = 0.0f;
    static constexpr float DefaultStartTime = 0.0f;
    static constexpr float DefaultEndTime = 3.0f;
    static constexpr float DefaultStartPlaybackTime = 0.0f;
    static constexpr float DefaultEndPlaybackTime = 3.0f;
    static constexpr float DefaultSimulationRate = 60.0f;
    static constexpr int DefaultSolverAccuracy = 100;
    static constexpr int DefaultSolverSubsteps = 10;
    static constexpr float DefaultGravityX = 0.0f;
    static constexpr float DefaultGravityY = -9.81f;
    static constexpr float DefaultGravityZ = 0.0f;
    static constexpr bool DefaultContinuousCollisions = true;
    static constexpr bool DefaultPlayDuringSimulation = true;
    static constexpr int DefaultScriptingLanguage = 0;
    static constexpr int DefaultActiveTool = 1;
    // Physics material defaults; no attribute of this object holds them.
    static constexpr float DefaultDensity = 1000.0f;
    static constexpr float DefaultSkinWidth = 0.1f;
    static constexpr float DefaultStepHeight = 0.3f;
    static constexpr float DefaultMaxPushForce = 100.0f;
    static constexpr float DefaultMaxSlopeAngle = 50.0f;
    static constexpr float DefaultRestitution = 0.0f;
    static constexpr float DefaultStaticFriction = 1.0f;
    static constexpr float DefaultDynamicFriction = 1.0f;

    // Accessors; each accessor's name is its attribute's name.
    XAttribute LinearUnits() const { return Attribute(8); }
    XAttribute MassUnits() const { return Attribute(9); }
    XAttribute AngularUnits() const { return Attribute(10); }
    XAttribute FrameRate() const { return Attribute(11); }
    XAttribute Time() const { return Attribute(12); }
    XAttribute StartTime() const { return Attribute(13); }
    XAttribute EndTime() const { return Attribute(14); }
    XAttribute PlaybackStartTime() const { return Attribute(15); }
    XAttribute PlaybackEndTime() const { return Attribute(16); }
    XAttribute SimulationRate() const { return Attribute(17); }
    XAttribute SolverAccuracy() const { return Attribute(18); }
    XAttribute SolverSubsteps() const { return Attribute(19); }
    XAttribute ContinuousCollisions() const { return Attribute(20); }
    XAttribute PlayDuringSimulation() const { return Attribute(21); }
    XAttribute GravityX() const { return Attribute(22); }
    XAttribute GravityY() const { return Attribute(23); }
    XAttribute GravityZ() const { return Attribute(24); }
    XAttribute StartScript() const { return Attribute(25); }
    XAttribute UpdateScript() const { return Attribute(26); }
    XAttribute EndScript() const { return Attribute(27); }
    XAttribute ScriptingLanguage() const { return Attribute(28); }
    XAttribute PluginPaths() const { return Attribute(29); }
    XAttribute Plugins() const { return Attribute(30); }
    XAttribute ActiveTool() const { return Attribute(31); }
    /// The values of ActiveTool: the tool's place in the scene's tool list.
    enum ToolIndex : int {
        NullToolIndex = 0,
        SelectToolIndex = 1,
        CameraToolIndex = 2,
        MoveToolIndex = 3,
        RotateToolIndex = 4,
        ScaleToolIndex = 5,
        TimingToolIndex = 6,
    };

    // Frames: each time multiplied by the frame rate (0 for an invalid handle).
    float Frame() const;
    float StartFrame() const;
    float EndFrame() const;
    float PlaybackStartFrame() const;
    float PlaybackEndFrame() const;

    /// Sets `Time` to the frame clamped to StartFrame..EndFrame (the end
    /// wins when the range is inverted), in seconds; nothing at frame rate 0.
    XSceneSettings& SetFrame(float frame);
    /// Set the range times to frame / FrameRate without clamping and without
    /// adjusting anything else; nothing at frame rate 0.
    XSceneSettings& SetStartFrame(float frame);
    XSceneSettings& SetEndFrame(float frame);
    XSceneSettings& SetPlaybackStartFrame(float frame);
    XSceneSettings& SetPlaybackEndFrame(float frame);

    /// 1 / SimulationRate for a positive rate, else 1 / 60.
    float SimulationTimeStep() const;
    /// Writes the defaults above into the object's attributes (those
    /// onInitialize writes), whether or not the database registered the
    /// class's definition.
    XSceneSettings& WriteDefaults();

protected:
    /// False for the system settings object; otherwise the scene object's
    /// answer.
    bool supportsDeletion() const override;
    bool supportsRenaming() const override;
    /// Names the object "SceneSettings" and writes the defaults above;
    /// `PlayDuringSimulation`, `PluginPaths` and `Plugins` keep the node's.
    void onInitialize() override;

private:
    /// True when this is the settings object of the object's own scene.
    bool isSystemSettings() const;
    /// `frame` / FrameRate into the float attribute at `index`; nothing at
    /// frame rate 0.
    XSceneSettings& setTimeFromFrame(unsigned index, float frame);
};

class XSceneSettingsDef : public XTypedDef<XSceneSettingsTable> {};

extern template class XTypedObject<XSceneSettingsTable>;
extern template class XTypedDef<XSceneSettingsTable>;

} // namespace KQX
