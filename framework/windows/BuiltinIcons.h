/*
 * Declares the icon pictures as arrays of C strings in XPM form, shared between the source that
 * defines them and the code that uses them. The bounds are left open, so a user can take an
 * array's address but not its sizeof; the picture's dimensions come from its first string. Used as
 * a value, an array decays to const char* const*, the pointer type the registration table stores.
 * A declaration here does not register a picture: that takes a row in the table as well.
 */
#pragma once
/// \file
/// The framework's built-in XPM icons (namespace VEK::Icons), one
/// constant array each; `registerXPMsWithWindowManager` (XPMData.h)
/// registers all but LoopAnimation_xpm, Razor_xpm, SnapToFrames_xpm,
/// boxMinus16, boxPlus16 and clearLog under their own names. Written by
/// tools/make-framework-icons.py.

namespace VEK::Icons {

// File and edit actions
extern const char* const NewFile_xpm[];
// The extern matters: a const array at namespace scope is otherwise private to its source file, so
// the defining source must see this declaration or repeat extern, or other files fail to link.
extern const char* const OpenFile_xpm[];
extern const char* const SaveFile_xpm[];
extern const char* const SaveAllFiles_xpm[];
extern const char* const ImportFile_xpm[];
extern const char* const ExportFile_xpm[];
extern const char* const Reload_xpm[];
extern const char* const Undo_xpm[];
extern const char* const Redo_xpm[];
extern const char* const MoveUp_xpm[];
extern const char* const MoveDown_xpm[];
extern const char* const AddItem_xpm[];
extern const char* const RemoveItem_xpm[];
extern const char* const RemoveAllItems_xpm[];
extern const char* const EditItem_xpm[];

// Playback controls
extern const char* const ClearFrames_xpm[];
extern const char* const Simulate_xpm[];
extern const char* const Play_xpm[];
extern const char* const SingleStep_xpm[];
extern const char* const Stop_xpm[];
extern const char* const Pause_xpm[];
extern const char* const PlayBackwards_xpm[];
extern const char* const GoToPreviousFrame_xpm[];
extern const char* const GoToNextFrame_xpm[];
extern const char* const GoToLastFrame_xpm[];
extern const char* const GoToFirstFrame_xpm[];
// This array and the next two have no row in the registration table, so 11 of the 14 playback
// pictures are registered. Code can still use them through the array; to offer one by name, add a
// row and raise the asserted count from 100 to 101.
extern const char* const LoopAnimation_xpm[];
extern const char* const Razor_xpm[];
extern const char* const SnapToFrames_xpm[];

// State-machine elements and the framework's logo
extern const char* const State_xpm[];
extern const char* const ConcurrentState_xpm[];
extern const char* const PassThroughState_xpm[];
extern const char* const Transition_xpm[];
extern const char* const DefaultTransition_xpm[];
extern const char* const AutoThreshold_xpm[];
// These two have no _xpm ending, and neither do their registered names: the name to ask for is
// vek32, not vek32_xpm.
extern const char* const vek32[];
extern const char* const vek16[];

// One picture per property type
extern const char* const stringProperty16[];
extern const char* const intProperty16[];
extern const char* const boundedIntProperty16[];
extern const char* const floatProperty16[];
extern const char* const boundedFloatProperty16[];
extern const char* const boolProperty16[];
extern const char* const referenceProperty16[];
extern const char* const filenameProperty16[];
extern const char* const directoryProperty16[];
extern const char* const enumProperty16[];
extern const char* const matrix3Property16[];
extern const char* const matrix4Property16[];
extern const char* const vector3Property16[];
extern const char* const vector4Property16[];
extern const char* const bitfieldProperty16[];
extern const char* const referencePairSetProperty16[];
extern const char* const arrayProperty16[];
extern const char* const dataType16[];

// One picture per Lua value type and the two sort orders of script browsers
extern const char* const nil16[];
extern const char* const table16[];
extern const char* const function16[];
extern const char* const cfunc16[];
extern const char* const number16[];
extern const char* const unknowntype16[];
extern const char* const userdata16[];
extern const char* const lightuserdata16[];
extern const char* const upvalue16[];
extern const char* const cyclictable16[];
extern const char* const sortAlphabetically16[];
extern const char* const sortByType16[];

// Small boxes, buttons on dark grounds, panel pictures and arrows
extern const char* const blank16[];
extern const char* const boxPlusWhite16[];
extern const char* const boxMinusWhite16[];
extern const char* const whiteOnDarkX16[];
extern const char* const darkOnDarkX16[];
extern const char* const newTrackOnDark16[];
extern const char* const newTrackDarkOnDark16[];
extern const char* const extentsOnDark16[];
extern const char* const resetOnDark16[];
extern const char* const redScriptX16[];
extern const char* const colourWheel16[];
extern const char* const database16[];
extern const char* const objectBrowserIcon16[];
extern const char* const statsPanelIcon16[];
extern const char* const logIcon16[];
extern const char* const wxWindowsIcon16[];
extern const char* const unknown16[];
extern const char* const toolsWindow16[];
extern const char* const forward16[];
extern const char* const back16[];
extern const char* const up16[];
// Not the same as boxMinusWhite16 and boxPlusWhite16 above, which are registered. With clearLog,
// these two are the unregistered ones among this group's 24 pictures, which leaves 21.
extern const char* const boxMinus16[];
extern const char* const boxPlus16[];
extern const char* const clearLog[];

// The script editor's tool bar
extern const char* const ScriptOpenFile_xpm[];
extern const char* const ScriptGoToLine_xpm[];
extern const char* const ScriptComment_xpm[];
extern const char* const ScriptReplace_xpm[];
extern const char* const ScriptIncreaseFontSize_xpm[];
extern const char* const ScriptDecreaseFontSize_xpm[];
extern const char* const ScriptFind_xpm[];
extern const char* const ScriptFindCaseSensitive_xpm[];
extern const char* const ScriptFindWildcard_xpm[];
extern const char* const ScriptFindWholeWords_xpm[];
// A separate picture from Reload_xpm: the Script prefix keeps the two apart, both as identifiers
// in this namespace and as registered names.
extern const char* const ScriptReload_xpm[];
extern const char* const ScriptWrapText_xpm[];
extern const char* const ScriptBuffers_xpm[];
extern const char* const lineNumbers[];
// The groups add up to 15 + 14 + 8 + 18 + 12 + 24 + 15 = 106 arrays, of which 100 are registered.
extern const char* const scriptFolding[];

} // namespace VEK::Icons
