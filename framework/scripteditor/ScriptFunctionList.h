#pragma once
/// \file
/// The function list behind every script function combo: the definitions
/// "name = function(...)" found in a text control, each with its line, and
/// the jump to a chosen one.
///
/// The pattern is "^([a-zA-Z0-9\.]+)[ \t]*=[ \t]*function([(][^)]*[)])(.*)$"
/// unless the shared Lua state holds a string `scriptEditor.autoCompleteFunctionDef`,
/// which then replaces it.

namespace wxUtils {
class KQComboBox;
class TextControl;
} // namespace wxUtils

namespace VEK {

/// Fills the combo with the definitions of the control (client data: the
/// line number); the caret ends where it was.
void fillFunctionList(wxUtils::KQComboBox* combo, wxUtils::TextControl* control);
/// Puts the caret at the start of the line after the chosen definition,
/// empties the combo and gives the control the focus; nothing without a
/// valid selection.
void gotoSelectedFunction(wxUtils::KQComboBox* combo, wxUtils::TextControl* control);

} // namespace VEK
