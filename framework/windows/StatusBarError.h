#pragma once
/// \file
/// The first field of a frame's status bar as the place where the last
/// step's error shows: a menu command, the one-line script entry, anything
/// the user started. Whoever shows an error keeps what the field held
/// before (on the status bar itself, so every caller shares it); whoever
/// sees a later step succeed puts that back. A frame without a status bar
/// is left alone.

class wxFrame;
class wxString;

namespace VEK {

/// Shows `error` in the first field; the field's text from before the
/// first error shown is kept for clearStatusError.
void showStatusError(wxFrame& frame, const wxString& error);
/// Puts back the text kept by showStatusError; nothing when no error shows.
void clearStatusError(wxFrame& frame);
/// Whether an error shown by showStatusError is still in the first field.
bool isStatusErrorShown(const wxFrame& frame);

} // namespace VEK
