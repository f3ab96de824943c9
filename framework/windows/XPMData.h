#pragma once
/// \file
/// XPM images in memory (namespace VEK::Icons): an array of narrow text
/// lines, a header of four unsigned numbers (width, height, colours,
/// characters per pixel), one line per colour and one per pixel row. The
/// line count is 1 + colours + height, taken from the header alone; a
/// header is valid when it reads four unsigned decimal numbers separated by
/// blanks and width × height × colours is not 0.
///
/// A Lua XPM is a Lua array of strings, one per line from index 1.
/// `createXPMdataFromLua` refuses a table whose string count differs from
/// the line count of its (valid) header, so that every array it makes can
/// be freed by `freeXPMdata` and copied without reading past its end.

#include <cstddef>

class wxIcon;

namespace LuaPlus {
class LuaObject;
class LuaState;
} // namespace LuaPlus

namespace VEK::Icons {

/// The line count of a valid header; 0 when the header (or the array) is
/// not valid.
std::size_t xpmLineCount(const char* const* xpm);
/// A deep copy of the header's line count of lines; null for an invalid
/// header. Free it with freeXPMdata.
char** copyXPMdata(const char* const* xpm);
/// Frees an array made by copyXPMdata or createXPMdataFromLua; false,
/// nothing freed, for an invalid header.
bool freeXPMdata(char** xpm);
/// A new XPM from a Lua XPM (each character narrowed to its low byte);
/// null for a non-table, fewer than three entries, an entry that is not a
/// string, an invalid header or a count that disagrees with it.
char** createXPMdataFromLua(const LuaPlus::LuaObject& object);
/// `out` becomes a new Lua array of the lines; false for a null XPM or
/// state or an invalid header.
bool assignXPMdataToLuaTable(const char* const* xpm, LuaPlus::LuaObject& out, LuaPlus::LuaState* state);
/// Builds the toolkit icon of a Lua XPM; false, `out` unchanged, when the
/// conversion fails or the toolkit cannot use the image.
bool createIconFromLuaXPM(const LuaPlus::LuaObject& object, wxIcon& out);
/// Registers the 100 built-in icons (BuiltinIcons.h) with the window
/// manager of gVEK, each under its own name, in a fixed order.
void registerXPMsWithWindowManager();

} // namespace VEK::Icons
