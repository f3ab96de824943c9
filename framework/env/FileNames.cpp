/*
 * Converts file names between bytes and wide text without losing bytes that are not UTF-8, and
 * works out the per-user base folders. The program's own conversions call KQutils directly, while
 * wx reaches the same routines through a converter object once keepFileNameBytes has installed it.
 * Both therefore agree on every name. The base folders are read from the process environment on
 * each call and are not created here.
 */
#include "framework/env/FileNames.h"

#include "platform/kqutils/StringUtils.h"

#include <algorithm>
#include <cstdlib>

namespace VEK {

namespace {

/// wxMBConv over KQutils' byte-keeping conversion.
class BytesKeepingUTF8 : public wxMBConv {
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override
    {
        // Without a length the source ends at its zero, and that zero is counted in the result:
        // "ab" needs 3 characters, but only 2 when its length is given.
        const bool terminated = srcLen == wxNO_LEN;
        return copyOut(KQutils::stringToWstring(terminated ? std::string(src) : std::string(src, srcLen)), terminated,
                       dst, dstLen);
    }
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override
    {
        const bool terminated = srcLen == wxNO_LEN;
        return copyOut(KQutils::wstringToString(terminated ? std::wstring(src) : std::wstring(src, srcLen)),
                       terminated, dst, dstLen);
    }
    wxMBConv* Clone() const override { return new BytesKeepingUTF8; }

private:
    /// Writes `text` (and a terminating zero when the source was one) to
    /// `dst` as wxMBConv does: the length only when `dst` is null, failure
    /// when it is too short.
    template <class Text, class Char>
    static size_t copyOut(const Text& text, bool terminated, Char* dst, size_t dstLen)
    {
        const size_t needed = text.size() + (terminated ? 1 : 0);
        if (!dst)
            return needed;
        if (dstLen < needed)
            return wxCONV_FAILED;
        std::copy(text.begin(), text.end(), dst);
        if (terminated)
            dst[text.size()] = Char(0);
        return needed;
    }
};

wxString endingInSeparator(const wxString& folder) { return folder.EndsWith("/") ? folder : folder + "/"; }

/// $`variable` when absolute, else $HOME followed by `belowHome`.
wxString userFolder(const char* variable, const char* belowHome)
{
    const char* xdg = std::getenv(variable);
    // An empty or relative value is ignored in favour of HOME.
    if (xdg && xdg[0] == '/')
        return endingInSeparator(fileNameFromBytes(xdg));
    const char* home = std::getenv("HOME");
    // With HOME unset the folder falls back to the root, giving "/.config/" for example.
    return endingInSeparator(fileNameFromBytes(home ? home : "")) + belowHome;
}

} // namespace

wxMBConv& bytesKeepingUTF8()
{
    // A static object, because wxConvFileName keeps a plain pointer to it after keepFileNameBytes.
    static BytesKeepingUTF8 conversion;
    return conversion;
}

wxString fileNameFromBytes(const std::string& bytes) { return wxString(KQutils::stringToWstring(bytes)); }

std::string fileNameBytes(const wxString& name) { return KQutils::wstringToString(name.ToStdWstring()); }

void keepFileNameBytes() { wxConvFileName = &bytesKeepingUTF8(); }

wxString userConfigHome() { return userFolder("XDG_CONFIG_HOME", ".config/"); }

wxString userStateHome() { return userFolder("XDG_STATE_HOME", ".local/state/"); }

} // namespace VEK
