// Registration of the framework's built-in icons with the window manager.
#include "framework/windows/BuiltinIcons.h"

#include "framework/app/VEKglobals.h"
#include "framework/windows/WindowManager.h"
#include "framework/windows/XPMData.h"

#include <iterator>

namespace VEK::Icons {

namespace {
// One row of the registration table. Both members point to static data, so a row owns nothing and
// copies no picture, and the whole table is constant-initialized: it is ready before the
// constructor of any global object runs.
struct BuiltinIcon {
    // The key passed to registerXPM. Each row spells it exactly like its array, ending included:
    // NewFile_xpm has the suffix, vek32 has none. Renaming an array without its string still
    // compiles, but the picture then keeps its old name.
    const wchar_t* name;
    // The first string of an XPM array. No length is stored, because that string gives the width,
    // height, colour count and characters per pixel, which tell a reader how many strings follow.
    const char* const* xpm;
};

// Registration order: each registration raises "REGISTER_XPM", so scripts
// listening from the start hear the icons in this order.
const BuiltinIcon kBuiltinIcons[] = {
    {L"NewFile_xpm", NewFile_xpm},
    {L"OpenFile_xpm", OpenFile_xpm},
    {L"SaveFile_xpm", SaveFile_xpm},
    {L"SaveAllFiles_xpm", SaveAllFiles_xpm},
    {L"ImportFile_xpm", ImportFile_xpm},
    {L"ExportFile_xpm", ExportFile_xpm},
    {L"Reload_xpm", Reload_xpm},
    {L"Undo_xpm", Undo_xpm},
    {L"Redo_xpm", Redo_xpm},
    {L"MoveUp_xpm", MoveUp_xpm},
    {L"MoveDown_xpm", MoveDown_xpm},
    {L"AddItem_xpm", AddItem_xpm},
    {L"RemoveItem_xpm", RemoveItem_xpm},
    {L"RemoveAllItems_xpm", RemoveAllItems_xpm},
    {L"EditItem_xpm", EditItem_xpm},
    {L"ClearFrames_xpm", ClearFrames_xpm},
    {L"Simulate_xpm", Simulate_xpm},
    {L"Play_xpm", Play_xpm},
    {L"SingleStep_xpm", SingleStep_xpm},
    {L"Stop_xpm", Stop_xpm},
    {L"Pause_xpm", Pause_xpm},
    {L"PlayBackwards_xpm", PlayBackwards_xpm},
    {L"GoToPreviousFrame_xpm", GoToPreviousFrame_xpm},
    {L"GoToNextFrame_xpm", GoToNextFrame_xpm},
    {L"GoToLastFrame_xpm", GoToLastFrame_xpm},
    {L"GoToFirstFrame_xpm", GoToFirstFrame_xpm},
    {L"State_xpm", State_xpm},
    {L"ConcurrentState_xpm", ConcurrentState_xpm},
    {L"PassThroughState_xpm", PassThroughState_xpm},
    {L"Transition_xpm", Transition_xpm},
    {L"DefaultTransition_xpm", DefaultTransition_xpm},
    {L"AutoThreshold_xpm", AutoThreshold_xpm},
    {L"vek32", vek32},
    {L"vek16", vek16},
    {L"stringProperty16", stringProperty16},
    {L"intProperty16", intProperty16},
    {L"boundedIntProperty16", boundedIntProperty16},
    {L"floatProperty16", floatProperty16},
    {L"boundedFloatProperty16", boundedFloatProperty16},
    {L"boolProperty16", boolProperty16},
    {L"referenceProperty16", referenceProperty16},
    {L"filenameProperty16", filenameProperty16},
    {L"directoryProperty16", directoryProperty16},
    {L"enumProperty16", enumProperty16},
    {L"matrix3Property16", matrix3Property16},
    {L"matrix4Property16", matrix4Property16},
    {L"vector3Property16", vector3Property16},
    {L"vector4Property16", vector4Property16},
    {L"bitfieldProperty16", bitfieldProperty16},
    {L"referencePairSetProperty16", referencePairSetProperty16},
    {L"arrayProperty16", arrayProperty16},
    {L"dataType16", dataType16},
    {L"nil16", nil16},
    {L"table16", table16},
    {L"function16", function16},
    {L"cfunc16", cfunc16},
    {L"number16", number16},
    {L"unknowntype16", unknowntype16},
    {L"userdata16", userdata16},
    {L"lightuserdata16", lightuserdata16},
    {L"upvalue16", upvalue16},
    {L"cyclictable16", cyclictable16},
    {L"sortAlphabetically16", sortAlphabetically16},
    {L"sortByType16", sortByType16},
    {L"blank16", blank16},
    {L"boxPlusWhite16", boxPlusWhite16},
    {L"boxMinusWhite16", boxMinusWhite16},
    {L"whiteOnDarkX16", whiteOnDarkX16},
    {L"darkOnDarkX16", darkOnDarkX16},
    {L"newTrackOnDark16", newTrackOnDark16},
    {L"newTrackDarkOnDark16", newTrackDarkOnDark16},
    {L"extentsOnDark16", extentsOnDark16},
    {L"resetOnDark16", resetOnDark16},
    {L"redScriptX16", redScriptX16},
    {L"colourWheel16", colourWheel16},
    {L"database16", database16},
    {L"objectBrowserIcon16", objectBrowserIcon16},
    {L"statsPanelIcon16", statsPanelIcon16},
    {L"logIcon16", logIcon16},
    {L"wxWindowsIcon16", wxWindowsIcon16},
    {L"unknown16", unknown16},
    {L"toolsWindow16", toolsWindow16},
    {L"forward16", forward16},
    {L"back16", back16},
    {L"up16", up16},
    {L"ScriptOpenFile_xpm", ScriptOpenFile_xpm},
    {L"ScriptGoToLine_xpm", ScriptGoToLine_xpm},
    {L"ScriptComment_xpm", ScriptComment_xpm},
    {L"ScriptReplace_xpm", ScriptReplace_xpm},
    {L"ScriptIncreaseFontSize_xpm", ScriptIncreaseFontSize_xpm},
    {L"ScriptDecreaseFontSize_xpm", ScriptDecreaseFontSize_xpm},
    {L"ScriptFind_xpm", ScriptFind_xpm},
    {L"ScriptFindCaseSensitive_xpm", ScriptFindCaseSensitive_xpm},
    {L"ScriptFindWildcard_xpm", ScriptFindWildcard_xpm},
    {L"ScriptFindWholeWords_xpm", ScriptFindWholeWords_xpm},
    {L"ScriptReload_xpm", ScriptReload_xpm},
    {L"ScriptWrapText_xpm", ScriptWrapText_xpm},
    {L"ScriptBuffers_xpm", ScriptBuffers_xpm},
    {L"lineNumbers", lineNumbers},
    {L"scriptFolding", scriptFolding},
};
// Stops the build when a row is added or dropped without this number changing too. The header
// declares 106 arrays and six have no row, so 106 - 6 = 100. Only the count is checked: one row
// entered twice in place of another still passes.
static_assert(std::size(kBuiltinIcons) == 100);
} // namespace

// Walks the table from top to bottom. It keeps no record of having run, so a second call goes
// through all 100 registrations again. The window manager must exist before the call, and scripts
// that want to hear the events must be listening by then.
void registerXPMsWithWindowManager()
{
    WindowManager* windows = gVEK.windowManager;
    // Without a window manager there is nowhere to register: the call does nothing and does not
    // try again later.
    if (!windows)
        return;
    for (const BuiltinIcon& icon : kBuiltinIcons)
        windows->registerXPM(icon.name, icon.xpm);
}

} // namespace VEK::Icons
