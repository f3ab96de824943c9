#pragma once
/// \file
/// VEK::AutoCompleteTemplate: reads API description lines into two lists:
/// plain entries, and entries whose name holds one "(...)" pair (split into
/// the text before, after and between the braces). A name with only one of
/// the braces is dropped. Loading appends; it never clears first.

#include <string>
#include <vector>

namespace VEK {

class AutoCompleteTemplate {
public:
    struct Entry {
        std::wstring name, parameters, returnType, comment;
    };
    struct BracedEntry {
        std::wstring before, after, between, parameters, returnType, comment;
    };

    AutoCompleteTemplate() = default;
    virtual ~AutoCompleteTemplate() = default;

    /// Reads the file's lines (UTF-8); false, changing nothing, when it
    /// cannot be opened.
    virtual bool load(const std::wstring& path);
    /// Parses every line; true.
    virtual bool load(const std::vector<std::wstring>& lines);
    virtual bool isLoaded() const { return m_loaded; }
    /// Empties both lists; the loaded flag stays.
    void clear();

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::vector<BracedEntry>& bracedEntries() const { return m_bracedEntries; }

private:
    void loadLine(const std::wstring& line);

    std::vector<Entry> m_entries;
    std::vector<BracedEntry> m_bracedEntries;
    bool m_loaded = false;
};

} // namespace VEK
