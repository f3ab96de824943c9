#pragma once
/// \file
/// db::MemoryInputStream: reads the used bytes of a db::MemoryBlock.

#include "database/streams/InputStream.h"

namespace db {

class MemoryBlock;

/// Reads a memory block from its start. The block is referenced, not copied:
/// the caller keeps it alive and unchanged while the stream is used.
class MemoryInputStream : public InputStream {
public:
    explicit MemoryInputStream(const MemoryBlock& block) : m_block(block) {}

    using InputStream::read;
    /// Copies from the block's used bytes; 0 for a null buffer or at the end.
    unsigned read(char* buffer, unsigned count) override;
    /// The block's storage and used size.
    const char* getData(unsigned& size) const override;
    /// The block has storage.
    bool isOK() const override;
    /// The used bytes past the position.
    const char* getUnreadData(unsigned& size) const override;
    unsigned skip(unsigned count) override;

private:
    const MemoryBlock& m_block;
    unsigned m_position = 0;
};

} // namespace db
