/*
 * Appends to a borrowed block, making room before copying and counting the bytes as used only
 * afterwards, so a failed write leaves the used size unchanged.
 */
#include "database/streams/MemoryOutputStream.h"

#include "database/streams/MemoryBlock.h"

#include <cstring>

namespace db {

bool MemoryOutputStream::isOK() const { return m_block.getBlock() != nullptr; }

bool MemoryOutputStream::write(const char* bytes, unsigned count)
{
    if (!bytes || !m_block.ensureSpace(count))
        return false;
    if (count > 0)
        std::memcpy(m_block.getInsertionPoint(), bytes, count);
    m_block.incrementUsedSize(count);
    return true;
}

} // namespace db
