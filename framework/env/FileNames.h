#pragma once
/// \file
/// File names as bytes. A Linux file name (and a folder in `HOME`,
/// `XDG_CONFIG_HOME`, `XDG_STATE_HOME` or the executable's path) is any
/// bytes, not always UTF-8. The program holds such names in wide text with
/// each byte that starts no well-formed UTF-8 sequence as U+DC00 + byte
/// (KQutils' conversion), and turns them back into the same bytes wherever
/// a name reaches the system:
/// - fileNameFromBytes / fileNameBytes for the program's own file access;
/// - keepFileNameBytes makes wx's file functions (wxFileName, wxDir,
///   wxFile, wxTempFile...) convert their names the same way.
/// A name is never dropped because it is not UTF-8.

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

namespace VEK {

/// UTF-8 that keeps invalid bytes as U+DC00 + byte, both ways.
wxMBConv& bytesKeepingUTF8();
/// The name of the file whose name is `bytes`.
wxString fileNameFromBytes(const std::string& bytes);
/// The bytes of the file name `name`.
std::string fileNameBytes(const wxString& name);
/// wx's file functions convert file names with bytesKeepingUTF8 from now
/// on (process-wide; the program's environment object does it first).
void keepFileNameBytes();

/// $XDG_CONFIG_HOME when absolute, else $HOME/.config; ends with "/".
wxString userConfigHome();
/// $XDG_STATE_HOME when absolute, else $HOME/.local/state; ends with "/".
wxString userStateHome();

} // namespace VEK
