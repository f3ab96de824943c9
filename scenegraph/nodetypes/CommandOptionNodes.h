#pragma once
/// \file
/// The command option node types: sg::CommandBaseNode, the base of every
/// command's options node, and the options of the editing commands
/// (alignment, baking, clipboard, file import and export, trajectory
/// fitting, generation and sampling, freezing and mirroring). The creation
/// commands' options are in CreationOptionNodes.h.
///
/// A command binds to its options type by class identifier, tests a node
/// with isOfType against the type's definition and reads each option by
/// its index; the options start at index 8 and compute nothing. Copy and
/// paste have types of their own without options.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

/// Items shared by several option types.
inline constexpr const wchar_t* AlignmentAxisItems[] = {L"XAxis", L"YAxis", L"ZAxis"};
inline constexpr const wchar_t* LinearUnitItems[] = {L"Millimetres", L"Centimetres", L"Metres",
                                                     L"Inches",      L"Feet",        L"Yards"};
inline constexpr const wchar_t* AngularUnitItems[] = {L"Degrees", L"Radians"};
inline constexpr const wchar_t* MirrorAxisItems[] = {L"MirrorX", L"MirrorY", L"MirrorZ"};

struct AlignAxisOptions {
    enum : unsigned { Axis = 8, Direction };
    static constexpr const wchar_t* DirectionItems[] = {L"AverageChild", L"FirstChild"};
    static constexpr OptionRow Rows[] = {
        enumOption(Axis, L"Axis", AlignmentAxisItems),
        enumOption(Direction, L"Direction", DirectionItems),
    };
};

struct AlignJointLimitOptions {
    enum : unsigned { JointLimitAxis = 8, AlignmentDirection };
    static constexpr const wchar_t* AlignmentDirectionItems[] = {L"AlongBone", L"ChildMidPoint"};
    static constexpr OptionRow Rows[] = {
        enumOption(JointLimitAxis, L"JointLimitAxis", AlignmentAxisItems),
        enumOption(AlignmentDirection, L"AlignmentDirection", AlignmentDirectionItems).units(1),
    };
};

struct BakeAnimationOptions {
    enum : unsigned { SamplingFactor = 8, AnimationCurveName };
    static constexpr OptionRow Rows[] = {
        floatOption(SamplingFactor, L"SamplingFactor", 1),
        stringOption(AnimationCurveName, L"AnimationCurveName", L"BakeAnimationCurve"),
    };
};

struct BakeSimulationOptions {
    enum : unsigned { SourceObjects = 8, TargetObjects, UpdateMode, CopyTranslation, CopyRotation, SamplingFactor };
    static constexpr const wchar_t* SourceObjectsItems[] = {L"AllCharacters", L"SelectedCharacters",
                                                            L"SelectedObjects"};
    static constexpr const wchar_t* TargetObjectsItems[] = {L"TrajectoryHandles", L"AnimatedHandles",
                                                            L"KinematicsJoints"};
    static constexpr const wchar_t* UpdateModeItems[] = {L"CreateNew", L"ResetExisting", L"PreserveExisting"};
    static constexpr OptionRow Rows[] = {
        enumOption(SourceObjects, L"SourceObjects", SourceObjectsItems),
        enumOption(TargetObjects, L"TargetObjects", TargetObjectsItems),
        enumOption(UpdateMode, L"UpdateMode", UpdateModeItems),
        boolOption(CopyTranslation, L"CopyTranslation", true),
        boolOption(CopyRotation, L"CopyRotation", true),
        floatOption(SamplingFactor, L"SamplingFactor", 1).range(0, FLT_MAX),
    };
};

struct ExportFileOptions {
    enum : unsigned { LinearUnits = 8, AngularUnits, ExportSelected };
    static constexpr OptionRow Rows[] = {
        enumOption(LinearUnits, L"LinearUnits", LinearUnitItems, 2),
        enumOption(AngularUnits, L"AngularUnits", AngularUnitItems, 0),
        boolOption(ExportSelected, L"ExportSelected", false),
    };
};

struct ImportFileOptions {
    enum : unsigned { ImportMode = 8, LinearUnits, AngularUnits, Characterize, ResetTimeline };
    static constexpr const wchar_t* ImportModeItems[] = {L"Create", L"Merge"};
    static constexpr OptionRow Rows[] = {
        enumOption(ImportMode, L"ImportMode", ImportModeItems),
        enumOption(LinearUnits, L"LinearUnits", LinearUnitItems, 2),
        enumOption(AngularUnits, L"AngularUnits", AngularUnitItems, 0),
        boolOption(Characterize, L"Characterize", false),
        boolOption(ResetTimeline, L"ResetTimeline", true),
    };
};

struct FitTrajectoryOptions {
    enum : unsigned {
        PreprocessingNewSegmentsNum = 8,
        ErrorTolerance,
        MaxRefinementIterationsNum,
        MaxSamplesNumberToFit,
        RefinementsStepsNum,
    };
    static constexpr OptionRow Rows[] = {
        intOption(PreprocessingNewSegmentsNum, L"PreprocessingNewSegmentsNum", 100),
        floatOption(ErrorTolerance, L"ErrorTolerance", 0.01f).range(0, FLT_MAX),
        intOption(MaxRefinementIterationsNum, L"MaxRefinementIterationsNum", 3).range(1, INT_MAX),
        intOption(MaxSamplesNumberToFit, L"MaxSamplesNumberToFit", 20).range(1, INT_MAX),
        intOption(RefinementsStepsNum, L"RefinementsStepsNum", 2).range(0, INT_MAX),
    };
};

