#pragma once
/// \file
/// The library's free functions: start and stop, the logger and the three
/// logging functions every message of the library passes through, the
/// product identity saved files carry, and the profiler hook.
///
/// Everything here is plain process-wide state used from one thread.

#include <string>
#include <vector>

namespace KQutils {
class BasicLogger;
}
namespace KQP {
class Profiler;
}

namespace db {

class Node;

/// Stores the logger, the product identifier and the product version. Node
/// definitions are registered when the library loads, not here.
void initLibrary(KQutils::BasicLogger* logger, const std::wstring& productID,
                 const std::wstring& productVersion);

/// Shuts the registry down (Registry::shutdown); called once at exit.
void termLibrary();

/// Installs `logger` (null allowed) and answers the one it replaces.
KQutils::BasicLogger* setLogger(KQutils::BasicLogger* logger);
/// The current logger, or null.
KQutils::BasicLogger* getLogger();

/// A copy of the product identifier given to initLibrary (empty until then).
std::wstring getProductID();
/// A copy of the product version given to initLibrary (empty until then).
std::wstring getProductVersion();

/// Longest message text of one log line; longer messages are cut.
constexpr int kMaxLogMessageLength = 2034;
/// The text every log line of the library starts with.
constexpr const wchar_t* kLogPrefix = L"KQDatabase : ";

/// Logs one info line: "KQDatabase : " and the formatted message (wide
/// printf conventions: "%s" takes a wide string, "%c" a wide character),
/// cut after kMaxLogMessageLength characters. Without a logger nothing
/// happens. Always answers true.
bool logInfo(const wchar_t* format, ...);
/// As logInfo, at warning level.
bool logWarning(const wchar_t* format, ...);
/// As logInfo, at error level.
bool logError(const wchar_t* format, ...);

/// Always null: the library times nothing through a profiler.
KQP::Profiler* getProfiler();

/// The string "InvalidClassID", the ClassID of definitions that have none.
const std::wstring& InvalidClassID();

/// One empty wide string, alive while the library is loaded.
const std::wstring& EmptyString();
/// One empty list of wide strings, alive while the library is loaded.
const std::vector<std::wstring>& EmptyStringArray();

/// Registry::makeNode by TypeID on the registry instance; null for an unknown
/// TypeID. The node belongs to the caller.
Node* makeNode(int typeID, const std::wstring& name, void* memory, bool loading);
/// Registry::makeNode by NamespaceID and ClassID; null when not registered.
Node* makeNode(const std::wstring& namespaceID, const std::wstring& classID,
               const std::wstring& name, void* memory, bool loading);

} // namespace db
