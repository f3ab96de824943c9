#pragma once
/// \file
/// Small pieces the script editor panel and the script tools share: script
/// files in and out, tool-bar icons by name, the program's display name.

#include <wx/bitmap.h>
#include <wx/string.h>

namespace wxUtils {
class TextControl;
}

namespace VEK::scriptfiles {

/// The file's lines, each followed by "\n" (the last one too; "\r\n" and
/// "\r" count as line ends). UTF-8, else the local encoding. False when the
/// file cannot be read.
bool readLines(const wxString& path, wxString& text);
/// Writes the text as UTF-8 through a temporary file renamed over the
/// file; false, the file untouched, when it cannot be written whole.
bool writeUtf8(const wxString& path, const wxString& text);
/// The text without its empty lines, each kept line followed by "\n".
wxString withoutEmptyLines(const wxString& text);

} // namespace VEK::scriptfiles

namespace VEK::scripttools {

/// The icon registered with the window manager under `name`; a blank
/// 16 x 16 bitmap when there is none (or no window manager).
wxBitmap toolBitmap(const wchar_t* name);
/// The application's display name (empty without environment data).
wxString appDisplayName();
/// Restyles a text control with the colour manager, when there is one.
void styleEditor(wxUtils::TextControl* control);

} // namespace VEK::scripttools
