#pragma once
/// \file
/// VEK::TypedFileConfig: a wxFileConfig that remembers the type each value
/// was written with, so that integers, doubles, booleans and texts come back
/// as written (GetEntryType answers the type, not always "string"). The
/// types live in the same file under the group TypesGroup, at the value's
/// path. Doubles are written with full precision.
///
/// The file is read as UTF-8 with invalid bytes kept: they come back as the
/// same bytes when the file is written, so one stray byte loses nothing. A
/// file that exists but cannot be read is logged once and never written
/// over (Flush answers false), so it is not replaced by defaults. Entry
/// lines without a name ("=value") are left out. What was wrong with the
/// file is kept as warnings for the program's log: the configuration is read
/// before the log exists, and the toolkit's own log would show a message box
/// that an unattended start waits on for ever.

#include <wx/fileconf.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace VEK {

class TypedFileConfig : public wxFileConfig {
public:
    /// The group that mirrors every typed value's path.
    static constexpr const char* TypesGroup = "/.types";

    /// Reads the file at `path` (an absolute path; missing: no values) and
    /// writes it back on Flush and at destruction.
    explicit TypedFileConfig(const wxString& path);
    /// Reads `bytes` as the content of the file at `path` (which Flush
    /// writes), without opening it.
    TypedFileConfig(const wxString& path, const std::string& bytes);
    /// Whether the file existed but could not be read.
    bool unreadable() const { return m_unreadable; }
    /// What reading the file found wrong, one sentence each naming the file.
    const std::vector<wxString>& warnings() const { return m_warnings; }
    ~TypedFileConfig() override;

    bool Flush(bool currentOnly = false) override;
    /// The file's bytes as Flush writes them.
    std::string text();

    EntryType GetEntryType(const wxString& name) const override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteDouble(const wxString& key, double value) override;
    bool DoWriteBool(const wxString& key, bool value) override;

private:
    struct FileBytes {
        std::string bytes;
        bool unreadable = false;
        std::size_t namelessEntries = 0;
    };
    static FileBytes readFile(const wxString& path);
    static FileBytes withoutNamelessEntries(FileBytes file);
    TypedFileConfig(const wxString& path, const FileBytes& file);
    /// The path of `key`'s type entry (relative keys resolve against the
    /// current path).
    wxString typeKey(const wxString& key) const;
    bool writeTyped(const wxString& key, const wxString& text, EntryType type);

    wxString m_path;
    bool m_unreadable = false;
    std::vector<wxString> m_warnings;
};

} // namespace VEK
