// The network client and the local Lua server: the client's answers, what
// arrives, and the server's checks (token, size, time, what a chunk may
// reach). The client sends from a thread of its own while the test serves
// one connection on the GUI thread.
#include "framework/net/LuaNetworkServer.h"
#include "framework/net/NetworkClient.h"
#include "framework/tests/FrameworkFixture.h"

#include <wx/socket.h>

#include <lua5.1/lua.hpp>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace VEK::testing {
namespace network_service_test {

namespace fs = std::filesystem;

/// Records what reaches the command hook.
class RecordingServer : public LuaNetworkServer {
public:
    using LuaNetworkServer::LuaNetworkServer;
    // Keeps the text just as the server hands it over, so that tests can check it whole, with its
    // leading "!".
    void handleServerCommand(const std::wstring& text) override { commands.push_back(text); }
    std::vector<std::wstring> commands;
};

// Gives each test a listening server of its own, with its state in the fixture's temporary folder,
// and the means to send it one request and to read the Lua globals that the request left behind.
class NetworkServiceTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        server = std::make_unique<RecordingServer>((folder / "state").string());
        fs::create_directories(folder / "state");
        // Port 0 lets the system choose a free port, so tests cannot clash over a fixed number.
        // The real one is then read from getPort().
        ASSERT_EQ(server->createServer(0), LuaNetworkServer::Listening);
        ASSERT_NE(server->getPort(), 0);
    }
    void TearDown() override
    {
        // The server goes before the base fixture clears up, since its state lies in that
        // fixture's folder.
        server.reset();
        FrameworkTest::TearDown();
    }
    /// Sends `text` from another thread (with the server's token unless
    /// `token` says otherwise) while the server serves one connection.
    LuaNetworkServer::Outcome exchange(const std::string& text, const std::string* token = nullptr)
    {
        NetworkClient client("127.0.0.1", server->getPort());
        // A null `token` means the server's current token, read anew for each call. To send an
        // empty token, pass a pointer to an empty string.
        client.setToken(token ? *token : server->getToken());
        std::thread sender([&] { client.sendString(wxString::FromUTF8(text).ToStdWstring()); });
        const LuaNetworkServer::Outcome outcome = server->blockToProcessConnections(10);
        // The thread uses `client` and `text` by reference, and destroying a std::thread that was
        // not joined ends the program, so the join has to come before the return.
        sender.join();
        return outcome;
    }
    std::string global(const char* name)
    {
        lua_State* L = server->getLuaState();
        lua_getglobal(L, name);
        // lua_tostring gives null for nil, from which no std::string can be made, hence the check.
        // Use this for globals that hold nil, a string or a number; a table or a boolean would
        // give null as well. The text is copied before the pop releases it.
        const std::string value = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }
    /// A port where nothing listens.
    static std::uint16_t closedPort()
    {
        wxIPV4address address;
        address.LocalHost();
        // Binds to port 0 so that the system picks a free port, then reads its number back. The
        // probe closes when the function returns, which leaves nothing listening there.
        address.Service(0);
        wxSocketServer probe(address);
        wxIPV4address bound;
        probe.GetLocal(bound);
        return bound.Service();
    }

    std::unique_ptr<RecordingServer> server;
};

TEST_F(NetworkServiceTest, TheClientAnswersWhatWentWrongAndTriesAgain)
{
    NetworkClient unset;
    EXPECT_EQ(unset.sendString(L"x = 1"), NetworkClient::NoTarget);

    // Names under ".invalid" are reserved and never resolve. The failed lookup drops the target,
    // so the second send answers NoTarget and logs no second error, whereas a refused connection
    // below keeps its target and is tried again.
    NetworkClient unknown("no-such-host.invalid", 4000);
    EXPECT_EQ(unknown.sendString(L"x = 1"), NetworkClient::BadAddress);
    EXPECT_EQ(unknown.sendString(L"x = 1"), NetworkClient::NoTarget);
    EXPECT_EQ(count(" (ERR): NetworkClient:: Bad address or hostname: no-such-host.invalid"), 1);

    const std::uint16_t port = closedPort();
    NetworkClient refused("127.0.0.1", port);
    const std::string warning = " (Warn): NetworkClient:: Connection refused to 127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(refused.sendString(L"x = 1"), NetworkClient::ConnectionRefused);
    EXPECT_EQ(count(warning), 1);
    EXPECT_TRUE(refused.isTargetValid());
    EXPECT_EQ(refused.sendString(L"x = 1"), NetworkClient::ConnectionRefused); // tried again
    EXPECT_EQ(count(warning), 2);
}

