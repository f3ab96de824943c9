#pragma once
/// \file
/// Path, file and string functions shared by the user-interface libraries.
/// Functions that take a string by non-const reference change it in place.
///
/// Paths are case-sensitive here: a "\" names the same folder as "/",
/// another case does not. `MakeFilenameConsistent` and
/// `MakeDirectoryNameConsistent` give comparison keys only (lower case,
/// "/" separators); they are not paths to open.
///
/// Directory walks never follow symbolic links: a link inside a tree is
/// listed or removed as the link itself.

#include "platform/kqutils/Vector.h"

#include <wx/list.h>
#include <wx/string.h>


namespace wxUtils {

/// The full path of the running program.
wxString GetExecutablePathname();
/// The full path of the loaded shared library `moduleName` (its file name,
/// or the name without "lib" and ".so"); false when none is loaded.
bool GetDllPathname(const wchar_t* moduleName, wxString& out);
/// The full form of the path cut just before its file part (it keeps its
/// trailing "/"); empty for an empty path.
wxString GetDirectoryFromPathname(const wxString& path);
/// The file part of the path; empty when it ends with a separator.
wxString GetFilenameFromPathname(const wxString& path);
/// Lower case, then every "\" turned into "/".
void MakeFilenameConsistent(wxString& path);
/// As MakeFilenameConsistent, with a trailing "/"; an empty string stays empty.
void MakeDirectoryNameConsistent(wxString& path);
/// The text after the last "." in lower case; empty without a ".".
wxString GetConsistentFilenameExtension(const wxString& path);
/// Appends "/" unless empty or ending with "/" or "\".
void EnsureTrailingPathSeparator(wxString& path);
void TrimLeadingPathSeparator(wxString& path);
void TrimTrailingPathSeparator(wxString& path);
/// False for a relative path; otherwise makes the directory with its
/// missing parents and answers whether it exists.
bool ensureDirectoryExists(const wxString& path);
/// No "*", "?", double quote, "<", ">" or "|", and pure ASCII.
bool isPathValid(const wxString& path);
/// "\" turned into "/", then the path normalised by wxFileName.
wxString cleanupPath(const wxString& path);
/// `path` made relative to `base` with "/" separators; kept whole when it
/// cannot be.
void makeRelative(wxString& path, const wxString& base);
/// `path` made absolute against `base`; empty when both are empty.
wxString makeAbsolute(const wxString& path, const wxString& base);
/// Deletes everything below `dir`, deepest first, and `dir` itself when
/// `removeDir`. Links are removed, never followed.
void RecursiveRemoveDirectory(const wxString& dir, bool removeDir);
/// Appends the paths of the files below `dir` matching the wildcard
/// `fileSpec`; hidden files and folders (".svn" among them) are skipped.
void EnumerateFilesRecursively(const wxString& dir, const wxString& fileSpec, KQutils::Vector<wxString>& files);
/// Permissions 0666 when `writable`, else 0444; nothing for a missing file.
void MakeFileReadOnly(const wxString& path, bool writable);

/// Every character a letter (true for an empty string).
bool isAlpha(const wxString& text);
/// Every character a digit or one of ".eE+-" (true for an empty string).
bool isNumeric(const wxString& text);
/// Every character a letter or digit (true for an empty string).
bool isAlphaNumeric(const wxString& text);
/// The 13 characters that may not stand in a file name, the blank first.
const wchar_t* GetFilenameIllegalChars();
void RemoveIllegalCharsFromFilename(wxString& name);
/// `text` without any character of `chars`.
wxString stripCharactersFromString(const wxString& text, const wxString& chars);
/// Appends the lines of `text` (split at line feeds; carriage returns stay;
/// no empty last line after a final line feed).
void BreakMultiLineStringIntoList(const wxString& text, KQutils::Vector<wxString>& lines);
/// Appends `in` to `out`, each tab becoming blanks up to the next multiple
/// of `tabSize` (the length of `out` counting as the column).
void expandTabs(const wxString& in, wxString& out, int tabSize);
/// The first position at or after `start` where `sub` occurs; wxString::npos otherwise.
unsigned int findNextSubString(const wxString& text, const wxString& sub, unsigned int start, bool caseSensitive);
/// Replaces every occurrence; replacements are never searched again.
void searchAndReplaceString(wxString& text, const wxString& find, const wxString& replace, bool caseSensitive);
/// Appends the non-empty pieces between delimiters.
void splitDelimitedString(const wxString& text, wxStringList& list, wchar_t delimiter);
/// Surrounds a non-empty text with double quotes where it lacks them.
void ensureStringQuoted(wxString& text);

} // namespace wxUtils
