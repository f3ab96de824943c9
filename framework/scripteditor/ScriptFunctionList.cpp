/*
 * Lists a script's function definitions in a combo box and jumps to the one picked. The fill
 * searches the control from top to bottom, at most one entry a line, and stores the line number as
 * the entry's client data; the jump reads it back. The numbers describe the text at the time of
 * the fill, so the combo has to be filled again after an edit.
 */
#include "framework/scripteditor/ScriptFunctionList.h"

#include "framework/app/VEKglobals.h"
#include "framework/script/ScriptManager.h"
#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaState.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/script/TextControl.h"

#include <cstdint>

namespace VEK {

namespace {

/// A definition "name = function(args)" on a line of its own; the blanks
/// around "=" are blanks or tabs.
const wxString kFunctionDefinition = "^([a-zA-Z0-9\\.]+)[ \t]*=[ \t]*function([(][^)]*[)])(.*)$";

/// The shared state's `scriptEditor.autoCompleteFunctionDef` when it is a string.
wxString functionPattern()
{
    if (gVEK.scriptManager) {
        const LuaPlus::LuaObject custom =
            gVEK.scriptManager->getLuaState()->GetGlobals().GetByName(L"scriptEditor").GetByName(
                L"autoCompleteFunctionDef");
        if (custom.IsString())
            return custom.GetString();
    }
    return kFunctionDefinition;
}

} // namespace

void fillFunctionList(wxUtils::KQComboBox* combo, wxUtils::TextControl* control)
{
    if (!combo || !control)
        return;
    const int caret = control->GetCurrentPos();
    const int anchor = control->GetAnchor();
    const wxString pattern = functionPattern();
    combo->clear();
    // In POSIX mode bare parentheses form groups, which is why the default pattern writes literal
    // ones as [(] and [)].
    control->SetSearchFlags(wxSTC_FIND_REGEXP | wxSTC_FIND_POSIX);
    const int end = control->GetLength();
    int from = 0;
    while (from <= end) {
        control->SetTargetStart(from);
        control->SetTargetEnd(end);
        const int found = control->SearchInTarget(pattern);
        if (found < 0)
            break;
        const int line = control->LineFromPosition(found);
        // "a.b = function(x)" gives "a.b". A custom pattern that matches a line without "=" gives
        // the whole trimmed line.
        const wxString name = control->GetLine(line).BeforeFirst('=').Trim(true).Trim(false);
        combo->addString(name, reinterpret_cast<void*>(static_cast<std::intptr_t>(line)));
        // Go on after the whole line of the match.
        const int next = control->PositionFromLine(line + 1);
        // Each round has to start further on than the last, or the loop would not end.
        if (next <= found)
            break;
        from = next;
    }
    combo->setDropDownSize(combo->getCount());
    control->SetAnchor(anchor);
    control->SetCurrentPos(caret);
}

void gotoSelectedFunction(wxUtils::KQComboBox* combo, wxUtils::TextControl* control)
{
    if (!combo || !control)
        return;
    const int index = combo->getSelectionIndex();
    if (index < 0 || index >= combo->getCount())
        return;
    const int line = static_cast<int>(reinterpret_cast<std::intptr_t>(combo->getClientData(index)));
    const int bodyStart = control->PositionFromLine(line + 1);
    control->SetAnchor(bodyStart);
    control->SetCurrentPos(bodyStart);
    // Unfolds the line if it is hidden, which moving the caret does not do.
    control->EnsureVisibleEnforcePolicy(line);
    control->ScrollToLine(line);
    combo->clear();
    combo->setSelectionString(wxString());
    control->SetFocus();
    combo->Refresh();
}

} // namespace VEK
