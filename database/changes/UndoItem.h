#pragma once
/// \file
/// db::UndoItem: one step of a database's undo or redo stack: a record
/// stream (removals, moves, additions, value changes, then an end marker)
/// in a memory block, and the description the step was committed with.

#include "database/streams/MemoryBlock.h"

#include <string>

namespace db {

class UndoItem {
public:
    /// Record markers of the stream, one byte each.
    static constexpr char kRemovalRecord = 'R';
    static constexpr char kMoveRecord = 'P';
    static constexpr char kAdditionRecord = 'A';
    static constexpr char kChangeRecord = 'C';
    static constexpr char kEndRecord = 'T';

    /// The description and a block of exactly the used bytes of `records`.
    UndoItem(const std::wstring& description, const MemoryBlock& records)
        : m_block(MemoryBlock::exactCopyOf(records)), m_description(description)
    {
    }
    UndoItem(const UndoItem&) = delete;
    UndoItem& operator=(const UndoItem&) = delete;

    /// The record stream.
    MemoryBlock& getBlock() { return m_block; }
    const MemoryBlock& getBlock() const { return m_block; }
    const std::wstring& getDescription() const { return m_description; }
    /// Bytes the item holds (the block's allocated size).
    int getSize() const { return static_cast<int>(m_block.getAllocatedSize()); }

private:
    MemoryBlock m_block;
    std::wstring m_description;
};

} // namespace db
