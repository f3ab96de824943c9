/*
 * Reads a borrowed block through a position that read and skip advance and the other methods leave
 * alone. The used size is asked for afresh on each call, and the position never passes it while
 * the block is unchanged.
 */
#include "database/streams/MemoryInputStream.h"

#include "database/streams/MemoryBlock.h"

#include <algorithm>
#include <cstring>

namespace db {

unsigned MemoryInputStream::read(char* buffer, unsigned count)
{
    const unsigned used = m_block.getUsedSize();
    // Ruling out a position at or past the end first keeps the subtraction below from wrapping.
    if (!buffer || !m_block.getBlock() || m_position >= used)
        return 0;
    const unsigned n = std::min(count, used - m_position);
    std::memcpy(buffer, m_block.getBlock() + m_position, n);
    m_position += n;
    return n;
}

const char* MemoryInputStream::getData(unsigned& size) const
{
    size = m_block.getBlock() ? m_block.getUsedSize() : 0;
    return reinterpret_cast<const char*>(m_block.getBlock());
}

bool MemoryInputStream::isOK() const { return m_block.getBlock() != nullptr; }

const char* MemoryInputStream::getUnreadData(unsigned& size) const
{
    const unsigned used = m_block.getBlock() ? m_block.getUsedSize() : 0;
    if (m_position >= used) {
        size = 0;
        return nullptr;
    }
    size = used - m_position;
    return reinterpret_cast<const char*>(m_block.getBlock()) + m_position;
}

unsigned MemoryInputStream::skip(unsigned count)
{
    unsigned size = 0;
    // At the end of the data size comes back as 0, so nothing is skipped.
    getUnreadData(size);
    const unsigned n = std::min(count, size);
    m_position += n;
    return n;
}

} // namespace db
