// VEK::NetworkClient: one text to a host and port.
#include "framework/net/NetworkClient.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"

#include <wx/socket.h>

namespace VEK {

namespace {

// Messages are dropped while gVEK.logger is null, so a send made without a logger still runs and
// reports through its return value.
void logClient(KQutils::BasicLogger::Level level, const wxString& text)
{
    if (gVEK.logger)
        gVEK.logger->log(level, text.ToStdWstring());
}

} // namespace

NetworkClient::NetworkClient() = default;

NetworkClient::NetworkClient(const wxString& host, std::uint16_t port) : m_host(host), m_port(port), m_valid(true) {}

// The mutex is left out here, so the copy gets a fresh one from the member's initializer; a client
// and its copy do not take turns with each other.
NetworkClient::NetworkClient(const NetworkClient& other)
    : m_host(other.m_host), m_port(other.m_port), m_valid(other.m_valid), m_token(other.m_token)
{
}

NetworkClient& NetworkClient::operator=(const NetworkClient& other)
{
    m_host = other.m_host;
    m_port = other.m_port;
    m_valid = other.m_valid;
    m_token = other.m_token;
    return *this;
}

NetworkClient::~NetworkClient() = default;

void NetworkClient::setTargetAddress(const wxString& host, std::uint16_t port)
{
    m_host = host;
    m_port = port;
    m_valid = !host.empty();
}

NetworkClient::SendError NetworkClient::sendString(const std::wstring& text)
{
    if (!m_valid)
        return NoTarget;
    wxIPV4address address;
    if (!address.Hostname(m_host)) {
        logClient(KQutils::BasicLogger::ERR, wxString::Format("NetworkClient:: Bad address or hostname: %s", m_host));
        // Later sends return NoTarget without another lookup until the target is set again.
        m_valid = false;
        return BadAddress;
    }
    if (!address.Service(m_port)) {
        logClient(KQutils::BasicLogger::ERR, wxString::Format("NetworkClient:: Bad port: %d", int(m_port)));
        m_valid = false;
        return BadPort;
    }
    // Held until the return, so connecting, writing and closing form one turn; the address lookup
    // above runs outside it.
    const std::lock_guard<std::mutex> turn(*m_sending);
    wxSocketClient socket(wxSOCKET_WAITALL | wxSOCKET_BLOCK);
    socket.SetTimeout(10);
    if (!socket.Connect(address, true)) {
        logClient(KQutils::BasicLogger::Warn,
                  wxString::Format("NetworkClient:: Connection refused to %s:%d", m_host, int(m_port)));
        return ConnectionRefused;
    }
    std::string bytes;
    if (!m_token.empty())
        bytes = m_token + "\n";
    // Token "abc" and text "hi" give 3 + 1 + 2 + 1 = 7 bytes: token, line end, text, zero byte.
    bytes += wxString(text).utf8_string();
    bytes.push_back('\0');
    socket.Write(bytes.data(), static_cast<wxUint32>(bytes.size()));
    // A write that stopped early counts as failed even without a socket error, since the closing
    // zero byte would not have gone out.
    const bool failed = socket.Error() || socket.LastCount() != bytes.size();
    socket.Close();
    return failed ? WriteError : Sent;
}

} // namespace VEK
