/*
 * Moves script text between disk and memory and fetches what the panel takes from the global gVEK.
 * Reading brings every line end to "\n" and closes the last line, while writing encodes the text
 * as it is given. The functions that use gVEK test its pointers first and fall back to a blank
 * bitmap, an empty name or no styling.
 */
#include "framework/scripteditor/ScriptEditorHelpers.h"

#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "framework/env/EnvData.h"
#include "framework/windows/WindowManager.h"
#include "widgets/script/TextControl.h"

#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/icon.h>

namespace VEK::scriptfiles {

bool readLines(const wxString& path, wxString& text)
{
    wxFFile file;
    {
        wxLogNull quiet; // a missing file is the caller's answer, not a log line
        if (!file.Open(path, "rb"))
            return false;
    }
    wxCharBuffer bytes(file.Length() > 0 ? static_cast<size_t>(file.Length()) : 0);
    if (file.Length() > 0 && file.Read(bytes.data(), bytes.length()) != bytes.length())
        return false;
    wxString decoded = wxString::FromUTF8(bytes.data(), bytes.length());
    // FromUTF8 gives an empty string for invalid input, so empty text from a non-empty file means
    // decoding failed. Latin-1 comes last because it accepts any byte.
    if (decoded.empty() && bytes.length() > 0)
        decoded = wxString(bytes.data(), wxConvLocal, bytes.length());
    if (decoded.empty() && bytes.length() > 0)
        decoded = wxString(bytes.data(), wxConvISO8859_1, bytes.length());
    // The pair must go first: otherwise "a\r\nb" would become "a\n\nb", with an extra line.
    decoded.Replace("\r\n", "\n");
    decoded.Replace("\r", "\n");
    if (!decoded.empty() && !decoded.EndsWith("\n"))
        decoded += "\n";
    text = decoded;
    return true;
}

bool writeUtf8(const wxString& path, const wxString& text)
{
    wxLogNull quiet; // the caller reports the failure
    // Written beside the file and renamed over it only once whole: a full
    // disk or a refused write leaves the old file as it was.
    wxTempFile file;
    if (!file.Open(path))
        return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (utf8.length() > 0 && !file.Write(utf8.data(), utf8.length()))
        return false;
    // Returning before this point lets the wxTempFile destructor discard the temporary file. Empty
    // text skips the write but still commits an empty file.
    return file.Commit();
}

wxString withoutEmptyLines(const wxString& text)
{
    wxString kept;
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        // Two line ends in a row give end == start, so "a\n\nb" comes out as "a\nb\n".
        if (end > start)
            kept << text.substr(start, end - start) << "\n";
        start = end + 1;
    }
    return kept;
}

} // namespace VEK::scriptfiles

namespace VEK::scripttools {

wxBitmap toolBitmap(const wchar_t* name)
{
    wxIcon icon;
    if (gVEK.windowManager && gVEK.windowManager->lookupXPM(name, &icon) && icon.IsOk()) {
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        return bitmap;
    }
    wxBitmap blank(16, 16);
    {
        // The inner scope destroys the DC, which releases the bitmap before it is returned.
        wxMemoryDC dc(blank);
        dc.SetBackground(*wxLIGHT_GREY_BRUSH);
        dc.Clear();
    }
    return blank;
}

wxString appDisplayName() { return gVEK.envData ? gVEK.envData->getAppDisplayName() : wxString(); }

void styleEditor(wxUtils::TextControl* control)
{
    if (gVEK.colourManager && control)
        gVEK.colourManager->initEditor(control, false);
}

} // namespace VEK::scripttools
