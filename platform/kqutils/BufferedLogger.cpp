#include "platform/kqutils/BufferedLogger.h"

namespace KQutils {

void BufferedLogger::flushBuffer(BasicLogger& target)
{
    // Taken first: the target may log back into this logger.
    const std::vector<Message> messages = std::move(m_messages);
    m_messages.clear();
    for (const auto& [level, text] : messages)
        target.log(level, text);
}

} // namespace KQutils
