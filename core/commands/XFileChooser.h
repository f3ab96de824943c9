#pragma once
/// \file
/// KQX::XFileChooser: how the file commands ask the user for a file. The
/// program uses the window system's file dialog; tests install a chooser of
/// their own, so the commands run without a display.

#include <string>

namespace KQX {

class XFileChooser {
public:
    XFileChooser() = default;
    XFileChooser(const XFileChooser&) = delete;
    XFileChooser& operator=(const XFileChooser&) = delete;
    virtual ~XFileChooser() = default;

    /// Asks for a file to open (`save` false) or to write (`save` true)
    /// with the dialog title and the wildcard "<description>|<pattern>|...".
    /// True with `path` set when the user chose one; false when cancelled.
    virtual bool Choose(const std::wstring& title, const std::wstring& wildcard, bool save, std::wstring& path) = 0;
};

/// The installed chooser, else the window system's file dialog (which asks
/// before a save replaces an existing file).
XFileChooser& FileChooser();
/// Installs `chooser` (not owned; null brings the file dialog back).
void InstallFileChooser(XFileChooser* chooser);

} // namespace KQX
