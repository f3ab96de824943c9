// VEK::LuaNetworkServer: the local Lua service and its checks.
#include "framework/net/LuaNetworkServer.h"

#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "framework/script/ScriptStop.h"
#include "platform/luaplus/LuaPatternLimit.h"

#include <wx/app.h>
#include <wx/socket.h>

#include <lua5.1/lua.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VEK {

namespace {

using ServerClock = std::chrono::steady_clock;

/// The end of the chunk the server thread runs now.
thread_local ServerClock::time_point tServerRunDeadline;

// Lua's allocator with a byte budget. With 900 of 1000 bytes used, growing a block from 100 to 250
// would need 1050 and is refused, while growing it to 150 leaves 950 used. A shrinking block skips
// the limit test, since Lua expects shrinking to succeed.
void* serverAllocate(void* userData, void* block, size_t oldSize, size_t newSize)
{
    auto* memory = static_cast<LuaServerMemory*>(userData);
    if (newSize == 0) {
        std::free(block);
        memory->used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && memory->used + (newSize - oldSize) > memory->limit)
        return nullptr; // Lua reports a memory error
    void* grown = std::realloc(block, newSize);
    // When realloc fails the old block stays valid, so the count must stay as it was.
    if (grown)
        memory->used = memory->used - oldSize + newSize;
    return grown;
}

// The deadline is thread-local: execute sets it on the same thread that then runs the chunk.
bool pastRunDeadline() { return ServerClock::now() > tServerRunDeadline; }

// Shared with ScriptStop::GuardXpcall, so that guard and the count hook go by the same deadline.
const ScriptStop::StopTest kPastRunDeadline{&pastRunDeadline};

void serverRunHook(lua_State* L, lua_Debug*)
{
    if (pastRunDeadline()) {
        // Past the limit every instruction raises, so that a request that
        // catches the error with pcall still ends.
        lua_sethook(L, &serverRunHook, LUA_MASKCOUNT, 1);
        // Leaves the hook by raising a Lua error, which ends in the lua_pcall of execute unless
        // the chunk catches it first.
        luaL_error(L, "LuaNetworkServer: the run took too long");
    }
}

/// The base, string, table and math libraries; nothing that reaches files,
/// processes, other modules or the debugger, and no loading of chunks.
void openRestrictedLibraries(lua_State* L)
{
    for (lua_CFunction open : {luaopen_base, luaopen_table, luaopen_string, luaopen_math}) {
        // Each opener is called through Lua as a C function, as Lua 5.1 requires, and its results
        // are discarded because the libraries register their own globals.
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    // Nothing that loads precompiled chunks either: Lua 5.1 does not check them.
    for (const char* name :
         {"dofile", "loadfile", "load", "loadstring", "require", "module", "os", "io", "package", "debug"}) {
        // The base library has just defined the loaders, so this must follow the loop above.
        // Clearing a name that was never set changes nothing.
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    LuaPlus::LimitPatternDepth(L); // the matcher's recursion would take the program down
}

// Compares without stopping at the first difference, so the time taken does not tell how many
// leading characters match. The loop covers the longer string and reads missing characters as 0.
bool sameInConstantTime(const std::string& a, const std::string& b)
{
    // Unequal lengths count as a difference from the start; otherwise a string would equal itself
    // with a zero byte appended.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const std::string& longer = a.size() >= b.size() ? a : b;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= static_cast<unsigned char>(x ^ y);
    }
    return difference == 0;
}

} // namespace

// A detached wxThread deletes itself when it ends, so the object must be created with new. If Lua
// gets no state, m_lua stays null and execute answers RunFailed.
LuaNetworkServer::LuaNetworkServer(const std::string& tokenFolder)
    : wxThread(wxTHREAD_DETACHED), m_memory(std::make_unique<LuaServerMemory>()), m_tokenFolder(tokenFolder)
{
    // Set before lua_newstate, which already allocates through this budget.
    m_memory->limit = MemoryLimitBytes;
    m_lua = lua_newstate(&serverAllocate, m_memory.get());
    if (m_lua) {
        openRestrictedLibraries(m_lua);
        ScriptStop::GuardXpcall(m_lua, kPastRunDeadline);
    }
}

LuaNetworkServer::~LuaNetworkServer()
{
    deleteServer();
    if (!m_tokenFile.empty())
        std::remove(m_tokenFile.c_str());
    // lua_close frees its blocks through serverAllocate, so m_memory must still exist; as a member
    // it is destroyed only after this body.
    if (m_lua)
        lua_close(m_lua);
}

void LuaNetworkServer::report(int level, const wxString& text)
{
    // Copied into the lambda, which may run after this call has returned. gVEK.logger is tested
    // when the lambda runs, not when it is queued.
    const std::wstring line = text.ToStdWstring();
    auto log = [level, line] {
        if (gVEK.logger)
            gVEK.logger->log(static_cast<KQutils::BasicLogger::Level>(level), line);
    };
    if (wxThread::IsMain())
        log();
    else if (wxTheApp)
        wxTheApp->CallAfter(log); // the logger belongs to the GUI thread
}

// Port 0 marks that nothing is listening. May be called without a server, since deleting null does
// nothing.
void LuaNetworkServer::deleteServer()
{
    delete m_server;
    m_server = nullptr;
    m_port = 0;
}

bool LuaNetworkServer::issueToken()
{
    std::string folder = m_tokenFolder;
    // A folder given to the constructor wins over the user's state folder.
    if (folder.empty() && gVEK.envData)
        folder = gVEK.envData->getUserStateDir().utf8_string();
    if (folder.empty())
        return false;
    if (folder.back() != '/')
        folder += '/';
    std::random_device random;
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    // 32 random bytes give 64 hex digits: the byte 0xA7 becomes "a7".
    for (int i = 0; i < 32; ++i) {
        const unsigned byte = random() & 0xFFu;
        token += hex[byte >> 4];
        token += hex[byte & 0xF];
    }
    const std::string path = folder + "luaserver.token";
    // O_EXCL below fails if the path exists, so a file left by an earlier session has to go first.
    std::remove(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The umask can take bits away from the mode given to open; fchmod sets exactly 0600. A short
    // write counts as failure, as clients could not use a partial token.
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
    ::close(fd);
    if (!written) {
        std::remove(path.c_str());
        return false;
    }
    // Stored only once the file is complete. After a failure the token stays empty, as
    // createServer left it, and checkToken refuses every request.
    m_token = token;
    m_tokenFile = path;
    return true;
}

LuaNetworkServer::CreateError LuaNetworkServer::createServer(std::uint16_t port)
{
    // A repeated call gives up the old socket first, so after a failure no server is left
    // listening.
    deleteServer();
    wxIPV4address address;
    if (!address.LocalHost()) {
        report(KQutils::BasicLogger::ERR, "wxIPV4address: Could not bind to local address.");
        return NoLocalAddress;
    }
    if (!address.Service(port)) {
        report(KQutils::BasicLogger::ERR, wxString::Format("wxIPV4address: Could not bind to port %d.", int(port)));
        return PortNotUsable;
    }
    auto* server = new wxSocketServer(address, wxSOCKET_WAITALL | wxSOCKET_BLOCK | wxSOCKET_REUSEADDR);
    if (!server->IsOk()) {
        delete server;
        report(KQutils::BasicLogger::ERR, "LuaNetworkServer: Failed to create server socket.");
        return SocketNotCreated;
    }
    m_server = server;
    if (!initLuaFuncs()) {
        deleteServer();
        report(KQutils::BasicLogger::ERR, "LuaNetworkServer: Failed to register Lua functions.");
        return LuaFunctionsNotRegistered;
    }
    if (!m_tokenFile.empty())
        std::remove(m_tokenFile.c_str());
    // The old token ends here, before the new one is issued, so it cannot stay valid if issueToken
    // fails.
    m_token.clear();
    m_tokenFile.clear();
    if (!issueToken()) {
        deleteServer();
        report(KQutils::BasicLogger::ERR, "LuaNetworkServer: Failed to write the session token.");
        return TokenNotWritten;
    }
    wxIPV4address bound;
    // Asks the socket for its real port: after a request for port 0 this is the one the system
    // chose.
    m_port = server->GetLocal(bound) ? bound.Service() : port;
    return Listening;
}

wxThread::ExitCode LuaNetworkServer::Entry()
{
    Sleep(1);
    // Requests are served inside this loop, so a request to stop the thread takes effect between
    // two rounds, after any running chunk.
    while (!TestDestroy()) {
        processConnections();
        Sleep(1);
    }
    return nullptr;
}

void LuaNetworkServer::processConnections()
{
    // A zero timeout returns at once, which lets Entry get back to TestDestroy.
    if (!m_server || !m_server->WaitForAccept(0, 0))
        return;
    if (wxSocketBase* connection = m_server->Accept(false)) {
        m_lastOutcome = serve(*connection);
        connection->Destroy();
    }
}

// Like processConnections, but waits up to the given seconds and returns the outcome. If no client
// comes, m_lastOutcome keeps its earlier value.
LuaNetworkServer::Outcome LuaNetworkServer::blockToProcessConnections(int seconds)
{
    if (!m_server || !m_server->WaitForAccept(seconds, 0))
        return NothingRead;
    wxSocketBase* connection = m_server->Accept(false);
    if (!connection)
        return NothingRead;
    const Outcome outcome = serve(*connection);
    connection->Destroy();
    m_lastOutcome = outcome;
    return outcome;
}

bool LuaNetworkServer::readRequest(wxSocketBase& connection, std::string& bytes, Outcome& refusal) const
{
    // Without wxSOCKET_WAITALL a read returns with what has arrived instead of waiting for all
    // 4095 bytes.
    connection.SetFlags(wxSOCKET_BLOCK);
    connection.SetTimeout(ReadTimeoutSeconds);
    // Limits the whole request. The socket timeout covers a single read, so a client sending one
    // byte at a time would renew it again and again.
    const auto deadline = ServerClock::now() + std::chrono::seconds(ReadTimeoutSeconds);
    std::array<char, 4095> piece{};
    while (true) {
        connection.Read(piece.data(), static_cast<wxUint32>(piece.size()));
        const std::size_t count = connection.LastCount();
        bytes.append(piece.data(), count);
        // The token line, the text and its zero byte.
        if (bytes.size() > m_token.size() + 1 + MaxRequestBytes + 1) {
            refusal = RefusedTooLarge;
            return false;
        }
        if (ServerClock::now() > deadline ||
            (connection.Error() && connection.LastError() == wxSOCKET_TIMEDOUT)) {
            refusal = RefusedTooSlow;
            return false;
        }
        if (count == 0 || connection.Error() || bytes.find('\0') != std::string::npos)
            break; // the client closed, or the text is whole
    }
    // The zero byte and whatever followed it are dropped.
    if (const std::size_t end = bytes.find('\0'); end != std::string::npos)
        bytes.resize(end);
    return true;
}

bool LuaNetworkServer::checkToken(const std::string& bytes, std::string& text) const
{
    const std::size_t lineEnd = bytes.find('\n');
    // Without a token nothing may pass; an empty first line would otherwise match the empty token.
    if (m_token.empty() || lineEnd == std::string::npos)
        return false;
    if (!sameInConstantTime(bytes.substr(0, lineEnd), m_token))
        return false;
    text = bytes.substr(lineEnd + 1);
    return true;
}

// The checks run in order: peer address, size and time, token, then text size. Nothing reaches
// execute before all have passed.
LuaNetworkServer::Outcome LuaNetworkServer::serve(wxSocketBase& connection)
{
    wxIPV4address peer;
    if (!connection.GetPeer(peer) || peer.IPAddress() != "127.0.0.1") {
        report(KQutils::BasicLogger::Warn, "LuaNetworkServer: a connection from another machine was refused.");
        return RefusedPeer;
    }
    std::string bytes;
    Outcome refusal = NothingRead;
    if (!readRequest(connection, bytes, refusal)) {
        report(KQutils::BasicLogger::Warn, refusal == RefusedTooLarge
                                               ? "LuaNetworkServer: a request over 1 MB was refused."
                                               : "LuaNetworkServer: a request that took too long was refused.");
        return refusal;
    }
    if (bytes.empty())
        return NothingRead;
    std::string text;
    if (!checkToken(bytes, text)) {
        report(KQutils::BasicLogger::Warn, "LuaNetworkServer: a request without the session token was refused.");
        return RefusedToken;
    }
    // readRequest leaves room for a zero byte; a client that closes without sending one could fill
    // it with text, one byte over the limit.
    if (text.size() > MaxRequestBytes) {
        report(KQutils::BasicLogger::Warn, "LuaNetworkServer: a request over 1 MB was refused.");
        return RefusedTooLarge;
    }
    return execute(text);
}

LuaNetworkServer::Outcome LuaNetworkServer::execute(const std::string& text)
{
    if (text.empty())
        return NothingRead;
    // The command hook receives the whole text, its "!" included.
    if (text.front() == '!') {
        handleServerCommand(wxString::FromUTF8(text.data(), text.size()).ToStdWstring());
        return HandedToCommandHook;
    }
    // luaL_loadbuffer tells precompiled chunks by this first byte, so they are stopped before it
    // sees them.
    if (!m_lua || text.front() == LUA_SIGNATURE[0])
        return RunFailed; // a precompiled chunk
    const int top = lua_gettop(m_lua);
    // Set before the hook, which compares against it. The limit covers compiling and running
    // together.
    tServerRunDeadline = ServerClock::now() + std::chrono::milliseconds(RunTimeLimitMs);
    lua_sethook(m_lua, &serverRunHook, LUA_MASKCOUNT, 1000);
    int status = luaL_loadbuffer(m_lua, text.data(), text.size(), "=LuaNetworkServer");
    if (status == 0)
        status = lua_pcall(m_lua, 0, 0, 0);
    // After an overrun the hook fires at every instruction, so it must not stay for the next
    // request.
    lua_sethook(m_lua, nullptr, 0, 0);
    // Drops the error message that a failed load or call leaves on the stack.
    lua_settop(m_lua, top);
    // All requests share one state and one budget, so this run's garbage is freed before the next.
    // Globals that a chunk sets remain.
    lua_gc(m_lua, LUA_GCCOLLECT, 0);
    return status == 0 ? Ran : RunFailed;
}

} // namespace VEK
