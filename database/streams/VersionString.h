#pragma once
/// \file
/// Product version strings "major.minor.patch.build" as saved documents carry
/// them, and their comparison.

#include <string>

namespace db {

/// Parses up to four decimal parts separated by full stops into the four
/// outputs (missing trailing parts are 0; empty pieces such as in "..1..2"
/// are dropped). Answers false, with all four outputs 0, when
/// a character is neither a digit nor a full stop, when there are no parts or
/// more than four, or when a part does not fit in an int. The outputs are
/// set to 0 first.
bool parseVersionString(std::wstring version, int& major, int& minor, int& patch, int& build);

/// Compares two version strings part by part: -1 when the first is older,
/// 1 when it is newer, 0 when equal ("1.2" equals "1.2.0.0" and is older than
/// "1.10"). An unparsable first string logs the error "Failed to parse
/// version1 string in compareVersionStrings()", an unparsable second one
/// "Failed to parse version2 string in compareVersionStrings()"; either
/// answers -2.
int compareVersionStrings(const std::wstring& version1, const std::wstring& version2);

} // namespace db
