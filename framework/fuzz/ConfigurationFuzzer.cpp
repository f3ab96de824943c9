// libFuzzer target: the configuration file, read as the program reads it
// (VEK::TypedFileConfig: UTF-8 with invalid bytes kept). What it reads must
// write as text that reads back with the same groups, entries, values and
// types, and writes again unchanged. The sanitizers catch the rest.

#include "framework/env/TypedFileConfig.h"

#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Never written: the folder does not exist, so the write that ends each
// configuration fails at once.
const wxString kNowhere = "/proc/kalvora-fuzz/config";

[[noreturn]] void finding(const std::string& what, const std::string& text)
{
    std::fprintf(stderr, "Finding: %s\n%s\n", what.c_str(), text.c_str());
    std::abort();
}

/// Every entry below the current group of `read` must be in `back` with the
/// same value and type; the groups are walked depth first.
void compareGroup(VEK::TypedFileConfig& read, VEK::TypedFileConfig& back, const std::string& text)
{
    const wxString path = read.GetPath();
    back.SetPath(path);
    if (read.GetNumberOfEntries() != back.GetNumberOfEntries() ||
        read.GetNumberOfGroups() != back.GetNumberOfGroups())
        finding("the group '" + path.utf8_string() + "' reads back with other entries or groups", text);
    wxString name;
    long index = 0;
    for (bool more = read.GetFirstEntry(name, index); more; more = read.GetNextEntry(name, index)) {
        if (read.Read(name, wxString()) != back.Read(name, wxString()) ||
            read.GetEntryType(name) != back.GetEntryType(name))
            finding("the entry '" + path.utf8_string() + "/" + name.utf8_string() + "' reads back otherwise", text);
    }
    wxArrayString groups;
    for (bool more = read.GetFirstGroup(name, index); more; more = read.GetNextGroup(name, index))
        groups.Add(name);
    for (const wxString& group : groups) {
        read.SetPath(group);
        compareGroup(read, back, text);
        read.SetPath(path);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The failed writes and the warnings about lines that do not read.
    wxLog::EnableLogging(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VEK::TypedFileConfig read(kNowhere, std::string(reinterpret_cast<const char*>(data), size));
    const std::string text = read.text();
    VEK::TypedFileConfig back(kNowhere, text);
    if (back.text() != text)
        finding("the written text reads back and writes otherwise", text);
    compareGroup(read, back, text);
    return 0;
}
