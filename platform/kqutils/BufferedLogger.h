#pragma once
/// \file
/// KQutils::BufferedLogger: a logger that keeps every message until it is
/// handed on, for the time before the program's own logger exists.

#include "platform/kqutils/BasicLogger.h"

#include <string>
#include <utility>
#include <vector>

namespace KQutils {

class BufferedLogger : public BasicLogger {
public:
    using Message = std::pair<Level, std::wstring>;

    using BasicLogger::log;
    void log(Level level, const wchar_t* text) override { m_messages.emplace_back(level, text ? text : L""); }
    /// Passes every kept message to `target` in order and at its level, then
    /// forgets them.
    void flushBuffer(BasicLogger& target);
    const std::vector<Message>& getMessages() const { return m_messages; }

protected:
    void logString(Level level, const std::wstring& text) override { m_messages.emplace_back(level, text); }

private:
    std::vector<Message> m_messages;
};

} // namespace KQutils
