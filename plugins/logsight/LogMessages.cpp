/*
 * Turns log text into records of level, text and continuation flag, and filters those records by
 * level. A file is read line by line, and each line is parsed against the records already
 * gathered, because a line without a tag takes its level from the message before it. Lines must
 * therefore be passed in file order. Stored text has its tabs expanded and its length limited, so
 * a row can show it as it is.
 */
#include "plugins/logsight/LogMessages.h"

#include <wx/wxcrt.h>

#include <fstream>
#include <string>

namespace logsight {

namespace {

// Indexed by level, so the order must match LogLevel. The brackets are included because the parser
// compares the text up to and including ")".
constexpr const wchar_t* kTags[LevelCount] = {L"(Info)", L"(Warn)", L"(ERR)", L"(Debug)", L"(StdOut)"};

/// True for a non-empty run of decimal digits (the log line's time stamp).
bool isTimeStamp(const wxString& text)
{
    if (text.empty())
        return false;
    for (const wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void trimLeadingSpace(wxString& text)
{
    size_t start = 0;
    while (start < text.length() && wxIsspace(text[start]))
        ++start;
    text.erase(0, start);
}

/// The level of the last record that starts a message; Info when none.
int lastMessageLevel(const LogMessages& messages)
{
    // Continuations are skipped, so the search goes back to the line that carried the tag.
    for (auto record = messages.rbegin(); record != messages.rend(); ++record)
        if (!record->continuation)
            return record->level;
    return LevelInfo;
}

} // namespace

wxString shownLogLine(const wxString& line)
{
    if (line.length() <= MaxShownLineLength)
        return expandLogTabs(line);
    // Cutting first keeps the work small for a huge line. Expanding tabs can then lengthen the
    // piece again, hence the second cut. A line of 2500 characters without tabs ends with a note
    // of 500 more.
    wxString cut = expandLogTabs(line.Left(MaxShownLineLength));
    cut.Truncate(MaxShownLineLength);
    return cut + wxString::Format(L" \u2026 (%zu more characters in the log file)", line.length() - MaxShownLineLength);
}

wxString expandLogTabs(const wxString& text)
{
    if (text.find('\t') == wxString::npos)
        return text;
    wxString out;
    out.reserve(text.length() + 8);
    for (const wxUniChar c : text) {
        if (c == '\t')
            out += "  ";
        else
            out += c;
    }
    return out;
}

bool appendLogFileLine(const wxString& line, LogMessages& messages)
{
    wxString text = line;
    // Left(open - 1) leaves out the blank before the bracket. In "123 (Warn): disk" open is 4,
    // "123" is all digits, and "(Warn): disk" remains. Other text before a bracket is kept.
    if (const size_t open = text.find('('); open != wxString::npos && open >= 1 && isTimeStamp(text.Left(open - 1)))
        text.erase(0, open);
    trimLeadingSpace(text);

    int level = LevelInfo;
    const size_t close = text.find(')');
    if (close != wxString::npos && close + 3 < text.length()) {
        const wxString tag = text.Left(close + 1);
        for (int candidate = 0; candidate < LevelCount; ++candidate)
            if (tag == kTags[candidate])
                level = candidate;
        // Drops the bracket, the colon and the blank after it. In "(Warn): disk" close is 5, so 8
        // characters go and "disk" is left.
        text.erase(0, close + 3);
    }
    trimLeadingSpace(text);

    const bool continuation = close == wxString::npos;
    if (continuation)
        level = lastMessageLevel(messages);
    if (text.empty())
        return false;
    messages.push_back({level, shownLogLine(text), continuation});
    return true;
}

bool readLogFile(const wxString& path, LogMessages& messages)
{
    // Binary mode leaves a CR in place on every platform, so the loop strips it itself.
    std::ifstream file(path.utf8_string(), std::ios::binary);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line that is no UTF-8 is read byte by byte rather than lost.
        wxString text = wxString::FromUTF8(line.data(), line.size());
        // FromUTF8 gives an empty string for invalid input, so an empty result from a non-empty
        // line means the decoding failed. ISO 8859-1 has a character for every byte.
        if (text.empty() && !line.empty())
            text = wxString(line.data(), wxConvISO8859_1, line.size());
        appendLogFileLine(text, messages);
    }
    return true;
}

LogMessages filterMessages(const LogMessages& messages, unsigned shown)
{
    LogMessages kept;
    // A level outside 0 to 4 has no bit, so such a message is dropped whatever is shown.
    for (const LogMessage& message : messages)
        if (levelBit(message.level) & shown)
            kept.push_back(message);
    return kept;
}

} // namespace logsight
