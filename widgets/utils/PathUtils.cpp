/*
 * Works on paths, files and plain strings for the user-interface code. Most path functions first
 * turn "\" into "/", because wxFileName on this platform takes only "/" as a separator, and then
 * let wxFileName do the parsing. Module lookup walks the loaded libraries, and the folder walks
 * hand each entry to a traverser object. The string helpers build on each other: the character
 * tests share one loop, and replacing rests on findNextSubString.
 */
#include "widgets/utils/PathUtils.h"

#include "widgets/utils/DirectoryTraversal.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwctype>
#include <string>

namespace wxUtils {

namespace {

wxString withSlashes(wxString path)
{
    path.Replace("\\", "/");
    return path;
}

bool endsWithSeparator(const wxString& path)
{
    return !path.empty() && (path.Last() == '/' || path.Last() == '\\');
}

/// The full form of `path` ("\" read as "/", relative to the working folder).
wxFileName fullName(const wxString& path)
{
    wxFileName name(withSlashes(path));
    name.MakeAbsolute();
    return name;
}

// Carries the wanted name into the dl_iterate_phdr callback and the matching path back out.
struct ModuleSearch {
    std::string wanted;
    std::string found;
};

int matchModule(dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<ModuleSearch*>(data);
    const std::string path = info->dlpi_name ? info->dlpi_name : "";
    // Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string base = path.substr(path.find_last_of('/') + 1);
    // "foo" matches a file "foo" or "libfoo.so"; "libfoo.so.2" must be asked for by that full file
    // name.
    if (base == search.wanted || base == "lib" + search.wanted + ".so") {
        search.found = path;
        // A non-zero result ends the walk and becomes the result of dl_iterate_phdr, which
        // GetDllPathname tests.
        return 1;
    }
    return 0;
}

} // namespace

wxString GetExecutablePathname()
{
    char buffer[4096];
    // readlink adds no terminating null, so the length it returns bounds the conversion; a failure
    // gives -1 and thus an empty string.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? wxString::FromUTF8(buffer, static_cast<size_t>(length)) : wxString();
}

bool GetDllPathname(const wchar_t* moduleName, wxString& out)
{
    if (!moduleName || !*moduleName)
        return false;
    ModuleSearch search{wxString(moduleName).utf8_string(), {}};
    if (!dl_iterate_phdr(matchModule, &search) || search.found.empty())
        return false;
    out = wxString::FromUTF8(search.found);
    return true;
}

// With "/work" as the working folder, "docs/a.txt" and "docs/" both give "/work/docs/".
wxString GetDirectoryFromPathname(const wxString& path)
{
    if (path.empty())
        return {};
    if (endsWithSeparator(path))
        return fullName(path).GetPath(wxPATH_GET_SEPARATOR);
    return fullName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxString GetFilenameFromPathname(const wxString& path)
{
    return endsWithSeparator(path) ? wxString() : fullName(path).GetFullName();
}

void MakeFilenameConsistent(wxString& path)
{
    path.MakeLower();
    path.Replace("\\", "/");
}

void MakeDirectoryNameConsistent(wxString& path)
{
    if (path.empty())
        return;
    // Separators are unified first, so the test below needs to look for "/" only: "Data\Sub"
    // becomes "data/sub/".
    MakeFilenameConsistent(path);
    if (path.Last() != '/')
        path += '/';
}

wxString GetConsistentFilenameExtension(const wxString& path)
{
    const size_t dot = path.rfind('.');
    return dot == wxString::npos ? wxString() : path.substr(dot + 1).Lower();
}

void EnsureTrailingPathSeparator(wxString& path)
{
    if (!path.empty() && !endsWithSeparator(path))
        path += '/';
}

void TrimLeadingPathSeparator(wxString& path)
{
    if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        path.erase(0, 1);
}

void TrimTrailingPathSeparator(wxString& path)
{
    if (endsWithSeparator(path))
        path.RemoveLast();
}

bool ensureDirectoryExists(const wxString& path)
{
    const wxString dir = withSlashes(path);
    // A relative path is refused, as its place would depend on the current working folder.
    if (!wxFileName(dir).IsAbsolute())
        return false;
    return wxDirExists(dir) || wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
}

bool isPathValid(const wxString& path)
{
    // Separators and ":" pass, since whole paths are tested, not single names; an empty path is
    // valid.
    for (const wxUniChar c : path)
        if (!c.IsAscii() || wxString("*?\"<>|").Find(c) != wxNOT_FOUND)
            return false;
    return true;
}

wxString cleanupPath(const wxString& path)
{
    wxFileName name(withSlashes(path));
    // Only dot segments are resolved, so "a/./b/../c" becomes "a/c" and a relative path stays
    // relative.
    name.Normalize(wxPATH_NORM_DOTS);
    return name.GetFullPath();
}

void makeRelative(wxString& path, const wxString& base)
{
    wxFileName name(withSlashes(path));
    // The base is read as a folder with or without a trailing "/": "/a/b/c.txt" against "/a" gives
    // "b/c.txt".
    if (name.MakeRelativeTo(withSlashes(base)))
        path = name.GetFullPath();
    path.Replace("\\", "/");
}

wxString makeAbsolute(const wxString& path, const wxString& base)
{
    if (path.empty() && base.empty())
        return {};
    wxFileName name(withSlashes(path));
    // An absolute path ignores the base; for a relative one an empty base means the working
    // folder.
    name.MakeAbsolute(withSlashes(base));
    return name.GetFullPath();
}

void RecursiveRemoveDirectory(const wxString& dir, bool removeDir)
{
    const wxString path = withSlashes(dir);
    if (!wxDirExists(path))
        return;
    DirectoryDeletionTraverser deletion;
    // Hidden entries must be included, or they would stay behind and keep their folders from being
    // removed.
    traverseWithoutLinks(path, deletion, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    // Each folder was offered before its contents: remove the emptied ones
    // now, deepest first, so that nothing but what could not be deleted
    // stays behind.
    deletion.removeEmptiedFolders();
    // rmdir removes only an empty folder, so the top folder stays if anything below it could not
    // be deleted.
    if (removeDir)
        ::rmdir(path.utf8_str());
}

void EnumerateFilesRecursively(const wxString& dir, const wxString& fileSpec, KQutils::Vector<wxString>& files)
{
    FileEnumerator enumerator(files);
    traverseWithoutLinks(withSlashes(dir), enumerator, fileSpec, wxDIR_FILES | wxDIR_DIRS);
}

void MakeFileReadOnly(const wxString& path, bool writable)
{
    if (!wxFileExists(withSlashes(path)))
        return;
    // Failure is only logged; the caller gets no result.
    if (chmod(fullName(path).GetFullPath().utf8_str(), writable ? 0666 : 0444) != 0)
        wxLogSysError("Failed to set read-only file permissions");
}

namespace {

// Stops at the first character that fails the test; with no characters nothing fails, hence true
// for an empty string.
template <typename Test>
bool allCharacters(const wxString& text, Test test)
{
    for (const wxUniChar c : text)
        if (!test(static_cast<wint_t>(c.GetValue())))
            return false;
    return true;
}

} // namespace

bool isAlpha(const wxString& text)
{
    // iswalpha and iswalnum follow the current C locale, so the answer for non-ASCII letters
    // depends on it.
    return allCharacters(text, [](wint_t c) { return std::iswalpha(c) != 0; });
}

bool isNumeric(const wxString& text)
{
    // Tests characters, not number syntax: "1e-5" passes, but so does "e+-", so a caller still has
    // to parse the text.
    return allCharacters(text, [](wint_t c) { return (c >= '0' && c <= '9') || wcschr(L".eE+-", c); });
}

bool isAlphaNumeric(const wxString& text)
{
    return allCharacters(text, [](wint_t c) { return std::iswalnum(c) != 0; });
}

const wchar_t* GetFilenameIllegalChars() { return L" /?*\\\"'\n\r<>|:"; }

// Meant for a bare name, not a path: separators and blanks go too, so "my dir/a.txt" becomes
// "mydira.txt".
void RemoveIllegalCharsFromFilename(wxString& name) { name = stripCharactersFromString(name, GetFilenameIllegalChars()); }

wxString stripCharactersFromString(const wxString& text, const wxString& chars)
{
    wxString result;
    for (const wxUniChar c : text)
        if (chars.Find(c) == wxNOT_FOUND)
            result += c;
    return result;
}

// "a\n\nb" gives "a", "" and "b". The last piece is added on reaching the final character, and
// only if that is no line feed, so "a\n" gives one line and an empty text none.
void BreakMultiLineStringIntoList(const wxString& text, KQutils::Vector<wxString>& lines)
{
    size_t start = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        } else if (i + 1 == text.length()) {
            lines.push_back(text.substr(start));
        }
    }
}

void expandTabs(const wxString& in, wxString& out, int tabSize)
{
    for (const wxUniChar c : in) {
        if (c == '\t' && tabSize > 0)
            out.append(static_cast<size_t>(tabSize - static_cast<int>(out.length() % tabSize)), ' ');
        else
            out += c;
    }
}

unsigned int findNextSubString(const wxString& text, const wxString& sub, unsigned int start, bool caseSensitive)
{
    const auto same = [caseSensitive](wxUniChar a, wxUniChar b) {
        return caseSensitive ? a == b
                             : std::towupper(static_cast<wint_t>(a.GetValue())) ==
                                   std::towupper(static_cast<wint_t>(b.GetValue()));
    };
    // Adding the lengths instead of subtracting them avoids unsigned wrap-around when `sub` is
    // longer than `text`. An empty `sub` is found at `start` itself.
    for (size_t at = start; at + sub.length() <= text.length(); ++at) {
        size_t k = 0;
        while (k < sub.length() && same(text[at + k], sub[k]))
            ++k;
        if (k == sub.length())
            return static_cast<unsigned int>(at);
    }
    return static_cast<unsigned int>(wxString::npos);
}

void searchAndReplaceString(wxString& text, const wxString& find, const wxString& replace, bool caseSensitive)
{
    // An empty text is found at every position, so the loop below would never end.
    if (find.empty())
        return;
    // findNextSubString returns npos narrowed to unsigned int, so a miss must be compared with the
    // same narrowed value, not with the wider wxString::npos.
    const unsigned int notFound = static_cast<unsigned int>(wxString::npos);
    for (unsigned int at = findNextSubString(text, find, 0, caseSensitive); at != notFound;
         at = findNextSubString(text, find, at, caseSensitive)) {
        text.replace(at, find.length(), replace);
        // Steps over the inserted text: replacing "a" by "aa" in "aba" gives "aabaa" and ends,
        // where searching from the old position would match the new text forever.
        at += static_cast<unsigned int>(replace.length());
    }
}

void splitDelimitedString(const wxString& text, wxStringList& list, wchar_t delimiter)
{
    size_t start = 0;
    for (;;) {
        const size_t next = text.find(delimiter, start);
        // "a,,b," gives "a" and "b": the piece between the commas and the one after the last comma
        // are empty and dropped.
        const wxString piece = text.substr(start, next == wxString::npos ? wxString::npos : next - start);
        if (!piece.empty())
            list.Add(piece);
        if (next == wxString::npos)
            return;
        start = next + 1;
    }
}

void ensureStringQuoted(wxString& text)
{
    if (text.empty())
        return;
    // Each end is tested by itself, so a text with only an opening quote gets just the closing
    // one; quotes inside are not escaped.
    if (text[0] != '"')
        text.Prepend("\"");
    if (text.Last() != '"')
        text += '"';
}

} // namespace wxUtils