TEST_F(NetworkServiceTest, TextsArriveWholeCommandsReachTheHookUnrunAndEmptyOnesRunNothing)
{
    // Long enough to show up a server that takes the first piece it reads for the whole request.
    const std::string long10k(10000, 'k');
    EXPECT_EQ(exchange("received = '" + long10k + "'"), LuaNetworkServer::Ran);
    EXPECT_EQ(global("received"), long10k);

    // The leading "!" makes the text a command: the hook gets all of it, "!" included, and
    // `received` keeps the value that the request before gave it.
    EXPECT_EQ(exchange("!received = 'changed' " + long10k), LuaNetworkServer::HandedToCommandHook);
    ASSERT_EQ(server->commands.size(), 1u);
    EXPECT_EQ(server->commands[0], L"!received = 'changed' " + std::wstring(10000, L'k'));
    EXPECT_EQ(global("received"), long10k); // not run as Lua

    EXPECT_EQ(exchange(""), LuaNetworkServer::NothingRead);
    EXPECT_EQ(server->commands.size(), 1u);
}

TEST_F(NetworkServiceTest, OnlyTheSessionTokenOpensTheServerAndItsFileIsTheUsersAlone)
{
    struct stat info {};
    ASSERT_EQ(::stat(server->getTokenFile().c_str(), &info), 0);
    // The mask leaves the permission bits alone: reading and writing for the owner, nothing for
    // anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(server->getTokenFile()), server->getToken());
    EXPECT_EQ(server->getToken().size(), 64u);

    const std::string wrong = [&] {
        std::string token = server->getToken();
        // Changes one character and keeps the length. The choice between 'a' and 'b' makes sure
        // that the result differs whatever stood there.
        token[10] = token[10] == 'a' ? 'b' : 'a';
        return token;
    }();
    const std::string none;
    // The first 63 of the 64 characters: a comparison that stopped at the end of the shorter text
    // would take this for a match.
    const std::string prefix = server->getToken().substr(0, 63);
    for (const std::string* token : {&none, &wrong, &prefix}) {
        EXPECT_EQ(exchange("stolen = 1", token), LuaNetworkServer::RefusedToken) << *token;
        EXPECT_EQ(exchange("!command", token), LuaNetworkServer::RefusedToken) << *token;
    }
    EXPECT_EQ(global("stolen"), "nil");
    EXPECT_TRUE(server->commands.empty());
}

TEST_F(NetworkServiceTest, OversizedEndlessAndSystemReachingRequestsRunNothing)
{
    // Would be created by the os.execute or io.open request below if either got through, so its
    // absence at the end covers both.
    const std::string marker = (folder / "ran").string();
    // 1 MB + 1 bytes of text first.
    const struct {
        std::string text;
        LuaNetworkServer::Outcome outcome;
    } cases[] = {
        {"big = '" + std::string(LuaNetworkServer::MaxRequestBytes - 7, 'b') + "'", LuaNetworkServer::RefusedTooLarge},
        {"os.execute('touch " + marker + "')", LuaNetworkServer::RunFailed},
        {"io.open('" + marker + "', 'w')", LuaNetworkServer::RunFailed},
        {"require('os')", LuaNetworkServer::RunFailed},
        {"dofile('" + marker + "')", LuaNetworkServer::RunFailed},
        {"loadstring('\\27Lua')()", LuaNetworkServer::RunFailed},
        {"loadstring('loaded = true')()", LuaNetworkServer::RunFailed},
        {"string.find(string.rep('a', 300000), string.rep('a?', 300000) .. string.rep('a', 300000))",
         LuaNetworkServer::RunFailed},
        {"debug.sethook()", LuaNetworkServer::RunFailed},
        {"\x1bLuaQ", LuaNetworkServer::RunFailed},
        {"while true do end", LuaNetworkServer::RunFailed},
        {"local t = {} while true do t[#t + 1] = string.rep('m', 1000000) end", LuaNetworkServer::RunFailed},
    };
    // All cases go to the same server in turn, so each one also shows that the refusals and
    // failures before it left the server able to answer.
    for (const auto& c : cases)
        EXPECT_EQ(exchange(c.text), c.outcome) << c.text.substr(0, 60);
    EXPECT_EQ(global("big"), "nil");
    EXPECT_EQ(global("loaded"), "nil") << "no chunk is loaded from a request's text";
    EXPECT_FALSE(fs::exists(marker));
    // A request of exactly 1 MB still runs; the state still works after all that.
    const std::string exact = "big = '" + std::string(LuaNetworkServer::MaxRequestBytes - 8, 'b') + "'";
    // "big = '" has 7 characters and the closing quote is one more, 8 in all. The limit less 8
    // letters therefore meets it exactly, while the limit less 7 in the table's first case goes
    // over it by one.
    ASSERT_EQ(exact.size(), LuaNetworkServer::MaxRequestBytes);
    EXPECT_EQ(exchange(exact), LuaNetworkServer::Ran);
    EXPECT_EQ(global("big").size(), LuaNetworkServer::MaxRequestBytes - 8);
}

