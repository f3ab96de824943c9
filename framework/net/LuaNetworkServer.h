#pragma once
/// \file
/// VEK::LuaNetworkServer: a local TCP text service that runs what a client
/// sends (NetworkClient.h) as Lua in a Lua state of its own, or hands it to
/// handleServerCommand when it begins with "!". Nothing in the program
/// starts one; a developer's tool or a subclass does, and only on an
/// explicit createServer.
///
/// What a request may do is kept narrow, since any process of any user on
/// the machine can connect:
/// - the server listens on 127.0.0.1 only and drops peers that are not
///   loopback;
/// - createServer issues a random session token (32 bytes, hex) and writes
///   it to a file readable by the user only (0600, getTokenFile, in the
///   user's state folder); a request must begin with that token and a line
///   end, compared in constant time, or it runs nothing;
/// - a request is at most MaxRequestBytes (1 MB) and must arrive within
///   ReadTimeoutSeconds; a longer or slower one runs nothing;
/// - a chunk runs at most RunTimeLimitMs (an instruction hook stops it) in
///   a state with the base, string, table and math libraries only: no os,
///   io, package, debug, require, dofile, loadfile, load or loadstring, and
///   no precompiled chunk; its memory is capped at MemoryLimitBytes.
/// Wire format: token, "\n", the text as UTF-8, one zero byte; the client
/// then closes. There is no reply.
///
/// createServer is meant to be called before the thread runs;
/// blockToProcessConnections serves one connection for a caller that runs
/// no thread. The loop touches only its own socket and Lua state.

#include <wx/thread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class wxSocketBase;
class wxSocketServer;
struct lua_State;

namespace VEK {

/// The server's Lua memory in use and its cap (the allocator's user data).
struct LuaServerMemory {
    std::size_t used = 0;
    std::size_t limit = 0;
};

class LuaNetworkServer : public wxThread {
public:
    enum CreateError {
        Listening = 0,
        NoLocalAddress = 1,
        PortNotUsable = 2,
        SocketNotCreated = 3,
        LuaFunctionsNotRegistered = 4,
        TokenNotWritten = 5,
    };
    /// What became of one connection (for tests and tools).
    enum Outcome {
        NothingRead = 0,
        Ran = 1,
        HandedToCommandHook = 2,
        RefusedPeer = 3,
        RefusedToken = 4,
        RefusedTooLarge = 5,
        RefusedTooSlow = 6,
        RunFailed = 7,
    };

    static constexpr std::size_t MaxRequestBytes = 1024 * 1024;
    static constexpr int ReadTimeoutSeconds = 5;
    static constexpr int RunTimeLimitMs = 2000;
    static constexpr std::size_t MemoryLimitBytes = 64 * 1024 * 1024;

    /// A detached thread, no socket, port 0, a new restricted Lua state.
    /// `tokenFolder` holds the token file (the user's state folder when empty).
    explicit LuaNetworkServer(const std::string& tokenFolder = std::string());
    ~LuaNetworkServer() override;

    /// Listens on 127.0.0.1:`port` (replacing an earlier socket), issues a
    /// new token and registers the Lua functions; each failure is logged.
    virtual CreateError createServer(std::uint16_t port);
    /// Registers functions on the server's state; true by default.
    virtual bool initLuaFuncs() { return true; }
    /// A request beginning with "!" (after the token check), whole; does
    /// nothing by default.
    virtual void handleServerCommand(const std::wstring& text) { (void)text; }

    /// Serves one waiting connection, if any, without waiting.
    void processConnections();
    /// Waits (at most `seconds`) for one connection and serves it.
    Outcome blockToProcessConnections(int seconds = ReadTimeoutSeconds);

    std::uint16_t getPort() const { return m_port; }
    /// The session token and the file that holds it (empty before createServer).
    const std::string& getToken() const { return m_token; }
    const std::string& getTokenFile() const { return m_tokenFile; }
    lua_State* getLuaState() const { return m_lua; }
    Outcome getLastOutcome() const { return m_lastOutcome.load(); }

protected:
    ExitCode Entry() override;

private:
    /// Reads, checks and runs one accepted connection, then closes it.
    Outcome serve(wxSocketBase& connection);
    /// What the connection carried up to its zero byte: the token line and
    /// at most MaxRequestBytes of text.
    bool readRequest(wxSocketBase& connection, std::string& bytes, Outcome& refusal) const;
    /// The text after a matching token line; false when the token is wrong.
    bool checkToken(const std::string& bytes, std::string& text) const;
    Outcome execute(const std::string& text);
    bool issueToken();
    void deleteServer();
    static void report(int level, const wxString& text);

    wxSocketServer* m_server = nullptr;
    std::unique_ptr<LuaServerMemory> m_memory;
    lua_State* m_lua = nullptr;
    std::uint16_t m_port = 0;
    std::string m_tokenFolder;
    std::string m_token;
    std::string m_tokenFile;
    std::atomic<Outcome> m_lastOutcome{NothingRead};
};

} // namespace VEK
