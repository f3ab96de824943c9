#pragma once
/// \file
/// db::MemoryOutputStream: appends to a db::MemoryBlock.

#include "database/streams/OutputStream.h"

namespace db {

class MemoryBlock;

/// Appends bytes at the block's insertion point, growing it as needed. The
/// block is referenced: the caller keeps it alive while the stream is used.
class MemoryOutputStream : public OutputStream {
public:
    MemoryOutputStream(MemoryBlock& block, OutputStreamEncoding encoding)
        : OutputStream(encoding), m_block(block)
    {
    }

    /// The block has storage.
    bool isOK() const override;
    using OutputStream::write;
    /// Appends the bytes; false for a null pointer or when the block cannot
    /// grow.
    bool write(const char* bytes, unsigned count) override;

private:
    MemoryBlock& m_block;
};

} // namespace db
