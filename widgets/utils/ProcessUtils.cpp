/*
 * Reads facts about the running process from Linux interfaces and offers UUIDs, debug output and
 * stack logging. Memory use comes from /proc, page faults from getrusage and the image size from
 * the loader's list of segments; the first two answer 0 when their source cannot be read. The
 * functions keep no state between calls.
 */
#include "widgets/utils/ProcessUtils.h"

#include <link.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

namespace wxUtils {

unsigned int GetProcessMemoryUsage()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    // statm counts in pages, and its second field is the resident part: 2560 pages of 4096 bytes
    // give 10485760.
    return static_cast<unsigned int>(resident * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)));
}

unsigned int GetNumPageFaults()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<unsigned int>(usage.ru_minflt + usage.ru_majflt);
}

int GetNumGDIObjects() { return 0; }

int GetNumUserGDIObjects() { return 0; }

namespace {

/// The first object of the walk is the program itself.
int sumProgramSegments(dl_phdr_info* info, size_t, void* data)
{
    auto& total = *static_cast<long*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            total += static_cast<long>(info->dlpi_phdr[i].p_memsz);
    // Ends the walk after the program itself; going on would add the segments of every shared
    // library.
    return 1;
}

} // namespace

int GetExecutableImageSize()
{
    long total = 0;
    dl_iterate_phdr(sumProgramSegments, &total);
    return static_cast<int>(total);
}

bool MakeGUID(std::string& out)
{
    std::random_device source;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const unsigned int word = source();
        // Splits each 32-bit word into four bytes, lowest first; four words fill the 16 bytes.
        for (int k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    // Keeps the low four bits and sets the high ones: 0xA7 becomes 0x47, so the third group always
    // starts with "4".
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    // Fixes the top two bits to 10: 0xFF becomes 0xBF, so the fourth group starts with 8, 9, a or
    // b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    out = text;
    return true;
}

wxString MakeGUID()
{
    std::string text;
    return MakeGUID(text) ? wxString::FromUTF8(text) : wxString();
}

void OutputDebugStringW(const wxString& text)
{
    std::fputs(text.utf8_str(), stderr);
    std::fputc('\n', stderr);
}

bool buildVcproj(wxString, wxString, bool, wxString, wxString& errorMessage)
{
    errorMessage = "Visual Studio installation could not be found";
    return false;
}

void StackLogger::OnStackFrame(const wxStackFrame& frame)
{
    wxString line = frame.GetName().empty() ? wxString("<function unknown>") : frame.GetName();
    line += frame.GetLine() ? wxString::Format(" line %zu", frame.GetLine()) : wxString(" <line unknown>");
    line += frame.HasSourceLocation() ? " " + frame.GetFileName() : wxString(" <source file unknown>");
    line += "\n";
    m_logger.log(KQutils::BasicLogger::Debug, line.ToStdWstring());
}

} // namespace wxUtils
