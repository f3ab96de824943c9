#pragma once
// The bytes of a binary save, as the fuzz checks' snapshots hold them.

#include "database/formats/SaverBinary.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryOutputStream.h"

#include <gtest/gtest.h>

#include <string>

namespace db::fuzz::test {

/// `attribute` (a database, a node, a member) saved in the binary format.
inline std::string binarySaveBytes(Attribute& attribute)
{
    MemoryBlock block;
    MemoryOutputStream out(block, UCS2Encoding);
    EXPECT_TRUE(SaverBinary(out, 0).save(attribute));
    return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
}

} // namespace db::fuzz::test
