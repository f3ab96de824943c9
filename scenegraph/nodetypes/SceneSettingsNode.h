#pragma once
/// \file
/// sg::SceneSettingsNode: the settings of one scene that the rest of the
/// program reads: display units, frame rate and time ranges of the scene
/// and of playback, the current time, the rate and solver settings of the
/// physics simulation, gravity, the simulation's three scripts and their
/// language, plug-in paths and plug-ins, and the active tool. It computes
/// nothing and is stored with the scene.
///
/// Scripts and plug-in entries are data only: the node stores and loads
/// them, and nothing here runs a script or loads a plug-in. The subsystems
/// that do so later read them from here.
///
/// | index | name                   | type         | units | default |
/// | 8     | "LinearUnits"          | enum         | 0     | 2 "Metres" |
/// | 9     | "MassUnits"            | enum         | 0     | 1 "Kilograms" |
/// | 10    | "AngularUnits"         | enum         | 0     | 0 "Degrees" |
/// | 11    | "FrameRate"            | float        | 21    | 24 |
/// | 12    | "Time"                 | float        | 12    | 0 (the current time) |
/// | 13-14 | "StartTime", "EndTime" | float        | 12    | 0 |
/// | 15-16 | "PlaybackStartTime", "PlaybackEndTime" | float | 12 | 0 |
/// | 17    | "SimulationRate"       | float        | 21    | 0 (steps per second) |
/// | 18-19 | "SolverAccuracy", "SolverSubsteps" | int | 0  | 0 |
/// | 20    | "ContinuousCollisions" | bool         | 0     | true |
/// | 21    | "PlayDuringSimulation" | bool         | 0     | true |
/// | 22-24 | "GravityX", "GravityY", "GravityZ" | float | 7 | 0 |
/// | 25-27 | "StartScript", "UpdateScript", "EndScript" | string | 0 | "" |
/// | 28    | "ScriptingLanguage"    | enum         | 0     | 1 "Lua" |
/// | 29    | "PluginPaths"          | string array | 0     | "" per element |
/// | 30    | "Plugins"              | array of sg::PluginAttribute | 0 | empty |
/// | 31    | "ActiveTool"           | enum         | 0     | 1 "SelectTool" |
///
/// Flags are 0; floats and ints span their whole range.

#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/attributes/SceneSettingsAttributes.h"
#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

struct SceneSettingsAttributes {
    enum : unsigned {
        LinearUnits = 8,
        MassUnits,
        AngularUnits,
        FrameRate,
        Time,
        StartTime, EndTime,
        PlaybackStartTime, PlaybackEndTime,
        SimulationRate,
        SolverAccuracy, SolverSubsteps,
        ContinuousCollisions,
        PlayDuringSimulation,
        GravityX, GravityY, GravityZ,
        StartScript, UpdateScript, EndScript,
        ScriptingLanguage,
        PluginPaths,
        Plugins,
        ActiveTool,
    };
    enum ScriptingLanguageValue : int { Python = 0, Lua = 1 };

    /// The value names of the enumerations, value 0 first.
    static constexpr const wchar_t* LinearUnitsTokens[] = {L"Millimetres", L"Centimetres", L"Metres",
                                                           L"Inches",      L"Feet",        L"Yards"};
    static constexpr const wchar_t* MassUnitsTokens[] = {L"Grams", L"Kilograms", L"Tonnes", L"Pounds", L"Stones"};
    static constexpr const wchar_t* AngularUnitsTokens[] = {L"Degrees", L"Radians"};
    static constexpr const wchar_t* ScriptingLanguageTokens[] = {L"Python", L"Lua"};
    static constexpr const wchar_t* ActiveToolTokens[] = {L"NullTool",   L"SelectTool", L"CameraTool", L"MoveTool",
                                                          L"RotateTool", L"ScaleTool",  L"TimingTool"};

    /// The rows before "Plugins".
    static constexpr OptionRow Rows[] = {
        enumOption(LinearUnits, L"LinearUnits", LinearUnitsTokens, 2),
        enumOption(MassUnits, L"MassUnits", MassUnitsTokens, 1),
        enumOption(AngularUnits, L"AngularUnits", AngularUnitsTokens, 0),
        floatOption(FrameRate, L"FrameRate", 24).units(UnitFrameRate),
        floatOption(Time, L"Time", 0).units(UnitTime),
        floatOption(StartTime, L"StartTime", 0).units(UnitTime),
        floatOption(EndTime, L"EndTime", 0).units(UnitTime),
        floatOption(PlaybackStartTime, L"PlaybackStartTime", 0).units(UnitTime),
        floatOption(PlaybackEndTime, L"PlaybackEndTime", 0).units(UnitTime),
        floatOption(SimulationRate, L"SimulationRate", 0).units(UnitFrameRate),
        intOption(SolverAccuracy, L"SolverAccuracy", 0),
        intOption(SolverSubsteps, L"SolverSubsteps", 0),
        boolOption(ContinuousCollisions, L"ContinuousCollisions", true),
        boolOption(PlayDuringSimulation, L"PlayDuringSimulation", true),
        floatOption(GravityX, L"GravityX", 0).units(UnitAcceleration),
        floatOption(GravityY, L"GravityY", 0).units(UnitAcceleration),
        floatOption(GravityZ, L"GravityZ", 0).units(UnitAcceleration),
        stringOption(StartScript, L"StartScript", L""),
        stringOption(UpdateScript, L"UpdateScript", L""),
        stringOption(EndScript, L"EndScript", L""),
        enumOption(ScriptingLanguage, L"ScriptingLanguage", ScriptingLanguageTokens, Lua),
        stringArrayOption(PluginPaths, L"PluginPaths", L""),
    };
    /// The row after "Plugins".
    static constexpr OptionRow ToolRows[] = {
        enumOption(ActiveTool, L"ActiveTool", ActiveToolTokens, 1),
    };
};

class SceneSettingsNode;

class SceneSettingsNodeDef : public OptionNodeDef<SceneSettingsNode, NodeDef, SceneSettingsAttributes> {
    static_assert(optionEnumDefaultsAreItems(SceneSettingsAttributes::ToolRows),
                  "an enumeration's default must be one of its items");

public:
    /// The scene node's members, the rows, "Plugins", then "ActiveTool".
    SceneSettingsNodeDef();
};

class SceneSettingsNode : public OptionNode<Node, SceneSettingsAttributes> {
    SG_NODE_TYPE_IDENTITY(SceneSettingsNodeDef)

public:
    using PluginArray = db::TypedAttributeArray<PluginAttribute>;

    /// A null `def` means SceneSettingsNode::Def.
    explicit SceneSettingsNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                               bool loading = false);

    /// The plug-in entries ("Filename", "LoadOnStartup"), in order.
    PluginArray& getPlugins() const { return *m_plugins; }
    db::EnumAttribute& getActiveTool() const { return *m_activeTool; }

private:
    void destruct() override { this->~SceneSettingsNode(); }

    PluginArray* m_plugins = nullptr;
    db::EnumAttribute* m_activeTool = nullptr;
};

} // namespace sg
