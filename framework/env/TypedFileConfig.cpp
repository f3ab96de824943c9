#include "framework/env/TypedFileConfig.h"

#include "framework/env/FileNames.h"

#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace VEK {

namespace {

/// UTF-8 in which each byte that starts no well-formed sequence is kept
/// (FileNames.h), so that a file another program wrote (or a damaged one)
/// is kept byte for byte. (wx's own mapping of invalid bytes to private-use
/// characters writes some bytes back as others: 0xFE came back as 0xFC.)
const wxMBConv& keepingInvalidBytes() { return bytesKeepingUTF8(); }

} // namespace

/// The file's bytes; none when it does not exist yet. `unreadable` when it
/// exists but cannot be read.
TypedFileConfig::FileBytes TypedFileConfig::readFile(const wxString& path)
{
    std::error_code error;
    const std::filesystem::path file = fileNameBytes(path);
    if (!std::filesystem::exists(file, error))
        return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (in)
        bytes << in.rdbuf();
    return {bytes.str(), !in || in.bad()};
}

/// `file` without its entry lines that have no name (blanks, then "="):
/// the file reader cannot hold them and stops on an assertion, which shows
/// a dialog at start-up.
TypedFileConfig::FileBytes TypedFileConfig::withoutNamelessEntries(FileBytes file)
{
    std::string kept;
    kept.reserve(file.bytes.size());
    std::size_t start = 0;
    while (start < file.bytes.size()) {
        // Lines end as the reader ends them: at LF, CR LF or a lone CR.
        std::size_t end = file.bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = file.bytes.size();
        else
            end += file.bytes[end] == '\r' && end + 1 < file.bytes.size() && file.bytes[end + 1] == '\n' ? 2 : 1;
        const std::size_t first = file.bytes.find_first_not_of(" \t", start);
        if (first < end && file.bytes[first] == '=')
            ++file.namelessEntries;
        else
            kept.append(file.bytes, start, end - start);
        start = end;
    }
    file.bytes = std::move(kept);
    return file;
}

// Loaded from a stream: the file-name constructor would ask the standard
// paths for a folder, which needs an application object.
TypedFileConfig::TypedFileConfig(const wxString& path)
    : TypedFileConfig(path, withoutNamelessEntries(readFile(path)))
{
}

TypedFileConfig::TypedFileConfig(const wxString& path, const std::string& bytes)
    : TypedFileConfig(path, withoutNamelessEntries(FileBytes{bytes, false}))
{
}

TypedFileConfig::TypedFileConfig(const wxString& path, const FileBytes& file)
    : wxFileConfig(*std::make_unique<wxMemoryInputStream>(file.bytes.data(), file.bytes.size()),
                   keepingInvalidBytes()),
      m_path(path), m_unreadable(file.unreadable)
{
    if (m_unreadable)
        m_warnings.push_back(wxString::Format("The configuration file '%s' could not be read; it is left as it "
                                              "is and this session's settings are not saved.",
                                              path));
    if (file.namelessEntries == 1)
        m_warnings.push_back(
            wxString::Format("The configuration file '%s' has 1 entry without a name; it is left out.", path));
    else if (file.namelessEntries > 1)
        m_warnings.push_back(wxString::Format(
            "The configuration file '%s' has %zu entries without a name; they are left out.", path,
            file.namelessEntries));
}

TypedFileConfig::~TypedFileConfig()
{
    TypedFileConfig::Flush();
}

bool TypedFileConfig::Flush(bool)
{
    // Written beside the file and renamed over it, so a failed write never
    // loses the previous settings; readable by the user only. A file that
    // could not be read is never replaced by what this session knows.
    if (m_unreadable)
        return false;
    wxTempFileOutputStream out(m_path);
    if (!out.IsOk() || !Save(out, keepingInvalidBytes()) || !out.Commit())
        return false;
    chmod(fileNameBytes(m_path).c_str(), 0600);
    return true;
}

std::string TypedFileConfig::text()
{
    wxMemoryOutputStream out;
    if (!Save(out, keepingInvalidBytes()))
        return std::string();
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

wxString TypedFileConfig::typeKey(const wxString& key) const
{
    const wxString absolute = key.StartsWith("/") ? key : GetPath() + "/" + key;
    return wxString(TypesGroup) + absolute;
}

wxConfigBase::EntryType TypedFileConfig::GetEntryType(const wxString& name) const
{
    if (!HasEntry(name))
        return Type_Unknown;
    long type = Type_String;
    // A value written by hand (no type entry) is text.
    if (!wxFileConfig::DoReadLong(typeKey(name), &type) || type < Type_String || type > Type_Float)
        return Type_String;
    return static_cast<EntryType>(type);
}

bool TypedFileConfig::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    const wxString types = typeKey(key);
    const bool deleted = wxFileConfig::DeleteEntry(key, deleteGroupIfEmpty);
    if (deleted)
        wxFileConfig::DeleteEntry(types, true);
    return deleted;
}

bool TypedFileConfig::writeTyped(const wxString& key, const wxString& text, EntryType type)
{
    // Only the base's string writer: its other writers call back into the
    // virtual ones and would record a type for the type entry itself.
    const wxString types = typeKey(key);
    return wxFileConfig::DoWriteString(key, text) && wxFileConfig::DoWriteString(types, wxString::Format("%d", type));
}

bool TypedFileConfig::DoWriteString(const wxString& key, const wxString& value)
{
    return writeTyped(key, value, Type_String);
}

bool TypedFileConfig::DoWriteLong(const wxString& key, long value)
{
    return writeTyped(key, wxString::Format("%ld", value), Type_Integer);
}

bool TypedFileConfig::DoWriteDouble(const wxString& key, double value)
{
    // The shortest text that reads back as the same double, '.' whatever
    // the locale.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return writeTyped(key, wxString(text, static_cast<std::size_t>(end - text)), Type_Float);
}

bool TypedFileConfig::DoWriteBool(const wxString& key, bool value)
{
    return writeTyped(key, value ? "1" : "0", Type_Boolean);
}

} // namespace VEK
