#pragma once
/// \file
/// The log view's messages and the reading of the framework's log file.
///
/// The logger writes each message as one UTF-8 line "<time stamp> (<Tag>):
/// <text>" (time stamp "%Y%m%d%H%M%S", tags Info, Warn, ERR, Debug, StdOut);
/// the later lines of a multi-line text follow without stamp and tag. A
/// line read back gives a message of the tag's level with just the text; a
/// line without any ")" continues the message before it, at its level.
/// Lines may end in CRLF.

#include <wx/string.h>

#include <cstddef>
#include <vector>

namespace logsight {

/// The logger's levels, as KQutils::BasicLogger numbers them.
enum LogLevel : int { LevelInfo = 0, LevelWarn = 1, LevelError = 2, LevelDebug = 3, LevelStdOut = 4 };
constexpr int LevelCount = 5;
/// The bit of `level` in a set of shown levels; 0 outside 0 to 4.
constexpr unsigned levelBit(int level) { return level >= 0 && level < LevelCount ? 1u << level : 0u; }
constexpr unsigned AllLevels = 31;

struct LogMessage {
    int level = LevelInfo;
    wxString text;             ///< one line, each tab two blanks
    bool continuation = false; ///< a second or later line of one message
};
using LogMessages = std::vector<LogMessage>;

/// `text` with every tab replaced by two blanks.
wxString expandLogTabs(const wxString& text);

/// The longest line a row shows: measuring and drawing a longer one costs
/// time and memory in proportion to its length.
constexpr std::size_t MaxShownLineLength = 2000;
/// `line` as a row keeps it: tabs expanded, cut after MaxShownLineLength
/// characters with a note of how many more the log file holds.
wxString shownLogLine(const wxString& line);

/// Reads one line of the log file (without its line end) after the records
/// in `messages`, appending its message; nothing for a line that parses to
/// no text. Answers whether a message was appended.
bool appendLogFileLine(const wxString& line, LogMessages& messages);

/// Appends the messages of the log file at `path` in order; false, nothing
/// appended, when the file cannot be opened.
bool readLogFile(const wxString& path, LogMessages& messages);

/// The messages of the shown levels (`shown`: bits of levelBit), in order.
LogMessages filterMessages(const LogMessages& messages, unsigned shown);

} // namespace logsight
