#pragma once
/// \file
/// VEK::NetworkClient sends one text to a host and port: a TCP connection
/// carrying the text as UTF-8 followed by one zero byte, then closed; there
/// is no reply. With a token set (the Lua server's session token, see
/// LuaNetworkServer.h) the token and a line end go first, as that server
/// asks. Concurrent sends on one client take turns.

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace VEK {

class NetworkClient {
public:
    enum SendError {
        Sent = 0,
        NoTarget = 1,
        BadAddress = 2,
        BadPort = 3,
        ConnectionRefused = 4,
        WriteError = 5,
    };

    /// No target.
    NetworkClient();
    /// The target counts as valid.
    NetworkClient(const wxString& host, std::uint16_t port);
    NetworkClient(const NetworkClient& other);
    NetworkClient& operator=(const NetworkClient& other);
    virtual ~NetworkClient();

    /// Valid when the host is not empty.
    void setTargetAddress(const wxString& host, std::uint16_t port);
    /// The token sent before every text (none when empty).
    void setToken(const std::string& token) { m_token = token; }
    const wxString& getHost() const { return m_host; }
    std::uint16_t getPort() const { return m_port; }
    bool isTargetValid() const { return m_valid; }

    /// 1 without a target; 2 (target then not valid) for a host that does
    /// not resolve; 3 for a port that cannot be set; 4 when the connection
    /// is refused (one warning; the target stays valid); 5 when the write
    /// fails; 0 when sent.
    SendError sendString(const std::wstring& text);

private:
    wxString m_host;
    std::uint16_t m_port = 0;
    bool m_valid = false;
    std::string m_token;
    std::unique_ptr<std::mutex> m_sending = std::make_unique<std::mutex>();
};

} // namespace VEK