struct GenerateTrajectoryOptions {
    enum : unsigned { ParentFrame = 8, SamplingFactor, Visible, Colour };
    static constexpr const wchar_t* ParentFrameItems[] = {L"World", L"Character", L"Local"};
    static constexpr OptionRow Rows[] = {
        enumOption(ParentFrame, L"ParentFrame", ParentFrameItems),
        floatOption(SamplingFactor, L"SamplingFactor", 1).range(0, FLT_MAX),
        boolOption(Visible, L"Visible", true),
        colourOption(Colour, L"Colour"),
    };
};

struct SampleTrajectoryAdaptivelyOptions {
    enum : unsigned { ErrorTolerance = 8, MinSegmentsNum, TestSamplesNum, RefinementIterationsNum };
    static constexpr OptionRow Rows[] = {
        floatOption(ErrorTolerance, L"ErrorTolerance", 0.01f).range(0, FLT_MAX).units(2),
        intOption(MinSegmentsNum, L"MinSegmentsNum", 10).range(1, INT_MAX),
        intOption(TestSamplesNum, L"TestSamplesNum", 3).range(0, INT_MAX),
        intOption(RefinementIterationsNum, L"RefinementIterationsNum", 3).range(0, INT_MAX),
    };
};

struct SampleTrajectoryUniformlyOptions {
    enum : unsigned { SegmentsNum = 8 };
    static constexpr OptionRow Rows[] = {
        intOption(SegmentsNum, L"SegmentsNum", 20).range(2, INT_MAX),
    };
};

struct FreezeTransformOptions {
    enum : unsigned { FreezeTranslation = 8, FreezeRotation };
    static constexpr OptionRow Rows[] = {
        boolOption(FreezeTranslation, L"FreezeTranslation", true),
        boolOption(FreezeRotation, L"FreezeRotation", true),
    };
};

/// Every mirror option is read by reference (flag 8), so each can take its
/// value from an attribute connected into it.
struct MirrorOptions {
    enum : unsigned {
        LeftString = 8,
        RightString,
        DeleteExisting,
        WorldMirrorAxis,
        LocalMirrorAxis,
        ReparentMode,
        JointLimitMode,
    };
    static constexpr const wchar_t* ReparentModeItems[] = {L"Automatic", L"UseCurrentParent", L"UseSelectedParent"};
    static constexpr const wchar_t* JointLimitModeItems[] = {L"None", L"FlipLocalX", L"FlipLocalY", L"FlipLocalZ"};
    static constexpr OptionRow Rows[] = {
        stringOption(LeftString, L"LeftString", L"Left").flags(DefinitionByReference),
        stringOption(RightString, L"RightString", L"Right").flags(DefinitionByReference),
        boolOption(DeleteExisting, L"DeleteExisting", true).flags(DefinitionByReference),
        enumOption(WorldMirrorAxis, L"WorldMirrorAxis", MirrorAxisItems).flags(DefinitionByReference),
        enumOption(LocalMirrorAxis, L"LocalMirrorAxis", MirrorAxisItems).flags(DefinitionByReference),
        enumOption(ReparentMode, L"ReparentMode", ReparentModeItems).flags(DefinitionByReference),
        enumOption(JointLimitMode, L"JointLimitMode", JointLimitModeItems).flags(DefinitionByReference),
    };
};

SG_IDENTITY_NODE_TYPE(CommandBaseNode, Node);

SG_OPTION_NODE_TYPE(AlignAxisNode, CommandBaseNode, AlignAxisOptions);
SG_OPTION_NODE_TYPE(AlignJointLimitNode, CommandBaseNode, AlignJointLimitOptions);
SG_OPTION_NODE_TYPE(BakeAnimationNode, CommandBaseNode, BakeAnimationOptions);
SG_OPTION_NODE_TYPE(BakeSimulationNode, CommandBaseNode, BakeSimulationOptions);
SG_IDENTITY_NODE_TYPE(CopyNode, CommandBaseNode);
SG_OPTION_NODE_TYPE(ExportFileNode, CommandBaseNode, ExportFileOptions);
SG_OPTION_NODE_TYPE(FitTrajectoryNode, CommandBaseNode, FitTrajectoryOptions);
SG_OPTION_NODE_TYPE(FreezeTransformNode, CommandBaseNode, FreezeTransformOptions);
SG_OPTION_NODE_TYPE(GenerateTrajectoryNode, CommandBaseNode, GenerateTrajectoryOptions);
SG_OPTION_NODE_TYPE(ImportFileNode, CommandBaseNode, ImportFileOptions);
SG_OPTION_NODE_TYPE(MirrorNode, CommandBaseNode, MirrorOptions);
SG_IDENTITY_NODE_TYPE(PasteNode, CommandBaseNode);
SG_OPTION_NODE_TYPE(SampleTrajectoryAdaptivelyNode, CommandBaseNode, SampleTrajectoryAdaptivelyOptions);
SG_OPTION_NODE_TYPE(SampleTrajectoryUniformlyNode, CommandBaseNode, SampleTrajectoryUniformlyOptions);

} // namespace sg
