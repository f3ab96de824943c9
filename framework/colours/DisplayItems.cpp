// The built-in display items and the names the rest of the program uses
// for them.

#include "framework/colours/ColourManager.h"

#include <iterator>

namespace VEK {

// Group and item name together match the first two columns of kBuiltInItems. The texts are written
// twice, here and in the table, and nothing checks at build time that they agree, so a renamed
// item must be changed in both places or the constant names no built-in row.
const wxString APPLICATION_GROUP = "Application";
const wxString SCRIPT_EDITORS_GROUP = "Script Editors";
// A scheme name, not a group or an item: no table row holds it.
const wxString DEFAULT_COLOUR_SCHEME_NAME = "Standard";

// These items and the STANDARD_ ones below share the Application group, so the prefix in the text
// keeps them apart: "Control Text" and "Window Text" are separate rows, both black by default.
const wxString EDITABLE_TEXT = "Control Text";
const wxString EDITABLE_BACKGROUND = "Control Background";
const wxString EDITABLE_SELECTED_TEXT = "Control Selected Text";
const wxString EDITABLE_SELECTED_BACKGROUND = "Control Selected Background";
const wxString EDITABLE_HEADER_TEXT = "Control Header Text";
const wxString EDITABLE_HEADER_BACKGROUND = "Control Header Background";
const wxString EDITABLE_CONTROL_EDGES = "Control Edges";
// Pure green (0, 255, 0) by default, the same as "Mixed Data Background" in the Script Editors
// group.
const wxString EDITABLE_NO_COMMONALITY_BACKGROUND = "Control Mixed Data Background";
const wxString EDITABLE_FOCUS = "Control Focus";
// This colour and its text colour repeat the defaults of the plain selection, white on 49, 106,
// 197. The two states therefore look different only after one of the pairs has been changed.
const wxString EDITABLE_SELECTED_UNFOCUSED = "Control Selected Unfocused";
const wxString EDITABLE_SELECTED_UNFOCUSED_TEXT = "Control Selected Unfocused Text";
const wxString EDITABLE_SCROLLBAR = "Control Scrollbar";
const wxString STANDARD_TEXT = "Window Text";
const wxString STANDARD_BACKGROUND = "Window Background";
// Selected text and background default to black on 236, 233, 216, exactly the values of "Window
// Text" and "Window Background". A selection drawn with these colours alone does not stand out
// until a scheme changes them.
const wxString STANDARD_SELECTED_TEXT = "Window Selected Text";
const wxString STANDARD_SELECTED_BACKGROUND = "Window Selected Background";
// The table follows this item with "Window Edges", which has no constant in this list; "Text" in
// the Script Editors group has none either. That is why 52 item constants stand against 54 rows.
const wxString STANDARD_FOCUS = "Window Focus";
// The four log texts are filed under Application although they are also read on script editor
// backgrounds. To check a new default against the table's luminance rule, compare it with white:
// the standard output grey is 80 / 255, about 0.31, so it lies about 0.69 below white, well past
// the required 0.4.
const wxString HIGHLIGHT_DEBUG_TEXT = "Log Debug Text";
const wxString HIGHLIGHT_ERROR_TEXT = "Log Error Text";
const wxString HIGHLIGHT_STANDARD_OUT_TEXT = "Log Standard Output Text";
const wxString HIGHLIGHT_WARNING_TEXT = "Log Warning Text";
// From here on the items belong to the Script Editors group. General names such as "Background"
// carry no prefix to say so, unlike "Control Background", so the group must go with them.
const wxString SCRIPT_EDITOR_BRACE_HIGHLIGHT = "Brace Highlight";
const wxString SCRIPT_EDITOR_BACKGROUND = "Background";
const wxString SCRIPT_EDITOR_SELECTED_TEXT = "Selected Text";
const wxString SCRIPT_EDITOR_SELECTED_BACKGROUND = "Selected Background";
const wxString SCRIPT_EDITOR_MARGIN_BACKGROUND = "Margin Background";
const wxString SCRIPT_EDITOR_NO_COMMONALITY_BACKGROUND = "Mixed Data Background";
// By default Lua reserved words are red, numbers and operators black, and the other five Lua items
// blue. Comments and strings thus differ in name only until a scheme recolours one of them.
const wxString SCRIPT_EDITOR_LUA_IDENTIFIER = "Lua Identifier";
const wxString SCRIPT_EDITOR_LUA_COMMENT = "Lua Comment";
const wxString SCRIPT_EDITOR_LUA_COMMENT_BLOCK = "Lua Comment Block";
const wxString SCRIPT_EDITOR_LUA_LITERAL_STRING = "Lua Literal String";
const wxString SCRIPT_EDITOR_LUA_RESERVED_WORD = "Lua Reserved Word";
const wxString SCRIPT_EDITOR_LUA_STRING = "Lua String";
const wxString SCRIPT_EDITOR_LUA_NUMBER = "Lua Number";
const wxString SCRIPT_EDITOR_LUA_OPERATOR = "Lua Operator";
// Python's defaults do not mirror Lua's: here identifiers are red and reserved words blue, the
// reverse of the Lua rows.
const wxString SCRIPT_EDITOR_PYTHON_TEXT = "Python Text";
const wxString SCRIPT_EDITOR_PYTHON_COMMENT = "Python Comment";
const wxString SCRIPT_EDITOR_PYTHON_NUMBER = "Python Number";
const wxString SCRIPT_EDITOR_PYTHON_STRING = "Python String";
const wxString SCRIPT_EDITOR_PYTHON_CHARACTER = "Python Character";
const wxString SCRIPT_EDITOR_PYTHON_RESERVED_WORD = "Python Reserved Word";
const wxString SCRIPT_EDITOR_PYTHON_TRIPLE = "Python Triple";
const wxString SCRIPT_EDITOR_PYTHON_TRIPLEDOUBLE = "Python Triple Double";
const wxString SCRIPT_EDITOR_PYTHON_CLASSNAME = "Python Class Name";
const wxString SCRIPT_EDITOR_PYTHON_DEFNAME = "Python Definition Name";
const wxString SCRIPT_EDITOR_PYTHON_OPERATOR = "Python Operator";
const wxString SCRIPT_EDITOR_PYTHON_IDENTIFIER = "Python Identifier";
const wxString SCRIPT_EDITOR_PYTHON_COMMENTBLOCK = "Python Comment Block";
const wxString SCRIPT_EDITOR_PYTHON_STRINGEOL = "Python String EOL";
// The call tip defaults are a set: dark grey 45, 45, 45 on pale yellow 255, 255, 225, with the
// highlight in black, only 45 levels darker per channel than the ordinary text.
const wxString SCRIPT_EDITOR_CALLTIPS_BACKGROUND = "Call Tips Background";
const wxString SCRIPT_EDITOR_CALLTIPS_FOREGROUND = "Call Tips Foreground";
const wxString SCRIPT_EDITOR_CALLTIPS_HIGHLIGHT = "Call Tips Highlight";

namespace {

// Literal texts here (not the constants above): the table is built during
// static initialisation, when constants of other files may not exist yet.
const DisplayItemData kBuiltInItems[] = {
    {"Application", "Control Text", 0, 0, 0},
    {"Application", "Control Background", 255, 255, 255},
    {"Application", "Control Selected Text", 255, 255, 255},
    {"Application", "Control Selected Background", 49, 106, 197},
    {"Application", "Control Header Text", 0, 0, 0},
    {"Application", "Control Header Background", 236, 233, 216},
    {"Application", "Control Edges", 141, 141, 141},
    {"Application", "Control Mixed Data Background", 0, 255, 0},
    {"Application", "Control Focus", 220, 220, 220},
    {"Application", "Control Selected Unfocused", 49, 106, 197},
    {"Application", "Control Selected Unfocused Text", 255, 255, 255},
    {"Application", "Control Scrollbar", 255, 255, 255},
    {"Application", "Window Text", 0, 0, 0},
    {"Application", "Window Background", 236, 233, 216},
    {"Application", "Window Selected Text", 0, 0, 0},
    {"Application", "Window Selected Background", 236, 233, 216},
    {"Application", "Window Focus", 220, 220, 220},
    {"Application", "Window Edges", 40, 40, 40},
    // The log texts stand on the white control and script editor
    // backgrounds: each is dark enough to read there (a luminance at least
    // 0.4 below white).
    {"Application", "Log Debug Text", 140, 70, 180},
    {"Application", "Log Error Text", 237, 63, 63},
    {"Application", "Log Standard Output Text", 80, 80, 80},
    {"Application", "Log Warning Text", 176, 104, 0},
    {"Script Editors", "Brace Highlight", 255, 0, 0},
    {"Script Editors", "Text", 0, 0, 0},
    {"Script Editors", "Background", 255, 255, 255},
    {"Script Editors", "Selected Text", 255, 255, 255},
    {"Script Editors", "Selected Background", 49, 106, 197},
    {"Script Editors", "Margin Background", 0, 255, 0},
    {"Script Editors", "Mixed Data Background", 0, 255, 0},
    {"Script Editors", "Lua Identifier", 0, 0, 255},
    {"Script Editors", "Lua Comment", 0, 0, 255},
    {"Script Editors", "Lua Comment Block", 0, 0, 255},
    {"Script Editors", "Lua Literal String", 0, 0, 255},
    {"Script Editors", "Lua Reserved Word", 255, 0, 0},
    {"Script Editors", "Lua String", 0, 0, 255},
    {"Script Editors", "Lua Number", 0, 0, 0},
    {"Script Editors", "Lua Operator", 0, 0, 0},
    {"Script Editors", "Python Text", 0, 0, 255},
    {"Script Editors", "Python Comment", 0, 0, 255},
    {"Script Editors", "Python Number", 0, 0, 0},
    {"Script Editors", "Python String", 0, 0, 255},
    {"Script Editors", "Python Character", 0, 0, 255},
    {"Script Editors", "Python Reserved Word", 0, 0, 255},
    {"Script Editors", "Python Triple", 0, 0, 255},
    {"Script Editors", "Python Triple Double", 0, 0, 255},
    {"Script Editors", "Python Class Name", 0, 0, 255},
    {"Script Editors", "Python Definition Name", 0, 0, 255},
    {"Script Editors", "Python Operator", 0, 0, 0},
    {"Script Editors", "Python Identifier", 255, 0, 0},
    {"Script Editors", "Python Comment Block", 255, 0, 0},
    {"Script Editors", "Python String EOL", 255, 0, 0},
    {"Script Editors", "Call Tips Background", 255, 255, 225},
    {"Script Editors", "Call Tips Foreground", 45, 45, 45},
    {"Script Editors", "Call Tips Highlight", 0, 0, 0},
};

} // namespace

// Hands out the table itself, not a copy. It lives as long as the program, must not be freed and
// has no end marker, so a loop needs builtInDisplayItemCount(). Rows 0 to 21 are Application, 22
// to 53 Script Editors.
const DisplayItemData* builtInDisplayItems() { return kBuiltInItems; }
// Computed from the array, so a row added to the table is counted without another edit.
int builtInDisplayItemCount() { return static_cast<int>(std::size(kBuiltInItems)); }

} // namespace VEK