/// The local addresses (8 hex digits, as the kernel lists them) of the
/// listening TCP sockets on `port`.
std::vector<std::string> listeningAddresses(std::uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the header
    std::vector<std::string> addresses;
    char wanted[8];
    // The kernel writes the port as four upper-case hex digits: port 4000 is "0FA0".
    std::snprintf(wanted, sizeof wanted, "%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is a listening socket. The local field is 8 address digits, a colon and 4 port
        // digits, 13 characters in all, so the port starts at index 9.
        if (state == "0A" && local.size() == 13 && local.substr(9) == wanted)
            addresses.push_back(local.substr(0, 8));
    }
    return addresses;
}

TEST_F(NetworkServiceTest, TheServerListensOnLoopbackOnly)
{
    // The kernel prints the address as one number in the machine's byte order, so on a
    // little-endian machine the bytes 7F 00 00 01 read as 0100007F. Comparing the whole list also
    // rules out a second listening socket on this port.
    EXPECT_EQ(listeningAddresses(server->getPort()), std::vector<std::string>{"0100007F"})
        << "127.0.0.1, not every interface";
}

// The run cap cannot be caught: a request whose loop catches the error of
// the cap ends at the cap, and what follows the loop never runs.
TEST_F(NetworkServiceTest, ARequestThatCatchesTheRunCapEndsAtIt)
{
    // Each loop catches the error in another way: pcall, pcall of pcall, xpcall with a handler
    // that loops too, and a coroutine, whose resume returns errors instead of raising them. The
    // first two would finish after 1000 rounds and set `reached`.
    const char* const loops[] = {
        "for i = 1, 1000 do pcall(function() while true do end end) end reached = true",
        "for i = 1, 1000 do pcall(pcall, function() while true do end end) end reached = true",
        "while true do pcall(function() while true do end end) end",
        "while true do xpcall(function() while true do end end, function() while true do end end) end",
        "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
    };
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(exchange(loop), LuaNetworkServer::RunFailed);
        const auto took = std::chrono::steady_clock::now() - start;
        // The 1500 ms on top leave room for the connection and the thread. A cap that began anew
        // after each catch would need up to 1000 times the limit and fail here.
        EXPECT_LT(took, std::chrono::milliseconds(LuaNetworkServer::RunTimeLimitMs + 1500));
        EXPECT_EQ(global("reached"), "nil");
    }
    // The same Lua state must still run an ordinary request after five capped ones.
    EXPECT_EQ(exchange("reached = 1 + 1"), LuaNetworkServer::Ran);
    EXPECT_EQ(global("reached"), "2");
}

TEST_F(NetworkServiceTest, CreatingTheServerAgainReplacesItsSocketAndItsToken)
{
    const std::uint16_t port = server->getPort();
    const std::string firstToken = server->getToken();
    // Asks for the very port that this server is already listening on. The port stays the same but
    // the token changes, so a client that kept the first token is refused.
    ASSERT_EQ(server->createServer(port), LuaNetworkServer::Listening);
    EXPECT_EQ(server->getPort(), port);
    EXPECT_NE(server->getToken(), firstToken);
    EXPECT_EQ(exchange("again = 'yes'", &firstToken), LuaNetworkServer::RefusedToken);
    EXPECT_EQ(exchange("again = 'yes'"), LuaNetworkServer::Ran);
    EXPECT_EQ(global("again"), "yes");
}

} // namespace network_service_test
} // namespace VEK::testing
